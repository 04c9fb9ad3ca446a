/*
 * Answers translation requests posted as SOAP: a request passes a chain of checks, its text is
 * translated from a dictionary held in memory, and the result goes back in an envelope. Handle
 * drives this and leaves through Fault at the first check that fails. Translate knows nothing of
 * SOAP and reports trouble by returning the error page as its text. The constructor fills the
 * dictionary and the limits; the other methods are const and just read them, so several threads
 * can share one object.
 */
#include "testserver/tsTranslationService.h"

#include "platform/remoting/SOAPMessage.h"
#include "testserver/tsJournal.h"
#include "testserver/tsJsonFields.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>
#include <QXmlStreamWriter>

namespace {

// One name serves the SOAPAction check, the request element and, with "Response" added, the reply
// element. The result element's name is spelled out separately in Handle.
constexpr char kOperation[] = "BabelFish";
// A dictionary key of four or more words can therefore match a whole text, but not a part of a
// longer one.
constexpr int kLongestPhrase = 3; // words

// Text for an element, with carriage returns as references so that a reader keeps them.
void WriteText(QXmlStreamWriter& w, const QString& name, const QString& text) {
    w.writeStartElement(name);
    // An XML reader turns a literal carriage return into a line feed, hence the references. Empty
    // parts are kept, as each boundary between parts stands for one return: "\rA\r" splits into
    // "", "A", "" and is written as &#13;A&#13;.
    const QStringList parts = text.split(QLatin1Char('\r'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            w.writeEntityReference(QStringLiteral("#13"));
        if (!parts[i].isEmpty())
            w.writeCharacters(parts[i]);
    }
    w.writeEndElement();
}

// A SOAP 1.1 envelope as the service writes it around the body that `body` writes.
template <class F> QByteArray Envelope(F body) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    // Namespaces declared before an element is open go to the next one started, here Envelope, so
    // `body` can use the "soap" prefix in its content.
    w.writeNamespace(QLatin1String(kSoapEnvelopeNs), QStringLiteral("soap"));
    w.writeNamespace(QLatin1String(kXsiNs), QStringLiteral("xsi"));
    w.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema"), QStringLiteral("xsd"));
    w.writeStartElement(QLatin1String(kSoapEnvelopeNs), QStringLiteral("Envelope"));
    w.writeStartElement(QLatin1String(kSoapEnvelopeNs), QStringLiteral("Body"));
    body(w);
    // Closes every element still open: Envelope, Body and whatever `body` left open, such as the
    // Fault element.
    w.writeEndDocument();
    return out;
}

} // namespace

TTranslationService::TTranslationService(const QString& dataDir, QString targetNamespace)
    : namespace_(std::move(targetNamespace)), wordPattern_(QStringLiteral("[\\p{L}']+")) {
    const QJsonObject root =
        JsonField::ReadFile(QDir(dataDir).filePath(QStringLiteral("translations.json")));
    const QJsonObject modes = root.value(QLatin1String("Modes")).toObject();
    for (auto mode = modes.begin(); mode != modes.end(); ++mode) {
        const QJsonObject words = mode.value().toObject();
        // Keys are lower-cased to suit the lookups in Translate; of two that differ in case alone,
        // the later one read wins. Mode names keep their case. A mode without words gets no entry
        // here, so Translate treats it as unknown.
        for (auto word = words.begin(); word != words.end(); ++word)
            modes_[mode.key()][word.key().toLower()] = word.value().toString();
    }
    unknownWord_ = JsonField::Str(root, "UnknownWord");
    errorPage_ = JsonField::Str(root, "ErrorPage");
    maxLength_ = JsonField::Int(root, "MaxLength");
}

QString TTranslationService::Translate(const QString& mode, const QString& text) const {
    const auto dictionary = modes_.find(mode);
    // The limit counts UTF-16 units of the untrimmed text, and a text of exactly maxLength_ still
    // passes.
    if (dictionary == modes_.end() || text.size() > maxLength_)
        return errorPage_;
    const std::map<QString, QString>& words = dictionary->second;
    // The whole text is tried first, which is how keys with digits, punctuation or many words can
    // match. Blanks around the text are dropped in this case, whereas the word-by-word path keeps
    // them.
    if (const auto whole = words.find(text.trimmed().toLower()); whole != words.end())
        return whole->second;

    // Word by word, the longest known phrase first; blanks, digits and symbols stay as they are.
    std::vector<QRegularExpressionMatch> tokens;
    for (auto it = wordPattern_.globalMatch(text); it.hasNext();)
        tokens.push_back(it.next());
    QString result;
    // `done` is the end of the last token used up. Text between it and the next token is copied
    // verbatim, so nothing outside the words is lost.
    qsizetype done = 0;
    for (std::size_t i = 0; i < tokens.size();) {
        result += text.mid(done, tokens[i].capturedStart() - done);
        std::size_t used = 1;
        QString translation;
        // Takes "oil filter, new" with "oil filter" known: three words fail, as "new" starts two
        // characters after "filter" ends; two words match, so `used` is 2 and `done` is 10. The
        // next round copies ", " and looks up "new". The minimum keeps i + n - 1 inside the list,
        // and the unsigned n stops at 0 without wrapping.
        for (std::size_t n = std::min<std::size_t>(kLongestPhrase, tokens.size() - i); n >= 1;
             --n) {
            // A phrase runs over single blanks only.
            bool joined = true;
            // With n = 1 this loop does not run, so a single word counts as joined. The distance
            // test alone would also let a comma or a line break join two words.
            for (std::size_t k = i + 1; k < i + n; ++k)
                joined = joined && tokens[k].capturedStart() == tokens[k - 1].capturedEnd() + 1 &&
                         text.at(tokens[k - 1].capturedEnd()) == QLatin1Char(' ');
            if (!joined)
                continue;
            const QString phrase =
                text.mid(tokens[i].capturedStart(),
                         tokens[i + n - 1].capturedEnd() - tokens[i].capturedStart());
            if (const auto found = words.find(phrase.toLower()); found != words.end()) {
                translation = found->second;
                used = n;
                break;
            }
        }
        // The replacement works on a copy, since replace() changes its string and the template is
        // shared by all calls. The word goes in with its original case.
        if (translation.isEmpty())
            translation = QString(unknownWord_).replace(QLatin1String("%s"), tokens[i].captured());
        result += translation;
        done = tokens[i + used - 1].capturedEnd();
        i += used;
    }
    // A text without any letters, such as "12.5", has no tokens and comes back unchanged here.
    return result + text.mid(done);
}

// `code` comes without a prefix. The "soap:" put before it must stay the prefix that Envelope
// declares, as a reader resolves the fault code against that declaration.
THttpReply TTranslationService::Fault(const QString& code, const QString& text) const {
    THttpReply reply;
    reply.Status = 500;
    reply.Body = Envelope([&](QXmlStreamWriter& w) {
        w.writeStartElement(QLatin1String(kSoapEnvelopeNs), QStringLiteral("Fault"));
        w.writeTextElement(QStringLiteral("faultcode"), QStringLiteral("soap:") + code);
        w.writeTextElement(QStringLiteral("faultstring"), text);
        w.writeEmptyElement(QStringLiteral("detail"));
    });
    return reply;
}

THttpReply TTranslationService::Handle(const QByteArray& body, const QString& soapAction,
                                       TJournalEntry& entry) const {
    entry.Interface = QStringLiteral("Translate");
    entry.Format = QStringLiteral("soap");
    entry.Digest =
        QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex());
    // Set in advance so that each early return below leaves the right outcome; only the end of the
    // method changes it.
    entry.Outcome = QStringLiteral("fault");

    QString action = soapAction.trimmed();
    // SOAPAction is normally sent in quotes. One pair is removed, and the size test keeps a lone
    // quote from counting as both ends.
    if (action.size() >= 2 && action.startsWith(QLatin1Char('"')) &&
        action.endsWith(QLatin1Char('"')))
        action = action.mid(1, action.size() - 2);
    if (action != namespace_ + QLatin1String(kOperation))
        return Fault(QStringLiteral("Client"),
                     QStringLiteral("The SOAPAction \"%1\" names no operation of this service.")
                         .arg(action.left(200)));

    std::unique_ptr<TROXmlNode> document;
    try {
        document = ParseXml(body);
    } catch (const Exception& error) {
        return Fault(QStringLiteral("Client"),
                     QStringLiteral("The request is no SOAP message: %1").arg(error.Message()));
    }
    // A wrong root, a missing Body and an empty Body all end as a null `call`, so one test covers
    // them. The pointers refer into `document`, which must outlive them.
    const TROXmlNode* requestBody = document->Name == QLatin1String("Envelope") &&
                                            document->Namespace == QLatin1String(kSoapEnvelopeNs)
                                        ? document->Child(QStringLiteral("Body"))
                                        : nullptr;
    const TROXmlNode* call = requestBody && !requestBody->Children.empty()
                                 ? requestBody->Children.front().get()
                                 : nullptr;
    if (!call)
        return Fault(QStringLiteral("Client"), QStringLiteral("The request has no SOAP body."));
    // Noted before the check, so the journal also shows the name of an operation that is refused.
    entry.Operation = call->Name.left(TJournal::kMaxNameLength);
    if (call->Name != QLatin1String(kOperation) || call->Namespace != namespace_)
        return Fault(QStringLiteral("Client"),
                     QStringLiteral("The element \"%1\" of namespace \"%2\" is no operation of "
                                    "this service.")
                         .arg(call->Name.left(200), call->Namespace.left(200)));
    QString values[2];
    // The order fixes the meaning of `values`: mode first, text second. The request may send them
    // in either order, as they are looked up by name; further elements are journaled by name and
    // otherwise ignored.
    const char* names[2] = {"translationmode", "sourcedata"};
    for (const auto& child : call->Children)
        entry.Parameters << child->Name.left(TJournal::kMaxNameLength);
    for (int i = 0; i < 2; ++i) {
        const TROXmlNode* value = call->Child(QLatin1String(names[i]));
        if (!value)
            return Fault(QStringLiteral("Client"),
                         QStringLiteral("The request lacks \"%1\".").arg(QLatin1String(names[i])));
        if (value->Namespace != namespace_)
            return Fault(QStringLiteral("Client"),
                         QStringLiteral("The element \"%1\" is not in the service's namespace.")
                             .arg(QLatin1String(names[i])));
        values[i] = value->Text;
    }

    // Only the mode is trimmed, because blanks in the text belong to what Translate has to
    // preserve.
    const QString translation = Translate(values[0].trimmed(), values[1]);
    THttpReply reply;
    reply.Body = Envelope([&](QXmlStreamWriter& w) {
        // Makes the unprefixed result element that WriteText writes belong to the service's
        // namespace too.
        w.writeDefaultNamespace(namespace_);
        w.writeStartElement(namespace_, QLatin1String(kOperation) + QStringLiteral("Response"));
        WriteText(w, QStringLiteral("BabelFishResult"), translation);
        w.writeEndElement();
    });
    // An error page also counts as a reply, with status 200; "fault" stands for requests refused
    // above.
    entry.Outcome = QStringLiteral("reply");
    return reply;
}
