#pragma once

// The row stream: the binary form in which tables travel (a fetch reply, the changes an
// apply-updates sends and gets back) and in which a table is saved to a ".dat" file. The layout is
// described in docs/wire-format.md. Readers treat the bytes as hostile.

#include "platform/remotedata/DAFields.h"

#include <QByteArray>

#include <vector>

// The rows of one table as they travel: the columns, then every row's cells in column order.
struct TDARowSet {
    QString Name;
    TDAFieldList Fields;
    std::vector<TDARowValues> Rows;
};

enum class TDAChangeKind : std::uint8_t { Insert = 1, Update = 2, Delete = 3 };

// One change of a row: the values before it (update, delete) and after it (insert, update).
struct TDAChange {
    TDAChangeKind Kind = TDAChangeKind::Update;
    TDARowValues OldValues;
    TDARowValues NewValues;
};

// The changes of one table, in the order they are to be applied.
struct TDADelta {
    QString Name;
    TDAFieldList Fields;
    std::vector<TDAChange> Changes;
};

class TDABinDataStreamer {
public:
    // Bounds of what a reader accepts.
    static constexpr int kMaxTables = 256;
    static constexpr int kMaxColumns = 1024;
    static constexpr int kMaxNameBytes = 1024;
    static constexpr qsizetype kMaxStreamSize = 64 * 1024 * 1024;

    static QByteArray WriteRowSets(const std::vector<const TDARowSet*>& tables);
    static QByteArray WriteRowSet(const TDARowSet& table) { return WriteRowSets({&table}); }
    static QByteArray WriteDeltas(const std::vector<const TDADelta*>& deltas);

    // Raise EDAException with the reason ("The row stream is malformed: ...") on anything that is
    // not a complete stream of the right content.
    static std::vector<TDARowSet> ReadRowSets(const QByteArray& data);
    static std::vector<TDADelta> ReadDeltas(const QByteArray& data);
};

inline constexpr char kDARowStreamMagic[4] = {'S', 'X', 'D', 'S'};
inline constexpr std::uint8_t kDARowStreamVersion = 1;
inline constexpr std::uint8_t kDARowStreamRows = 1;
inline constexpr std::uint8_t kDARowStreamChanges = 2;
