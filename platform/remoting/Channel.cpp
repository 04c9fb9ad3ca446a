#include "platform/remoting/Channel.h"

#include "platform/remoting/CallWait.h"
#include "platform/remoting/Exceptions.h"
#include "platform/remoting/Message.h"

#include <QScopeGuard>

TROTransportChannel::TROTransportChannel() = default;

TROTransportChannel::~TROTransportChannel() = default;

void TROTransportChannel::Dispatch(TROMessage& message) {
    // The request is taken from the message once: a handler below may run a complete nested call
    // through the same message, and a retry must send exactly these bytes again.
    const QByteArray request = message.WriteToStream();
    const QString contentType = message.ContentType();
    const QByteArrayList headers = message.RequestHeaders();
    const QString operation = message.OperationName();
    for (int retries = 0;; ++retries) {
        try {
            QByteArray reply;
            {
                ROCallWait::TTransferScope transfer;
                // A request to stop lasts until the call it stopped has ended.
                const auto forget = qScopeGuard([] { ROCallWait::ClearCancelRequest(); });
                if (ROCallWait::CancelRequested())
                    throw EROCallCancelled();
                // Set for every attempt: a handler's nested call sends headers of its own.
                requestHeaders_ = headers;
                operation_ = operation;
                reply = IntDispatch(request, contentType);
            }
            try {
                message.ReadFromStream(reply);
            } catch (const Exception&) {
                // An error page is no message: what the transport said is the news, not that the
                // page fails to decode.
                const QString failed = FailedReplyText();
                if (!failed.isEmpty() && !message.LastReadWasMessage()) {
                    EROException failure(failed);
                    failure.SetDetail(FailedReplyDetail());
                    throw failure;
                }
                throw;
            }
            if (message.Kind() != TROMessageKind::Reply)
                throw EROException(QStringLiteral("The server did not answer with a reply."));
            return;
        } catch (Exception& error) {
            bool retry = false;
            const bool loginNeeded = dynamic_cast<EROSessionNotFound*>(&error) != nullptr;
            // A copy: the handler may assign a new one while it runs.
            const TROExceptionEvent handler = loginNeeded ? OnLoginNeeded : OnFailure;
            if (handler) {
                // A nested call inside the handler counts its own retries and gives ours back.
                const int outer = retryCount_;
                retryCount_ = retries;
                try {
                    handler(this, error, retry);
                } catch (...) {
                    retryCount_ = outer;
                    throw;
                }
                retryCount_ = outer;
            }
            if (!retry)
                throw;
        }
    }
}
