#pragma once

class TovForum;
class TovForumCategory;

// What the navigation bar's community tree calls on the "Community Forums" page once it has
// opened it. The page implements it; the shell finds the page by its class name "TForumsPage".
class IovForumsPageEntry {
public:
    virtual ~IovForumsPageEntry() = default;
    // The forums of a category.
    virtual void ShowForumCategory(TovForumCategory& category) = 0;
    // The topics of a forum.
    virtual void ShowForum(TovForum& forum) = 0;
};
