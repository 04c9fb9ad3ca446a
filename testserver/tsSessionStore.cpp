/*
 * Maps session ids to users and forgets a session once it has been idle for the lifetime. There is
 * no timer: Open, Reopen, Close, UserOf and Count drop idle sessions under the lock before they do
 * their work.
 */
#include "testserver/tsSessionStore.h"

#include <QUuid>

TSessionStore::TSessionStore(std::chrono::seconds lifetime, Clock clock)
    : lifetime_(lifetime), clock_(std::move(clock)) {
    if (!clock_)
        clock_ = [] { return std::chrono::steady_clock::now(); };
}

QString TSessionStore::Key(const QString& id) {
    return id.trimmed().toUpper();
}

// The caller must hold the mutex. With a lifetime of 1200 seconds, a session idle for 1199 stays
// and one idle for exactly 1200 goes.
void TSessionStore::DropIdle(std::chrono::steady_clock::time_point now) {
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        if (now - it->second.LastUse >= lifetime_)
            it = sessions_.erase(it);
        else
            ++it;
    }
}

QString TSessionStore::Open(int userId) {
    const QString id = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    std::lock_guard lock(mutex_);
    const auto now = clock_();
    DropIdle(now);
    sessions_[Key(id)] = Session{userId, now};
    return id;
}

// The id need not be known; a live session under it passes to the given user.
void TSessionStore::Reopen(const QString& id, int userId) {
    std::lock_guard lock(mutex_);
    const auto now = clock_();
    DropIdle(now);
    sessions_[Key(id)] = Session{userId, now};
}

bool TSessionStore::Close(const QString& id) {
    std::lock_guard lock(mutex_);
    DropIdle(clock_());
    return sessions_.erase(Key(id)) > 0;
}

int TSessionStore::UserOf(const QString& id) {
    std::lock_guard lock(mutex_);
    const auto now = clock_();
    DropIdle(now);
    auto it = sessions_.find(Key(id));
    // -1 marks a missing session, so user ids must not be negative.
    if (it == sessions_.end())
        return -1;
    it->second.LastUse = now;
    return it->second.UserId;
}

void TSessionStore::ExpireAll() {
    std::lock_guard lock(mutex_);
    sessions_.clear();
}

int TSessionStore::Count() {
    std::lock_guard lock(mutex_);
    DropIdle(clock_());
    return static_cast<int>(sessions_.size());
}
