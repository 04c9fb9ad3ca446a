/*
 * Translates between remoting messages and SOAP 1.1 envelopes. For writing, BeginMessage opens the
 * envelope, the serializer adds the values through its stream writer, and Encode closes the
 * document and returns the bytes. For reading, Decode has ParseXml build a tree of nodes, sets the
 * message header from the body's first element and points the serializer at it; the Read methods
 * then look values up in that tree. Records and arrays recurse through ReadStruct and WriteStruct,
 * with stack_ holding the path of open nodes. The serializer and fault_ hold plain pointers into
 * document_, so the tree must outlive the reading.
 */
#include "platform/remoting/SOAPMessage.h"

#include "platform/base/DateTime.h"
#include "platform/remoting/Array.h"
#include "platform/remoting/Channel.h"
#include "platform/remoting/Exceptions.h"
#include "platform/remoting/Registry.h"

#include <QTimeZone>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// Envelope, body and operation element above the values, plus the nesting of the values.
constexpr int kMaxXmlDepth = kMaxNestingDepth + 8;
// Each element costs a few hundred bytes once parsed; this bounds a hostile reply to about 250 MB.
constexpr qsizetype kMaxXmlNodes = 1024 * 1024;

const QString kDateFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

// Cuts a qualified name at its first colon, "ns1:TUser" to "TUser". The prefix is dropped without
// being resolved to a namespace.
QString StripPrefix(const QString& qname) {
    const qsizetype colon = qname.indexOf(QLatin1Char(':'));
    return colon < 0 ? qname : qname.mid(colon + 1);
}

// The integer counts ten-thousandths: 12345 gives "1.2345" and -5 gives "-0.0005". The sign is
// written separately because -5 / 10000 is zero and would lose it.
QString CurrencyText(std::int64_t value) {
    const bool negative = value < 0;
    // Magnitude as unsigned so that the smallest value does not overflow.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(magnitude / 10000)
        .arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
}

// Date-times go on the wire as the calendar date and clock time the value holds, with no zone.
// They are converted without the local zone: a local clock skips an hour once a year, and a value
// in that hour has no local date-time at all.
QString DateTimeText(double value) {
    // Whole days count from 1899-12-30 and the fraction is the clock time, counted forward even
    // for negative values: 2.5 is 1900-01-01 12:00, and -1.25 is 1899-12-29 06:00.
    const double whole = std::trunc(value);
    const double fraction = std::fabs(value - whole);
    QDate date = QDate(1899, 12, 30).addDays(qint64(whole));
    qint64 ms = std::llround(fraction * 86400000.0);
    if (ms == 86400000) { // less than half a millisecond before midnight: the next day begins
        date = date.addDays(1);
        ms = 0;
    }
    // QTime cannot hold 24:00, which is why a time rounded up to a full day has been moved to the
    // next date above.
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(ms));
    return QDateTime(date, time, QTimeZone::utc()).toString(kDateFormat);
}

// Leaves `value` untouched when it returns false, so the caller can report the text and keep the
// old value.
bool ParseDateTime(const QString& text, double& value) {
    // "yyyy-MM-dd", optionally "T" and a clock time; a time with a zone ("Z", "+hh:mm") is taken
    // to local time, one without is read as it stands.
    const QString clock = text.size() > 10 ? text.mid(11) : QString();
    if (text.size() > 10 && text.at(10) != QLatin1Char('T'))
        return false;
    // Looks for a zone in the clock part only; the dashes of the date would otherwise pass for a
    // negative offset.
    if (clock.contains(QLatin1Char('Z')) || clock.contains(QLatin1Char('+')) ||
        clock.contains(QLatin1Char('-'))) {
        const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!parsed.isValid())
            return false;
        value = DateTimeFromQt(parsed);
        return true;
    }
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    // A bare date, or one that ends right after the "T", means midnight.
    const QTime time = clock.isEmpty() ? QTime(0, 0) : QTime::fromString(clock, Qt::ISODateWithMs);
    if (!date.isValid() || !time.isValid())
        return false;
    // Before the epoch the fraction still counts forward from midnight, as in TDateTime.
    const double days = double(QDate(1899, 12, 30).daysTo(date));
    const double fraction = time.msecsSinceStartOfDay() / 86400000.0;
    // Mirrors DateTimeText: 1899-12-29T06:00 is day -1 with fraction 0.25 and must give -1.25, not
    // -0.75.
    value = days >= 0 ? days + fraction : days - fraction;
    return true;
}

// Reads a decimal text into ten-thousandths without going through a double: "1.5" gives 15000 and
// "-0.25" gives -2500. A whole part is required, so ".5" is refused, and more than four decimals
// are refused rather than rounded. A leading plus sign fails the digit test.
bool ParseCurrency(const QString& text, std::int64_t& value) {
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t.remove(0, 1);
    }
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? t : t.left(dot);
    QString fraction = dot < 0 ? QString() : t.mid(dot + 1);
    if (whole.isEmpty() || fraction.size() > 4)
        return false;
    // isDigit also accepts digits of other scripts, hence the bound to ASCII.
    for (QChar c : whole + fraction)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    // Pads on the right because the digits are decimals: "5" means 5000 ten-thousandths, not 5.
    fraction = fraction.leftJustified(4, QLatin1Char('0'));
    bool ok = false;
    const qulonglong units = whole.toULongLong(&ok);
    // This bound keeps units * 10000 within 64 bits: the largest product plus 9999 is
    // 9223372036854779999, which fits unsigned. The check after it brings the sum down to the
    // signed range, so 922337203685477.5807 is the largest amount accepted.
    if (!ok || units > 922337203685477ull)
        return false;
    const std::uint64_t magnitude = units * 10000 + fraction.toULongLong();
    if (magnitude > 9223372036854775807ull)
        return false;
    value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

} // namespace

// Matches the local name only, without the namespace, and returns the first match; later children
// of the same name are not seen. The node keeps ownership.
const TROXmlNode* TROXmlNode::Child(const QString& name) const {
    for (const auto& child : Children)
        if (child->Name == name)
            return child.get();
    return nullptr;
}

// Builds the tree with a loop instead of recursion. `stack` holds the open elements from the root
// down, as plain pointers: each node is owned by its parent's Children, or by `root`, and its
// address does not change when those vectors grow.
std::unique_ptr<TROXmlNode> ParseXml(const QByteArray& data) {
    if (data.size() > kMaxReplySize)
        throw EROException(QStringLiteral("The message is larger than 64 MiB."));
    QXmlStreamReader reader(data);
    std::unique_ptr<TROXmlNode> root;
    std::vector<TROXmlNode*> stack;
    qsizetype nodes = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        // Stops at the declaration itself, before elements that could use entities declared there
        // are read. The predefined entities such as &amp; arrive as ordinary characters and are
        // not affected.
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            throw EROException(
                QStringLiteral("The SOAP message must not contain a DTD or entities."));
        case QXmlStreamReader::StartElement: {
            // The depth bound also limits the recursion of later steps, such as the destruction of
            // nested nodes.
            if (static_cast<int>(stack.size()) >= kMaxXmlDepth)
                throw EROException(QStringLiteral("The message nests values deeper than %1 levels.")
                                       .arg(kMaxNestingDepth));
            if (++nodes > kMaxXmlNodes)
                throw EROException(QStringLiteral("The message holds too many values."));
            auto node = std::make_unique<TROXmlNode>();
            node->Name = reader.name().toString();
            node->Namespace = reader.namespaceUri().toString();
            const QXmlStreamAttributes attributes = reader.attributes();
            node->Type = attributes.value(QLatin1String(kXsiNs), QStringLiteral("type")).toString();
            const QStringView nil = attributes.value(QLatin1String(kXsiNs), QStringLiteral("nil"));
            node->Nil = nil == QLatin1String("true") || nil == QLatin1String("1");
            TROXmlNode* raw = node.get();
            if (stack.empty()) {
                if (root)
                    throw EROException(QStringLiteral("The SOAP message is malformed."));
                root = std::move(node);
            } else {
                stack.back()->Children.push_back(std::move(node));
            }
            stack.push_back(raw);
            break;
        }
        case QXmlStreamReader::EndElement:
            stack.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Text can arrive in several pieces, so it is appended. An element with children also
            // collects the white space between them; text outside the root is dropped.
            if (!stack.empty())
                stack.back()->Text += reader.text();
            break;
        default:
            break;
        }
    }
    // An error ends the loop through atEnd(), so a document that is cut off or ill-formed is
    // detected here and its partial tree is discarded.
    if (reader.hasError() || !root)
        throw EROException(
            QStringLiteral("The SOAP message is malformed: %1").arg(reader.errorString()));
    return root;
}

// The writer keeps the pointer, so the buffer must outlive it. A new writer for each message also
// starts without an earlier error or open elements.
void TROXMLSerializer::StartWriting(QByteArray* buffer) {
    writer_ = std::make_unique<QXmlStreamWriter>(buffer);
    stack_.clear();
}

// `root` is the element whose children are the values; it is not owned. The budget of created
// values starts anew here.
void TROXMLSerializer::StartReading(const TROXmlNode* root) {
    stack_.clear();
    stack_.push_back(root);
    created_ = 0;
}

// Forgets the nodes but leaves the writer in place. Until the next StartReading, Find returns
// null.
void TROXMLSerializer::Reset() {
    stack_.clear();
    created_ = 0;
}

// Names the element of one array item. A record goes under its own class, which may descend from
// the declared item class; a null item, having no class of its own, goes under the declared one.
QString TROXMLSerializer::ItemElementName(const TROArray& array, int index) const {
    switch (array.Info()->ItemKind) {
    case TROItemKind::String:
        return QStringLiteral("string");
    case TROItemKind::Integer:
        return QStringLiteral("int");
    default: {
        const auto* records = dynamic_cast<const TRORecordArray*>(&array);
        const TROComplexType* item = records ? records->ItemAt(index) : nullptr;
        return QString::fromUtf8(item ? item->Info()->Name : array.Info()->ItemClass->Name);
    }
    }
}

void TROXMLSerializer::Text(const QString& name, const QString& text) {
    if (!text.contains(QLatin1Char('\r'))) {
        writer_->writeTextElement(name, text);
        return;
    }
    // A reader turns a raw carriage return into a line feed; a character reference keeps it.
    writer_->writeStartElement(name);
    // "a\rb" splits into "a" and "b" and is written as a&#13;b. Empty parts, from a carriage
    // return at either end or two in a row, add no characters but still get their reference.
    const QStringList parts = text.split(QLatin1Char('\r'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            writer_->writeEntityReference(QStringLiteral("#13"));
        if (!parts[i].isEmpty())
            writer_->writeCharacters(parts[i]);
    }
    writer_->writeEndElement();
}

void TROXMLSerializer::WriteInteger(const QString& name, std::int32_t value, int) {
    Text(name, QString::number(value));
}
void TROXMLSerializer::WriteInt64(const QString& name, std::int64_t value, int) {
    Text(name, QString::number(value));
}
// A null enumInfo marks a Boolean, written as "true" for a non-zero ordinal. ReadEnumerated uses
// the same convention.
void TROXMLSerializer::WriteEnumerated(const QString& name, const TROEnumInfo* enumInfo,
                                       int ordinal, int) {
    Text(name, enumInfo ? ROEnumWireName(*enumInfo, ordinal)
                        : (ordinal ? QStringLiteral("true") : QStringLiteral("false")));
}
void TROXMLSerializer::WriteUTF8String(const QString& name, const QString& value, int) {
    Text(name, value);
}
void TROXMLSerializer::WriteWideString(const QString& name, const QString& value, int) {
    Text(name, value);
}
void TROXMLSerializer::WriteDateTime(const QString& name, double value, int) {
    // About year 9999 either way: beyond it no calendar date exists.
    if (!std::isfinite(value) || std::fabs(value) > 2958465.0)
        throw EROException(QStringLiteral("Invalid date-time value for \"%1\".").arg(name));
    Text(name, DateTimeText(value));
}
// Seventeen significant digits are enough for a finite double to come back bit for bit; 0.1 goes
// out as 0.10000000000000001.
void TROXMLSerializer::WriteDouble(const QString& name, double value, int) {
    Text(name, QString::number(value, 'g', 17));
}
void TROXMLSerializer::WriteCurrency(const QString& name, std::int64_t value, int) {
    Text(name, CurrencyText(value));
}
// A null stream and an empty one look the same on the wire, an element without text, which
// ReadBinary turns into an empty stream.
void TROXMLSerializer::WriteBinary(const QString& name, const TROBinaryMemoryStream* value, int) {
    Text(name, QString::fromLatin1(value ? value->Data().toBase64() : QByteArray()));
}

// Writes null as an empty element with xsi:nil, so that an array item keeps its position. Nested
// values come back here through WriteComplex.
void TROXMLSerializer::WriteStruct(const QString& name, const TROClassInfo&,
                                   const TROComplexType* value, int) {
    writer_->writeStartElement(name);
    if (!value) {
        writer_->writeAttribute(QLatin1String(kXsiNs), QStringLiteral("nil"),
                                QStringLiteral("true"));
    } else {
        // Names the class the object really has, which may descend from the declared one;
        // ReadStruct creates its object by this name. Untyped output leaves the reader with the
        // declared class.
        if (!(options_ & xsoSendUntyped))
            writer_->writeAttribute(QLatin1String(kXsiNs), QStringLiteral("type"),
                                    QString::fromUtf8(value->Info()->Name));
        // Writing goes through the getters, which create absent nested objects.
        const_cast<TROComplexType*>(value)->WriteComplex(*this);
    }
    writer_->writeEndElement();
}

void TROXMLSerializer::WriteArray(const QString& name, const TROClassInfo& declared,
                                  const TROArray* value, int index) {
    WriteStruct(name, declared, value, index);
}

// Finds the node of a value below the current element. Array items pass an index from 0 and are
// taken by position, whatever their element is called; fields pass a negative index and are taken
// by name. Null means the value is absent.
const TROXmlNode* TROXMLSerializer::Find(const QString& name, int index) const {
    if (stack_.empty())
        return nullptr;
    const TROXmlNode* current = stack_.back();
    if (index >= 0)
        return index < static_cast<int>(current->Children.size()) ? current->Children[index].get()
                                                                  : nullptr;
    return current->Child(name);
}

void TROXMLSerializer::Invalid(const QString& name, const QString& text) const {
    // The text is cut to 64 characters to keep the message short. Both texts go into one arg call,
    // so a "%2" inside the received text is not replaced in turn.
    throw EROException(QStringLiteral("The message holds an invalid value \"%1\" for \"%2\".")
                           .arg(text.left(64), name));
}

// An absent element leaves `value` as it was, and the other scalar readers do the same. Text that
// is empty, malformed or beyond 32 bits raises before `value` is assigned.
void TROXMLSerializer::ReadInteger(const QString& name, std::int32_t& value, int index) {
    if (const TROXmlNode* node = Find(name, index)) {
        bool ok = false;
        const int v = node->Text.trimmed().toInt(&ok);
        if (!ok)
            Invalid(name, node->Text);
        value = v;
    }
}
void TROXMLSerializer::ReadInt64(const QString& name, std::int64_t& value, int index) {
    if (const TROXmlNode* node = Find(name, index)) {
        bool ok = false;
        const qlonglong v = node->Text.trimmed().toLongLong(&ok);
        if (!ok)
            Invalid(name, node->Text);
        value = v;
    }
}
void TROXMLSerializer::ReadEnumerated(const QString& name, const TROEnumInfo* enumInfo,
                                      int& ordinal, int index) {
    const TROXmlNode* node = Find(name, index);
    if (!node)
        return;
    const QString text = node->Text.trimmed();
    // Booleans accept the two words and the digits 1 and 0, in lower case only; "True" is refused.
    if (!enumInfo) {
        if (text == QLatin1String("true") || text == QLatin1String("1"))
            ordinal = 1;
        else if (text == QLatin1String("false") || text == QLatin1String("0"))
            ordinal = 0;
        else
            Invalid(name, text);
        return;
    }
    const int v = ROEnumOrdinalOfWireName(*enumInfo, text);
    if (v < 0)
        Invalid(name, text);
    ordinal = v;
}
// Takes the text untrimmed, unlike the numeric readers, because leading and trailing spaces belong
// to a string.
void TROXMLSerializer::ReadUTF8String(const QString& name, QString& value, int index) {
    if (const TROXmlNode* node = Find(name, index))
        value = node->Text;
}
void TROXMLSerializer::ReadWideString(const QString& name, QString& value, int index) {
    ReadUTF8String(name, value, index);
}
void TROXMLSerializer::ReadDateTime(const QString& name, double& value, int index) {
    if (const TROXmlNode* node = Find(name, index)) {
        const QString text = node->Text.trimmed();
        double parsed = 0;
        if (!ParseDateTime(text, parsed))
            Invalid(name, text);
        value = parsed;
    }
}
void TROXMLSerializer::ReadDouble(const QString& name, double& value, int index) {
    if (const TROXmlNode* node = Find(name, index)) {
        bool ok = false;
        const double v = node->Text.trimmed().toDouble(&ok);
        if (!ok)
            Invalid(name, node->Text);
        value = v;
    }
}
void TROXMLSerializer::ReadCurrency(const QString& name, std::int64_t& value, int index) {
    if (const TROXmlNode* node = Find(name, index)) {
        std::int64_t v = 0;
        if (!ParseCurrency(node->Text, v))
            Invalid(name, node->Text);
        value = v;
    }
}
void TROXMLSerializer::ReadBinary(const QString& name, std::unique_ptr<TROPersistent>& value,
                                  int index) {
    const TROXmlNode* node = Find(name, index);
    if (!node)
        return;
    // With the abort option a bad character fails the whole value; the default decoding would skip
    // it and return other bytes.
    auto decoded = QByteArray::fromBase64Encoding(node->Text.trimmed().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        Invalid(name, node->Text);
    // A stream already in the variable is filled in place, so pointers to it stay valid. Otherwise
    // a new stream replaces what was there.
    if (auto* stream = dynamic_cast<TROBinaryMemoryStream*>(value.get()))
        stream->SetData(*decoded);
    else
        value = std::make_unique<TROBinaryMemoryStream>(*decoded);
}

// Reads a record or an array. Unlike the scalar readers, it sets the variable to null when the
// element is absent. The class comes from xsi:type if given, else from the declaration, and is
// checked before anything is created. The new object replaces the old one only after it has been
// read completely.
void TROXMLSerializer::ReadStruct(const QString& name, const TROClassInfo& declared,
                                  std::unique_ptr<TROPersistent>& value, int index) {
    const TROXmlNode* node = Find(name, index);
    if (!node || node->Nil) {
        value.reset();
        return;
    }
    const TROClassInfo* cls = &declared;
    if (!node->Type.isEmpty()) {
        const QString typeName = StripPrefix(node->Type);
        // The name comes from the message, so it must lead to a registered class that can be
        // created, is of the same kind (record or array) and descends from the declared class. The
        // casts of callers rely on that.
        cls = FindROClass(typeName);
        if (!cls || !cls->Create || cls->IsArray() != declared.IsArray())
            throw EROException(
                QStringLiteral("Unknown class \"%1\" found in stream.").arg(typeName));
        if (!cls->InheritsFrom(&declared))
            throw EROException(
                QStringLiteral(
                    "Unexpected class found in stream; class \"%1\" does not descend from \"%2\".")
                    .arg(typeName, QString::fromUtf8(declared.Name)));
    }
    if (!cls->Create)
        throw EROException(QStringLiteral("Unknown class \"%1\" found in stream.")
                               .arg(QString::fromUtf8(cls->Name)));
    // The stack already holds the operation element, so a value at the first level sees size 1 and
    // exactly kMaxNestingDepth levels pass.
    if (static_cast<int>(stack_.size()) > kMaxNestingDepth)
        throw EROException(QStringLiteral("The message nests values deeper than %1 levels.")
                               .arg(kMaxNestingDepth));
    // A missing element leaves its field at the initial value, so an empty element can stand for
    // a record of many fields: charge what is made, not what is parsed. Every field slot and
    // array cell that a sender really writes has an element of its own, so a message within the
    // element bound never reaches this one.
    const qsizetype cost = cls->IsArray() ? node->Children.size()
                                          : static_cast<qsizetype>(cls->Layout().Fields.size());
    // The sum runs over the whole message. With an array of 100000 empty elements and 20 fields
    // per record, the array costs 100000 and each record 20, so the 47429th record brings it to
    // 1048580, over the bound of 1048576.
    created_ += cost;
    if (created_ > kMaxXmlNodes)
        throw EROException(QStringLiteral("The message holds too many values."));
    std::unique_ptr<TROComplexType> object = cls->Create();
    // From here on Find searches inside this node. The push needs a pop on both ways out, or later
    // siblings would be looked up in the wrong element.
    stack_.push_back(node);
    try {
        if (auto* array = dynamic_cast<TROArray*>(object.get())) {
            // The array gets one cell per child element before its items are read. The cast to int
            // cannot overflow, since ParseXml bounds the number of nodes.
            array->ResizeForRead(static_cast<int>(node->Children.size()));
        }
        object->ReadComplex(*this);
    } catch (...) {
        stack_.pop_back();
        throw;
    }
    stack_.pop_back();
    value = std::move(object);
}

// Checks only the declaration; ReadStruct then requires a class named in the message to be an
// array as well.
void TROXMLSerializer::ReadArray(const QString& name, const TROClassInfo& declared,
                                 std::unique_ptr<TROPersistent>& value, int index) {
    if (!declared.IsArray())
        throw EROException(QStringLiteral("Class \"%1\" is no array class.")
                               .arg(QString::fromUtf8(declared.Name)));
    ReadStruct(name, declared, value, index);
}

TROSOAPMessage::TROSOAPMessage() : serializer_(SerializationOptions) {}

TROSOAPMessage::~TROSOAPMessage() = default;

// Drops both the outgoing bytes and the received tree. fault_ and the serializer's stack point
// into that tree and are cleared with it; ClientID is kept.
void TROSOAPMessage::ClearStream() {
    out_.clear();
    open_ = false;
    document_.reset();
    fault_ = nullptr;
    serializer_.Reset();
}

// Leaves the document open inside the operation element, or inside Body for an exception, for the
// values or the fault to follow. Elements opened here and not ended are closed by EndMessage.
void TROSOAPMessage::BeginMessage(TROMessageKind kind) {
    out_.clear();
    open_ = true;
    serializer_.StartWriting(&out_);
    QXmlStreamWriter& w = serializer_.Writer();
    w.writeStartDocument();
    // Declared before the first element, both prefixes land on Envelope and hold for the whole
    // document.
    w.writeNamespace(QLatin1String(kSoapEnvelopeNs), QStringLiteral("SOAP-ENV"));
    w.writeNamespace(QLatin1String(kXsiNs), QStringLiteral("xsi"));
    w.writeStartElement(QLatin1String(kSoapEnvelopeNs), QStringLiteral("Envelope"));
    w.writeStartElement(QLatin1String(kSoapEnvelopeNs), QStringLiteral("Header"));
    w.writeStartElement(QStringLiteral("ROClientID"));
    // Comes after the start of ROClientID, so the default namespace applies to that element alone
    // and does not reach the values in Body.
    w.writeDefaultNamespace(QLatin1String(kRemotingNs));
    w.writeCharacters(ClientID.toString(QUuid::WithBraces));
    w.writeEndElement();
    w.writeEndElement();
    w.writeStartElement(QLatin1String(kSoapEnvelopeNs), QStringLiteral("Body"));
    // A fault has no operation element; WriteExceptionBody continues directly in Body.
    if (kind == TROMessageKind::Exception)
        return;
    const bool reply = kind == TROMessageKind::Reply;
    const QString targetNamespace = CallAttribute(QStringLiteral("TargetNamespace"));
    if (targetNamespace.isEmpty()) {
        // Library "Users" with interface "Login" gives "urn:Users-Login", which Decode splits
        // again at the first dash. The operation Logoff then goes out as v1:Logoff, its reply as
        // v1:LogoffResponse.
        const QString ns = QStringLiteral("urn:%1-%2").arg(LibraryName(), InterfaceName());
        w.writeNamespace(ns, QStringLiteral("v1"));
        w.writeStartElement(ns,
                            reply ? OperationName() + QStringLiteral("Response") : OperationName());
        return;
    }
    // An outside service's binding: its peers expect the operation element and the values in it
    // qualified by its namespace, so that namespace becomes the default one.
    for (const char* name : {"Style", "Use"}) {
        const QString value = CallAttribute(QLatin1String(name));
        // The first letter tells the two attributes apart. An attribute that is not set passes the
        // check below.
        const char* wanted = name[0] == 'S' ? "document" : "literal";
        if (!value.isEmpty() && value.compare(QLatin1String(wanted), Qt::CaseInsensitive) != 0)
            throw EROException(
                QStringLiteral("The SOAP message writes document style with literal use only, "
                               "not %1 \"%2\".")
                    .arg(QLatin1String(name), value));
    }
    // The serializer writes value elements without a prefix, so they fall into this default
    // namespace.
    w.writeDefaultNamespace(targetNamespace);
    w.writeStartElement(targetNamespace, OperationElement(reply));
}

QString TROSOAPMessage::OperationElement(bool reply) const {
    const QString name = CallAttribute(reply ? QStringLiteral("SOAPOutputNameOverride")
                                             : QStringLiteral("SOAPInputNameOverride"));
    if (!name.isEmpty())
        return name;
    return reply ? OperationName() + QStringLiteral("Response") : OperationName();
}

QByteArrayList TROSOAPMessage::RequestHeaders() const {
    const QString action = CallAttribute(QStringLiteral("Action"));
    if (Kind() != TROMessageKind::Request || action.isEmpty())
        return {};
    // SOAP 1.1 sends the action as a quoted text.
    return {"SOAPAction: \"" + action.toUtf8() + '"'};
}

// Calling it again does nothing, so Encode can be used whether or not the message has already been
// ended. writeEndDocument closes the elements still open.
void TROSOAPMessage::EndMessage() {
    if (!open_)
        return;
    serializer_.Writer().writeEndDocument();
    open_ = false;
    // The writer stops at a character XML cannot carry (a control character, a lone surrogate)
    // and leaves a cut-off document behind.
    if (serializer_.Writer().hasError())
        throw EROException(QStringLiteral("The message holds a character that XML cannot carry."));
}

QByteArray TROSOAPMessage::Encode() {
    EndMessage();
    return out_;
}

// Replaces whatever the message held. The library, interface and operation names set for the
// request are still needed here: a fault carries none, and the reply of an outside binding need
// not.
void TROSOAPMessage::Decode(const QByteArray& data) {
    ClearStream();
    document_ = ParseXml(data);
    const TROXmlNode& root = *document_;
    if (root.Name != QLatin1String("Envelope") || root.Namespace != QLatin1String(kSoapEnvelopeNs))
        throw EROException(QStringLiteral("The data is not a SOAP message."));
    if (const TROXmlNode* header = root.Child(QStringLiteral("Header")))
        if (const TROXmlNode* id = header->Child(QStringLiteral("ROClientID"))) {
            const QUuid clientId(id->Text.trimmed());
            // Text that is no GUID gives a null QUuid, and the present ClientID then stays.
            if (!clientId.isNull())
                ClientID = clientId;
        }
    const TROXmlNode* body = root.Child(QStringLiteral("Body"));
    if (!body || body->Children.empty())
        throw EROException(QStringLiteral("The SOAP message has no body."));
    const TROXmlNode* content = body->Children.front().get();
    if (content->Name == QLatin1String("Fault") &&
        content->Namespace == QLatin1String(kSoapEnvelopeNs)) {
        // The serializer is not pointed at the fault; ReadExceptionBody does that once it has
        // found the detail element.
        fault_ = content;
        SetHeader(TROMessageKind::Exception, LibraryName(), InterfaceName(), OperationName());
        return;
    }
    QString library, iface;
    if (content->Namespace.startsWith(QLatin1String("urn:"))) {
        // Skips the four characters of "urn:". Without a dash the whole rest is the library name;
        // a namespace of another form leaves both names empty.
        const QString names = content->Namespace.mid(4);
        const qsizetype dash = names.indexOf(QLatin1Char('-'));
        library = dash < 0 ? names : names.left(dash);
        iface = dash < 0 ? QString() : names.mid(dash + 1);
    }
    // The reply to a request of an outside binding names its element as the binding says.
    const QString expected = CallAttribute(QStringLiteral("SOAPOutputNameOverride"));
    if (!expected.isEmpty() && content->Name == expected) {
        SetHeader(TROMessageKind::Reply, LibraryName(), InterfaceName(), OperationName());
    } else {
        const bool reply = content->Name.endsWith(QLatin1String("Response"));
        // "Response" has eight letters: "LogoffResponse" becomes a reply to "Logoff", and a plain
        // "Logoff" a request.
        const QString op = reply ? content->Name.chopped(8) : content->Name;
        SetHeader(reply ? TROMessageKind::Reply : TROMessageKind::Request, library, iface, op);
    }
    serializer_.StartReading(content);
}

// Needs BeginMessage with the Exception kind first, which leaves Body open and has bound the
// SOAP-ENV prefix used in the fault code.
void TROSOAPMessage::WriteExceptionBody(const EROException& exception) {
    QXmlStreamWriter& w = serializer_.Writer();
    w.writeStartElement(QLatin1String(kSoapEnvelopeNs), QStringLiteral("Fault"));
    w.writeTextElement(QStringLiteral("faultcode"), QStringLiteral("SOAP-ENV:Server"));
    w.writeTextElement(QStringLiteral("faultstring"), exception.Message());
    w.writeStartElement(QStringLiteral("detail"));
    // The class name serves as element name, with the exception's own fields inside;
    // ReadExceptionBody takes the class from there.
    w.writeStartElement(exception.ClassName());
    exception.WriteException(serializer_);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
}

// Valid only after Decode has found a fault, since fault_ is used without a test. Returns the
// exception to the caller, who owns it, instead of throwing it.
std::unique_ptr<EROException> TROSOAPMessage::ReadExceptionBody() {
    const TROXmlNode* text = fault_->Child(QStringLiteral("faultstring"));
    const TROXmlNode* detail = fault_->Child(QStringLiteral("detail"));
    const TROXmlNode* data =
        detail && !detail->Children.empty() ? detail->Children.front().get() : nullptr;
    QString className = data ? data->Name : QString();
    // Without a detail element the fault code stands in for the class: "SOAP-ENV:Server" gives
    // "Server".
    if (className.isEmpty())
        if (const TROXmlNode* code = fault_->Child(QStringLiteral("faultcode")))
            className = StripPrefix(code->Text.trimmed());
    std::unique_ptr<EROException> exception =
        CreateServerException(className, text ? text->Text : QString());
    if (data) {
        // Makes the detail's first element the current one, so the exception finds its fields as
        // children. Without it the exception gets just the class name and the fault text.
        serializer_.StartReading(data);
        exception->ReadException(serializer_);
    }
    return exception;
}
