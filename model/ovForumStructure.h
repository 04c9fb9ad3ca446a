#pragma once

// The forum structure: topics with their posts ("threads"), the lists of topics of a forum, of a
// search and of the displayed vehicle. Dates are the server's texts, unparsed.

#include "model/ovOwnedList.h"
#include "model/ovServiceCalls.h"

#include <QString>

#include <memory>

class ovForumCategory;
class ovForumThread;
class ovForumTopic;
class ovForumTopicArray;

class TovThread {
public:
    // The eleven fields of the post.
    void LoadFrom(const ovForumThread& record);
    void Assign(const TovThread& source) { *this = source; }

    int ThreadId = 0;
    int TopicId = 0;
    int AuthorId = 0;
    QString Author;
    QString Subject;
    QString Body;
    QString CreateDate;
    QString UpdateDate;
    bool ShowSignature = false;
    QString Signature;
    QString IPAddress;
};

// The posts of one topic.
class TovThreadList : public TovOwnedList<TovThread> {
public:
    explicit TovThreadList(TovSessionRef session) : session_(std::move(session)) {}

    TovThread* Add() { return Append(std::make_unique<TovThread>()); }
    // "GetThreads" for the topic; the list is rebuilt from the answer.
    void Load();
    int TopicId() const { return topicId_; }
    void SetTopicId(int topicId) { topicId_ = topicId; }

private:
    TovSessionRef session_;
    int topicId_ = 0;
};

class TovTopic {
public:
    explicit TovTopic(TovSessionRef session = NewSessionRef());
    TovTopic(const TovTopic&) = delete;
    TovTopic& operator=(const TovTopic&) = delete;

    void LoadFrom(const ovForumTopic& record);
    // The fourteen fields of the other topic; the posts stay.
    void Assign(const TovTopic& source);

    int TopicId() const { return topicId_; }
    int ForumId() const { return forumId_; }
    const QString& Forum() const { return forum_; }
    const QString& Subject() const { return subject_; }
    const QString& Author() const { return author_; }
    int NumViews() const { return numViews_; }
    int NumReplies() const { return numReplies_; }
    const QString& CreateDate() const { return createDate_; }
    const QString& LastPostDate() const { return lastPostDate_; }
    bool Locked() const { return locked_; }
    bool Moved() const { return moved_; }
    int PollId() const { return pollId_; }
    int Priority() const { return priority_; }
    bool Sticky() const { return sticky_; }
    TovThreadList& Threads() const { return *threads_; }

    // Also the topic id of the post list.
    void SetTopicId(int topicId);
    void SetForumId(int forumId) { forumId_ = forumId; }
    void SetForum(const QString& forum) { forum_ = forum; }
    void SetSubject(const QString& subject) { subject_ = subject; }
    void SetAuthor(const QString& author) { author_ = author; }
    void SetNumViews(int count) { numViews_ = count; }
    void SetNumReplies(int count) { numReplies_ = count; }
    void SetCreateDate(const QString& date) { createDate_ = date; }
    void SetLastPostDate(const QString& date) { lastPostDate_ = date; }
    void SetLocked(bool locked) { locked_ = locked; }
    void SetMoved(bool moved) { moved_ = moved; }
    void SetPollId(int pollId) { pollId_ = pollId; }
    void SetPriority(int priority) { priority_ = priority; }
    void SetSticky(bool sticky) { sticky_ = sticky; }

private:
    int topicId_ = 0;
    int forumId_ = 0;
    QString forum_;
    QString subject_;
    QString author_;
    int numViews_ = 0;
    int numReplies_ = 0;
    QString createDate_;
    QString lastPostDate_;
    bool locked_ = false;
    bool moved_ = false;
    int pollId_ = 0;
    int priority_ = 0;
    bool sticky_ = false;
    std::unique_ptr<TovThreadList> threads_;
};

class TovCustomTopicList : public TovOwnedList<TovTopic> {
public:
    explicit TovCustomTopicList(TovSessionRef session = NewSessionRef())
        : session_(std::move(session)) {}

    void SetSessionManager(TovSessionManager* manager) { session_->Manager = manager; }
    const TovSessionRef& Session() const { return session_; }

    // A new empty topic, appended.
    TovTopic* Add();
    // The index of the topic object, -1 when the list does not hold it.
    int IndexOf(const TovTopic* topic) const { return IndexOfItem(topic); }
    int IndexOfTopicId(int topicId) const;
    // Replaces the topics with one per record.
    void LoadFrom(const ovForumTopicArray* records);

private:
    TovSessionRef session_;
};

// The topics a search found, or the displayed vehicle's topics.
class TovTopicSearchResults : public TovCustomTopicList {
public:
    using TovCustomTopicList::TovCustomTopicList;
};

// The topics of one forum.
class TovTopicList : public TovCustomTopicList {
public:
    using TovCustomTopicList::TovCustomTopicList;

    // "GetTopics" for the forum; the list is rebuilt from the answer.
    void Load();
    int ForumId() const { return forumId_; }
    void SetForumId(int forumId) { forumId_ = forumId; }

private:
    int forumId_ = 0;
};

class TovForum {
public:
    explicit TovForum(TovSessionRef session = NewSessionRef());
    TovForum(const TovForum&) = delete;
    TovForum& operator=(const TovForum&) = delete;

    int ForumId() const { return forumId_; }
    // The display name.
    const QString& Forum() const { return forum_; }
    QString Description;
    bool Locked = false;
    int NumTopics = 0;
    int NumPosts = 0;
    TovTopicList& Topics() const { return *topics_; }

    // Also the forum id of the topic list.
    void SetForumId(int forumId);
    void SetForum(const QString& forum) { forum_ = forum; }

private:
    int forumId_ = 0;
    QString forum_;
    std::unique_ptr<TovTopicList> topics_;
};

class TovForumList : public TovOwnedList<TovForum> {};

class TovForumCategory {
public:
    int CategoryId = 0;
    // The category's name.
    QString Category;
    TovForumList& Forums() { return forums_; }
    const TovForumList& Forums() const { return forums_; }

private:
    TovForumList forums_;
};

class TovForumCategoryList : public TovOwnedList<TovForumCategory> {
public:
    explicit TovForumCategoryList(TovSessionRef session) : session_(std::move(session)) {}

    // "GetCategories" with their forums; the list is rebuilt from the answer.
    void Load();

private:
    TovSessionRef session_;
};

class TovForumStructure {
public:
    TovForumStructure();
    TovForumStructure(const TovForumStructure&) = delete;
    TovForumStructure& operator=(const TovForumStructure&) = delete;

    void SetSessionManager(TovSessionManager* manager) { session_->Manager = manager; }
    TovForumCategoryList& Categories() { return categories_; }
    const TovForumCategoryList& Categories() const { return categories_; }

    // The forum service's "SearchForum" with the text as the single term.
    std::unique_ptr<TovTopicSearchResults> Search(const QString& text) const;

private:
    TovSessionRef session_;
    TovForumCategoryList categories_;
};
