#pragma once

// Sending what the post editor wrote: a new topic, a change to one's own post, or a reply (also a
// quoting one). Each send calls the forum service with the session's id asked for right before
// the call, adds the answer to the forum structure and tells the other views through the hub.
// A failed call raises; nothing has been added then and no message has gone out.

#include <QString>

class ovVehicle;
class TovForum;
class TovMessageDispatcher;
class TovSessionManager;
class TovThread;
class TovTopic;

enum TPostMode { pmNewTopic, pmEdit, pmQuote, pmReply };

// The subject of a new topic written for a vehicle: "[make model year] subject".
QString VehicleTopicSubject(ovVehicle& vehicle, const QString& storedSubject);

class TForumPoster {
public:
    TForumPoster(TovSessionManager& session, TovMessageDispatcher& hub)
        : session_(session), hub_(hub) {}

    // The texts are the editor's: the subject box and the post text as typed. With a vehicle,
    // the subject starts with it. Appends the topic and its first post to the forum's topic
    // list, broadcasts message 14 and answers the new topic.
    TovTopic& SendNewTopic(TovForum& forum, const QString& subjectText, const QString& postText,
                           ovVehicle* vehicle);
    // Reloads the post from the server's answer (the object stays) and broadcasts message 12.
    void SendEdit(TovThread& thread, const QString& subjectText, const QString& postText);
    // Appends the new post to the topic's posts and broadcasts message 13; answers the post.
    TovThread& SendReply(TovTopic& topic, const QString& subjectText, const QString& postText);

private:
    TovSessionManager& session_;
    TovMessageDispatcher& hub_;
};
