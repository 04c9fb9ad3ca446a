/*
 * Puts the remote-data operations of three services on top of a table store each. An entry's
 * Register starts reading the tables in the background and registers a handler that holds the
 * pending store, so the first call waits for the reading to end. The handler only translates
 * between binary streams and row sets or deltas; the filtering and the changes happen in the
 * store.
 */
#include "testserver/tsDataService.h"

#include "services/products/ovProducts_Intf.h"
#include "services/vehicles/ovDocuments_Intf.h"
#include "testserver/tsServiceRegistry.h"

namespace {

// The structure service is the twin of no client library (its library name never travels).
const TROInterfaceInfo kStructureDAServices{"ovStructures", "ovStructureDAServices",
                                            "{2D6A91C4-58E3-4B0F-A7C2-93E15D8B6F40}"};

TServiceEntry DataServiceEntry(const TROInterfaceInfo& iface) {
    TServiceEntry entry;
    entry.Interface = &iface;
    entry.Operations = DataAbstractService_Operations;
    entry.OperationCount = DataAbstractService_OperationCount;
    entry.SessionInClientId = true;
    // The interface is captured by reference and has to outlive the entry, which the constants
    // passed below do. The folder and the name are copied into the reading thread.
    entry.Register = [&iface](TROServerDispatcher& dispatcher, TServerContext& context) {
        TReadBehind<TDataTableStore> store = context.Reads.Start<TDataTableStore>(
            [dataDir = context.DataDir,
             name = QString::fromUtf8(iface.InterfaceName)](const std::stop_token& stop) {
                return std::make_shared<TDataTableStore>(dataDir, name, stop);
            });
        TDataAbstractService_Invoker::Register(
            dispatcher, std::make_shared<TDataServiceHandler>(std::move(store)), iface);
    };
    return entry;
}

} // namespace

std::unique_ptr<TROBinaryMemoryStream>
TDataServiceHandler::FetchTables(const DATableRequestArray* Requests) {
    // An absent array, or absent entries in it, are left out, so no request at all yields a stream
    // of no row sets.
    std::vector<const DATableRequest*> requests;
    if (Requests)
        for (int i = 0; i < Requests->Count(); ++i)
            if (const DATableRequest* r = Requests->Items(i))
                requests.push_back(r);
    const std::vector<TDARowSet> sets = store_->Fetch(requests);
    // The writer takes pointers into the vector above, which must stay alive and unchanged until
    // the stream is written.
    std::vector<const TDARowSet*> out;
    for (const TDARowSet& s : sets)
        out.push_back(&s);
    return std::make_unique<TROBinaryMemoryStream>(TDABinDataStreamer::WriteRowSets(out));
}

std::unique_ptr<TROBinaryMemoryStream>
TDataServiceHandler::ApplyTableChanges(const TROBinaryMemoryStream* Changes) {
    // Absent changes are read as an empty byte array, and the reader decides what that means.
    const std::vector<TDADelta> deltas =
        TDABinDataStreamer::ReadDeltas(Changes ? Changes->Data() : QByteArray());
    const std::vector<TDADelta> applied = store_->Apply(deltas);
    std::vector<const TDADelta*> out;
    for (const TDADelta& d : applied)
        out.push_back(&d);
    return std::make_unique<TROBinaryMemoryStream>(TDABinDataStreamer::WriteDeltas(out));
}

TServiceEntry StructureDataServiceEntry() {
    return DataServiceEntry(kStructureDAServices);
}
TServiceEntry DocumentDataServiceEntry() {
    return DataServiceEntry(ovDocumentDAServices_Interface);
}
TServiceEntry ProductDataServiceEntry() {
    return DataServiceEntry(ovProductDAServices_Interface);
}
