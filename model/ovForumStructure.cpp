/*
 * Turns the forum service's answers into owned model objects: categories hold forums, forums hold
 * topic lists, topics hold posts. Categories and their forums arrive in one answer, while topics
 * and posts are fetched by later Load calls, for the ids that SetForumId and SetTopicId passed
 * down beforehand. Each Load empties its list only after the service call has returned, so an
 * exception from the call leaves the former contents in place. One session reference is handed
 * down through the whole tree, so the manager set at the top serves every level.
 */
#include "model/ovForumStructure.h"

#include "services/forums/ovForums_Intf.h"

namespace {

std::shared_ptr<IovForumServices> Forums(TovSessionManager& session) {
    return NewServiceProxy<CoovForumServices>(session);
}

} // namespace

// ---- posts ----

void TovThread::LoadFrom(const ovForumThread& record) {
    ThreadId = record.GetThreadId();
    TopicId = record.GetTopicId();
    AuthorId = record.GetAuthorId();
    Author = record.GetAuthor();
    Subject = record.GetSubject();
    Body = record.GetBody();
    CreateDate = record.GetCreateDate();
    UpdateDate = record.GetUpdateDate();
    ShowSignature = record.GetShowSignature();
    Signature = record.GetSignature();
    IPAddress = record.GetIPAddress();
}

// Asks for the topic id last given to SetTopicId, or for 0 when none was set.
void TovThreadList::Load() {
    TovSessionManager& session = LinkedSession(session_);
    std::unique_ptr<ovForumThreadArray> threads;
    Forums(session)->GetThreads(session.GetSessionId(), topicId_, threads);
    Clear();
    ForEachRecord(threads.get(), [&](const ovForumThread& record) { Add()->LoadFrom(record); });
}

// ---- topics ----

TovTopic::TovTopic(TovSessionRef session)
    : threads_(std::make_unique<TovThreadList>(std::move(session))) {}

void TovTopic::LoadFrom(const ovForumTopic& record) {
    // Goes through the setter so that the post list learns the id too and asks for this topic's
    // posts at its next Load.
    SetTopicId(record.GetTopicId());
    forumId_ = record.GetForumId();
    forum_ = record.GetForum();
    subject_ = record.GetSubject();
    author_ = record.GetAuthor();
    numViews_ = record.GetNumViews();
    numReplies_ = record.GetNumReplies();
    createDate_ = record.GetCreateDate();
    lastPostDate_ = record.GetLastPostDate();
    locked_ = record.GetLocked();
    moved_ = record.GetMoved();
    pollId_ = record.GetPollId();
    priority_ = record.GetPriority();
    sticky_ = record.GetSticky();
}

// Copies field by field because the class owns its post list through a unique_ptr and cannot be
// copied whole. This topic keeps its own list object, but that list takes over the source's topic
// id. A field added to the class has to be added here and in LoadFrom as well.
void TovTopic::Assign(const TovTopic& source) {
    SetTopicId(source.topicId_);
    forumId_ = source.forumId_;
    forum_ = source.forum_;
    subject_ = source.subject_;
    author_ = source.author_;
    numViews_ = source.numViews_;
    numReplies_ = source.numReplies_;
    createDate_ = source.createDate_;
    lastPostDate_ = source.lastPostDate_;
    locked_ = source.locked_;
    moved_ = source.moved_;
    pollId_ = source.pollId_;
    priority_ = source.priority_;
    sticky_ = source.sticky_;
}

// Keeps the two copies of the id equal: after SetTopicId(7), Threads().Load() fetches the posts of
// topic 7. Posts loaded for an earlier id stay in the list until that Load.
void TovTopic::SetTopicId(int topicId) {
    topicId_ = topicId;
    threads_->SetTopicId(topicId);
}

// ---- topic lists ----

TovTopic* TovCustomTopicList::Add() {
    // The topic gets this list's session reference, so a manager set on the list later also
    // reaches the topic's posts.
    return Append(std::make_unique<TovTopic>(session_));
}

// Searches from the front, so a repeated id gives its lowest index: for ids 5, 8, 8 the answer for
// 8 is 1.
int TovCustomTopicList::IndexOfTopicId(int topicId) const {
    for (int i = 0; i < GetCount(); ++i)
        if (GetItems(i)->TopicId() == topicId)
            return i;
    return -1;
}

// The former topics are destroyed here; pointers obtained from Add or GetItems must not be kept
// across a reload.
void TovCustomTopicList::LoadFrom(const ovForumTopicArray* records) {
    Clear();
    ForEachRecord(records, [&](const ovForumTopic& record) { Add()->LoadFrom(record); });
}

void TovTopicList::Load() {
    TovSessionManager& session = LinkedSession(Session());
    std::unique_ptr<ovForumTopicArray> topics;
    Forums(session)->GetTopics(session.GetSessionId(), forumId_, topics);
    LoadFrom(topics.get());
}

// ---- forums and categories ----

TovForum::TovForum(TovSessionRef session)
    : topics_(std::make_unique<TovTopicList>(std::move(session))) {}

// The forum's id and its topic list's id change together, or Topics().Load() would fetch the
// topics of another forum.
void TovForum::SetForumId(int forumId) {
    forumId_ = forumId;
    topics_->SetForumId(forumId);
}

void TovForumCategoryList::Load() {
    TovSessionManager& session = LinkedSession(session_);
    std::unique_ptr<ovForumCategoryArray> categories;
    Forums(session)->GetCategories(session.GetSessionId(), true, categories);
    Clear();
    // An answer without an array counts as no categories: the list was just emptied and stays so.
    if (!categories)
        return;
    for (int i = 0; i < categories->Count(); ++i) {
        ovForumCategory* record = categories->Items(i);
        // Null entries are skipped, so positions can differ from the answer's: records A, null, B
        // become categories 0 and 1.
        if (!record)
            continue;
        TovForumCategory* category = Append(std::make_unique<TovForumCategory>());
        category->CategoryId = record->GetCategoryId();
        category->Category = record->GetCategory();
        const ovForumArray* forums = record->GetForums();
        for (int f = 0; f < forums->Count(); ++f) {
            const ovForum* item = forums->Items(f);
            if (!item)
                continue;
            // The session is passed explicitly; with the constructor's default the forum would
            // hold a reference of its own, which SetSessionManager on the structure does not
            // reach.
            TovForum* forum = category->Forums().Append(std::make_unique<TovForum>(session_));
            forum->SetForumId(item->GetForumId());
            forum->SetForum(item->GetForum());
            forum->Description = item->GetDescription();
            forum->Locked = item->GetLocked();
            forum->NumTopics = item->GetNumTopics();
            forum->NumPosts = item->GetNumPosts();
        }
    }
}

// The category list copies session_, so session_ must stay declared before categories_ in the
// class: members are initialised in declaration order.
TovForumStructure::TovForumStructure() : session_(NewSessionRef()), categories_(session_) {}

// A text of several words is still one term: "oil filter" is sent whole, not as two entries. The
// caller owns the result, whose topics can load their posts through the shared session.
std::unique_ptr<TovTopicSearchResults> TovForumStructure::Search(const QString& text) const {
    TovSessionManager& session = LinkedSession(session_);
    ovStringArray terms;
    terms.Add(text);
    std::unique_ptr<ovForumTopicArray> topics;
    Forums(session)->SearchForum(session.GetSessionId(), &terms, topics);
    auto results = std::make_unique<TovTopicSearchResults>(session_);
    results->LoadFrom(topics.get());
    return results;
}
