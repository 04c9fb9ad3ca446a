#pragma once

// The transport channel base: takes the finished request from the message once, sends it, and
// lets the message read the reply. A failure is offered to OnLoginNeeded (session-not-found
// family) or OnFailure (everything else); a handler that sets the retry flag gets the very same
// request bytes sent again. Handlers run after sending and receiving have ended, so they may make
// complete nested calls through the same message and channel; a call started while a transfer
// waits for its answer (from the wait's painting) is refused. A cancel request (ROCallWait) stops
// the call that waits, or the next one to start.

#include "platform/base/Exception.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <functional>

class TROMessage;
class TROTransportChannel;

// The channel's own (legacy) encryption. Messages carry the encryption envelope instead, so the
// factory always switches this off.
enum TROEncryptionMethod { tetNone };

struct TROEncryption {
    TROEncryptionMethod EncryptionMethod = tetNone;
    QString EncryptionSendKey;
    QString EncryptionRecvKey;
};

using TROExceptionEvent =
    std::function<void(TROTransportChannel* sender, Exception& anException, bool& aRetry)>;

// The most bytes a channel accepts as one reply.
constexpr qsizetype kMaxReplySize = 64 * 1024 * 1024;

class TROTransportChannel {
public:
    TROTransportChannel();
    virtual ~TROTransportChannel();
    TROTransportChannel(const TROTransportChannel&) = delete;
    TROTransportChannel& operator=(const TROTransportChannel&) = delete;

    // Sends the message's finished request and reads the reply into the message.
    void Dispatch(TROMessage& message);

    TROEncryption& Encryption() { return encryption_; }
    const TROEncryption& Encryption() const { return encryption_; }

    TROExceptionEvent OnFailure;
    TROExceptionEvent OnLoginNeeded;

    // While a failure handler runs: how often the failing request was already sent again.
    int RetryCount() const { return retryCount_; }
    // The operation of the request being sent ("GetVehicleValues14"), for the wait to name.
    const QString& CurrentOperation() const { return operation_; }

protected:
    // One round trip: the request bytes out, the reply bytes back. Raises on transport failure.
    virtual QByteArray IntDispatch(const QByteArray& request, const QString& contentType) = 0;
    // The message's own header lines for the request being sent ("SOAPAction: ..."); a transport
    // that has headers sends them, one that has none ignores them.
    const QByteArrayList& RequestHeaders() const { return requestHeaders_; }

    // After IntDispatch: the error to report when the transport said the call failed (an HTTP
    // error status) and the reply is no message; empty when the transport reported success.
    virtual QString FailedReplyText() const { return {}; }
    // The transport's own words on that failure, shown under the text; empty when it has none.
    virtual QString FailedReplyDetail() const { return {}; }

private:
    TROEncryption encryption_;
    QByteArrayList requestHeaders_;
    QString operation_;
    int retryCount_ = 0;
};
