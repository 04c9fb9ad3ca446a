/*
 * Turns a set of tables into one fetch request and loads the reply into them, and sends their
 * pending changes in one call and merges the answer. Replies are matched to tables by position,
 * and the names are checked as well: Fill records its entries in the order of the requests, and
 * ApplyUpdates keeps deltas, bookmarks and tables in parallel vectors. In both, the callback runs
 * before the proxy is created, so a message or channel it replaces is used for that very call.
 */
#include "platform/remotedata/DARemoteDataAdapter.h"

#include "platform/remoting/Exceptions.h"

namespace {

// The service proxy under the interface name of the service it reaches.
class TDANamedService_Proxy : public TDataAbstractService_Proxy {
public:
    TDANamedService_Proxy(QString name, std::shared_ptr<TROMessage> message,
                          std::shared_ptr<TROTransportChannel> channel)
        : TDataAbstractService_Proxy(std::move(message), std::move(channel)),
          name_(std::move(name)) {}
    QString GetInterfaceName() const override { return name_; }

private:
    QString name_;
};

std::unique_ptr<DAParameter> ParameterRecord(const TDAParam& p) {
    auto record = std::make_unique<DAParameter>();
    record->SetName(p.Name);
    record->SetDataType(std::int32_t(p.DataType));
    // Sent beside the value because Text, Double and Int give empty or 0 for a null, which the
    // receiver could not tell from a real 0.
    record->SetIsNull(p.Value.IsNull());
    switch (p.DataType) {
    case TDADataType::String:
        record->SetTextValue(p.Value.Text());
        break;
    case TDADataType::DateTime:
        record->SetFloatValue(p.Value.Double());
        break;
    // Raised while the request is still being built, so nothing has gone out and no rows have been
    // loaded.
    case TDADataType::Blob:
        throw EDAException(
            QStringLiteral("Parameter %1 is a Blob, which a fetch cannot send").arg(p.Name));
    // Integer, AutoInc, LargeInt and Boolean all hold an int64, so they share one record field.
    default:
        record->SetIntegerValue(p.Value.Int());
        break;
    }
    return record;
}

// `own` narrowed to the rows whose detail fields hold one of `keys`.
std::unique_ptr<TDAWhereExpression> NarrowToKeys(const TDAWhereExpression* own,
                                                 const QStringList& detailFields,
                                                 const std::vector<TDARowValues>& keys) {
    // Joins the fields of a key with And and the keys with Or: fields A and B with keys (1, 2) and
    // (3, 4) give (A = 1 and B = 2) or (A = 3 and B = 4). Keys must not be empty, or this stays
    // null; Fill does not call in that case. Each key needs a value for every detail field, in the
    // same order.
    std::unique_ptr<TDAWhereExpression> any;
    for (const TDARowValues& key : keys) {
        std::unique_ptr<TDAWhereExpression> all;
        for (int i = 0; i < detailFields.size(); ++i) {
            auto equal = TDAWhereExpression::Equal(detailFields[i], key[i]);
            all =
                all ? TDAWhereExpression::And(std::move(all), std::move(equal)) : std::move(equal);
        }
        any = any ? TDAWhereExpression::Or(std::move(any), std::move(all)) : std::move(all);
    }
    if (!own)
        return any;
    // The caller still owns `own`, so a clone goes into the new tree.
    return TDAWhereExpression::And(own->Clone(), std::move(any));
}

// What Fill remembers of a table between building its request and loading its rows.
struct FillEntry {
    TDADataTable* Table;
    bool Asked = true; // false: loaded empty, nothing to ask
    // The master values a parameter-linked detail was asked for; unset for the other tables.
    std::optional<TDARowValues> ParamKey;
};

} // namespace

std::shared_ptr<IDataAbstractService> TDARemoteService::CreateService() const {
    if (!Message || !Channel)
        throw EDAException(QStringLiteral("The remote service \"%1\" has no message or no channel")
                               .arg(serviceName_));
    return std::make_shared<TDANamedService_Proxy>(serviceName_, Message, Channel);
}

void TDARemoteDataAdapter::Fill(const std::vector<TDADataTable*>& tables) {
    DATableRequestArray requests;
    std::vector<FillEntry> entries;

    // A std::function because it calls itself for details. With `withMaster` the master is in the
    // same request and its new rows are not known yet, so the link goes as field names instead of
    // values.
    std::function<void(TDADataTable*, bool)> add = [&](TDADataTable* t, bool withMaster) {
        FillEntry entry{t};
        auto request = std::make_unique<DATableRequest>();
        request->SetTableName(t->LogicalName());
        // Cloned, so that narrowing it to the master's keys leaves the table's own clause
        // unchanged.
        std::unique_ptr<TDAWhereExpression> where =
            t->DynamicWhere() ? t->DynamicWhere()->Clone() : nullptr;
        const TDAMasterLink& link = t->MasterLink();
        if (withMaster) {
            request->SetMasterTable(link.Master->LogicalName());
            for (const QString& f : link.MasterFields)
                request->GetMasterFields()->Add(f);
            for (const QString& f : link.DetailFields)
                request->GetDetailFields()->Add(f);
        } else if (link.Master && link.Master->Active()) {
            if (link.Mapping == TDADetailMapping::WhereClause) {
                // Covers the rows of the whole master at once: with master values 1 and 2 the
                // detail is asked for field = 1 or field = 2. Without keys there is nothing to
                // compare with, so the table is not asked.
                const auto keys = link.Master->DistinctValues(link.MasterFields);
                if (keys.empty())
                    entry.Asked = false;
                else
                    where = NarrowToKeys(where.get(), link.DetailFields, keys);
            } else {
                // Uses the current master row only. Each detail field needs a parameter of the
                // same name, or ParamByName raises. The values are written into the table's own
                // parameters, so this must come before the loop that copies them into the request.
                const TDARowValues key = link.Master->CurrentValues(link.MasterFields);
                for (int i = 0; i < link.DetailFields.size(); ++i)
                    t->ParamByName(link.DetailFields[i]).SetValue(key[i]);
                entry.ParamKey = key;
            }
        }
        for (const TDAParam& p : t->Params())
            request->GetParameters()->Add(ParameterRecord(p));
        if (where)
            request->SetWhere(where->ToText());
        // Read before `entry` is moved into the list. A table that is not asked keeps its entry
        // but gets no request, and its details are not added through it.
        const bool asked = entry.Asked;
        entries.push_back(std::move(entry));
        if (!asked)
            return;
        requests.Add(std::move(request));
        // Details join the request only if they open with the master and use this adapter. They
        // are added right after it, depth first, so a master is loaded before the details it
        // brought along.
        if (t->MasterOptions() & kDAAllInOneFetch)
            for (TDADataTable* d : t->Details())
                if ((d->MasterLink().Options & kDACascadeOpen) && d->Adapter() == this)
                    add(d, true);
    };
    for (TDADataTable* t : tables)
        add(t, false);

    std::vector<TDARowSet> sets;
    // When no table is asked, neither the callback nor the service is called, and the tables are
    // just loaded empty below.
    if (requests.Count() > 0) {
        if (BeforeGetDataCall)
            BeforeGetDataCall(*this, requests);
        const std::unique_ptr<TROBinaryMemoryStream> reply =
            service_.CreateService()->FetchTables(&requests);
        if (!reply)
            throw EDAException(QStringLiteral("The server answered no rows"));
        sets = TDABinDataStreamer::ReadRowSets(reply->Data());
        // Compared before the loading starts, so a reply with the wrong number of tables leaves
        // the loaded rows as they were.
        if (int(sets.size()) != requests.Count())
            throw EDAException(QStringLiteral("The server answered %1 tables for %2 asked")
                                   .arg(sets.size())
                                   .arg(requests.Count()));
    }
    // Cleared for all tables before the first load: if a later step raises, a table not yet
    // reached has no key instead of one from an earlier fetch.
    for (FillEntry& e : entries)
        e.Table->SetFetchedForMasterKey(std::nullopt);
    std::size_t next = 0;
    for (FillEntry& e : entries) {
        if (!e.Asked) {
            e.Table->LoadRows(TDARowSet{e.Table->LogicalName(), e.Table->Fields(), {}});
            continue;
        }
        // `next` moves on for asked entries only. With A asked, B not and C asked, set 0 goes to A
        // and set 1 to C.
        const TDARowSet& set = sets[next++];
        if (set.Name.compare(e.Table->LogicalName(), Qt::CaseInsensitive) != 0)
            throw EDAException(QStringLiteral("The server answered table \"%1\" for \"%2\"")
                                   .arg(set.Name, e.Table->LogicalName()));
        e.Table->LoadRows(set);
        e.Table->SetFetchedForMasterKey(e.ParamKey);
    }
}

void TDARemoteDataAdapter::ApplyUpdates(const std::vector<TDADataTable*>& tables) {
    std::vector<TDADelta> deltas;
    std::vector<std::vector<TDABookmark>> rows;
    std::vector<TDADataTable*> changed;
    for (TDADataTable* t : tables) {
        std::vector<TDABookmark> ids;
        TDADelta delta = t->PendingChanges(&ids);
        // Tables without changes are left out of all three vectors, which keeps their indexes in
        // step.
        if (delta.Changes.empty())
            continue;
        deltas.push_back(std::move(delta));
        rows.push_back(std::move(ids));
        changed.push_back(t);
    }
    if (deltas.empty())
        return;
    // The pointers are taken once `deltas` is complete, since adding to it could move its
    // elements.
    std::vector<const TDADelta*> sent;
    for (const TDADelta& d : deltas)
        sent.push_back(&d);
    TROBinaryMemoryStream changes(TDABinDataStreamer::WriteDeltas(sent));
    if (BeforeUpdateDataCall)
        BeforeUpdateDataCall(*this, changes);
    const std::unique_ptr<TROBinaryMemoryStream> reply =
        service_.CreateService()->ApplyTableChanges(&changes);
    if (!reply)
        throw EDAException(QStringLiteral("The server answered no changes"));
    const std::vector<TDADelta> applied = TDABinDataStreamer::ReadDeltas(reply->Data());
    if (applied.size() != deltas.size())
        throw EDAException(
            QStringLiteral("The server answered the changes of %1 tables for %2 sent")
                .arg(applied.size())
                .arg(deltas.size()));
    for (std::size_t i = 0; i < applied.size(); ++i) {
        // Checked table by table, so a wrong name at the second table raises after the first has
        // been merged.
        if (applied[i].Name.compare(changed[i]->LogicalName(), Qt::CaseInsensitive) != 0)
            throw EDAException(
                QStringLiteral("The server answered the changes of \"%1\" for \"%2\"")
                    .arg(applied[i].Name, changed[i]->LogicalName()));
        changed[i]->MergeAppliedChanges(applied[i], rows[i]);
    }
}
