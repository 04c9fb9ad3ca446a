#pragma once

// The typed tables the data services serve, read from data/tables.json: per table the service
// that serves it, its columns and its rows. A fetch applies the request's parameters (a parameter
// names the column it restricts; null restricts nothing), its where clause and, for a detail
// fetched with its master in one request, the master's rows. Changes are applied to the
// server's copy for its lifetime, all or none per call. Safe to call from several threads.

#include "platform/remotedata/DARowStream.h"

#include <QString>

#include <map>
#include <mutex>
#include <stop_token>
#include <vector>

class DATableRequest;

class TDataTableStore {
public:
    // The tables of `serviceName` in the data folder; raises Exception for a missing or malformed
    // file, or once `stop` is requested.
    TDataTableStore(const QString& dataDir, const QString& serviceName,
                    const std::stop_token& stop = {});

    const QString& ServiceName() const { return service_; }
    QStringList TableNames() const;

    // The rows each request asks for, in request order. Every request is outside input: an
    // unknown table, parameter or field, a malformed where clause or a master that is not an
    // earlier table of the same call raises EROException with the reason.
    std::vector<TDARowSet> Fetch(const std::vector<const DATableRequest*>& requests) const;
    // Applies the changes; answers them with the values as stored (a new row's AutoInc key
    // assigned). A change that cannot be applied raises EROException and nothing is applied.
    std::vector<TDADelta> Apply(const std::vector<TDADelta>& deltas);

    static constexpr int kMaxRequests = 64;

private:
    const TDARowSet& Find(const QString& name) const;

    QString service_;
    mutable std::mutex mutex_;
    std::map<QString, TDARowSet> tables_; // key: upper-cased name
};
