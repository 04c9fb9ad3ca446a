#pragma once

// How every content model reaches the maker's services: a new proxy over the cached message and
// channel of the session's location, with the session id asked for right before the call. Remote
// errors pass to the caller.

#include "services/common/kpfROFuncs.h"
#include "services/users/ovSessionManager.h"

#include <memory>

// The session manager of one model, shared by every node the model builds (also the nodes read
// back from a cache file), so that setting it on the model reaches them all.
struct TovSessionLink {
    TovSessionManager* Manager = nullptr;
};
using TovSessionRef = std::shared_ptr<TovSessionLink>;

inline TovSessionRef NewSessionRef() {
    return std::make_shared<TovSessionLink>();
}

// The linked manager; raises "No session manager specified" while none is set.
TovSessionManager& LinkedSession(const TovSessionRef& link);

// A new proxy of the service `TCoService` creates, for the manager's location.
template <class TCoService> auto NewServiceProxy(TovSessionManager& session) {
    const QString location = session.Location();
    return TCoService::Create(GetServiceMessage(location), GetServiceChannel(location));
}

// Calls visit for every record of a reply's array; a missing array or item is passed over.
template <class TArray, class TVisit> void ForEachRecord(TArray* records, TVisit&& visit) {
    if (!records)
        return;
    for (int i = 0; i < records->Count(); ++i)
        if (auto* record = records->Items(i))
            visit(*record);
}
