#pragma once

// The binary message and its serializer. The byte layout is described in docs/wire-format.md.

#include "platform/remoting/Message.h"
#include "platform/remoting/RecordBlocks.h"
#include "platform/remoting/TextChunks.h"

#include <QHash>
#include <QtEndian>

// Binary values without names, records in binary field order. Reading treats the bytes as
// hostile: every length and count is checked against the bytes left, nesting and the number of
// values created are bounded.
class TROStreamSerializer : public TROSerializer {
public:
    // The most records and array cells one message may make a reader create.
    static constexpr qsizetype kMaxValues = 4 * 1024 * 1024;
    // The output buffer keeps its capacity from one message to the next, up to this size; a
    // larger one is released when the serializer is reset.
    static constexpr qsizetype kKeptOutputCapacity = 4 * 1024 * 1024;

    TROStreamSerializer();
    ~TROStreamSerializer() override;

    // Writing appends to the output; reading consumes the bytes given to SetInput.
    const QByteArray& Output();
    // Empties the output, keeping its capacity.
    void ClearOutput();
    void SetInput(const QByteArray& data, qsizetype offset);
    // Inflates the `size` bytes at `data` (a zlib stream of exactly `expected` bytes) and reads
    // them; the room of the last inflated input is used again.
    void SetInflatedInput(const char* data, qsizetype size, qsizetype expected);
    // Overwrites `size` bytes of the output at `at` (within what was written).
    void Patch(qsizetype at, const char* data, qsizetype size);
    void Reset();
    qsizetype Remaining() const { return inSize_ - pos_; }

    bool IsStrictOrder() const override { return false; }
    void AnnounceClass(const TROClassInfo&) override {}
    QString ItemElementName(const TROArray&, int) const override { return {}; }

    void WriteInteger(const QString&, std::int32_t value, int) override;
    void WriteInt64(const QString&, std::int64_t value, int) override;
    void WriteEnumerated(const QString&, const TROEnumInfo*, int ordinal, int) override;
    void WriteUTF8String(const QString&, const QString& value, int) override;
    void WriteWideString(const QString&, const QString& value, int) override;
    void WriteDateTime(const QString&, double value, int) override;
    void WriteDouble(const QString&, double value, int) override;
    void WriteCurrency(const QString&, std::int64_t value, int) override;
    void WriteBinary(const QString&, const TROBinaryMemoryStream* value, int) override;
    void WriteStruct(const QString&, const TROClassInfo& declared, const TROComplexType* value,
                     int) override;
    void WriteArray(const QString&, const TROClassInfo& declared, const TROArray* value,
                    int) override;
    void WriteFields(TROComplexType& record) override;
    void WriteItems(TROArray& array) override;
    void ReadFields(TROComplexType& record) override;
    void ReadItems(TROArray& array) override;

    void ReadInteger(const QString&, std::int32_t& value, int) override;
    void ReadInt64(const QString&, std::int64_t& value, int) override;
    void ReadEnumerated(const QString&, const TROEnumInfo* enumInfo, int& ordinal, int) override;
    void ReadUTF8String(const QString&, QString& value, int) override;
    void ReadWideString(const QString&, QString& value, int) override;
    void ReadDateTime(const QString&, double& value, int) override;
    void ReadDouble(const QString&, double& value, int) override;
    void ReadCurrency(const QString&, std::int64_t& value, int) override;
    void ReadBinary(const QString&, std::unique_ptr<TROPersistent>& value, int) override;
    void ReadStruct(const QString&, const TROClassInfo& declared,
                    std::unique_ptr<TROPersistent>& value, int) override;
    void ReadArray(const QString&, const TROClassInfo& declared,
                   std::unique_ptr<TROPersistent>& value, int) override;

    // Raw pieces, shared with the message header.
    void PutBytes(const char* data, qsizetype size);
    void PutUInt32(std::uint32_t value);
    void PutText(const QByteArray& utf8);
    std::uint8_t TakeByte() {
        Need(1);
        return static_cast<std::uint8_t>(inData_[pos_++]);
    }
    std::uint32_t TakeUInt32() { return TakeLE<std::uint32_t>(); }
    QByteArray TakeBytes(qsizetype size);
    // A uint32 length followed by that many bytes.
    QByteArray TakeText();
    // The same, as a view into the input (valid until the input changes).
    QByteArrayView TakeTextView() {
        const std::uint32_t size = TakeUInt32();
        if (size > static_cast<std::uint32_t>(Remaining()))
            Truncated();
        const QByteArrayView view(inData_ + pos_, static_cast<qsizetype>(size));
        pos_ += size;
        return view;
    }

private:
    // Room for `size` more bytes at the write cursor.
    char* Room(qsizetype size) {
        if (end_ - cur_ < size)
            Grow(size);
        return cur_;
    }
    void Grow(qsizetype size);
    void CloseOutput();
    template <class T> void PutLE(T value) {
        qToLittleEndian(value, Room(sizeof(T)));
        cur_ += sizeof(T);
    }
    void PutByte(std::uint8_t value) {
        *Room(1) = static_cast<char>(value);
        ++cur_;
    }
    void PutUtf8(const QString& text);
    void PutUtf16(const QString& text);
    void PutRecord(const TROComplexType* value);
    void PutArray(const TROArray* value);

    template <class T> T TakeLE() {
        Need(sizeof(T));
        const T v = qFromLittleEndian<T>(inData_ + pos_);
        pos_ += sizeof(T);
        return v;
    }
    // The name (a QString or the table's text) is only for the error.
    template <class Name> int TakeOrdinal(const TROEnumInfo* enumInfo, const Name& name);
    void TakeUtf8(QString& value);
    void TakeUtf16(QString& value);
    void TakeRecord(const TROClassInfo& declared, std::unique_ptr<TROPersistent>& value);
    void TakeArray(const TROClassInfo& declared, std::unique_ptr<TROPersistent>& value);
    // The registered class `name` stands for, checked against the declared class.
    const TROClassInfo& ClassNamed(QByteArrayView name, const TROClassInfo& declared);

    [[noreturn]] static void Truncated();
    [[noreturn]] static void BadPresence();
    void Need(qsizetype size) const {
        if (size < 0 || size > Remaining())
            Truncated();
    }
    void Spend(qsizetype values);
    bool TakePresence() {
        const std::uint8_t flag = TakeByte();
        if (flag > 1)
            BadPresence();
        return flag == 1;
    }

    // The output: bytes written run from out_.data() to cur_; while writing, out_ is sized to its
    // capacity and end_ marks its end.
    QByteArray out_;
    char* cur_ = nullptr;
    char* end_ = nullptr;
    QByteArray in_;
    const char* inData_ = nullptr;
    qsizetype inSize_ = 0;
    qsizetype pos_ = 0;
    // The inflated body of the last compressed message read, whose capacity the next one uses.
    QByteArray inflated_;
    int depth_ = 0;
    qsizetype created_ = 0;
    QHash<QByteArray, const TROClassInfo*> classes_; // names already looked up in this message
    // The class last found for each of the declared classes read lately.
    struct ClassHit {
        const TROClassInfo* Declared = nullptr;
        QByteArray Name;
        const TROClassInfo* Found = nullptr;
    };
    ClassHit hits_[8];
    unsigned nextHit_ = 0;
    TRORecordBlocks blocks_; // the records read come from these
    TROTextChunks texts_;    // and their texts from these
};

class TROBinMessage : public TROMessage {
public:
    TROBinMessage();
    ~TROBinMessage() override;

    TROSerializer& Serializer() override { return serializer_; }
    QString ContentType() const override { return QStringLiteral("application/octet-stream"); }

    // Bodies of at least MinSizeForCompression bytes are deflated when UseCompression is on.
    bool UseCompression = true;
    int CompressionBufferSize = 256 * 1024;
    int MinSizeForCompression = 4096;

protected:
    void BeginMessage(TROMessageKind kind) override;
    void EndMessage() override {}
    QByteArray Encode() override;
    void Decode(const QByteArray& data) override;
    void WriteExceptionBody(const EROException& exception) override;
    std::unique_ptr<EROException> ReadExceptionBody() override;
    void ClearStream() override;

private:
    struct Deflater;

    TROStreamSerializer serializer_;
    // The size of the header at the start of the serializer's output; -1 when none is there.
    qsizetype headerSize_ = -1;
    // A compressed message as it leaves; its room is used again while no caller holds it.
    QByteArray wire_;
    std::unique_ptr<Deflater> deflater_;
};

// The fixed part of the binary header.
inline constexpr char kBinMessageMagic[4] = {'S', 'X', 'R', 'B'};
inline constexpr std::uint8_t kBinMessageVersion = 1;
inline constexpr std::uint8_t kBinFlagCompressed = 0x01;
