/*
 * Writes and reads messages as a header followed by bare little-endian values. Values carry no
 * names or type tags, so WriteFields and ReadFields must walk a record's BinarySteps alike; both
 * recurse through the record and array methods for nested objects. TROStreamSerializer holds the
 * output with its write cursor and the input with its read position, and limits nesting, value
 * count and lengths while reading. TROBinMessage frames the body: BeginMessage writes the header
 * before the values, Encode completes it and may compress the body, and Decode checks the header
 * and points the serializer at the body.
 */
#include "platform/remoting/BinMessage.h"

#include "platform/remoting/Array.h"
#include "platform/remoting/Channel.h"
#include "platform/remoting/Exceptions.h"
#include "platform/remoting/Registry.h"

#include <QHash>
#include <QtEndian>

#include <cstring>
#include <zlib.h>

void TROStreamSerializer::Truncated() {
    throw EROException(QStringLiteral("The message is truncated."));
}

void TROStreamSerializer::BadPresence() {
    throw EROException(QStringLiteral("The message holds an invalid presence flag."));
}

namespace {

// Whether `name` spells `known`. Class names are mostly 8 to 16 bytes: two overlapping words
// compare them without a call.
bool SameBytes(const QByteArray& known, QByteArrayView name) {
    // For 11 bytes the two words cover bytes 0 to 7 and 3 to 10; the overlap is compared twice,
    // which does no harm. Below 8 bytes a word would read past the name, and above 16 the two
    // would leave a gap.
    const qsizetype n = name.size();
    if (known.size() != n)
        return false;
    if (n >= 8 && n <= 16) {
        std::uint64_t a[2], b[2];
        std::memcpy(&a[0], known.constData(), 8);
        std::memcpy(&a[1], known.constData() + n - 8, 8);
        std::memcpy(&b[0], name.data(), 8);
        std::memcpy(&b[1], name.data() + n - 8, 8);
        return ((a[0] ^ b[0]) | (a[1] ^ b[1])) == 0;
    }
    return std::memcmp(known.constData(), name.data(), static_cast<size_t>(n)) == 0;
}

// A field's name for an error; made only when there is one.
QString NameText(const QString& name) {
    return name;
}
QString NameText(const char* name) {
    return QString::fromUtf8(name);
}

// Keeps the nesting depth right however a nested read ends.
class DepthGuard {
public:
    // The count is taken back before the throw, because the destructor does not run for an object
    // whose constructor threw.
    explicit DepthGuard(int& depth) : depth_(depth) {
        if (++depth_ > kMaxNestingDepth) {
            --depth_;
            throw EROException(QStringLiteral("The message nests values deeper than %1 levels.")
                                   .arg(kMaxNestingDepth));
        }
    }
    ~DepthGuard() { --depth_; }

private:
    int& depth_;
};

// Empties `buffer` for new content, keeping its capacity unless a caller still holds its bytes.
void Refill(QByteArray& buffer) {
    // Resizing to 0 in a shared buffer would mean detaching first; a new buffer leaves the
    // holder's bytes alone, and reserving spares it the growing.
    if (buffer.isDetached()) {
        buffer.resize(0);
        return;
    }
    const qsizetype capacity = buffer.capacity();
    buffer = QByteArray();
    buffer.reserve(capacity);
}

// Inflates exactly `expected` bytes into `out`; the output grows with what really comes out, so
// a small message cannot make us reserve the whole limit up front.
void Inflate(const char* data, qsizetype size, qsizetype expected, QByteArray& out) {
    // `fail` throws, so once inflateInit has succeeded the zlib state has to be released with
    // inflateEnd before the call.
    const auto fail = [] {
        throw EROException(QStringLiteral("The message body could not be decompressed."));
    };
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        fail();
    Refill(out);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = static_cast<uInt>(size);
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        const qsizetype used = out.size();
        // All announced bytes are out, yet zlib may not have reported the end, as its checksum can
        // still be unread. One spare byte of output lets it finish: the stream passes only if it
        // ends now and leaves that byte unused. An expected size of 0 comes here at once.
        if (used >= expected) {
            // The stream wants to give more than the header announced.
            unsigned char probe;
            z.next_out = &probe;
            z.avail_out = 1;
            rc = inflate(&z, Z_NO_FLUSH);
            if (rc != Z_STREAM_END || z.avail_out == 0) {
                inflateEnd(&z);
                fail();
            }
            break;
        }
        // Room already there (from the last message) is used whole.
        const qsizetype room = std::min<qsizetype>(
            std::max<qsizetype>({used, 64 * 1024, out.capacity() - used}), expected - used);
        // Each round at least doubles the output or adds 64 KiB, capped by what is still expected.
        // With no spare capacity, 300000 expected bytes come in rounds of 65536, 65536, 131072 and
        // 37856.
        out.resize(used + room);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        z.avail_out = static_cast<uInt>(room);
        rc = inflate(&z, Z_NO_FLUSH);
        // Cut back to what was really written, so that out.size() is the true count for the next
        // round and for the final check.
        out.resize(used + room - z.avail_out);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&z);
            fail();
        }
        // Only unused output room proves that the input ran dry. With the output full, zlib may
        // still hold bytes back, so the loop goes round again; if nothing more comes then, the
        // return code ends it.
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            inflateEnd(&z);
            fail(); // input ended before the stream did
        }
    }
    // Input left behind the end of the stream is refused, as is a stream that gave fewer bytes
    // than announced.
    const bool trailing = z.avail_in != 0;
    inflateEnd(&z);
    if (out.size() != expected || trailing)
        fail();
}

// The UTF-8 of `n` UTF-16 units as QString::toUtf8 makes it (a lone surrogate becomes '?');
// `out` has room for three bytes per unit.
char* EncodeUtf8(const char16_t* s, qsizetype n, char* out) {
    // Three bytes per unit is the worst case: a surrogate pair takes four bytes for two units. The
    // caller reserves that much, so nothing in here checks for room.
    const char16_t* const end = s + n;
    while (s < end) {
        // Runs of ASCII, four units at a time.
        while (end - s >= 4) {
            std::uint64_t units;
            std::memcpy(&units, s, 8);
            // The mask has the same pattern in each 16-bit unit, so byte order does not matter;
            // any bit left means a unit of 0x80 or more. The slow path below then takes one
            // character before the fast loop is tried again.
            if (units & 0xFF80FF80FF80FF80u)
                break;
            out[0] = static_cast<char>(s[0]);
            out[1] = static_cast<char>(s[1]);
            out[2] = static_cast<char>(s[2]);
            out[3] = static_cast<char>(s[3]);
            out += 4;
            s += 4;
        }
        if (s == end)
            break;
        const char16_t c = *s++;
        // Examples of the two and three byte forms: U+00E9 gives C3 A9, and U+20AC gives E2 82 AC.
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *out++ = static_cast<char>(0xC0 | (c >> 6));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (!QChar::isSurrogate(c)) {
            *out++ = static_cast<char>(0xE0 | (c >> 12));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && s < end && QChar::isLowSurrogate(*s)) {
            // The second unit is consumed here as well: D83D DE00 becomes U+1F600, written as F0
            // 9F 98 80.
            const char32_t u = QChar::surrogateToUcs4(c, *s++);
            *out++ = static_cast<char>(0xF0 | (u >> 18));
            *out++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (u & 0x3F));
        } else {
            *out++ = '?';
        }
    }
    return out;
}

} // namespace

TROStreamSerializer::TROStreamSerializer() = default;

TROStreamSerializer::~TROStreamSerializer() = default;

// Holding `data` in in_ keeps the bytes alive for inData_, which points into them. Depth, value
// tally and class caches belong to one message and start over here. `offset` is taken as given and
// must lie within the data.
void TROStreamSerializer::SetInput(const QByteArray& data, qsizetype offset) {
    in_ = data;
    inData_ = in_.constData();
    inSize_ = in_.size();
    pos_ = offset;
    depth_ = 0;
    created_ = 0;
    classes_.clear();
    std::fill(std::begin(hits_), std::end(hits_), ClassHit());
    nextHit_ = 0;
    blocks_.Release();
    texts_.Release();
}

// The old input is let go first: it may share inflated_ from the last message, and Inflate could
// then not reuse that buffer. `data` must therefore be held by the caller and not only by this
// serializer.
void TROStreamSerializer::SetInflatedInput(const char* data, qsizetype size, qsizetype expected) {
    SetInput(QByteArray(), 0);
    Inflate(data, size, expected, inflated_);
    SetInput(inflated_, 0);
}

// Overwrites bytes already written and does not extend the output; `at` + `size` must lie within
// it.
void TROStreamSerializer::Patch(qsizetype at, const char* data, qsizetype size) {
    CloseOutput();
    std::memcpy(out_.data() + at, data, static_cast<size_t>(size));
}

void TROStreamSerializer::Reset() {
    // The input first: it may share the output of this message, which is then free to be used
    // again.
    SetInput(QByteArray(), 0);
    ClearOutput();
    // One huge message should not pin its memory for the life of the serializer, so buffers above
    // the limit are given back and smaller ones stay for reuse.
    if (out_.capacity() > kKeptOutputCapacity)
        out_ = QByteArray();
    if (inflated_.capacity() > kKeptOutputCapacity)
        inflated_ = QByteArray();
}

// The tally runs over the whole input. Exactly kMaxValues still passes; one more raises.
void TROStreamSerializer::Spend(qsizetype values) {
    created_ += values;
    if (created_ > kMaxValues)
        throw EROException(QStringLiteral("The message holds too many values."));
}

// Closing does not end the writing: the next value finds no cursor and reopens the buffer through
// Grow, behind the bytes already there.
const QByteArray& TROStreamSerializer::Output() {
    CloseOutput();
    return out_;
}

void TROStreamSerializer::ClearOutput() {
    CloseOutput();
    if (out_.isDetached()) {
        out_.resize(0); // keeps the capacity
        return;
    }
    // A caller still holds the last message's bytes: they stay as they are, and the next message
    // gets room of the same size at once rather than growing into it.
    const qsizetype capacity = out_.capacity();
    out_ = QByteArray();
    out_.reserve(capacity);
}

// While cur_ is set, out_ is stretched to its capacity and its size says nothing about the
// content. This cuts it back to the cursor, and has to run before out_ is used as a byte array. A
// null cur_ means the size is already right.
void TROStreamSerializer::CloseOutput() {
    if (!cur_)
        return;
    out_.resize(cur_ - out_.constData());
    cur_ = end_ = nullptr;
}

// Opens the buffer as well as enlarging it: with no cursor, the content ends at out_.size().
// Capacity doubles from at least 4096, so 4000 bytes used and 5000 wanted give 16384, as 8192
// would leave only 4192. Resizing may move the buffer, so both pointers are set anew.
void TROStreamSerializer::Grow(qsizetype size) {
    const qsizetype used = cur_ ? cur_ - out_.constData() : out_.size();
    qsizetype capacity = std::max<qsizetype>(out_.capacity(), 4096);
    while (capacity - used < size)
        capacity *= 2;
    out_.resize(capacity);
    cur_ = out_.data() + used;
    end_ = out_.data() + out_.size();
}

// Room gives the place to write without moving the cursor; whoever fills it advances cur_. Size 0
// skips the copy, since `data` may then be null.
void TROStreamSerializer::PutBytes(const char* data, qsizetype size) {
    if (size > 0)
        std::memcpy(Room(size), data, static_cast<size_t>(size));
    cur_ += size;
}

void TROStreamSerializer::PutUInt32(std::uint32_t value) {
    PutLE(value);
}

void TROStreamSerializer::PutText(const QByteArray& utf8) {
    PutUInt32(static_cast<std::uint32_t>(utf8.size()));
    PutBytes(utf8.constData(), utf8.size());
}

// The text goes straight into the output behind room for its length, which is patched after.
void TROStreamSerializer::PutUtf8(const QString& text) {
    const qsizetype units = text.size();
    // Reserves the worst case and then moves the cursor only past what was used: one U+00E9 asks
    // for 7 bytes and takes 6, a length of 2 and two bytes of text.
    char* start = Room(4 + 3 * units);
    char* end = EncodeUtf8(reinterpret_cast<const char16_t*>(text.constData()), units, start + 4);
    qToLittleEndian(static_cast<std::uint32_t>(end - start - 4), start);
    cur_ = end;
}

void TROStreamSerializer::PutUtf16(const QString& text) {
    const qsizetype units = text.size();
    char* out = Room(4 + 2 * units);
    // The length counts bytes, not units, so it is always even; TakeUtf16 refuses an odd one.
    qToLittleEndian(static_cast<std::uint32_t>(2 * units), out);
    out += 4;
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        if (units > 0)
            std::memcpy(out, text.constData(), static_cast<size_t>(2 * units));
    } else {
        for (qsizetype i = 0; i < units; ++i)
            qToLittleEndian(text[i].unicode(), out + 2 * i);
    }
    cur_ = out + 2 * units;
}

// Layout: presence byte, name length, class name, members. The name is that of the object's own
// class and not the declared one, so a descendant is read back as itself. A class named ovVehicle
// takes 5 + 9 = 14 bytes before its members.
void TROStreamSerializer::PutRecord(const TROComplexType* value) {
    if (!value) {
        PutByte(0);
        return;
    }
    const TROClassInfo& cls = *value->Info();
    const std::uint32_t nameSize = cls.Layout().NameSize;
    char* out = Room(5 + nameSize);
    out[0] = 1;
    qToLittleEndian(nameSize, out + 1);
    std::memcpy(out + 5, cls.Name, nameSize);
    cur_ = out + 5 + nameSize;
    // A record's members are walked here directly: record classes leave ReadComplex and
    // WriteComplex to the base, which would only hand the record back to WriteFields.
    WriteFields(*const_cast<TROComplexType*>(value));
}

// Unlike a record, an array carries no class name: after the presence byte come its count and
// items, and the reader creates the declared array class.
void TROStreamSerializer::PutArray(const TROArray* value) {
    if (!value) {
        PutByte(0);
        return;
    }
    char* out = Room(5);
    out[0] = 1;
    qToLittleEndian(static_cast<std::uint32_t>(value->Count()), out + 1);
    cur_ = out + 5;
    WriteItems(*const_cast<TROArray*>(value));
}

namespace {

using Object = std::unique_ptr<TROPersistent>;

// `base` is the address of the record as a TROComplexType, and Offset counts from there. T must be
// the member's real C++ type, which the switches in WriteFields and ReadFields choose by Kind; a
// mismatch would reinterpret foreign memory.
template <class T> T& At(char* base, const TROFieldStep& step) {
    return *reinterpret_cast<T*>(base + step.Offset);
}

// Uses the class linked in the field table when there is one, and otherwise has DeclaredClass find
// it, passing the field's name along.
const TROClassInfo& DeclaredOf(const TROFieldStep& step) {
    if (step.Field->Type.Class)
        return *step.Field->Type.Class;
    return DeclaredClass(step.Field->Type, QString::fromUtf8(step.Field->Name));
}

} // namespace

// One pass over the members in binary order, each by its declared kind. Absent objects are
// created and written as their getters would.
void TROStreamSerializer::WriteFields(TROComplexType& record) {
    char* const base = reinterpret_cast<char*>(&record);
    for (const TROFieldStep& step : record.Info()->Layout().BinarySteps) {
        switch (step.Kind) {
        case TROTypeKind::String:
            PutUtf8(At<QString>(base, step));
            break;
        case TROTypeKind::WideString:
            PutUtf16(At<QString>(base, step));
            break;
        case TROTypeKind::Integer:
            PutLE(At<std::int32_t>(base, step));
            break;
        case TROTypeKind::Int64:
        case TROTypeKind::Currency:
            PutLE(At<std::int64_t>(base, step));
            break;
        case TROTypeKind::Boolean:
            // Written as exactly 1 or 0, the two values that TakeOrdinal accepts when it has no
            // enum info.
            PutByte(At<bool>(base, step) ? 1 : 0);
            break;
        case TROTypeKind::Enumeration:
            PutByte(At<std::uint8_t>(base, step));
            break;
        case TROTypeKind::Double:
        case TROTypeKind::DateTime:
            PutLE(At<double>(base, step));
            break;
        case TROTypeKind::Binary: {
            const TROPersistent* object = At<Object>(base, step).get();
            PutText(static_cast<const TROBinaryMemoryStream*>(object ? object
                                                                     : record.ObjectAt(step.Index))
                        ->Data());
            break;
        }
        case TROTypeKind::Record: {
            const TROPersistent* object = At<Object>(base, step).get();
            PutRecord(
                static_cast<const TROComplexType*>(object ? object : record.ObjectAt(step.Index)));
            break;
        }
        case TROTypeKind::Array: {
            const TROPersistent* object = At<Object>(base, step).get();
            PutArray(static_cast<const TROArray*>(object ? object : record.ObjectAt(step.Index)));
            break;
        }
        }
    }
}

// Writes the items only; the count is up to the caller, as in PutArray. A null record cell becomes
// a single 0 byte, so positions are kept.
void TROStreamSerializer::WriteItems(TROArray& array) {
    const int count = array.Count();
    switch (array.Cells()) {
    case TROArray::CellKind::Text: {
        const QString* cells = array.TextCells();
        for (int i = 0; i < count; ++i)
            PutUtf8(cells[i]);
        break;
    }
    case TROArray::CellKind::Integer: {
        const std::int32_t* cells = array.IntegerCells();
        for (int i = 0; i < count; ++i)
            PutLE(cells[i]);
        break;
    }
    case TROArray::CellKind::Record: {
        const Object* cells = array.RecordCells();
        for (int i = 0; i < count; ++i)
            PutRecord(static_cast<const TROComplexType*>(cells[i].get()));
        break;
    }
    }
}

QByteArray TROStreamSerializer::TakeBytes(qsizetype size) {
    Need(size);
    QByteArray bytes = in_.mid(pos_, size);
    pos_ += size;
    return bytes;
}

// The length is compared while still unsigned, before any bytes are taken: 0xFFFFFFFF ends in
// Truncated and never turns into a negative size.
QByteArray TROStreamSerializer::TakeText() {
    const std::uint32_t size = TakeUInt32();
    if (size > static_cast<std::uint32_t>(Remaining()))
        Truncated();
    return TakeBytes(static_cast<qsizetype>(size));
}

// The named methods from here on serve callers that write or read value by value. Name and index
// are ignored, because only the order of the calls tells the values apart.
void TROStreamSerializer::WriteInteger(const QString&, std::int32_t value, int) {
    PutLE(value);
}
void TROStreamSerializer::WriteInt64(const QString&, std::int64_t value, int) {
    PutLE(value);
}
// One byte goes out, so an ordinal has to lie within 0 to 255 to come back unchanged.
void TROStreamSerializer::WriteEnumerated(const QString&, const TROEnumInfo*, int ordinal, int) {
    PutByte(static_cast<std::uint8_t>(ordinal));
}
void TROStreamSerializer::WriteUTF8String(const QString&, const QString& value, int) {
    PutUtf8(value);
}
void TROStreamSerializer::WriteWideString(const QString&, const QString& value, int) {
    PutUtf16(value);
}
void TROStreamSerializer::WriteDateTime(const QString&, double value, int) {
    PutLE(value);
}
void TROStreamSerializer::WriteDouble(const QString&, double value, int) {
    PutLE(value);
}
void TROStreamSerializer::WriteCurrency(const QString&, std::int64_t value, int) {
    PutLE(value);
}
// A null stream is written as length 0, just like an empty one; ReadBinary gives a stream object
// for both.
void TROStreamSerializer::WriteBinary(const QString&, const TROBinaryMemoryStream* value, int) {
    PutText(value ? value->Data() : QByteArray());
}

void TROStreamSerializer::WriteStruct(const QString&, const TROClassInfo&,
                                      const TROComplexType* value, int) {
    PutRecord(value);
}

void TROStreamSerializer::WriteArray(const QString&, const TROClassInfo&, const TROArray* value,
                                     int) {
    PutArray(value);
}

void TROStreamSerializer::ReadInteger(const QString&, std::int32_t& value, int) {
    value = TakeLE<std::int32_t>();
}
void TROStreamSerializer::ReadInt64(const QString&, std::int64_t& value, int) {
    value = TakeLE<std::int64_t>();
}
void TROStreamSerializer::ReadEnumerated(const QString& name, const TROEnumInfo* enumInfo,
                                         int& ordinal, int) {
    ordinal = TakeOrdinal(enumInfo, name);
}
void TROStreamSerializer::ReadUTF8String(const QString&, QString& value, int) {
    TakeUtf8(value);
}
void TROStreamSerializer::ReadWideString(const QString&, QString& value, int) {
    TakeUtf16(value);
}

// The view points into the input, and the text is made from it through texts_ without a QByteArray
// in between.
void TROStreamSerializer::TakeUtf8(QString& value) {
    value = texts_.FromUtf8(TakeTextView());
}

void TROStreamSerializer::TakeUtf16(QString& value) {
    const QByteArrayView bytes = TakeTextView();
    if (bytes.size() % 2)
        throw EROException(QStringLiteral("The message holds a malformed wide string."));
    value = texts_.FromUtf16LE(bytes);
}
void TROStreamSerializer::ReadDateTime(const QString&, double& value, int) {
    value = TakeLE<double>();
}
void TROStreamSerializer::ReadDouble(const QString&, double& value, int) {
    value = TakeLE<double>();
}
void TROStreamSerializer::ReadCurrency(const QString&, std::int64_t& value, int) {
    value = TakeLE<std::int64_t>();
}

// A stream already in the field is kept and only gets new data, so pointers to it stay valid. A
// null field, or one holding another type, gets a new stream.
void TROStreamSerializer::ReadBinary(const QString&, std::unique_ptr<TROPersistent>& value, int) {
    QByteArray data = TakeText();
    if (auto* stream = dynamic_cast<TROBinaryMemoryStream*>(value.get()))
        stream->SetData(data);
    else
        value = std::make_unique<TROBinaryMemoryStream>(std::move(data));
}

void TROStreamSerializer::ReadStruct(const QString&, const TROClassInfo& declared,
                                     std::unique_ptr<TROPersistent>& value, int) {
    TakeRecord(declared, value);
}

void TROStreamSerializer::ReadArray(const QString&, const TROClassInfo& declared,
                                    std::unique_ptr<TROPersistent>& value, int) {
    TakeArray(declared, value);
}

// Three stages: the last class found for `declared`, then the names seen in this message, then the
// registry through FindROClass. The result is always a creatable record class that descends from
// `declared`.
const TROClassInfo& TROStreamSerializer::ClassNamed(QByteArrayView name,
                                                    const TROClassInfo& declared) {
    // The records of one field or array are nearly always of one class: the class last found for
    // the declared class is tried first, without copying the name.
    ClassHit* hit = nullptr;
    for (ClassHit& h : hits_)
        if (h.Declared == &declared) {
            // A hit returns without the checks below, because an entry is stored only after its
            // class has passed them for this same declared class.
            if (SameBytes(h.Name, name))
                return *h.Found;
            hit = &h;
            break;
        }
    // No slot belongs to this declared class yet, so one is taken in turn and its old entry given
    // up. A slot that matched but held another name is reused instead, which leaves one slot per
    // declared class.
    if (!hit)
        hit = &hits_[nextHit_++ % std::size(hits_)];
    // `name` is only a view into the input; the caches need a key that owns its bytes.
    const QByteArray key = name.toByteArray();
    auto cached = classes_.constFind(key);
    const TROClassInfo* cls = cached != classes_.constEnd() ? *cached : nullptr;
    if (!cls) {
        cls = FindROClass(QString::fromUtf8(key));
        if (cls)
            classes_.insert(key, cls);
    }
    if (!cls || cls->IsArray() || !cls->Create)
        throw EROException(
            QStringLiteral("Unknown class \"%1\" found in stream.").arg(QString::fromUtf8(key)));
    // The object ends up in a field that other code casts to the declared class without checking,
    // so an unrelated class must not get through.
    if (!cls->InheritsFrom(&declared))
        throw EROException(
            QStringLiteral(
                "Unexpected class found in stream; class \"%1\" does not descend from \"%2\".")
                .arg(QString::fromUtf8(key), QString::fromUtf8(declared.Name)));
    *hit = {&declared, key, cls};
    return *cls;
}

// Reads what PutRecord wrote. Presence and class are settled before anything is created, and each
// record read costs one level of depth and one value.
void TROStreamSerializer::TakeRecord(const TROClassInfo& declared,
                                     std::unique_ptr<TROPersistent>& value) {
    if (!TakePresence()) {
        value.reset();
        return;
    }
    const TROClassInfo& cls = ClassNamed(TakeTextView(), declared);
    DepthGuard guard(depth_);
    Spend(1);
    std::unique_ptr<TROComplexType> record;
    {
        // The scope covers the creation alone; nested records and arrays open their own while
        // ReadFields runs.
        TRORecordBlocks::Scope scope(blocks_);
        record = cls.Create();
    }
    ReadFields(*record);
    // Handed over only when complete: if a member fails to read, the partial record is freed and
    // `value` stays as it was.
    value = std::move(record);
}

void TROStreamSerializer::TakeArray(const TROClassInfo& declared,
                                    std::unique_ptr<TROPersistent>& value) {
    if (!TakePresence()) {
        value.reset();
        return;
    }
    const std::uint32_t count = TakeUInt32();
    if (!declared.IsArray() || !declared.Create)
        throw EROException(QStringLiteral("Class \"%1\" is no array class.")
                               .arg(QString::fromUtf8(declared.Name)));
    // Every item takes at least one byte (an absent record) or four (a number, a text length).
    const qsizetype minItem = declared.ItemKind == TROItemKind::Record ? 1 : 4;
    // Refuses a count the rest of the message cannot hold before memory is allocated for it: with
    // 100 bytes left, an integer array may claim 25 items but not 26, while a record array may
    // claim 100.
    if (count > 0x7FFFFFFFu || static_cast<qsizetype>(count) > Remaining() / minItem)
        Truncated();
    DepthGuard guard(depth_);
    // The cells are paid for up front, and each record present pays again in TakeRecord, so an
    // array of ten records costs 1 + 10 + 10 = 21.
    Spend(1 + static_cast<qsizetype>(count));
    std::unique_ptr<TROComplexType> created;
    TROArray* array = nullptr;
    {
        // The array and its cells come from the blocks too (when they are small enough).
        TRORecordBlocks::Scope scope(blocks_);
        created = declared.Create();
        array = dynamic_cast<TROArray*>(created.get());
        if (!array)
            throw EROException(QStringLiteral("Class \"%1\" is no array class.")
                                   .arg(QString::fromUtf8(declared.Name)));
        // Sets the count with empty cells, which ReadItems then fills in place; record cells stay
        // null until their record arrives.
        array->ResizeForRead(static_cast<int>(count));
    }
    ReadItems(*array);
    value = std::move(created);
}

template <class Name>
int TROStreamSerializer::TakeOrdinal(const TROEnumInfo* enumInfo, const Name& name) {
    const int v = TakeByte();
    // Without enum info the value is a boolean and may be 0 or 1. The byte is unsigned, so only
    // the upper bound needs a check.
    const int count = enumInfo ? enumInfo->Count : 2;
    if (v >= count)
        throw EROException(QStringLiteral("The message holds an invalid value %1 for \"%2\".")
                               .arg(v)
                               .arg(NameText(name)));
    return v;
}

// One pass over the members in binary order, straight into each by its declared kind. Object
// fields start absent and are set to what the message carries.
void TROStreamSerializer::ReadFields(TROComplexType& record) {
    char* const base = reinterpret_cast<char*>(&record);
    for (const TROFieldStep& step : record.Info()->Layout().BinarySteps) {
        switch (step.Kind) {
        case TROTypeKind::String:
            TakeUtf8(At<QString>(base, step));
            break;
        case TROTypeKind::WideString:
            TakeUtf16(At<QString>(base, step));
            break;
        case TROTypeKind::Integer:
            At<std::int32_t>(base, step) = TakeLE<std::int32_t>();
            break;
        case TROTypeKind::Int64:
        case TROTypeKind::Currency:
            At<std::int64_t>(base, step) = TakeLE<std::int64_t>();
            break;
        case TROTypeKind::Boolean:
            At<bool>(base, step) = TakeOrdinal(nullptr, step.Field->Name) != 0;
            break;
        case TROTypeKind::Enumeration:
            At<std::uint8_t>(base, step) =
                static_cast<std::uint8_t>(TakeOrdinal(step.Field->Type.Enum, step.Field->Name));
            break;
        case TROTypeKind::Double:
        case TROTypeKind::DateTime:
            At<double>(base, step) = TakeLE<double>();
            break;
        case TROTypeKind::Binary:
            // The name and index are placeholders here, as ReadBinary ignores both.
            ReadBinary(QString(), At<Object>(base, step), -1);
            break;
        case TROTypeKind::Record:
            TakeRecord(DeclaredOf(step), At<Object>(base, step));
            break;
        case TROTypeKind::Array:
            TakeArray(DeclaredOf(step), At<Object>(base, step));
            break;
        }
    }
}

// Fills the cells the array already has and reads no count; ResizeForRead must have set it, as
// TakeArray does.
void TROStreamSerializer::ReadItems(TROArray& array) {
    const int count = array.Count();
    switch (array.Cells()) {
    case TROArray::CellKind::Text: {
        QString* cells = array.TextCells();
        for (int i = 0; i < count; ++i)
            TakeUtf8(cells[i]);
        break;
    }
    case TROArray::CellKind::Integer: {
        std::int32_t* cells = array.IntegerCells();
        for (int i = 0; i < count; ++i)
            cells[i] = TakeLE<std::int32_t>();
        break;
    }
    case TROArray::CellKind::Record: {
        // Resolved once for the whole array; each item may still name a descendant class of its
        // own.
        const TROClassInfo& declared = DeclaredClass(array.GetItemType(), QString());
        Object* cells = array.RecordCells();
        for (int i = 0; i < count; ++i)
            TakeRecord(declared, cells[i]);
        break;
    }
    }
}

// The deflate state lives from one message to the next (about 270 KiB that would otherwise be
// allocated, touched and given back for every compressed message).
struct TROBinMessage::Deflater {
    z_stream Stream{};

    Deflater() {
        if (deflateInit(&Stream, Z_DEFAULT_COMPRESSION) != Z_OK)
            throw EROException(QStringLiteral("The message body could not be compressed."));
    }
    ~Deflater() { deflateEnd(&Stream); }
    // zlib's internal state points back at its z_stream, so a copy would not work, and both
    // destructors would release the same state.
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Appends the zlib stream of `size` bytes at `data` to `out`, `chunkSize` bytes at a time.
    void Deflate(const char* data, qsizetype size, int chunkSize, QByteArray& out) {
        z_stream& z = Stream;
        // Starts a new stream in the memory already held, and also clears away whatever an
        // earlier, failed run left behind.
        if (deflateReset(&z) != Z_OK)
            throw EROException(QStringLiteral("The message body could not be compressed."));
        const int chunk = std::max(chunkSize, 4096);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        z.avail_in = static_cast<uInt>(size);
        int rc;
        // With Z_FINISH, zlib reports Z_OK or Z_BUF_ERROR while it still wants output room, so
        // each round adds a chunk and cuts off the unused part. With chunks of 4096, a result of
        // 10000 bytes takes three rounds: 4096, 4096 and 1808.
        do {
            const qsizetype used = out.size();
            out.resize(used + chunk);
            z.next_out = reinterpret_cast<Bytef*>(out.data() + used);
            z.avail_out = static_cast<uInt>(chunk);
            rc = deflate(&z, Z_FINISH);
            out.resize(used + chunk - z.avail_out);
        } while (rc == Z_OK || rc == Z_BUF_ERROR);
        if (rc != Z_STREAM_END)
            throw EROException(QStringLiteral("The message body could not be compressed."));
    }
};

TROBinMessage::TROBinMessage() = default;

TROBinMessage::~TROBinMessage() = default;

// The fixed part is 24 bytes: four of magic, version, kind, flags, a zero byte and 16 for the
// client id. The two names follow, each with its length.
void TROBinMessage::BeginMessage(TROMessageKind kind) {
    serializer_.ClearOutput();
    // The header goes first and the body behind it, so that an uncompressed message leaves as it
    // was written; the flags and the client id are filled in when it is encoded.
    const char fixed[24] = {kBinMessageMagic[0],
                            kBinMessageMagic[1],
                            kBinMessageMagic[2],
                            kBinMessageMagic[3],
                            static_cast<char>(kBinMessageVersion),
                            static_cast<char>(kind)};
    serializer_.PutBytes(fixed, sizeof fixed);
    serializer_.PutText(InterfaceName().toUtf8());
    serializer_.PutText(OperationName().toUtf8());
    // Marks where the body starts: an interface name of 6 bytes and an operation name of 4 give 24
    // + 10 + 8 = 42. Encode splits the message at this point.
    headerSize_ = serializer_.Output().size();
}

void TROBinMessage::ClearStream() {
    serializer_.Reset();
    // -1 means that no message has been begun, which Encode takes as the sign that the header is
    // still to be written.
    headerSize_ = -1;
    if (wire_.capacity() > TROStreamSerializer::kKeptOutputCapacity)
        wire_ = QByteArray();
}

QByteArray TROBinMessage::Encode() {
    if (headerSize_ < 0) {
        // Values written with no message begun: the header goes in front of them now.
        const QByteArray body = serializer_.Output();
        // `body` shares the output buffer, so BeginMessage finds it held and starts a new one; the
        // values written so far survive and are appended behind the header.
        BeginMessage(Kind());
        serializer_.PutBytes(body.constData(), body.size());
    }
    const QByteArray& message = serializer_.Output();
    const qsizetype bodySize = message.size() - headerSize_;
    // Exactly MinSizeForCompression is already compressed. The size is that of the body alone, as
    // the header and names stay readable either way.
    const bool compress = UseCompression && bodySize >= MinSizeForCompression;
    char header[24] = {kBinMessageMagic[0],
                       kBinMessageMagic[1],
                       kBinMessageMagic[2],
                       kBinMessageMagic[3],
                       static_cast<char>(kBinMessageVersion),
                       static_cast<char>(Kind()),
                       static_cast<char>(compress ? kBinFlagCompressed : 0)};
    std::memcpy(header + 8, ClientID.toRfc4122().constData(), 16);
    if (!compress) {
        // Only the first 24 bytes are overwritten; names and body stay in place, so an
        // uncompressed message is never copied into a second buffer.
        serializer_.Patch(0, header, sizeof header);
        return serializer_.Output();
    }
    Refill(wire_);
    wire_.append(header, sizeof header);
    // Copies the two names, which lie between the fixed header and the body: 42 - 24 = 18 bytes in
    // the example at BeginMessage.
    wire_.append(message.constData() + sizeof header, headerSize_ - qsizetype(sizeof header));
    char size[4];
    // The uncompressed size goes in front of the zlib stream, where Decode uses it to limit the
    // inflating and to check the result.
    qToLittleEndian(static_cast<std::uint32_t>(bodySize), size);
    wire_.append(size, 4);
    if (!deflater_)
        deflater_ = std::make_unique<Deflater>();
    deflater_->Deflate(message.constData() + headerSize_, bodySize, CompressionBufferSize, wire_);
    return wire_;
}

void TROBinMessage::Decode(const QByteArray& data) {
    if (data.size() > kMaxReplySize)
        throw EROException(QStringLiteral("The message is larger than 64 MiB."));
    // A serializer of its own reads the header, so a message refused for its magic, version, kind,
    // flags or names leaves serializer_ untouched.
    TROStreamSerializer header;
    header.SetInput(data, 0);
    if (data.size() < 4 || std::memcmp(data.constData(), kBinMessageMagic, 4) != 0)
        throw EROException(QStringLiteral("The data is not a binary message."));
    header.TakeBytes(4);
    const std::uint8_t version = header.TakeByte();
    if (version != kBinMessageVersion)
        throw EROException(QStringLiteral("Unsupported binary message version %1.").arg(version));
    const std::uint8_t kind = header.TakeByte();
    if (kind < 1 || kind > 3)
        throw EROException(QStringLiteral("The message has an unknown kind %1.").arg(kind));
    const std::uint8_t flags = header.TakeByte();
    // Any bit besides the compression flag is refused, since it could mean a layout this reader
    // does not know.
    if (flags & ~kBinFlagCompressed)
        throw EROException(QStringLiteral("The message has unknown flags."));
    // Skips the byte that Encode writes as 0; its value is not checked.
    header.TakeByte();
    const QUuid clientId = QUuid::fromRfc4122(header.TakeBytes(16));
    const QString iface = QString::fromUtf8(header.TakeText());
    const QString op = QString::fromUtf8(header.TakeText());
    // The size less what remains is the position behind the names, where the body begins, or the
    // size field of a compressed one.
    const qsizetype bodyStart = data.size() - header.Remaining();
    serializer_.Reset();
    headerSize_ = -1;
    if (flags & kBinFlagCompressed) {
        const std::uint32_t size = header.TakeUInt32();
        // Checked before inflating, as the compressed data may be small and still announce a very
        // large result.
        if (size > static_cast<std::uint32_t>(kMaxReplySize))
            throw EROException(QStringLiteral("The decompressed message is larger than 64 MiB."));
        const qsizetype at = bodyStart + 4;
        serializer_.SetInflatedInput(data.constData() + at, data.size() - at, size);
    } else {
        serializer_.SetInput(data, bodyStart);
    }
    // Set last, after the body has been accepted, so a message that fails to inflate does not
    // change the client id or the header values.
    ClientID = clientId;
    SetHeader(static_cast<TROMessageKind>(kind), QString(), iface, op);
}

// Class name and message come first, because ReadExceptionBody needs both to create the exception
// before it can read the fields of its own. The two methods must keep the same order.
void TROBinMessage::WriteExceptionBody(const EROException& exception) {
    serializer_.PutText(exception.ClassName().toUtf8());
    serializer_.PutText(exception.Message().toUtf8());
    exception.WriteException(serializer_);
}

std::unique_ptr<EROException> TROBinMessage::ReadExceptionBody() {
    const QString className = QString::fromUtf8(serializer_.TakeText());
    const QString message = QString::fromUtf8(serializer_.TakeText());
    std::unique_ptr<EROException> exception = CreateServerException(className, message);
    exception->ReadException(serializer_);
    return exception;
}
