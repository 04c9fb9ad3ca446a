#include "testserver/tsDataService.h"

#include "testserver/tsServiceRegistry.h"

namespace {

// The interface names the client's remote-data module calls; the library names never travel.
const TROInterfaceInfo kStructureDAServices{"ovStructures", "ovStructureDAServices",
                                            "{2D6A91C4-58E3-4B0F-A7C2-93E15D8B6F40}"};
const TROInterfaceInfo kDocumentDAServices{"ovDocuments", "ovDocumentDAServices",
                                           "{3537F900-6665-4024-B329-0D51FCDE9653}"};
const TROInterfaceInfo kProductDAServices{"ovProducts", "ovProductDAServices",
                                          "{6E0B27D9-14A5-4C3E-9F81-B2D47A6C0E95}"};

TServiceEntry DataServiceEntry(const TROInterfaceInfo& iface) {
    TServiceEntry entry;
    entry.Interface = &iface;
    entry.Operations = DataAbstractService_Operations;
    entry.OperationCount = DataAbstractService_OperationCount;
    entry.SessionInClientId = true;
    entry.Register = [&iface](TROServerDispatcher& dispatcher, TServerContext& context) {
        auto store = std::make_shared<TDataTableStore>(context.DataDir,
                                                       QString::fromUtf8(iface.InterfaceName));
        TDataAbstractService_Invoker::Register(
            dispatcher, std::make_shared<TDataServiceHandler>(std::move(store)), iface);
    };
    return entry;
}

} // namespace

std::unique_ptr<TROBinaryMemoryStream>
TDataServiceHandler::FetchTables(const DATableRequestArray* Requests) {
    std::vector<const DATableRequest*> requests;
    if (Requests)
        for (int i = 0; i < Requests->Count(); ++i)
            if (const DATableRequest* r = Requests->Items(i))
                requests.push_back(r);
    const std::vector<TDARowSet> sets = store_->Fetch(requests);
    std::vector<const TDARowSet*> out;
    for (const TDARowSet& s : sets)
        out.push_back(&s);
    return std::make_unique<TROBinaryMemoryStream>(TDABinDataStreamer::WriteRowSets(out));
}

std::unique_ptr<TROBinaryMemoryStream>
TDataServiceHandler::ApplyTableChanges(const TROBinaryMemoryStream* Changes) {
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
    return DataServiceEntry(kDocumentDAServices);
}
TServiceEntry ProductDataServiceEntry() {
    return DataServiceEntry(kProductDAServices);
}
