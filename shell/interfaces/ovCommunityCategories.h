#pragma once

#include <QObject>
#include <QWidget>
#include <QtPlugin>

class TovForum;

// What the community forums page asks of the navigation bar's community tree. The community
// category frame implements it (declaring Q_INTERFACES(IovCommunityCategories)); the page finds
// the frame among the widgets of its main window, so neither names the other's class.
class IovCommunityCategories {
public:
    virtual ~IovCommunityCategories() = default;
    // Selects the forum's node when it is not selected yet and opens it as a click would (which
    // calls the page's ShowForum).
    virtual void SelectForum(TovForum& forum) = 0;
    // Makes the navigation bar's "Community" group the active group, when it is not yet.
    virtual void ShowCommunityGroup() = 0;
};
Q_DECLARE_INTERFACE(IovCommunityCategories, "SelfixGuide.IovCommunityCategories")

// The community category frame among the window's widgets; null when the window has none.
inline IovCommunityCategories* FindCommunityCategories(const QWidget* window) {
    if (!window)
        return nullptr;
    for (QObject* child : window->findChildren<QObject*>())
        if (auto* categories = qobject_cast<IovCommunityCategories*>(child))
            return categories;
    return nullptr;
}
