#pragma once

// A small service, its operation tables, a proxy and the server-side handlers, shared by the
// proxy, HTTP and in-process tests.

#include "Fixtures.h"

#include "platform/remoting/Dispatcher.h"
#include "platform/remoting/Proxy.h"

extern const TROInterfaceInfo kTestService;
extern const TROOperationInfo kEcho; // (Text, Number in-out, List in-out) -> (Result, Number, List)
extern const TROOperationInfo kFail; // (Kind) -> ()
extern const TROOperationInfo kGetVehicle; // () -> (Result: Boolean, Vehicle: tVehicle2)
extern const TROOperationInfo kMany;       // (Count) -> (Result: tVehicleArray)

class tTestService_Proxy : public TROProxy {
public:
    tTestService_Proxy(std::shared_ptr<TROMessage> message,
                       std::shared_ptr<TROTransportChannel> channel)
        : TROProxy(kTestService, std::move(message), std::move(channel)) {}
    QString GetInterfaceName() const override { return QStringLiteral("tTestService"); }

    QString Echo(const QString& Text, std::int32_t& Number, std::unique_ptr<tVehicleArray>& List);
    void Fail(std::int32_t Kind);
    bool GetVehicle(std::unique_ptr<tVehicle2>& Vehicle);
    std::unique_ptr<tVehicleArray> Many(std::int32_t Count);
};

// Server side. Fail kinds: 1 tInvalidSession, 2 EROSessionExpired, 3 a class the client does not
// know, 4 tBulkException with fields, 5 a plain error.
void RegisterTestService(TROServerDispatcher& dispatcher);
// A reply of `count` vehicles, each with a nested make.
std::unique_ptr<tVehicleArray> MakeVehicles(int count);
