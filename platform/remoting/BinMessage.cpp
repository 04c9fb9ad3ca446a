#include "platform/remoting/BinMessage.h"

#include "platform/remoting/Array.h"
#include "platform/remoting/Channel.h"
#include "platform/remoting/Exceptions.h"
#include "platform/remoting/Registry.h"

#include <QHash>
#include <QtEndian>

#include <cstring>
#include <zlib.h>

namespace {

[[noreturn]] void Truncated() {
    throw EROException(QStringLiteral("The message is truncated."));
}

// Keeps the nesting depth right however a nested read ends.
class DepthGuard {
public:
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

// Appends the zlib stream of `size` bytes at `data` to `out`, `chunkSize` bytes at a time.
void Deflate(const char* data, qsizetype size, int chunkSize, QByteArray& out) {
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK)
        throw EROException(QStringLiteral("The message body could not be compressed."));
    const int chunk = std::max(chunkSize, 4096);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = static_cast<uInt>(size);
    int rc;
    do {
        const qsizetype used = out.size();
        out.resize(used + chunk);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        z.avail_out = static_cast<uInt>(chunk);
        rc = deflate(&z, Z_FINISH);
        out.resize(used + chunk - z.avail_out);
    } while (rc == Z_OK || rc == Z_BUF_ERROR);
    deflateEnd(&z);
    if (rc != Z_STREAM_END)
        throw EROException(QStringLiteral("The message body could not be compressed."));
}

// Inflates exactly `expected` bytes; the output grows with what really comes out, so a small
// message cannot make us reserve the whole limit up front.
QByteArray Inflate(const char* data, qsizetype size, qsizetype expected) {
    const auto fail = [] {
        throw EROException(QStringLiteral("The message body could not be decompressed."));
    };
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        fail();
    QByteArray out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = static_cast<uInt>(size);
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        const qsizetype used = out.size();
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
        const qsizetype room =
            std::min<qsizetype>(std::max<qsizetype>(used, 64 * 1024), expected - used);
        out.resize(used + room);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        z.avail_out = static_cast<uInt>(room);
        rc = inflate(&z, Z_NO_FLUSH);
        out.resize(used + room - z.avail_out);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&z);
            fail();
        }
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            inflateEnd(&z);
            fail(); // input ended before the stream did
        }
    }
    const bool trailing = z.avail_in != 0;
    inflateEnd(&z);
    if (out.size() != expected || trailing)
        fail();
    return out;
}

// The UTF-8 of `n` UTF-16 units as QString::toUtf8 makes it (a lone surrogate becomes '?');
// `out` has room for three bytes per unit.
char* EncodeUtf8(const char16_t* s, qsizetype n, char* out) {
    const char16_t* const end = s + n;
    while (s < end) {
        const char16_t c = *s++;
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

void TROStreamSerializer::SetInput(const QByteArray& data, qsizetype offset) {
    in_ = data;
    pos_ = offset;
    depth_ = 0;
    created_ = 0;
    classes_.clear();
    std::fill(std::begin(hits_), std::end(hits_), ClassHit());
    nextHit_ = 0;
    blocks_.Release();
    texts_.Release();
}

void TROStreamSerializer::Reset() {
    ClearOutput();
    if (out_.capacity() > kKeptOutputCapacity)
        out_ = QByteArray();
    SetInput(QByteArray(), 0);
}

void TROStreamSerializer::Need(qsizetype size) const {
    if (size < 0 || size > Remaining())
        Truncated();
}

template <class T> T TROStreamSerializer::TakeLE() {
    Need(sizeof(T));
    const T v = qFromLittleEndian<T>(in_.constData() + pos_);
    pos_ += sizeof(T);
    return v;
}

void TROStreamSerializer::Spend(qsizetype values) {
    created_ += values;
    if (created_ > kMaxValues)
        throw EROException(QStringLiteral("The message holds too many values."));
}

const QByteArray& TROStreamSerializer::Output() {
    CloseOutput();
    return out_;
}

void TROStreamSerializer::ClearOutput() {
    CloseOutput();
    out_.resize(0); // keeps the capacity
}

void TROStreamSerializer::CloseOutput() {
    if (!cur_)
        return;
    out_.resize(cur_ - out_.constData());
    cur_ = end_ = nullptr;
}

void TROStreamSerializer::Grow(qsizetype size) {
    const qsizetype used = cur_ ? cur_ - out_.constData() : out_.size();
    qsizetype capacity = std::max<qsizetype>(out_.capacity(), 4096);
    while (capacity - used < size)
        capacity *= 2;
    out_.resize(capacity);
    cur_ = out_.data() + used;
    end_ = out_.data() + out_.size();
}

template <class T> void TROStreamSerializer::PutLE(T value) {
    qToLittleEndian(value, Room(sizeof(T)));
    cur_ += sizeof(T);
}

void TROStreamSerializer::PutByte(std::uint8_t value) {
    *Room(1) = static_cast<char>(value);
    ++cur_;
}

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
    char* start = Room(4 + 3 * units);
    char* end = EncodeUtf8(reinterpret_cast<const char16_t*>(text.constData()), units, start + 4);
    qToLittleEndian(static_cast<std::uint32_t>(end - start - 4), start);
    cur_ = end;
}

void TROStreamSerializer::PutUtf16(const QString& text) {
    const qsizetype units = text.size();
    char* out = Room(4 + 2 * units);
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
    // Writing goes through the getters, which create absent nested objects.
    const_cast<TROComplexType*>(value)->WriteComplex(*this);
}

void TROStreamSerializer::PutArray(const TROArray* value) {
    if (!value) {
        PutByte(0);
        return;
    }
    char* out = Room(5);
    out[0] = 1;
    qToLittleEndian(static_cast<std::uint32_t>(value->Count()), out + 1);
    cur_ = out + 5;
    const_cast<TROArray*>(value)->WriteComplex(*this);
}

namespace {

// The object in `slot`, field `index` of `record`, created when absent as its getter does.
TROPersistent* ObjectIn(TROValue& slot, TROComplexType& record, int index) {
    TROPersistent* object = std::get_if<std::unique_ptr<TROPersistent>>(&slot)->get();
    return object ? object : record.ObjectAt(index);
}

} // namespace

// One pass over the slots in binary order; the declared kind of each field fixes the type its
// slot holds.
void TROStreamSerializer::WriteFields(TROComplexType& record) {
    const TROClassLayout& layout = record.Info()->Layout();
    TROValue* const values = record.slots_;
    for (int i : layout.BinaryOrder) {
        TROValue& slot = values[i];
        switch (layout.Fields[i]->Type.Kind) {
        case TROTypeKind::String:
            PutUtf8(*std::get_if<QString>(&slot));
            break;
        case TROTypeKind::WideString:
            PutUtf16(*std::get_if<QString>(&slot));
            break;
        case TROTypeKind::Integer:
            PutLE(static_cast<std::int32_t>(*std::get_if<std::int64_t>(&slot)));
            break;
        case TROTypeKind::Int64:
        case TROTypeKind::Currency:
            PutLE(*std::get_if<std::int64_t>(&slot));
            break;
        case TROTypeKind::Boolean:
            PutByte(*std::get_if<std::int64_t>(&slot) ? 1 : 0);
            break;
        case TROTypeKind::Enumeration:
            PutByte(static_cast<std::uint8_t>(*std::get_if<std::int64_t>(&slot)));
            break;
        case TROTypeKind::Double:
        case TROTypeKind::DateTime:
            PutLE(*std::get_if<double>(&slot));
            break;
        case TROTypeKind::Binary:
            PutText(static_cast<TROBinaryMemoryStream*>(ObjectIn(slot, record, i))->Data());
            break;
        case TROTypeKind::Record:
            PutRecord(static_cast<TROComplexType*>(ObjectIn(slot, record, i)));
            break;
        case TROTypeKind::Array:
            PutArray(static_cast<TROArray*>(ObjectIn(slot, record, i)));
            break;
        }
    }
}

void TROStreamSerializer::WriteItems(TROArray& array) {
    const TROValue* const cells = array.cells_.data();
    const int count = array.Count();
    switch (array.Info()->ItemKind) {
    case TROItemKind::String:
        for (int i = 0; i < count; ++i)
            PutUtf8(*std::get_if<QString>(&cells[i]));
        break;
    case TROItemKind::Integer:
        for (int i = 0; i < count; ++i)
            PutLE(static_cast<std::int32_t>(*std::get_if<std::int64_t>(&cells[i])));
        break;
    case TROItemKind::Record:
        for (int i = 0; i < count; ++i)
            PutRecord(static_cast<const TROComplexType*>(
                std::get_if<std::unique_ptr<TROPersistent>>(&cells[i])->get()));
        break;
    case TROItemKind::None:
        break;
    }
}

std::uint8_t TROStreamSerializer::TakeByte() {
    Need(1);
    return static_cast<std::uint8_t>(in_.at(pos_++));
}

std::uint32_t TROStreamSerializer::TakeUInt32() {
    return TakeLE<std::uint32_t>();
}

QByteArray TROStreamSerializer::TakeBytes(qsizetype size) {
    Need(size);
    QByteArray bytes = in_.mid(pos_, size);
    pos_ += size;
    return bytes;
}

QByteArray TROStreamSerializer::TakeText() {
    const std::uint32_t size = TakeUInt32();
    if (size > static_cast<std::uint32_t>(Remaining()))
        Truncated();
    return TakeBytes(static_cast<qsizetype>(size));
}

QByteArrayView TROStreamSerializer::TakeTextView() {
    const std::uint32_t size = TakeUInt32();
    if (size > static_cast<std::uint32_t>(Remaining()))
        Truncated();
    const QByteArrayView view(in_.constData() + pos_, static_cast<qsizetype>(size));
    pos_ += size;
    return view;
}

bool TROStreamSerializer::TakePresence() {
    const std::uint8_t flag = TakeByte();
    if (flag > 1)
        throw EROException(QStringLiteral("The message holds an invalid presence flag."));
    return flag == 1;
}

void TROStreamSerializer::WriteInteger(const QString&, std::int32_t value, int) {
    PutLE(value);
}
void TROStreamSerializer::WriteInt64(const QString&, std::int64_t value, int) {
    PutLE(value);
}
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

const TROClassInfo& TROStreamSerializer::ClassNamed(QByteArrayView name,
                                                    const TROClassInfo& declared) {
    // The records of one field or array are nearly always of one class: the class last found for
    // the declared class is tried first, without copying the name.
    ClassHit* hit = nullptr;
    for (ClassHit& h : hits_)
        if (h.Declared == &declared) {
            if (QByteArrayView(h.Name) == name)
                return *h.Found;
            hit = &h;
            break;
        }
    if (!hit)
        hit = &hits_[nextHit_++ % std::size(hits_)];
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
    if (!cls->InheritsFrom(&declared))
        throw EROException(
            QStringLiteral(
                "Unexpected class found in stream; class \"%1\" does not descend from \"%2\".")
                .arg(QString::fromUtf8(key), QString::fromUtf8(declared.Name)));
    *hit = {&declared, key, cls};
    return *cls;
}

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
        TRORecordBlocks::Scope scope(blocks_);
        record = cls.Create();
    }
    record->ReadComplex(*this);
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
    if (count > 0x7FFFFFFFu || static_cast<qsizetype>(count) > Remaining() / minItem)
        Truncated();
    DepthGuard guard(depth_);
    Spend(1 + static_cast<qsizetype>(count));
    std::unique_ptr<TROComplexType> created = declared.Create();
    auto* array = dynamic_cast<TROArray*>(created.get());
    if (!array)
        throw EROException(QStringLiteral("Class \"%1\" is no array class.")
                               .arg(QString::fromUtf8(declared.Name)));
    array->ResizeForRead(static_cast<int>(count));
    array->ReadComplex(*this);
    value = std::move(created);
}

int TROStreamSerializer::TakeOrdinal(const TROEnumInfo* enumInfo, const QString& name) {
    const int v = TakeByte();
    const int count = enumInfo ? enumInfo->Count : 2;
    if (v >= count)
        throw EROException(
            QStringLiteral("The message holds an invalid value %1 for \"%2\".").arg(v).arg(name));
    return v;
}

// One pass over the slots in binary order, straight into each slot by its declared kind. Object
// fields start absent and are set to what the message carries.
void TROStreamSerializer::ReadFields(TROComplexType& record) {
    const TROClassLayout& layout = record.Info()->Layout();
    TROValue* const values = record.slots_;
    for (int i : layout.BinaryOrder) {
        TROValue& slot = values[i];
        const TROType& type = layout.Fields[i]->Type;
        switch (type.Kind) {
        case TROTypeKind::String:
            TakeUtf8(*std::get_if<QString>(&slot));
            break;
        case TROTypeKind::WideString:
            TakeUtf16(*std::get_if<QString>(&slot));
            break;
        case TROTypeKind::Integer:
            *std::get_if<std::int64_t>(&slot) = TakeLE<std::int32_t>();
            break;
        case TROTypeKind::Int64:
        case TROTypeKind::Currency:
            *std::get_if<std::int64_t>(&slot) = TakeLE<std::int64_t>();
            break;
        case TROTypeKind::Boolean:
            *std::get_if<std::int64_t>(&slot) = TakeOrdinal(nullptr, layout.Names[i]);
            break;
        case TROTypeKind::Enumeration:
            *std::get_if<std::int64_t>(&slot) = TakeOrdinal(type.Enum, layout.Names[i]);
            break;
        case TROTypeKind::Double:
        case TROTypeKind::DateTime:
            *std::get_if<double>(&slot) = TakeLE<double>();
            break;
        case TROTypeKind::Binary:
            ReadBinary(layout.Names[i], *std::get_if<std::unique_ptr<TROPersistent>>(&slot), -1);
            break;
        case TROTypeKind::Record:
            TakeRecord(DeclaredClass(type, layout.Names[i]),
                       *std::get_if<std::unique_ptr<TROPersistent>>(&slot));
            break;
        case TROTypeKind::Array:
            TakeArray(DeclaredClass(type, layout.Names[i]),
                      *std::get_if<std::unique_ptr<TROPersistent>>(&slot));
            break;
        }
    }
}

void TROStreamSerializer::ReadItems(TROArray& array) {
    TROValue* const cells = array.cells_.data();
    const int count = array.Count();
    switch (array.Info()->ItemKind) {
    case TROItemKind::String:
        for (int i = 0; i < count; ++i)
            TakeUtf8(*std::get_if<QString>(&cells[i]));
        break;
    case TROItemKind::Integer:
        for (int i = 0; i < count; ++i)
            *std::get_if<std::int64_t>(&cells[i]) = TakeLE<std::int32_t>();
        break;
    case TROItemKind::Record: {
        const TROClassInfo& declared = DeclaredClass(array.GetItemType(), QString());
        for (int i = 0; i < count; ++i)
            TakeRecord(declared, *std::get_if<std::unique_ptr<TROPersistent>>(&cells[i]));
        break;
    }
    case TROItemKind::None:
        break;
    }
}

TROBinMessage::TROBinMessage() = default;

TROBinMessage::~TROBinMessage() = default;

void TROBinMessage::BeginMessage(TROMessageKind) {
    serializer_.ClearOutput();
}

void TROBinMessage::ClearStream() {
    serializer_.Reset();
}

QByteArray TROBinMessage::Encode() {
    const QByteArray& body = serializer_.Output();
    const bool compress = UseCompression && body.size() >= MinSizeForCompression;
    const QByteArray iface = InterfaceName().toUtf8();
    const QByteArray op = OperationName().toUtf8();
    const qsizetype header = 8 + 16 + 4 + iface.size() + 4 + op.size();
    // The body is copied once, behind the header; the serializer keeps its buffer for the next
    // message.
    QByteArray out(header + (compress ? 4 : body.size()), Qt::Uninitialized);
    char* p = out.data();
    std::memcpy(p, kBinMessageMagic, 4);
    p[4] = static_cast<char>(kBinMessageVersion);
    p[5] = static_cast<char>(Kind());
    p[6] = static_cast<char>(compress ? kBinFlagCompressed : 0);
    p[7] = 0;
    const QByteArray clientId = ClientID.toRfc4122();
    std::memcpy(p + 8, clientId.constData(), 16);
    p += 24;
    for (const QByteArray* name : {&iface, &op}) {
        qToLittleEndian(static_cast<std::uint32_t>(name->size()), p);
        std::memcpy(p + 4, name->constData(), static_cast<size_t>(name->size()));
        p += 4 + name->size();
    }
    if (compress) {
        qToLittleEndian(static_cast<std::uint32_t>(body.size()), p);
        Deflate(body.constData(), body.size(), CompressionBufferSize, out);
    } else if (!body.isEmpty()) {
        std::memcpy(p, body.constData(), static_cast<size_t>(body.size()));
    }
    return out;
}

void TROBinMessage::Decode(const QByteArray& data) {
    if (data.size() > kMaxReplySize)
        throw EROException(QStringLiteral("The message is larger than 64 MiB."));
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
    if (flags & ~kBinFlagCompressed)
        throw EROException(QStringLiteral("The message has unknown flags."));
    header.TakeByte();
    const QUuid clientId = QUuid::fromRfc4122(header.TakeBytes(16));
    const QString iface = QString::fromUtf8(header.TakeText());
    const QString op = QString::fromUtf8(header.TakeText());
    const qsizetype bodyStart = data.size() - header.Remaining();
    serializer_.Reset();
    if (flags & kBinFlagCompressed) {
        const std::uint32_t size = header.TakeUInt32();
        if (size > static_cast<std::uint32_t>(kMaxReplySize))
            throw EROException(QStringLiteral("The decompressed message is larger than 64 MiB."));
        const qsizetype at = bodyStart + 4;
        serializer_.SetInput(Inflate(data.constData() + at, data.size() - at, size), 0);
    } else {
        serializer_.SetInput(data, bodyStart);
    }
    ClientID = clientId;
    SetHeader(static_cast<TROMessageKind>(kind), QString(), iface, op);
}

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
