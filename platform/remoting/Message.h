#pragma once

// The message base: one request, reply or exception at a time, encoded by a concrete message
// (binary or SOAP), wrapped by the envelopes in its list. Calls on one message never overlap,
// except a complete nested call made from a channel's failure handler while the outer call waits
// in its dispatch (the channel holds the outer request bytes itself).

#include "platform/remoting/Serializer.h"

#include <QByteArray>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>

class EROException;
class TROTransportChannel;

enum class TROMessageKind : std::uint8_t { Request = 1, Reply = 2, Exception = 3 };

// A transformation of the encoded message (encryption): the marker names it on the wire.
class TROMessageEnvelope {
public:
    virtual ~TROMessageEnvelope();
    virtual QByteArray Marker() const = 0;
    virtual QByteArray Wrap(const QByteArray& data) = 0;
    // Raises when `data` is not a well-formed, authentic product of Wrap.
    virtual QByteArray Unwrap(const QByteArray& data) = 0;
};

struct TROMessageEnvelopeItem {
    std::shared_ptr<TROMessageEnvelope> Envelope;
};

class TROMessage {
public:
    TROMessage();
    virtual ~TROMessage();
    TROMessage(const TROMessage&) = delete;
    TROMessage& operator=(const TROMessage&) = delete;

    // Call attributes for a channel. The binary message ignores them; the SOAP message takes only
    // the SOAP binding names from the list. A request takes the attributes set for its channel
    // when it starts (InitializeRequestMessage) and keeps them until the next one starts.
    virtual void SetAttributes(TROTransportChannel* channel, const QStringList& names,
                               const QStringList& values);
    virtual void UnsetAttributes(TROTransportChannel* channel);
    bool HasAttributes(TROTransportChannel* channel) const;

    // Header lines ("Name: value") the transport sends with the finished request.
    virtual QByteArrayList RequestHeaders() const { return {}; }

    // Starts a request: empties the message, raises OnInitializeMessage(interface, operation).
    void InitializeRequestMessage(TROTransportChannel* channel, const QString& libraryName,
                                  const QString& interfaceName, const QString& operationName);
    // Server side: starts the reply to the request last read.
    void InitializeResponseMessage();
    // Server side: an exception reply to the request last read, complete after this call.
    void InitializeExceptionMessage(const EROException& exception);

    // The serializer through which named values are written and read (element index -1).
    virtual TROSerializer& Serializer() = 0;
    void Write(const QString& name, const TROType& type, const TROValue& value);
    void Read(const QString& name, const TROType& type, TROValue& value);

    void Finalize();
    // The finished message as it goes on the wire (envelopes applied); raises OnWriteToStream.
    QByteArray WriteToStream();
    // Reads a message from the wire (raises OnReadFromStream first). A reply of the exception
    // kind raises the exception the server names.
    void ReadFromStream(const QByteArray& data);
    // Whether the bytes last given to ReadFromStream were a message (an exception reply
    // included); false when they could not be read as one.
    bool LastReadWasMessage() const { return lastReadWasMessage_; }
    // Releases the memory of the request and of the reply.
    void FreeStream();

    virtual QString ContentType() const = 0;

    TROMessageKind Kind() const { return kind_; }
    const QString& LibraryName() const { return libraryName_; }
    const QString& InterfaceName() const { return interfaceName_; }
    const QString& OperationName() const { return operationName_; }

    // Sent in the header of every request and taken over from every reply read.
    QUuid ClientID;
    // On: the text of a server error is "An exception was raised on the server: %s".
    bool AddServerExceptionPrefix = true;
    std::vector<TROMessageEnvelopeItem> Envelopes;

    std::function<void(TROMessage& sender, const QString& interfaceName,
                       const QString& operationName)>
        OnInitializeMessage;
    std::function<void(TROMessage& sender, const QByteArray& data)> OnWriteToStream;
    std::function<void(TROMessage& sender, const QByteArray& data)> OnReadFromStream;

protected:
    // Encoding of the concrete message.
    virtual void BeginMessage(TROMessageKind kind) = 0;
    virtual void EndMessage() = 0;
    virtual QByteArray Encode() = 0;
    // Parses `data`; sets the kind, names and client id through SetHeader and positions the
    // serializer on the first value.
    virtual void Decode(const QByteArray& data) = 0;
    virtual void WriteExceptionBody(const EROException& exception) = 0;
    // Reads the class name and message text of an exception reply, then lets the created
    // exception read its own fields.
    virtual std::unique_ptr<EROException> ReadExceptionBody() = 0;
    virtual void ClearStream() = 0;

    void SetHeader(TROMessageKind kind, const QString& libraryName, const QString& interfaceName,
                   const QString& operationName);
    // Creates the registered exception class `className`, or EROUnregisteredServerException.
    std::unique_ptr<EROException> CreateServerException(const QString& className,
                                                        const QString& message) const;
    const QStringList* AttributesFor(TROTransportChannel* channel) const;
    // The value of the current request's attribute `name` (letter case ignored); empty when the
    // request has none of that name.
    QString CallAttribute(const QString& name) const;

private:
    TROMessageKind kind_ = TROMessageKind::Request;
    bool lastReadWasMessage_ = false;
    QString libraryName_;
    QString interfaceName_;
    QString operationName_;
    std::map<TROTransportChannel*, std::pair<QStringList, QStringList>> attributes_;
    std::pair<QStringList, QStringList> callAttributes_;
};
