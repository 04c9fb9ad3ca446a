#pragma once

// The binary message and its serializer. The byte layout is described in docs/wire-format.md.

#include "platform/remoting/Message.h"
#include "platform/remoting/RecordBlocks.h"
#include "platform/remoting/TextChunks.h"

#include <QHash>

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
    void Reset();
    qsizetype Remaining() const { return in_.size() - pos_; }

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
    std::uint8_t TakeByte();
    std::uint32_t TakeUInt32();
    QByteArray TakeBytes(qsizetype size);
    // A uint32 length followed by that many bytes.
    QByteArray TakeText();
    // The same, as a view into the input (valid until the input changes).
    QByteArrayView TakeTextView();

private:
    // Room for `size` more bytes at the write cursor.
    char* Room(qsizetype size) {
        if (end_ - cur_ < size)
            Grow(size);
        return cur_;
    }
    void Grow(qsizetype size);
    void CloseOutput();
    template <class T> void PutLE(T value);
    void PutByte(std::uint8_t value);
    void PutUtf8(const QString& text);
    void PutUtf16(const QString& text);
    void PutRecord(const TROComplexType* value);
    void PutArray(const TROArray* value);

    template <class T> T TakeLE();
    int TakeOrdinal(const TROEnumInfo* enumInfo, const QString& name);
    void TakeUtf8(QString& value);
    void TakeUtf16(QString& value);
    void TakeRecord(const TROClassInfo& declared, std::unique_ptr<TROPersistent>& value);
    void TakeArray(const TROClassInfo& declared, std::unique_ptr<TROPersistent>& value);
    // The registered class `name` stands for, checked against the declared class.
    const TROClassInfo& ClassNamed(QByteArrayView name, const TROClassInfo& declared);

    void Need(qsizetype size) const;
    void Spend(qsizetype values);
    bool TakePresence();

    // The output: bytes written run from out_.data() to cur_; while writing, out_ is sized to its
    // capacity and end_ marks its end.
    QByteArray out_;
    char* cur_ = nullptr;
    char* end_ = nullptr;
    QByteArray in_;
    qsizetype pos_ = 0;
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
    TROStreamSerializer serializer_;
};

// The fixed part of the binary header.
inline constexpr char kBinMessageMagic[4] = {'S', 'X', 'R', 'B'};
inline constexpr std::uint8_t kBinMessageVersion = 1;
inline constexpr std::uint8_t kBinFlagCompressed = 0x01;
