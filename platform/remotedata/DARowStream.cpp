/*
 * Writes row sets and change sets as a little-endian binary stream and reads them back, raising
 * EDAException for malformed input. Both kinds share a layout: a 12-byte header with the content
 * code and table count, then per table its name, columns, item count and cells. Writer and Reader
 * mirror each other step by step, so a change to one layout step needs its twin in the other. The
 * reader holds table, column and row counts against the bytes left and fixed limits before it
 * reserves memory for rows. ReadTables runs the common part, and a lambda per kind reads what
 * follows the columns.
 */
#include "platform/remotedata/DARowStream.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

// The most cells (over all tables) one stream may make a reader create: the bytes of a null cell
// are few, its memory is not.
constexpr qsizetype kMaxCells = 4 * 1024 * 1024;

class Writer {
public:
    void Byte(std::uint8_t b) { out_.append(char(b)); }
    void UInt32(std::uint32_t v) {
        char b[4];
        // The byte order is fixed whatever the machine uses: 1 is written as 01 00 00 00.
        qToLittleEndian(v, b);
        out_.append(b, 4);
    }
    void Int32(std::int32_t v) { UInt32(std::uint32_t(v)); }
    void Int64(std::int64_t v) {
        char b[8];
        qToLittleEndian(std::uint64_t(v), b);
        out_.append(b, 8);
    }
    void Double(double d) {
        std::uint64_t bits;
        // Copies the bit pattern, not the number, so the reader gets back exactly the same double.
        std::memcpy(&bits, &d, 8);
        Int64(std::int64_t(bits));
    }
    void Bytes(const QByteArray& bytes) {
        UInt32(std::uint32_t(bytes.size()));
        out_.append(bytes);
    }
    // The length written ahead counts UTF-8 bytes, not characters: "é" is announced as 2.
    void Text(const QString& text) { Bytes(text.toUtf8()); }

    // Takes 4 bytes of magic, then version, content and two reserved zeros, then 4 bytes of table
    // count: the 12 bytes Reader::Header asks for.
    void Header(std::uint8_t content, std::size_t tables) {
        out_.append(kDARowStreamMagic, 4);
        Byte(kDARowStreamVersion);
        Byte(content);
        Byte(0);
        Byte(0);
        UInt32(std::uint32_t(tables));
    }

    // A field's default is not written, so fields read back have a null default.
    void Columns(const QString& name, const TDAFieldList& fields) {
        Text(name);
        UInt32(std::uint32_t(fields.Count()));
        for (const TDAField& f : fields) {
            Text(f.Name);
            Byte(std::uint8_t(f.DataType));
            UInt32(std::uint32_t(f.Size));
            Byte(f.Flags);
        }
    }

    void Row(const TDAFieldList& fields, const TDARowValues& row) {
        // The stream holds no cell count per row: the reader takes one cell per column, so a
        // shorter or longer row would shift everything after it.
        if (int(row.size()) != fields.Count())
            throw EDAException(
                QStringLiteral("A row of %1 values cannot be written under %2 columns")
                    .arg(row.size())
                    .arg(fields.Count()));
        for (int i = 0; i < fields.Count(); ++i) {
            const TDAValue& v = row[i];
            // A null is the single byte 1. Any other cell is a 0 followed by its value.
            if (v.IsNull()) {
                Byte(1);
                continue;
            }
            Byte(0);
            // The column's type picks the layout, whatever the cell holds. A text under an Integer
            // column would go out as 0, so cells need the storage of their column before they get
            // here.
            switch (fields[i].DataType) {
            case TDADataType::String:
                Text(v.Text());
                break;
            case TDADataType::Integer:
            case TDADataType::AutoInc:
                Int32(std::int32_t(v.Int()));
                break;
            case TDADataType::LargeInt:
                Int64(v.Int());
                break;
            case TDADataType::DateTime:
                Double(v.Double());
                break;
            case TDADataType::Boolean:
                Byte(v.Int() != 0 ? 1 : 0);
                break;
            case TDADataType::Blob:
                Bytes(v.Bytes());
                break;
            }
        }
    }

    QByteArray& Out() { return out_; }

private:
    QByteArray out_;
};

// A cursor over the stream: a read first makes sure of its bytes with Need, then moves pos_ past
// them.
class Reader {
public:
    explicit Reader(const QByteArray& data) : data_(data) {
        if (data_.size() > TDABinDataStreamer::kMaxStreamSize)
            Fail(QStringLiteral("it is larger than 64 MiB"));
    }

    [[noreturn]] void Fail(const QString& why) const {
        throw EDAException(QStringLiteral("The row stream is malformed: %1.").arg(why));
    }

    qsizetype Remaining() const { return data_.size() - pos_; }
    void Need(qsizetype n) const {
        // Comparing with the bytes left avoids a sum of pos_ and n that could overflow. The test
        // for a negative n catches a length of 2^31 or more where qsizetype has 32 bits.
        if (n < 0 || n > Remaining())
            Fail(QStringLiteral("it ends early at byte %1").arg(pos_));
    }
    std::uint8_t Byte() {
        Need(1);
        return std::uint8_t(data_[pos_++]);
    }
    std::uint32_t UInt32() {
        Need(4);
        // Values follow texts of any length, so the address may be unaligned, which
        // qFromLittleEndian accepts.
        const auto v = qFromLittleEndian<std::uint32_t>(data_.constData() + pos_);
        pos_ += 4;
        return v;
    }
    std::int64_t Int64() {
        Need(8);
        const auto v = qFromLittleEndian<std::uint64_t>(data_.constData() + pos_);
        pos_ += 8;
        return std::int64_t(v);
    }
    QByteArray Bytes() {
        const std::uint32_t size = UInt32();
        // Must come before mid, which would return a shortened array for a range running past the
        // end instead of failing.
        Need(qsizetype(size));
        QByteArray out = data_.mid(pos_, size);
        pos_ += size;
        return out;
    }
    QString Name(const char* what) {
        const std::uint32_t size = UInt32();
        // The limit counts UTF-8 bytes. Refusing an empty name here reports it as a fault of the
        // stream, before TDAFieldList::Add would raise its own message.
        if (size == 0 || size > std::uint32_t(TDABinDataStreamer::kMaxNameBytes))
            Fail(QStringLiteral("a %1 name of %2 bytes").arg(QLatin1String(what)).arg(size));
        Need(qsizetype(size));
        const QString name = QString::fromUtf8(data_.constData() + pos_, size);
        pos_ += size;
        return name;
    }

    std::uint8_t Header() {
        // Covers the whole header, including the table count that TableCount reads later. The
        // memcmp below makes no check of its own.
        Need(12);
        if (std::memcmp(data_.constData(), kDARowStreamMagic, 4) != 0)
            Fail(QStringLiteral("it does not start with \"SXDS\""));
        pos_ = 4;
        if (Byte() != kDARowStreamVersion)
            Fail(QStringLiteral("unknown format version"));
        const std::uint8_t content = Byte();
        // Each call moves on by one byte, so this reads both reserved bytes and leaves the
        // position at the table count.
        if (Byte() != 0 || Byte() != 0)
            Fail(QStringLiteral("the reserved bytes are not 0"));
        return content;
    }

    // The 16 bytes per table are a lower bound; name, column count and one column take at least 4
    // + 1 + 4 + 11 = 20. With 100 bytes left, 7 tables are refused, as 7 * 16 = 112.
    std::uint32_t TableCount() {
        const std::uint32_t count = UInt32();
        // A table takes at least its name, its column count and one column.
        if (count > std::uint32_t(TDABinDataStreamer::kMaxTables) ||
            qsizetype(count) * 16 > Remaining())
            Fail(QStringLiteral("%1 tables announced").arg(count));
        return count;
    }

    void Columns(QString& name, TDAFieldList& fields) {
        name = Name("table");
        const std::uint32_t count = UInt32();
        // A column takes at least 11 bytes: 4 for the name's length, 1 of name, 1 of type, 4 of
        // size and 1 of flags.
        if (count == 0 || count > std::uint32_t(TDABinDataStreamer::kMaxColumns) ||
            qsizetype(count) * 11 > Remaining())
            Fail(QStringLiteral("%1 columns announced for table \"%2\"").arg(count).arg(name));
        for (std::uint32_t i = 0; i < count; ++i) {
            TDAField f;
            f.Name = Name("column");
            const std::uint8_t type = Byte();
            if (!IsValidDADataType(type))
                Fail(QStringLiteral("column \"%1\" has the unknown type %2").arg(f.Name).arg(type));
            f.DataType = TDADataType(type);
            const std::uint32_t size = UInt32();
            // Field sizes are held as int, where a larger number would turn negative.
            if (size > 0x7FFFFFFFu)
                Fail(QStringLiteral("column \"%1\" has the size %2").arg(f.Name).arg(size));
            f.Size = int(size);
            f.Flags = Byte();
            if (f.Flags & ~kDAAllFieldFlags)
                Fail(QStringLiteral("column \"%1\" has unknown flags").arg(f.Name));
            // Ignores letter case, as Add does, but names the stream as the cause; "Id" and "ID"
            // cannot both be columns.
            if (fields.IndexOf(f.Name) >= 0)
                Fail(QStringLiteral("column \"%1\" appears twice").arg(f.Name));
            fields.Add(std::move(f));
        }
    }

    // Checks that `count` rows of `columns` cells may follow and counts their cells.
    void AnnounceRows(std::uint32_t count, int columns, int rowsPerItem) {
        // A cell takes at least one byte, its null flag, so 1000 rows of 5 columns need 5000 bytes
        // left. The limit applies to the sum over all tables, which is why cells_ grows with each
        // call. Callers run this before they reserve memory.
        const qsizetype cells = qsizetype(count) * columns * rowsPerItem;
        if (cells > Remaining() || cells_ + cells > kMaxCells)
            Fail(QStringLiteral("%1 rows announced").arg(count));
        cells_ += cells;
    }

    TDARowValues Row(const TDAFieldList& fields) {
        TDARowValues row;
        row.reserve(fields.Count());
        for (const TDAField& f : fields) {
            const std::uint8_t nullFlag = Byte();
            if (nullFlag == 1) {
                row.emplace_back();
                continue;
            }
            // Anything but 0 or 1 suggests that the position has slipped, so reading stops instead
            // of taking the byte for a value.
            if (nullFlag != 0)
                Fail(QStringLiteral("a null flag of %1").arg(nullFlag));
            row.push_back(Cell(f));
        }
        return row;
    }

    void End() const {
        // Bytes left over mean that the counts and the content disagree, so the whole stream is
        // refused.
        if (Remaining() != 0)
            Fail(QStringLiteral("%1 bytes follow its end").arg(Remaining()));
    }

private:
    TDAValue Cell(const TDAField& f) {
        switch (f.DataType) {
        case TDADataType::String: {
            const QByteArray bytes = Bytes();
            return TDAValue::FromText(QString::fromUtf8(bytes));
        }
        case TDADataType::Integer:
        case TDADataType::AutoInc:
            // The cast restores the sign: FF FF FF FF is read as -1.
            return TDAValue::FromInt(std::int32_t(UInt32()));
        case TDADataType::LargeInt:
            return TDAValue::FromInt(Int64());
        case TDADataType::DateTime: {
            const std::uint64_t bits = std::uint64_t(Int64());
            double d;
            std::memcpy(&d, &bits, 8);
            // Keeps the rule of ConvertDAValue, which takes no infinity or NaN for a DateTime.
            if (!std::isfinite(d))
                Fail(QStringLiteral("column \"%1\" holds a date-time that is no number")
                         .arg(f.Name));
            return TDAValue::FromDouble(d);
        }
        case TDADataType::Boolean: {
            const std::uint8_t b = Byte();
            // Refused instead of read as true, so a byte of 2 raises.
            if (b > 1)
                Fail(QStringLiteral("column \"%1\" holds the Boolean %2").arg(f.Name).arg(b));
            return TDAValue::FromBool(b == 1);
        }
        case TDADataType::Blob:
            return TDAValue::FromBytes(Bytes());
        }
        // Columns has already refused unknown type codes. Fail does not return, so the function
        // needs no value here.
        Fail(QStringLiteral("an unknown column type"));
    }

    // A reference, so the array must outlive the reader.
    const QByteArray& data_;
    qsizetype pos_ = 0;
    // Cells announced so far, over all tables of the stream.
    qsizetype cells_ = 0;
};

} // namespace

QByteArray TDABinDataStreamer::WriteRowSets(const std::vector<const TDARowSet*>& tables) {
    Writer w;
    w.Header(kDARowStreamRows, tables.size());
    for (const TDARowSet* t : tables) {
        w.Columns(t->Name, t->Fields);
        w.UInt32(std::uint32_t(t->Rows.size()));
        for (const TDARowValues& row : t->Rows)
            w.Row(t->Fields, row);
    }
    return std::move(w.Out());
}

QByteArray TDABinDataStreamer::WriteDeltas(const std::vector<const TDADelta*>& deltas) {
    Writer w;
    w.Header(kDARowStreamChanges, deltas.size());
    for (const TDADelta* d : deltas) {
        w.Columns(d->Name, d->Fields);
        w.UInt32(std::uint32_t(d->Changes.size()));
        for (const TDAChange& c : d->Changes) {
            w.Byte(std::uint8_t(c.Kind));
            // An insert has no old values and a delete no new ones; an update carries both, old
            // first. Under 3 columns an update thus holds 6 cells and the other kinds 3.
            // ReadDeltas relies on the same order.
            if (c.Kind != TDAChangeKind::Insert)
                w.Row(d->Fields, c.OldValues);
            if (c.Kind != TDAChangeKind::Delete)
                w.Row(d->Fields, c.NewValues);
        }
    }
    return std::move(w.Out());
}

namespace {

// A stream of `content`: the header, then per table its columns and what `body` reads.
template <class Table, class Body>
std::vector<Table> ReadTables(const QByteArray& data, std::uint8_t content, const char* what,
                              Body body) {
    Reader r(data);
    // A well-formed stream of the other kind is refused too, such as a stream of rows given to
    // ReadDeltas.
    if (r.Header() != content)
        r.Fail(QStringLiteral("it holds no %1").arg(QLatin1String(what)));
    std::vector<Table> out;
    const std::uint32_t tables = r.TableCount();
    for (std::uint32_t t = 0; t < tables; ++t) {
        Table table;
        // Comes before `body`, which needs the columns to know how many cells a row has and how to
        // read each.
        r.Columns(table.Name, table.Fields);
        body(r, table);
        out.push_back(std::move(table));
    }
    r.End();
    return out;
}

} // namespace

std::vector<TDARowSet> TDABinDataStreamer::ReadRowSets(const QByteArray& data) {
    return ReadTables<TDARowSet>(data, kDARowStreamRows, "rows", [](Reader& r, TDARowSet& set) {
        const std::uint32_t rows = r.UInt32();
        r.AnnounceRows(rows, set.Fields.Count(), 1);
        // Reserved only after AnnounceRows has accepted the count, so a false count cannot claim
        // memory for rows the stream has no bytes for.
        set.Rows.reserve(rows);
        for (std::uint32_t i = 0; i < rows; ++i)
            set.Rows.push_back(r.Row(set.Fields));
    });
}

std::vector<TDADelta> TDABinDataStreamer::ReadDeltas(const QByteArray& data) {
    return ReadTables<TDADelta>(
        data, kDARowStreamChanges, "changes", [](Reader& r, TDADelta& delta) {
            const std::uint32_t changes = r.UInt32();
            // Each change carries one row at least.
            r.AnnounceRows(changes, delta.Fields.Count(), 1);
            delta.Changes.reserve(changes);
            for (std::uint32_t i = 0; i < changes; ++i) {
                TDAChange c;
                const std::uint8_t kind = r.Byte();
                // Checked before the cast, so that the tests below meet only insert, update or
                // delete.
                if (kind < 1 || kind > 3)
                    r.Fail(QStringLiteral("a change of the unknown kind %1").arg(kind));
                c.Kind = TDAChangeKind(kind);
                // The announcement above counted one row per change, and an update has a second.
                // For 10 changes of 4 columns with 3 updates, 40 cells are counted at first and 4
                // more at each update, 52 in the end.
                if (c.Kind == TDAChangeKind::Update)
                    r.AnnounceRows(1, delta.Fields.Count(), 1);
                if (c.Kind != TDAChangeKind::Insert)
                    c.OldValues = r.Row(delta.Fields);
                if (c.Kind != TDAChangeKind::Delete)
                    c.NewValues = r.Row(delta.Fields);
                delta.Changes.push_back(std::move(c));
            }
        });
}
