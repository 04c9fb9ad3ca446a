#pragma once

// The services the test server offers. Each service lives in one file of its own and contributes
// one entry: its interface and operation tables (from the generated units) and a function that
// registers its handlers with the dispatcher. Adding a service means adding its file and one line
// to tsServices.cpp.

#include "platform/remoting/Proxy.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TROServerDispatcher;
class TFaultSwitches;
class TSessionStore;

// What a service's handlers share with the rest of the server.
struct TServerContext {
    QString DataDir;
    TSessionStore& Sessions;
    TFaultSwitches& Faults;
};

struct TServiceEntry {
    const TROInterfaceInfo* Interface = nullptr;
    const TROOperationInfo* Operations = nullptr;
    int OperationCount = 0;
    // Registers the service's handlers; the context outlives the dispatcher.
    std::function<void(TROServerDispatcher& dispatcher, TServerContext& context)> Register;
    // Operations that carry a session id without needing it to be live (re-logins, the session
    // check, log-off); every other operation with a session id is refused for a dead session. A
    // scripted invalid-session fault hits both kinds.
    QStringList SessionOptional;
    // The session is the request message's client id rather than a parameter (the data
    // services): every operation needs it live.
    bool SessionInClientId = false;
};

class TServiceRegistry {
public:
    void Add(TServiceEntry entry);
    const std::vector<TServiceEntry>& Entries() const { return entries_; }
    // Names ignore letter case, as the dispatcher's do.
    const TServiceEntry* FindService(const QString& interfaceName) const;
    const TROOperationInfo* FindOperation(const QString& interfaceName,
                                          const QString& operationName) const;
    // The name of the request's first value when it is a session id (else empty), and whether
    // the operation needs that session live.
    QString SessionParameter(const QString& interfaceName, const QString& operationName,
                             bool& needsLive) const;

private:
    std::vector<TServiceEntry> entries_;
};

// Every service of the test server (tsServices.cpp).
void AddAllServices(TServiceRegistry& registry);
