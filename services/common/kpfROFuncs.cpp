/*
 * Picks the transport channel and the message format for a service location: a library file on
 * disk gets a DLL channel and binary messages, an address ending in /BIN an HTTP channel and
 * binary messages, and other addresses HTTP with SOAP. The objects are created on demand and kept
 * in one shared set, so repeated requests for a location get the same instances until
 * FreeServiceObjects drops them.
 */
#include "services/common/kpfROFuncs.h"

#include "platform/remoting/BinMessage.h"
#include "platform/remoting/DLLChannel.h"
#include "platform/remoting/Envelope.h"
#include "platform/remoting/Exceptions.h"
#include "platform/remoting/HTTPChannel.h"
#include "platform/remoting/SOAPMessage.h"
#include "services/common/uServerWideEncryption.h"

#include <QFileInfo>

namespace {

constexpr int kCompressionBufferSize = 524288;

struct ServiceObjects {
    std::shared_ptr<TROWinInetHTTPChannel> HttpChannel;
    std::shared_ptr<TRODLLChannel> DllChannel;
    std::shared_ptr<TROSOAPMessage> SoapMessage;
    std::shared_ptr<TROBinMessage> BinMessage;
    std::shared_ptr<TROAESEncryptionEnvelope> Envelope;

    void Free() {
        // The messages go before the envelope they use.
        HttpChannel.reset();
        DllChannel.reset();
        SoapMessage.reset();
        BinMessage.reset();
        Envelope.reset();
    }
    // Without this call the members would be destroyed in reverse order of declaration, the
    // envelope ahead of the messages.
    ~ServiceObjects() { Free(); }
};

ServiceObjects& Objects() {
    static ServiceObjects objects;
    return objects;
}

// Takes the envelope as it is at this moment, so it must be created before a message is set up.
void AddEnvelope(TROMessage& message) {
    message.Envelopes.push_back(TROMessageEnvelopeItem{Objects().Envelope});
}

} // namespace

namespace {

bool NamesALibrary(const QString& location) {
    const QString lower = location.toLower();
    return lower.endsWith(QLatin1String(".dll")) || lower.endsWith(QLatin1String(".so"));
}

bool IsWebAddress(const QString& location) {
    return location.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           location.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

} // namespace

bool IsDLLLocation(const QString& location) {
    if (location.isEmpty() || !NamesALibrary(location))
        return false;
    return QFileInfo(location).isFile();
}

bool IsBinaryLocation(const QString& location) {
    if (location.size() < 4)
        return false;
    // Only the last four characters count, with a to z folded by hand: "/bin" matches, while
    // "/bin/" does not because its tail is "bin/".
    QString tail = location.right(4);
    for (QChar& c : tail)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return tail == QLatin1String("/BIN");
}

QString GetEnvelopePassword() {
    return ServerWideEncryptionPassword();
}

void ResetChannelEncryption(TROEncryption& encryption) {
    encryption.EncryptionMethod = tetNone;
    encryption.EncryptionSendKey.clear();
    encryption.EncryptionRecvKey.clear();
}

std::shared_ptr<TROTransportChannel> GetServiceChannel(const QString& location) {
    ServiceObjects& o = Objects();
    std::shared_ptr<TROTransportChannel> channel;
    if (IsDLLLocation(location)) {
        // A different library gets a new channel instead of renaming the old one, so a caller
        // still holding the earlier pointer keeps its target. The HTTP branch does the same with
        // its address.
        if (o.DllChannel && o.DllChannel->DLLName().compare(location, Qt::CaseInsensitive) != 0)
            o.DllChannel.reset();
        if (!o.DllChannel)
            o.DllChannel = std::make_shared<TRODLLChannel>();
        o.DllChannel->SetDLLName(location);
        channel = o.DllChannel;
    } else {
        // A library path whose file is missing would only be refused as a malformed address.
        if (NamesALibrary(location) && !IsWebAddress(location))
            throw EROException(QStringLiteral("The service library \"%1\" was not found.")
                                   .arg(QFileInfo(location).absoluteFilePath()));
        if (o.HttpChannel && o.HttpChannel->TargetURL().compare(location, Qt::CaseInsensitive) != 0)
            o.HttpChannel.reset();
        if (!o.HttpChannel)
            o.HttpChannel = std::make_shared<TROWinInetHTTPChannel>();
        o.HttpChannel->SetTargetURL(location);
        channel = o.HttpChannel;
    }
    // A reused channel may carry settings from an earlier caller, so they are cleared at each
    // request.
    ResetChannelEncryption(channel->Encryption());
    return channel;
}

std::shared_ptr<TROMessage> GetServiceMessage(const QString& location) {
    ServiceObjects& o = Objects();
    if (!o.Envelope) {
        auto envelope = std::make_shared<TROAESEncryptionEnvelope>();
        // The password is read only when the envelope is created; a changed one takes effect after
        // FreeServiceObjects.
        envelope->SetPassword(GetEnvelopePassword());
        o.Envelope = envelope;
    }
    if (IsDLLLocation(location) || IsBinaryLocation(location)) {
        if (!o.BinMessage) {
            auto message = std::make_shared<TROBinMessage>();
            message->UseCompression = true;
            message->CompressionBufferSize = kCompressionBufferSize;
            AddEnvelope(*message);
            // Cached only once it is fully set up, so an exception on the way leaves no
            // half-configured message behind.
            o.BinMessage = message;
        }
        return o.BinMessage;
    }
    if (!o.SoapMessage) {
        auto message = std::make_shared<TROSOAPMessage>();
        message->SerializationOptions |= xsoSendUntyped;
        AddEnvelope(*message);
        o.SoapMessage = message;
    }
    return o.SoapMessage;
}

void FreeServiceObjects() {
    // Only the set's own references go; a caller still holding a channel or message keeps that
    // object alive.
    Objects().Free();
    ClearServerWideEncryption();
}
