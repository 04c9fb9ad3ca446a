#pragma once

// The sessions the server has handed out, shared by every service: a session names its user and
// ends when it is logged off, when it was idle longer than the lifetime, or when a test expires
// every session at once.

#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>

class TSessionStore {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit TSessionStore(std::chrono::seconds lifetime, Clock clock = {});

    // A new session for `userId`; its id is a braced GUID text.
    QString Open(int userId);
    // Makes `id` a live session of `userId` again (a re-login under an existing id).
    void Reopen(const QString& id, int userId);
    // Ends the session; false when it was not live.
    bool Close(const QString& id);
    // The user of the live session `id` (and the session's idle time starts again), or -1.
    int UserOf(const QString& id);
    void ExpireAll();
    int Count();

private:
    struct Session {
        int UserId;
        std::chrono::steady_clock::time_point LastUse;
    };
    static QString Key(const QString& id);
    void DropIdle(std::chrono::steady_clock::time_point now);

    std::mutex mutex_;
    std::chrono::seconds lifetime_;
    Clock clock_;
    std::map<QString, Session> sessions_;
};
