#pragma once

// The requests the server received, in arrival order, for tests to assert on: which operation of
// which interface, the parameters its dispatch read (names in reading order), the client id of
// the message and how the request was answered.

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

struct TJournalEntry {
    QString Interface;
    QString Operation;
    QStringList Parameters;
    QString ClientId;
    QString Format;  // "bin" or "soap"
    QString Outcome; // "reply", "exception", "dead session" or the fault that answered instead
    QString Digest;  // SHA-256 of the request bytes (hex): a re-sent request shows the same one
};

class TJournal {
public:
    // A server that runs for days keeps only its latest requests, and a name a request makes up
    // is kept only as far as any real name reaches.
    static constexpr std::size_t kMaxEntries = 10000;
    static constexpr int kMaxNameLength = 256;

    void Add(TJournalEntry entry);
    void Clear();
    std::vector<TJournalEntry> Entries() const;
    QJsonArray ToJson() const;

private:
    mutable std::mutex mutex_;
    std::deque<TJournalEntry> entries_;
};
