#pragma once

class TovThread;
class TovTopic;

// What hub message 14 carries when a topic was created: the new topic and its first post, owned
// by the sender for the broadcast.
struct TForumTopicChange {
    TovTopic* Topic = nullptr;
    TovThread* Thread = nullptr;
};
