/*
 * Keeps a bounded queue of received requests behind one mutex. Readers get a copy made under the
 * lock, so the JSON is built from that copy while other threads go on adding.
 */
#include "testserver/tsJournal.h"

#include <QJsonObject>

void TJournal::Add(TJournalEntry entry) {
    entry.Interface.truncate(kMaxNameLength);
    entry.Operation.truncate(kMaxNameLength);
    std::lock_guard lock(mutex_);
    // Checked before the push, so the queue never exceeds kMaxEntries: with 10000 held, the oldest
    // goes and the new one makes 10000 again.
    if (entries_.size() >= kMaxEntries)
        entries_.pop_front();
    entries_.push_back(std::move(entry));
}

void TJournal::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

std::vector<TJournalEntry> TJournal::Entries() const {
    std::lock_guard lock(mutex_);
    return {entries_.begin(), entries_.end()};
}

QJsonArray TJournal::ToJson() const {
    QJsonArray list;
    for (const TJournalEntry& entry : Entries()) {
        QJsonObject item;
        item[QStringLiteral("interface")] = entry.Interface;
        item[QStringLiteral("operation")] = entry.Operation;
        item[QStringLiteral("parameters")] = QJsonArray::fromStringList(entry.Parameters);
        item[QStringLiteral("clientId")] = entry.ClientId;
        item[QStringLiteral("format")] = entry.Format;
        item[QStringLiteral("outcome")] = entry.Outcome;
        item[QStringLiteral("digest")] = entry.Digest;
        list.append(item);
    }
    return list;
}
