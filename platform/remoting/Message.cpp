/*
 * Carries one request, reply or exception between named values and wire bytes, keeping the header,
 * the per-channel attributes and the envelope order while virtual hooks do the encoding. A caller
 * starts a request, writes its values, finalizes it and takes the bytes from WriteToStream.
 * ReadFromStream then decodes the answer into the same object, so the values read next come from
 * the reply and the request's own state is gone.
 */
#include "platform/remoting/Message.h"

#include "platform/remoting/Exceptions.h"
#include "platform/remoting/Registry.h"

TROMessageEnvelope::~TROMessageEnvelope() = default;

TROMessage::TROMessage() : ClientID(QUuid::createUuid()) {}

TROMessage::~TROMessage() = default;

// A second call for the same channel replaces its earlier lists. Equal lengths matter because
// CallAttribute finds a value by the position of its name.
void TROMessage::SetAttributes(TROTransportChannel* channel, const QStringList& names,
                               const QStringList& values) {
    if (names.size() != values.size())
        throw EROException(QStringLiteral("Call attributes need one value per name"));
    attributes_[channel] = {names, values};
}

void TROMessage::UnsetAttributes(TROTransportChannel* channel) {
    attributes_.erase(channel);
}

bool TROMessage::HasAttributes(TROTransportChannel* channel) const {
    return attributes_.count(channel) != 0;
}

const QStringList* TROMessage::AttributesFor(TROTransportChannel* channel) const {
    auto it = attributes_.find(channel);
    return it == attributes_.end() ? nullptr : &it->second.first;
}

// Searches the copy taken when the request started, so later changes to the channel's attributes
// have no effect here. The first matching name wins.
QString TROMessage::CallAttribute(const QString& name) const {
    const auto& [names, values] = callAttributes_;
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return values.value(i);
    return {};
}

void TROMessage::SetHeader(TROMessageKind kind, const QString& libraryName,
                           const QString& interfaceName, const QString& operationName) {
    kind_ = kind;
    libraryName_ = libraryName;
    interfaceName_ = interfaceName;
    operationName_ = operationName;
}

// The header is set before BeginMessage so that the encoder can already use the names, and the
// handler runs last, on a message that has been begun but holds no values yet.
void TROMessage::InitializeRequestMessage(TROTransportChannel* channel, const QString& libraryName,
                                          const QString& interfaceName,
                                          const QString& operationName) {
    ClearStream();
    const auto it = attributes_.find(channel);
    callAttributes_ = it == attributes_.end() ? std::pair<QStringList, QStringList>() : it->second;
    SetHeader(TROMessageKind::Request, libraryName, interfaceName, operationName);
    BeginMessage(TROMessageKind::Request);
    if (OnInitializeMessage)
        OnInitializeMessage(*this, interfaceName, operationName);
}

// Only the kind changes: the library, interface and operation names stay those of the request last
// read.
void TROMessage::InitializeResponseMessage() {
    kind_ = TROMessageKind::Reply;
    BeginMessage(TROMessageKind::Reply);
}

void TROMessage::InitializeExceptionMessage(const EROException& exception) {
    kind_ = TROMessageKind::Exception;
    BeginMessage(TROMessageKind::Exception);
    WriteExceptionBody(exception);
    EndMessage();
}

void TROMessage::Write(const QString& name, const TROType& type, const TROValue& value) {
    WriteValue(Serializer(), name, type, value, -1);
}

void TROMessage::Read(const QString& name, const TROType& type, TROValue& value) {
    ReadValue(Serializer(), name, type, value, -1);
}

void TROMessage::Finalize() {
    EndMessage();
}

QByteArray TROMessage::WriteToStream() {
    QByteArray data = Encode();
    // Envelopes are applied in list order, so with A and B in the list the wire carries B around A
    // around the message. Entries without an envelope are skipped here and when reading.
    for (const TROMessageEnvelopeItem& item : Envelopes)
        if (item.Envelope)
            data = item.Envelope->Wrap(data);
    if (OnWriteToStream)
        OnWriteToStream(*this, data);
    return data;
}

void TROMessage::ReadFromStream(const QByteArray& data) {
    // Cleared first, so that a failure in the handler, an envelope or the decoder leaves it false.
    lastReadWasMessage_ = false;
    if (OnReadFromStream)
        OnReadFromStream(*this, data);
    QByteArray plain = data;
    // Unwrapping runs from the last envelope to the first, because the last one applied is
    // outermost.
    for (auto it = Envelopes.rbegin(); it != Envelopes.rend(); ++it) {
        if (!it->Envelope)
            continue;
        const QByteArray marker = it->Envelope->Marker();
        // A message that should be enveloped but is not would bypass the authentication.
        if (!plain.startsWith(marker))
            throw EROException(QStringLiteral("The message is not wrapped in the \"%1\" envelope.")
                                   .arg(QString::fromLatin1(marker)));
        plain = it->Envelope->Unwrap(plain);
    }
    Decode(plain);
    // Set before an exception reply is raised, which lets a caller tell a server's error from
    // bytes that were no message.
    lastReadWasMessage_ = true;
    if (kind_ == TROMessageKind::Exception)
        ReadExceptionBody()->Raise();
}

void TROMessage::FreeStream() {
    ClearStream();
}

std::unique_ptr<EROException> TROMessage::CreateServerException(const QString& className,
                                                                const QString& message) const {
    const QString text = AddServerExceptionPrefix ? ServerExceptionText(message) : message;
    if (const TROExceptionClassInfo* info = FindExceptionClass(className))
        return info->Create(text);
    return std::make_unique<EROUnregisteredServerException>(text, className);
}
