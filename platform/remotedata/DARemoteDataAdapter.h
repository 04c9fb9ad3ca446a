#pragma once

// The remote data adapter: fills typed tables from a remote-data service and applies their
// changes through it. A fill of several tables is one request; a table whose master fetches its
// details all in one brings those details in the same request.

#include "platform/remotedata/DADataTable.h"
#include "platform/remotedata/DAServices_Intf.h"

#include <functional>
#include <memory>

// A reference to one remote-data service: the interface name its calls carry, and the message
// and channel they go through (an owner may replace them before each call).
class TDARemoteService {
public:
    explicit TDARemoteService(QString serviceName) : serviceName_(std::move(serviceName)) {}

    const QString& ServiceName() const { return serviceName_; }
    std::shared_ptr<TROMessage> Message;
    std::shared_ptr<TROTransportChannel> Channel;

    // A new proxy of the service over Message and Channel.
    std::shared_ptr<IDataAbstractService> CreateService() const;

private:
    QString serviceName_;
};

class TDARemoteDataAdapter {
public:
    explicit TDARemoteDataAdapter(TDARemoteService& service) : service_(service) {}

    TDARemoteService& Service() const { return service_; }

    // Run right before a request goes out (and may still change it or the service's message and
    // channel).
    std::function<void(TDARemoteDataAdapter& sender, DATableRequestArray& requests)>
        BeforeGetDataCall;
    std::function<void(TDARemoteDataAdapter& sender, TROBinaryMemoryStream& changes)>
        BeforeUpdateDataCall;

    // Fetches `tables` in one request and loads each (which opens it). A table sends its
    // parameters and dynamic where clause; a detail whose master is open (and not in the same
    // request) also sends the link: its where clause is narrowed to the master's rows, or its
    // parameters take the master's current values. A where-linked detail of a master without rows
    // is loaded empty without asking. Failures of the call propagate; tables the reply does not
    // match raise EDAException.
    void Fill(const std::vector<TDADataTable*>& tables);
    // Sends the changes of `tables` in one request and merges the answer; nothing when none has
    // changes.
    void ApplyUpdates(const std::vector<TDADataTable*>& tables);

private:
    TDARemoteService& service_;
};
