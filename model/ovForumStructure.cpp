#include "model/ovForumStructure.h"

#include "services/common/ovCommon_Intf.h"

// ---- topics ----

TovTopic::TovTopic(TovSessionRef session)
    : threads_(std::make_unique<TovThreadList>(std::move(session))) {}

void TovTopic::LoadFrom(const ovForumTopic& record) {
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

void TovTopic::SetTopicId(int topicId) {
    topicId_ = topicId;
    threads_->SetTopicId(topicId);
}

// ---- topic lists ----

TovTopic* TovCustomTopicList::Add() {
    return Append(std::make_unique<TovTopic>(session_));
}

int TovCustomTopicList::IndexOfTopicId(int topicId) const {
    for (int i = 0; i < GetCount(); ++i)
        if (GetItems(i)->TopicId() == topicId)
            return i;
    return -1;
}

void TovCustomTopicList::LoadFrom(const ovForumTopicArray* records) {
    Clear();
    if (!records)
        return;
    for (int i = 0; i < records->Count(); ++i)
        if (const ovForumTopic* record = records->Items(i))
            Add()->LoadFrom(*record);
}
