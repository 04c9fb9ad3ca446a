/*
 * Carries the editor's text to the forum service and the server's answer back into the topics and
 * posts held in memory. The three sends share one path: NewChange builds the request, a proxy made
 * for that call sends it, Answered checks the result, and only then is the model changed and the
 * hub told. The order matters, because an exception from the call or from Answered must leave the
 * model as it was.
 */
#include "pages/forums/uForumPosting.h"

#include "foundation/ovMessages.h"
#include "model/ovForumStructure.h"
#include "model/ovForumTopicChange.h"
#include "model/ovServiceCalls.h"
#include "pages/forums/uForumPostText.h"
#include "services/forums/ovForums_Intf.h"

#include <any>
#include <memory>

namespace {

// The subject must arrive already encoded, while the post text arrives as typed and is encoded
// here; encoding the subject here too would turn its "&amp;" into "&amp;amp;".
std::unique_ptr<ovForumThreadChange> NewChange(const QString& subject, const QString& postText) {
    auto change = std::make_unique<ovForumThreadChange>();
    change->SetSubject(subject);
    change->SetBody(EditTextToStoredBody(postText));
    change->SetShowSignature(true);
    return change;
}

// The post the server answered with; a reply without one is an error, never an empty post.
const ovForumThread& Answered(const std::unique_ptr<ovForumThread>& thread) {
    if (!thread)
        throw Exception(QStringLiteral("The forum server did not send the post back."));
    return *thread;
}

} // namespace

// All four values go into one arg call, which fills the places in a single pass, so a "%1" inside
// a subject stays as text. Year 2005 and subject "Brakes" end the result with "2005] Brakes".
QString VehicleTopicSubject(ovVehicle& vehicle, const QString& storedSubject) {
    return QStringLiteral("[%1 %2 %3] %4")
        .arg(vehicle.GetMake()->GetMake(), vehicle.GetModel()->GetModel(),
             QString::number(vehicle.GetYear()), storedSubject);
}

TovTopic& TForumPoster::SendNewTopic(TovForum& forum, const QString& subjectText,
                                     const QString& postText, ovVehicle* vehicle) {
    QString subject = EditTextToStoredSubject(subjectText);
    if (vehicle)
        subject = VehicleTopicSubject(*vehicle, subject);
    const std::unique_ptr<ovForumThreadChange> change = NewChange(subject, postText);
    std::unique_ptr<ovForumThread> answer;
    auto forums = NewServiceProxy<CoovForumServices>(session_);
    forums->AddTopic(session_.GetSessionId(), forum.ForumId(), change.get(), answer);
    // Checked before Add, so a missing answer leaves no half-filled topic in the forum's list.
    const ovForumThread& post = Answered(answer);

    TovTopic& topic = *forum.Topics().Add();
    topic.SetTopicId(post.GetTopicId());
    topic.SetForumId(forum.ForumId());
    topic.SetForum(forum.Forum());
    // Taken from the change, not the answer, so the list shows the subject exactly as sent, with
    // the vehicle in front if there is one.
    topic.SetSubject(change->GetSubject());
    topic.SetAuthor(post.GetAuthor());
    topic.SetNumViews(1);
    topic.SetNumReplies(0);
    topic.SetCreateDate(post.GetCreateDate());
    // The first post is also the last one so far, so both dates are the same. The counters, flags
    // and poll id around it are fixed starting values, not taken from the answer.
    topic.SetLastPostDate(post.GetCreateDate());
    topic.SetLocked(false);
    topic.SetMoved(false);
    topic.SetSticky(false);
    topic.SetPollId(-1);
    topic.SetPriority(0);
    TovThread& first = *topic.Threads().Add();
    first.LoadFrom(post);

    TForumTopicChange message;
    // The message is a local and the hub gets its address, so a receiver must not keep that
    // pointer after this method returns; the topic and post it names belong to the forum
    // structure.
    message.Topic = &topic;
    message.Thread = &first;
    hub_.Broadcast(ovmForumTopicCreated, std::any(&message), nullptr);
    return topic;
}

void TForumPoster::SendEdit(TovThread& thread, const QString& subjectText,
                            const QString& postText) {
    const std::unique_ptr<ovForumThreadChange> change =
        NewChange(EditTextToStoredSubject(subjectText), postText);
    std::unique_ptr<ovForumThread> answer;
    auto forums = NewServiceProxy<CoovForumServices>(session_);
    forums->EditThread(session_.GetSessionId(), thread.ThreadId, change.get(), answer);
    // Answered runs before LoadFrom is entered, so without an answer the post keeps its old
    // content and no message goes out.
    thread.LoadFrom(Answered(answer));
    hub_.Broadcast(ovmForumPostEdited, std::any(&thread), nullptr);
}

TovThread& TForumPoster::SendReply(TovTopic& topic, const QString& subjectText,
                                   const QString& postText) {
    const std::unique_ptr<ovForumThreadChange> change =
        NewChange(EditTextToStoredSubject(subjectText), postText);
    std::unique_ptr<ovForumThread> answer;
    auto forums = NewServiceProxy<CoovForumServices>(session_);
    forums->ReplyTopic(session_.GetSessionId(), topic.TopicId(), change.get(), answer);
    const ovForumThread& post = Answered(answer);
    TovThread& reply = *topic.Threads().Add();
    reply.LoadFrom(post);
    hub_.Broadcast(ovmForumReplyPosted, std::any(&reply), nullptr);
    return reply;
}
