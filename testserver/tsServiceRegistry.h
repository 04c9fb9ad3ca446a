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
    // Operations that carry a session id in order to renew it rather than to use it; a scripted
    // invalid-session fault leaves them alone.
    QStringList SessionRenewals;
};

class TServiceRegistry {
public:
    void Add(TServiceEntry entry);
    const std::vector<TServiceEntry>& Entries() const { return entries_; }
    // Names ignore letter case, as the dispatcher's do.
    const TServiceEntry* FindService(const QString& interfaceName) const;
    const TROOperationInfo* FindOperation(const QString& interfaceName,
                                          const QString& operationName) const;
    // True when the operation's request carries a session id that it uses (not one it renews).
    bool UsesSession(const QString& interfaceName, const QString& operationName) const;

private:
    std::vector<TServiceEntry> entries_;
};

// Every service of the test server (tsServices.cpp).
void AddAllServices(TServiceRegistry& registry);
