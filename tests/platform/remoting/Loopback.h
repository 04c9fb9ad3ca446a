#pragma once

// A channel that hands each request to a dispatcher in the same process, with a fresh server-side
// message of the same kind, and can be told to fail a number of sends first.

#include "TestService.h"

#include "platform/remoting/BinMessage.h"
#include "platform/remoting/Channel.h"
#include "platform/remoting/Envelope.h"
#include "platform/remoting/SOAPMessage.h"

#include <QList>

class LoopbackChannel : public TROTransportChannel {
public:
    explicit LoopbackChannel(bool soap = false,
                             std::shared_ptr<TROAESEncryptionEnvelope> envelope = {})
        : soap_(soap), envelope_(std::move(envelope)) {
        RegisterTestService(dispatcher_);
    }

    QList<QByteArray> Requests;
    int FailSends = 0; // this many sends raise a transport error first

protected:
    QByteArray IntDispatch(const QByteArray& request, const QString&) override {
        Requests << request;
        if (FailSends > 0) {
            --FailSends;
            throw EROException(QStringLiteral("Connection reset"));
        }
        std::unique_ptr<TROMessage> server;
        if (soap_)
            server = std::make_unique<TROSOAPMessage>();
        else
            server = std::make_unique<TROBinMessage>();
        if (envelope_)
            server->Envelopes.push_back({envelope_});
        return dispatcher_.Dispatch(*server, request);
    }

private:
    bool soap_;
    std::shared_ptr<TROAESEncryptionEnvelope> envelope_;
    TROServerDispatcher dispatcher_;
};
