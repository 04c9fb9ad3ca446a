#pragma once

// The services the test server offers. Each service lives in one file of its own and contributes
// one entry: its interface and operation tables (from the generated units) and a function that
// registers its handlers with the dispatcher. Adding a service means adding its file and one line
// to tsServices.cpp.

#include "platform/remoting/Proxy.h"
#include "testserver/tsBackgroundReads.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class TROServerDispatcher;
class TDownloadSite;
class TFaultSwitches;
class TSessionStore;
class TUserDirectory;
class TVehicleCatalogue;

// Control requests a service adds to those of the server; the handler answers the members of the
// JSON reply or raises Exception with the reason.
using TControlHandler = std::function<QJsonObject(const QUrlQuery& arguments)>;

class TServerControls {
public:
    // Names are compared in lower case; adding a name twice replaces its handler.
    void Add(const QString& name, TControlHandler handler);
    // A copy, so that it may run without the lock; empty when the name is not known.
    TControlHandler Find(const QString& name) const;

private:
    mutable std::mutex mutex_;
    std::map<QString, TControlHandler> handlers_;
};

using TCatalogueRef = TReadBehind<TVehicleCatalogue>;

// What a service's handlers share with the rest of the server.
struct TServerContext {
    QString DataDir;
    bool KeepChanges = false; // the services write what they change into DataDir
    TSessionStore& Sessions;
    TFaultSwitches& Faults;
    TDownloadSite& Site;       // the download site: its address for the replies
    TServerControls& Controls; // where a service adds control requests of its own
    TBackgroundReads& Reads;   // the threads that read the data sets below and the services' own
    // The vehicle content of DataDir, read once for all the services of the server.
    std::optional<TCatalogueRef> Catalogue;
    // The accounts of DataDir (users.json), likewise read once.
    std::shared_ptr<const TUserDirectory> Directory;
};

// The server's vehicle catalogue, read from the data folder from the first call on.
TCatalogueRef ServerCatalogue(TServerContext& context);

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
