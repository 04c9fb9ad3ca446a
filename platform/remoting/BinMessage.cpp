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

template <class T> void PutLE(QByteArray& out, T value) {
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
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

QByteArray Deflate(const QByteArray& body, int chunkSize) {
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK)
        throw EROException(QStringLiteral("The message body could not be compressed."));
    QByteArray out;
    const int chunk = std::max(chunkSize, 4096);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
    z.avail_in = static_cast<uInt>(body.size());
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
    return out;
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

} // namespace

void TROStreamSerializer::SetInput(const QByteArray& data, qsizetype offset) {
    in_ = data;
    pos_ = offset;
    depth_ = 0;
    created_ = 0;
    classes_.clear();
}

void TROStreamSerializer::Reset() {
    out_.clear();
    in_.clear();
    pos_ = 0;
    depth_ = 0;
    created_ = 0;
    classes_.clear();
}

void TROStreamSerializer::Need(qsizetype size) const {
    if (size < 0 || size > Remaining())
        Truncated();
}

void TROStreamSerializer::Spend(qsizetype values) {
    created_ += values;
    if (created_ > kMaxValues)
        throw EROException(QStringLiteral("The message holds too many values."));
}

void TROStreamSerializer::PutUInt32(std::uint32_t value) {
    PutLE(out_, value);
}

void TROStreamSerializer::PutText(const QByteArray& utf8) {
    PutUInt32(static_cast<std::uint32_t>(utf8.size()));
    out_.append(utf8);
}

std::uint8_t TROStreamSerializer::TakeByte() {
    Need(1);
    return static_cast<std::uint8_t>(in_.at(pos_++));
}

std::uint32_t TROStreamSerializer::TakeUInt32() {
    Need(4);
    const auto v = qFromLittleEndian<std::uint32_t>(in_.constData() + pos_);
    pos_ += 4;
    return v;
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
    PutLE(out_, value);
}
void TROStreamSerializer::WriteInt64(const QString&, std::int64_t value, int) {
    PutLE(out_, value);
}
void TROStreamSerializer::WriteEnumerated(const QString&, const TROEnumInfo*, int ordinal, int) {
    out_.append(static_cast<char>(static_cast<std::uint8_t>(ordinal)));
}
void TROStreamSerializer::WriteUTF8String(const QString&, const QString& value, int) {
    if (value.isEmpty()) {
        PutUInt32(0);
        return;
    }
    PutText(value.toUtf8());
}
void TROStreamSerializer::WriteWideString(const QString&, const QString& value, int) {
    QByteArray bytes;
    bytes.reserve(value.size() * 2);
    for (QChar c : value)
        PutLE(bytes, c.unicode());
    PutText(bytes);
}
void TROStreamSerializer::WriteDateTime(const QString&, double value, int) {
    PutLE(out_, value);
}
void TROStreamSerializer::WriteDouble(const QString&, double value, int) {
    PutLE(out_, value);
}
void TROStreamSerializer::WriteCurrency(const QString&, std::int64_t value, int) {
    PutLE(out_, value);
}
void TROStreamSerializer::WriteBinary(const QString&, const TROBinaryMemoryStream* value, int) {
    PutText(value ? value->Data() : QByteArray());
}

void TROStreamSerializer::WriteStruct(const QString&, const TROClassInfo&,
                                      const TROComplexType* value, int) {
    if (!value) {
        out_.append('\0');
        return;
    }
    out_.append('\1');
    const char* name = value->Info()->Name;
    const auto size = static_cast<std::uint32_t>(std::strlen(name));
    PutUInt32(size);
    out_.append(name, size);
    // Writing goes through the getters, which create absent nested objects.
    const_cast<TROComplexType*>(value)->WriteComplex(*this);
}

void TROStreamSerializer::WriteArray(const QString&, const TROClassInfo&, const TROArray* value,
                                     int) {
    if (!value) {
        out_.append('\0');
        return;
    }
    out_.append('\1');
    PutUInt32(static_cast<std::uint32_t>(value->Count()));
    const_cast<TROArray*>(value)->WriteComplex(*this);
}

void TROStreamSerializer::ReadInteger(const QString&, std::int32_t& value, int) {
    Need(4);
    value = qFromLittleEndian<std::int32_t>(in_.constData() + pos_);
    pos_ += 4;
}
void TROStreamSerializer::ReadInt64(const QString&, std::int64_t& value, int) {
    Need(8);
    value = qFromLittleEndian<std::int64_t>(in_.constData() + pos_);
    pos_ += 8;
}
void TROStreamSerializer::ReadEnumerated(const QString& name, const TROEnumInfo* enumInfo,
                                         int& ordinal, int) {
    const int v = TakeByte();
    const int count = enumInfo ? enumInfo->Count : 2;
    if (v >= count)
        throw EROException(
            QStringLiteral("The message holds an invalid value %1 for \"%2\".").arg(v).arg(name));
    ordinal = v;
}
void TROStreamSerializer::ReadUTF8String(const QString&, QString& value, int) {
    value = QString::fromUtf8(TakeTextView());
}
void TROStreamSerializer::ReadWideString(const QString&, QString& value, int) {
    const QByteArray bytes = TakeText();
    if (bytes.size() % 2)
        throw EROException(QStringLiteral("The message holds a malformed wide string."));
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(qFromLittleEndian<char16_t>(bytes.constData() + 2 * i));
    value = text;
}
void TROStreamSerializer::ReadDateTime(const QString&, double& value, int) {
    Need(8);
    value = qFromLittleEndian<double>(in_.constData() + pos_);
    pos_ += 8;
}
void TROStreamSerializer::ReadDouble(const QString& name, double& value, int index) {
    ReadDateTime(name, value, index);
}
void TROStreamSerializer::ReadCurrency(const QString& name, std::int64_t& value, int index) {
    ReadInt64(name, value, index);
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
    if (!TakePresence()) {
        value.reset();
        return;
    }
    const QByteArray name = TakeTextView().toByteArray();
    auto cached = classes_.constFind(name);
    const TROClassInfo* cls = cached != classes_.constEnd() ? *cached : nullptr;
    if (!cls) {
        cls = FindROClass(QString::fromUtf8(name));
        if (cls)
            classes_.insert(name, cls);
    }
    if (!cls || cls->IsArray() || !cls->Create)
        throw EROException(
            QStringLiteral("Unknown class \"%1\" found in stream.").arg(QString::fromUtf8(name)));
    if (!cls->InheritsFrom(&declared))
        throw EROException(
            QStringLiteral(
                "Unexpected class found in stream; class \"%1\" does not descend from \"%2\".")
                .arg(QString::fromUtf8(name), QString::fromUtf8(declared.Name)));
    DepthGuard guard(depth_);
    Spend(1);
    std::unique_ptr<TROComplexType> record = cls->Create();
    record->ReadComplex(*this);
    value = std::move(record);
}

void TROStreamSerializer::ReadArray(const QString&, const TROClassInfo& declared,
                                    std::unique_ptr<TROPersistent>& value, int) {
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

TROBinMessage::TROBinMessage() = default;

TROBinMessage::~TROBinMessage() = default;

void TROBinMessage::BeginMessage(TROMessageKind) {
    serializer_.Output().clear();
}

void TROBinMessage::ClearStream() {
    serializer_.Reset();
}

QByteArray TROBinMessage::Encode() {
    const QByteArray& body = serializer_.Output();
    const bool compress = UseCompression && body.size() >= MinSizeForCompression;
    QByteArray out;
    out.append(kBinMessageMagic, 4);
    out.append(static_cast<char>(kBinMessageVersion));
    out.append(static_cast<char>(Kind()));
    out.append(static_cast<char>(compress ? kBinFlagCompressed : 0));
    out.append('\0');
    out.append(ClientID.toRfc4122());
    const QByteArray iface = InterfaceName().toUtf8();
    const QByteArray op = OperationName().toUtf8();
    PutLE(out, static_cast<std::uint32_t>(iface.size()));
    out.append(iface);
    PutLE(out, static_cast<std::uint32_t>(op.size()));
    out.append(op);
    if (compress) {
        PutLE(out, static_cast<std::uint32_t>(body.size()));
        out.append(Deflate(body, CompressionBufferSize));
    } else {
        out.append(body);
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
