#pragma once

// The data services of the typed tables: "ovStructureDAServices" (the common-install structure
// and the tabular view), "ovDocumentDAServices" (product documents) and "ovProductDAServices"
// (accessories, vehicle notes, feature values). Each offers the operations of the remote-data
// service under its own interface name, over its own tables of data/tables.json. Their calls
// carry the session as the message's client id.

#include "platform/remotedata/DAServices_Invk.h"
#include "testserver/tsDataTables.h"
#include "testserver/tsServiceRegistry.h"

#include <memory>

class TDataServiceHandler : public TDataAbstractService_Handler {
public:
    explicit TDataServiceHandler(TReadBehind<TDataTableStore> store) : store_(std::move(store)) {}

    std::unique_ptr<TROBinaryMemoryStream>
    ApplyTableChanges(const TROBinaryMemoryStream* Changes) override;
    std::unique_ptr<TROBinaryMemoryStream>
    FetchTables(const DATableRequestArray* Requests) override;

private:
    TReadBehind<TDataTableStore> store_;
};

struct TServiceEntry;

// The registry entries of the three data services.
TServiceEntry StructureDataServiceEntry();
TServiceEntry DocumentDataServiceEntry();
TServiceEntry ProductDataServiceEntry();
