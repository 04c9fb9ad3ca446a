#pragma once

// The SOAP 1.1 message (document/literal) and its XML serializer. The layout is described in
// docs/wire-format.md.

#include "platform/remoting/Message.h"

#include <QXmlStreamWriter>

enum TROSerializationOption : unsigned {
    xsoSendUntyped = 0x01,               // no xsi:type attributes on records and arrays
    xsoStrictStructureFieldOrder = 0x02, // records level by level in declaration order
};

// One parsed element: local name, namespace, text, the xsi:type and xsi:nil attributes.
struct TROXmlNode {
    QString Name;
    QString Namespace;
    QString Text;
    QString Type;
    bool Nil = false;
    std::vector<std::unique_ptr<TROXmlNode>> Children;

    const TROXmlNode* Child(const QString& name) const;
};

// Parses `data` (no DTD, bounded depth and size); raises on malformed XML.
std::unique_ptr<TROXmlNode> ParseXml(const QByteArray& data);

class TROXMLSerializer : public TROSerializer {
public:
    explicit TROXMLSerializer(const unsigned& options) : options_(options) {}

    void StartWriting(QByteArray* buffer);
    QXmlStreamWriter& Writer() { return *writer_; }
    // Reading starts at the children of `root`.
    void StartReading(const TROXmlNode* root);
    void Reset();

    bool IsStrictOrder() const override { return options_ & xsoStrictStructureFieldOrder; }
    void AnnounceClass(const TROClassInfo&) override {}
    QString ItemElementName(const TROArray& array, int index) const override;

    void WriteInteger(const QString& name, std::int32_t value, int) override;
    void WriteInt64(const QString& name, std::int64_t value, int) override;
    void WriteEnumerated(const QString& name, const TROEnumInfo* enumInfo, int ordinal,
                         int) override;
    void WriteUTF8String(const QString& name, const QString& value, int) override;
    void WriteWideString(const QString& name, const QString& value, int) override;
    void WriteDateTime(const QString& name, double value, int) override;
    void WriteDouble(const QString& name, double value, int) override;
    void WriteCurrency(const QString& name, std::int64_t value, int) override;
    void WriteBinary(const QString& name, const TROBinaryMemoryStream* value, int) override;
    void WriteStruct(const QString& name, const TROClassInfo& declared, const TROComplexType* value,
                     int) override;
    void WriteArray(const QString& name, const TROClassInfo& declared, const TROArray* value,
                    int) override;

    void ReadInteger(const QString& name, std::int32_t& value, int index) override;
    void ReadInt64(const QString& name, std::int64_t& value, int index) override;
    void ReadEnumerated(const QString& name, const TROEnumInfo* enumInfo, int& ordinal,
                        int index) override;
    void ReadUTF8String(const QString& name, QString& value, int index) override;
    void ReadWideString(const QString& name, QString& value, int index) override;
    void ReadDateTime(const QString& name, double& value, int index) override;
    void ReadDouble(const QString& name, double& value, int index) override;
    void ReadCurrency(const QString& name, std::int64_t& value, int index) override;
    void ReadBinary(const QString& name, std::unique_ptr<TROPersistent>& value, int index) override;
    void ReadStruct(const QString& name, const TROClassInfo& declared,
                    std::unique_ptr<TROPersistent>& value, int index) override;
    void ReadArray(const QString& name, const TROClassInfo& declared,
                   std::unique_ptr<TROPersistent>& value, int index) override;

private:
    void Text(const QString& name, const QString& text);
    const TROXmlNode* Find(const QString& name, int index) const;
    [[noreturn]] void Invalid(const QString& name, const QString& text) const;

    const unsigned& options_;
    std::unique_ptr<QXmlStreamWriter> writer_;
    std::vector<const TROXmlNode*> stack_;
    qsizetype created_ = 0; // field slots and array cells made by this read
};

// The call attributes it takes (a binding of an outside service; without them the message
// speaks to the program's own services):
//   TargetNamespace         namespace of the operation element and of the values in it
//   SOAPInputNameOverride   name of the request's operation element
//   SOAPOutputNameOverride  name of the reply's operation element
//   Action                  the request's SOAPAction header
//   Style, Use              must be "document" and "literal", the only form this message writes
// Others ("Location", "Type", "Wsdl", "remap_...") describe the binding and change nothing here.
class TROSOAPMessage : public TROMessage {
public:
    TROSOAPMessage();
    ~TROSOAPMessage() override;

    TROSerializer& Serializer() override { return serializer_; }
    QString ContentType() const override { return QStringLiteral("text/xml; charset=utf-8"); }
    QByteArrayList RequestHeaders() const override;

    unsigned SerializationOptions = xsoStrictStructureFieldOrder;

protected:
    void BeginMessage(TROMessageKind kind) override;
    void EndMessage() override;
    QByteArray Encode() override;
    void Decode(const QByteArray& data) override;
    void WriteExceptionBody(const EROException& exception) override;
    std::unique_ptr<EROException> ReadExceptionBody() override;
    void ClearStream() override;

private:
    // The name of the operation element of a request or a reply.
    QString OperationElement(bool reply) const;

    QByteArray out_;
    bool open_ = false;
    std::unique_ptr<TROXmlNode> document_;
    const TROXmlNode* fault_ = nullptr;
    TROXMLSerializer serializer_;
};

inline constexpr char kSoapEnvelopeNs[] = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr char kXsiNs[] = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr char kRemotingNs[] = "urn:selfix-remoting";
