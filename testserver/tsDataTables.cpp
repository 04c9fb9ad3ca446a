/*
 * Holds the tables of one data service in memory, answers filtered fetches and applies changes.
 * The constructor reads tables.json and builds each row in the order of the table's fields, so a
 * field's index also finds its cell. Fetch narrows a table by parameters, then by the where
 * clause, then by a master table answered earlier in the same call. Apply works on a copy that
 * replaces the tables only when every change went through. Both hold the mutex while they use the
 * tables, so a fetch sees a set of changes either whole or not at all.
 */
#include "testserver/tsDataTables.h"

#include "platform/remotedata/DAServices_Intf.h"
#include "platform/remotedata/DAWhere.h"
#include "testserver/tsBackgroundReads.h"
#include "testserver/tsJsonFields.h"

#include <QDir>
#include <QJsonArray>

#include <algorithm>

namespace {

// The tables are stored and looked up under this upper-case name, so the case of a name in a
// request does not matter.
QString Key(const QString& name) {
    return name.toUpper();
}

// Tries the type codes from 1 up to the first invalid one, so it relies on the codes having no
// gap. An unknown name fails the reading of the whole store.
TDADataType TypeOf(const QString& name, const QString& table) {
    for (std::uint8_t code = 1; IsValidDADataType(code); ++code)
        if (DADataTypeName(TDADataType(code)) == name)
            return TDADataType(code);
    throw Exception(
        QStringLiteral("Table \"%1\" has a column of the unknown type \"%2\".").arg(table, name));
}

// Marks are combined bit by bit, so "key" and "required" together set both flags. A mark that is
// not known here is ignored.
std::uint8_t FlagsOf(const QJsonArray& marks) {
    std::uint8_t flags = 0;
    for (const QJsonValue& m : marks) {
        const QString mark = m.toString();
        if (mark == QLatin1String("key"))
            flags |= kDAKey;
        else if (mark == QLatin1String("required"))
            flags |= kDARequired;
        else if (mark == QLatin1String("read-only"))
            flags |= kDAReadOnly;
    }
    return flags;
}

// A cell that is null and one that is missing from the row both become a null value. Blobs are
// written as base64 text in the JSON, and the types not named here are read as whole numbers.
TDAValue CellOf(const QJsonValue& v, const TDAField& f) {
    if (v.isNull() || v.isUndefined())
        return {};
    switch (f.DataType) {
    case TDADataType::String:
        return TDAValue::FromText(v.toString());
    case TDADataType::DateTime:
        return TDAValue::FromDouble(JsonField::DateTime(v));
    case TDADataType::Boolean:
        return TDAValue::FromBool(v.toBool());
    case TDADataType::Blob:
        return TDAValue::FromBytes(QByteArray::fromBase64(v.toString().toLatin1()));
    default:
        return TDAValue::FromInt(v.toInteger());
    }
}

TDAValue ParameterValue(DAParameter& p) {
    if (p.GetIsNull())
        return {};
    // The range is checked before the cast to eight bits, which would otherwise turn a type such
    // as 257 into 1 and let it pass as a valid one.
    if (p.GetDataType() < 0 || p.GetDataType() > 255 ||
        !IsValidDADataType(std::uint8_t(p.GetDataType())))
        throw EDAException(QStringLiteral("Parameter \"%1\" has the unknown type %2")
                               .arg(p.GetName())
                               .arg(p.GetDataType()));
    switch (TDADataType(p.GetDataType())) {
    case TDADataType::String:
        return TDAValue::FromText(p.GetTextValue());
    case TDADataType::DateTime:
        return TDAValue::FromDouble(p.GetFloatValue());
    case TDADataType::Blob:
        throw EDAException(QStringLiteral("Parameter \"%1\" is a Blob").arg(p.GetName()));
    default:
        return TDAValue::FromInt(p.GetIntegerValue());
    }
}

// Keeps the order of the names, because master and detail fields are paired by position.
std::vector<int> FieldIndexes(const TDAFieldList& fields, const DAStringArray& names,
                              const QString& table) {
    std::vector<int> out;
    for (int i = 0; i < names.Count(); ++i) {
        const int index = fields.IndexOf(names.Items(i));
        if (index < 0)
            throw EDAException(
                QStringLiteral("Table \"%1\" has no field \"%2\"").arg(table, names.Items(i)));
        out.push_back(index);
    }
    return out;
}

// The values come out in the order of the indexes, not of the table. This makes link keys
// comparable, and it turns a table row into the column order of a delta.
TDARowValues Pick(const TDARowValues& row, const std::vector<int>& indexes) {
    TDARowValues out;
    for (int i : indexes)
        out.push_back(row[i]);
    return out;
}

} // namespace

TDataTableStore::TDataTableStore(const QString& dataDir, const QString& serviceName,
                                 const std::stop_token& stop)
    : service_(serviceName) {
    // The stop is checked before the file is read and again before each table, so a server that
    // goes early waits for one table at most once the file is parsed.
    ThrowIfStopped(stop);
    const QJsonObject root =
        JsonField::ReadFile(QDir(dataDir).filePath(QStringLiteral("tables.json")));
    for (const QJsonValue& tv : root.value(QLatin1String("Tables")).toArray()) {
        ThrowIfStopped(stop);
        const QJsonObject t = tv.toObject();
        if (JsonField::Str(t, "Service").compare(serviceName, Qt::CaseInsensitive) != 0)
            continue;
        TDARowSet set;
        set.Name = JsonField::Str(t, "Name");
        for (const QJsonValue& fv : t.value(QLatin1String("Fields")).toArray()) {
            const QJsonObject f = fv.toObject();
            set.Fields.Add(TDAField{JsonField::Str(f, "Name"),
                                    TypeOf(JsonField::Str(f, "Type"), set.Name),
                                    JsonField::Int(f, "Size"),
                                    FlagsOf(f.value(QLatin1String("Flags")).toArray()),
                                    {}});
        }
        for (const QJsonValue& rv : t.value(QLatin1String("Rows")).toArray()) {
            const QJsonObject r = rv.toObject();
            TDARowValues row;
            // Goes by the fields, not by the keys of the JSON row: the order of the keys does not
            // matter, and keys without a field are dropped.
            for (const TDAField& f : set.Fields)
                row.push_back(CellOf(r.value(f.Name), f));
            set.Rows.push_back(std::move(row));
        }
        // If a service lists the same name twice, the later table replaces the earlier one.
        tables_[Key(set.Name)] = std::move(set);
    }
}

QStringList TDataTableStore::TableNames() const {
    std::lock_guard lock(mutex_);
    QStringList names;
    for (const auto& [key, set] : tables_)
        names << set.Name;
    return names;
}

// Takes no lock itself and returns a reference into the tables, so the caller must hold the mutex
// for as long as it uses the result.
const TDARowSet& TDataTableStore::Find(const QString& name) const {
    auto it = tables_.find(Key(name));
    if (it == tables_.end())
        throw EDAException(QStringLiteral("Unknown table \"%1\" of \"%2\"").arg(name, service_));
    return it->second;
}

std::vector<TDARowSet>
TDataTableStore::Fetch(const std::vector<const DATableRequest*>& requests) const {
    if (int(requests.size()) > kMaxRequests)
        throw EDAException(
            QStringLiteral("A fetch may ask for %1 tables at most").arg(kMaxRequests));
    std::lock_guard lock(mutex_);
    std::vector<TDARowSet> out;
    for (const DATableRequest* constRequest : requests) {
        // The accessors create absent nested arrays, which leaves what the request says alone.
        auto* request = const_cast<DATableRequest*>(constRequest);
        const TDARowSet& table = Find(request->GetTableName());
        // The filters work on pointers to the rows; only the rows that are left at the end are
        // copied.
        std::vector<const TDARowValues*> rows;
        for (const TDARowValues& row : table.Rows)
            rows.push_back(&row);
        // Drops the rows that fail the test. Each call narrows what the one before it left, so all
        // conditions of a request must hold together.
        auto keep = [&rows](auto&& test) {
            rows.erase(std::remove_if(rows.begin(), rows.end(),
                                      [&](const TDARowValues* r) { return !test(*r); }),
                       rows.end());
        };

        DAParameterArray& params = *request->GetParameters();
        for (int i = 0; i < params.Count(); ++i) {
            DAParameter& p = *params.Items(i);
            const int field = table.Fields.IndexOf(p.GetName());
            if (field < 0)
                throw EDAException(QStringLiteral("Table \"%1\" has no parameter \"%2\"")
                                       .arg(table.Name, p.GetName()));
            const TDAValue value = ParameterValue(p);
            // A null parameter sets no condition; it does not ask for rows whose field is null.
            if (value.IsNull())
                continue;
            // The value is brought to the type of the column first, so that the comparison is
            // between values of one type.
            const TDAValue wanted =
                ConvertDAValue(value, table.Fields[field].DataType, p.GetName());
            keep([&](const TDARowValues& r) { return r[field] == wanted; });
        }

        if (!request->GetWhere().trimmed().isEmpty()) {
            const TDAWhereMatcher matcher(*TDAWhereExpression::Parse(request->GetWhere()),
                                          table.Fields);
            keep([&](const TDARowValues& r) { return matcher.Matches(r); });
        }

        const QString masterName = request->GetMasterTable();
        if (!masterName.isEmpty()) {
            const TDARowSet* master = nullptr;
            // Searches the answers built so far, so a master has to come before its details in the
            // request. Its rows are already filtered: if the master kept the keys 1 and 3, only
            // detail rows linked to 1 or 3 remain. When a table was asked for twice, the later
            // answer is the master.
            for (const TDARowSet& earlier : out)
                if (earlier.Name.compare(masterName, Qt::CaseInsensitive) == 0)
                    master = &earlier;
            if (!master)
                throw EDAException(
                    QStringLiteral("The master \"%1\" of \"%2\" is no earlier table of the request")
                        .arg(masterName, table.Name));
            const auto masterFields =
                FieldIndexes(master->Fields, *request->GetMasterFields(), master->Name);
            const auto detailFields =
                FieldIndexes(table.Fields, *request->GetDetailFields(), table.Name);
            // Empty lists are refused too: two empty keys are equal, so a link without fields
            // would let every detail row through.
            if (masterFields.empty() || masterFields.size() != detailFields.size())
                throw EDAException(
                    QStringLiteral(
                        "The link of \"%1\" to \"%2\" needs as many master fields as detail fields")
                        .arg(table.Name, master->Name));
            std::vector<TDARowValues> keys;
            for (const TDARowValues& r : master->Rows)
                keys.push_back(Pick(r, masterFields));
            keep([&](const TDARowValues& r) {
                return std::find(keys.begin(), keys.end(), Pick(r, detailFields)) != keys.end();
            });
        }

        // Name, fields and rows are copied, so the answer stays valid once the lock is released
        // and the tables change.
        TDARowSet answer{table.Name, table.Fields, {}};
        for (const TDARowValues* r : rows)
            answer.Rows.push_back(*r);
        out.push_back(std::move(answer));
    }
    return out;
}

// The changes are applied in order to the copy, so a later one sees the effect of those before it,
// across deltas as well. An exception at any point discards the copy and leaves the tables as they
// were.
std::vector<TDADelta> TDataTableStore::Apply(const std::vector<TDADelta>& deltas) {
    std::lock_guard lock(mutex_);
    std::map<QString, TDARowSet> work = tables_;
    std::vector<TDADelta> answers;
    for (const TDADelta& delta : deltas) {
        auto it = work.find(Key(delta.Name));
        if (it == work.end())
            throw EDAException(
                QStringLiteral("Unknown table \"%1\" of \"%2\"").arg(delta.Name, service_));
        TDARowSet& table = it->second;
        // For a table with the fields ID, Name and Price and a delta with the columns Price and
        // ID, this becomes 2, 0. The key field ID is then found at delta column 1, which is what
        // keyColumns holds.
        std::vector<int> fieldOf; // delta column -> table field
        for (const TDAField& f : delta.Fields) {
            const int index = table.Fields.IndexOf(f.Name);
            if (index < 0)
                throw EDAException(
                    QStringLiteral("Table \"%1\" has no field \"%2\"").arg(table.Name, f.Name));
            fieldOf.push_back(index);
        }
        std::vector<int> keyColumns; // delta columns of the table's key fields
        for (int i = 0; i < table.Fields.Count(); ++i) {
            if (!table.Fields[i].InPrimaryKey())
                continue;
            // A delta without a key field is refused before any of its changes is tried, since its
            // rows could not be told apart.
            const auto at = std::find(fieldOf.begin(), fieldOf.end(), i);
            if (at == fieldOf.end())
                throw EDAException(QStringLiteral("The changes of \"%1\" lack the key field \"%2\"")
                                       .arg(table.Name, table.Fields[i].Name));
            keyColumns.push_back(int(at - fieldOf.begin()));
        }
        // Expects the values in the column order of the delta and returns the index of the first
        // row with the same key, or -1.
        auto find = [&](const TDARowValues& values) {
            for (std::size_t r = 0; r < table.Rows.size(); ++r) {
                bool same = true;
                for (int c : keyColumns)
                    same = same && table.Rows[r][fieldOf[c]] == values[c];
                if (same)
                    return int(r);
            }
            return -1;
        };
        // An insert writes every column it brings; an update silently passes over read-only
        // fields. The check for required fields covers the whole table row, so it also catches a
        // field that the delta does not mention.
        auto store = [&](TDARowValues& row, const TDARowValues& values, bool everyField) {
            for (std::size_t c = 0; c < fieldOf.size() && c < values.size(); ++c) {
                const TDAField& f = table.Fields[fieldOf[c]];
                if (everyField || !f.ReadOnly())
                    row[fieldOf[c]] = ConvertDAValue(values[c], f.DataType, f.Name);
            }
            for (const TDAField& f : table.Fields)
                if (f.Required() && row[table.Fields.IndexOf(f.Name)].IsNull())
                    throw EDAException(
                        QStringLiteral("Field \"%1\" of table \"%2\" must have a value")
                            .arg(f.Name, table.Name));
        };
        TDADelta answer{delta.Name, delta.Fields, {}};
        for (const TDAChange& change : delta.Changes) {
            TDAChange applied{change.Kind, change.OldValues, {}};
            if (change.Kind == TDAChangeKind::Insert) {
                TDARowValues row(table.Fields.Count());
                store(row, change.NewValues, true);
                // A number that is null, zero or negative is replaced by one above the highest in
                // the table. With the rows 4 and 7, an insert with -1 gets 8; in an empty table it
                // gets 1. A positive number from the caller is kept.
                for (int i = 0; i < table.Fields.Count(); ++i) {
                    if (table.Fields[i].DataType != TDADataType::AutoInc ||
                        (!row[i].IsNull() && row[i].Int() > 0))
                        continue;
                    std::int64_t next = 1;
                    for (const TDARowValues& r : table.Rows)
                        next = std::max(next, r[i].Int() + 1);
                    row[i] = TDAValue::FromInt(next);
                }
                // Comes after the numbering, so that the key compared is the final one. Pick puts
                // the row back into delta order, which find expects.
                if (find(Pick(row, fieldOf)) >= 0)
                    throw EDAException(
                        QStringLiteral("Table \"%1\" has a row with this key already")
                            .arg(table.Name));
                table.Rows.push_back(row);
                // The answer is taken from the stored row, not from the request, so the caller
                // learns the number given and the converted values.
                applied.NewValues = Pick(row, fieldOf);
            } else {
                // The old values name the row, so an update that brings a new key still finds it.
                const int r = find(change.OldValues);
                if (r < 0)
                    throw EDAException(
                        QStringLiteral("The row to change is not in table \"%1\"").arg(table.Name));
                // The answer to a delete keeps its new values empty.
                if (change.Kind == TDAChangeKind::Delete) {
                    table.Rows.erase(table.Rows.begin() + r);
                } else {
                    store(table.Rows[r], change.NewValues, false);
                    // Read-only fields come back with the value the table kept, even if the caller
                    // sent another.
                    applied.NewValues = Pick(table.Rows[r], fieldOf);
                }
            }
            answer.Changes.push_back(std::move(applied));
        }
        answers.push_back(std::move(answer));
    }
    // Reached only when no change has thrown; until here the tables were untouched.
    tables_ = std::move(work);
    return answers;
}
