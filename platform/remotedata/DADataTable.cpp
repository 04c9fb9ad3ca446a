/*
 * Keeps a table's rows in memory, with navigation, filtering, master-detail links, editing and a
 * log of changes for the server. rows_ holds the whole content, shown_ the indexes of the rows
 * that pass link and filter, and current_ a position in shown_; rowOf_ and linked_ are lookups
 * into rows_ and must follow each shift of its indexes. An edit lives in buffer_ until Post stores
 * it. RefreshShown rebuilds the view, and a changed current row runs through CurrentChanged to the
 * details' MasterMoved and then to the observers. PendingChanges and MergeAppliedChanges carry the
 * logged changes to and from the adapter.
 */
#include "platform/remotedata/DADataTable.h"

#include "platform/base/SafeFiles.h"
#include "platform/remotedata/DARemoteDataAdapter.h"
#include "platform/remotedata/DARules.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Integer and AutoInc count as one storage type, so a plain integer column can fill an AutoInc
// field and the other way round.
bool SameStorage(TDADataType a, TDADataType b) {
    auto integer = [](TDADataType t) {
        return t == TDADataType::Integer || t == TDADataType::AutoInc;
    };
    return a == b || (integer(a) && integer(b));
}

// The text becomes the right side of a small comparison, so a default of 5 is parsed as "d = 5"
// and its constant is then converted to the field's type. A field without a default gets a null
// value.
TDAValue ParseDefault(const char* text, const TDAFieldInfo& field) {
    if (!text)
        return {};
    // A default is written like a where-clause constant.
    const auto e = TDAWhereExpression::Parse(QStringLiteral("d = ") + QString::fromUtf8(text));
    return ConvertDAValue(e->Constant(), field.Type, QString::fromUtf8(field.Name));
}

} // namespace

TDADataTable::TDADataTable(const QString& logicalName) : name_(logicalName) {}

// The table keeps the address of info, not a copy, and LinkToMaster reads it later, so info must
// outlive the table. The rules come last, when the fields are already in place.
TDADataTable::TDADataTable(const TDATableInfo& info)
    : name_(QString::fromUtf8(info.LogicalName)), info_(&info), masterOptions_(info.MasterOptions) {
    for (int i = 0; i < info.FieldCount; ++i) {
        const TDAFieldInfo& f = info.Fields[i];
        fields_.Add(TDAField{QString::fromUtf8(f.Name), f.Type, f.Size, f.Flags,
                             ParseDefault(f.Default, f)});
    }
    for (int i = 0; i < info.ParamCount; ++i)
        params_.Add(TDAParam{QString::fromUtf8(info.Params[i].Name), info.Params[i].Type, {}});
    if (info.BusinessRulesID)
        SetBusinessRulesID(QString::fromUtf8(info.BusinessRulesID));
}

TDADataTable::~TDADataTable() {
    // The rules object may still look at the table while it goes.
    rules_.reset();
    Detach();
}

// Both ends of a link hold plain pointers. The table leaves its master's list and clears the
// pointer its details hold to it, so that none of them reaches it after it is gone.
void TDADataTable::Detach() {
    if (link_.Master) {
        auto& siblings = link_.Master->details_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        link_.Master = nullptr;
    }
    for (TDADataTable* d : details_)
        d->link_.Master = nullptr;
    details_.clear();
}

TDAFieldList& TDADataTable::Fields() {
    return fields_;
}

// The matcher is built only for its checks and dropped at once. As that happens before the
// assignment, a rejected expression leaves the old one in force; null removes it.
void TDADataTable::SetDynamicWhere(std::unique_ptr<TDAWhereExpression> where) {
    if (where)
        TDAWhereMatcher(*where, fields_); // raises for an unknown field or a misfit constant
    where_ = std::move(where);
}

void TDADataTable::SetMasterLink(TDADataTable& master, const QStringList& masterFields,
                                 const QStringList& detailFields, TDADetailMapping mapping,
                                 std::uint8_t options) {
    if (&master == this)
        throw EDAException(QStringLiteral("Table \"%1\" cannot be its own master").arg(name_));
    if (masterFields.isEmpty() || masterFields.size() != detailFields.size())
        throw EDAException(
            QStringLiteral("The link of \"%1\" needs as many master fields as detail fields")
                .arg(name_));
    // The field indexes are gathered in local lists first, so an exception on the way leaves the
    // present link as it is.
    std::vector<int> masterIdx, detailIdx;
    for (int k = 0; k < masterFields.size(); ++k) {
        masterIdx.push_back(master.fields_.IndexOfField(masterFields[k]));
        // With this mapping the detail names are parameters. A field of the same name is optional:
        // without one the index is -1, and the loops over linkDetailIdx_ skip that pair when they
        // compare or copy values.
        if (mapping == TDADetailMapping::Parameters) {
            params_.ParamByName(detailFields[k]);
            detailIdx.push_back(fields_.IndexOf(detailFields[k]));
        } else {
            detailIdx.push_back(fields_.IndexOfField(detailFields[k]));
        }
    }
    Detach();
    link_ = TDAMasterLink{&master, masterFields, detailFields, mapping, options};
    linkMasterIdx_ = std::move(masterIdx);
    linkDetailIdx_ = std::move(detailIdx);
    // The lookup was keyed by the fields of the former link, so it has to be built anew.
    linkedValid_ = false;
    master.details_.push_back(this);
    if (Active())
        RefreshShown(Keep::First);
}

// Links the table as its static description says. The master is checked by name, ignoring letter
// case, before the field lists are built.
void TDADataTable::LinkToMaster(TDADataTable& master) {
    if (!info_ || !info_->MasterTable)
        throw EDAException(QStringLiteral("Table \"%1\" declares no master").arg(name_));
    if (master.name_.compare(QString::fromUtf8(info_->MasterTable), Qt::CaseInsensitive) != 0)
        throw EDAException(QStringLiteral("The master of \"%1\" is \"%2\", not \"%3\"")
                               .arg(name_, QString::fromUtf8(info_->MasterTable), master.name_));
    QStringList masterFields, detailFields;
    for (int k = 0; k < info_->LinkFieldCount; ++k) {
        masterFields << QString::fromUtf8(info_->MasterFields[k]);
        detailFields << QString::fromUtf8(info_->DetailFields[k]);
    }
    SetMasterLink(master, masterFields, detailFields, info_->Mapping, info_->LinkOptions);
}

void TDADataTable::CheckOpen(const char* operation) const {
    if (!Active())
        throw EDAException(QStringLiteral("Cannot %1 table \"%2\": it is not open")
                               .arg(QLatin1String(operation), name_));
}

// ---- opening, closing, loading and saving ---------------------------------------------------

void TDADataTable::Open() {
    if (Active())
        return;
    // Fill may load this table through LoadRows, which leaves it active and has already reported
    // Opened. The block below then has nothing to do; it opens the table empty when no rows were
    // brought.
    if (adapter_ && remoteFetch_)
        adapter_->Fill({this});
    if (!Active()) {
        rows_.clear();
        rowOf_.clear();
        linkedValid_ = false;
        deleted_.clear();
        state_ = TDATableState::Browse;
        RefreshShown(Keep::First);
        // An empty table has no current row before or after, so RefreshShown sees no move. The
        // details must still hear that their master is active now, since that alone changes which
        // of their rows are shown.
        CurrentChanged();
        Notify(TDATableEvent::Opened);
    }
    // The loop runs over a copy of the list, as opening a detail calls observers and the adapter,
    // and these may link or unlink tables.
    for (TDADataTable* d : std::vector<TDADataTable*>(details_))
        if ((d->link_.Options & kDACascadeOpen) && !d->Active())
            d->Open();
}

// Closing drops an unposted edit, the pending changes and the deletion log along with the rows.
// Details with the cascade option close first, while this table is still open.
void TDADataTable::Close() {
    if (!Active())
        return;
    for (TDADataTable* d : std::vector<TDADataTable*>(details_))
        if (d->link_.Options & kDACascadeClose)
            d->Close();
    buffer_.clear();
    rows_.clear();
    rowOf_.clear();
    linked_.clear();
    linkedValid_ = false;
    deleted_.clear();
    shown_.clear();
    // The version rises whenever shown rows may have gone or changed place, which is how
    // TDADataSource learns that the bookmarks it holds need a new look.
    ++shownVersion_;
    current_ = 0;
    eof_ = true;
    fetchedFor_.reset();
    state_ = TDATableState::Inactive;
    Notify(TDATableEvent::Closed);
    // Details left open no longer have an active master, so the link stops limiting them and they
    // show all rows that pass their own filter.
    for (TDADataTable* d : std::vector<TDADataTable*>(details_))
        d->MasterMoved();
}

// Replaces the whole content. Columns are matched to fields by name: a column without a field is
// ignored, and a field without a column stays null in each row instead of taking its default.
void TDADataTable::LoadRows(const TDARowSet& rows) {
    std::vector<int> columnOf(fields_.Count(), -1);
    for (int i = 0; i < fields_.Count(); ++i) {
        const int j = rows.Fields.IndexOf(fields_[i].Name);
        if (j < 0)
            continue;
        if (!SameStorage(rows.Fields[j].DataType, fields_[i].DataType))
            throw EDAException(
                QStringLiteral(
                    "Column \"%1\" of table \"%2\" has the type %3, its field the type %4")
                    .arg(fields_[i].Name, name_, DADataTypeName(rows.Fields[j].DataType),
                         DADataTypeName(fields_[i].DataType)));
        columnOf[i] = j;
    }
    std::vector<Row> loaded;
    loaded.reserve(rows.Rows.size());
    for (const TDARowValues& source : rows.Rows) {
        if (int(source.size()) != rows.Fields.Count())
            throw EDAException(QStringLiteral("A row of table \"%1\" has %2 values for %3 columns")
                                   .arg(name_)
                                   .arg(source.size())
                                   .arg(rows.Fields.Count()));
        Row row;
        row.Values.resize(fields_.Count());
        for (int i = 0; i < fields_.Count(); ++i)
            if (columnOf[i] >= 0)
                row.Values[i] =
                    ConvertDAValue(source[columnOf[i]], fields_[i].DataType, fields_[i].Name);
        loaded.push_back(std::move(row));
    }
    // Nothing of the old content changes until every row has converted.
    const TDABookmark before = GetBookmark();
    buffer_.clear();
    deleted_.clear();
    rows_ = std::move(loaded);
    // These indexes point into the former rows_, so they must not be carried over to the new rows.
    shown_.clear();
    rowOf_.clear();
    rowOf_.reserve(rows_.size());
    for (int i = 0; i < int(rows_.size()); ++i) {
        // Loaded rows get new Ids even if they hold the same data as before, so a caller who wants
        // to return to a record has to find it by value, for example with Locate.
        rows_[i].Id = NextId();
        rowOf_.emplace(rows_[i].Id, i);
        Calculate(rows_[i].Values);
    }
    linkedValid_ = false;
    state_ = TDATableState::Browse;
    RefreshShown(Keep::First, 0, before);
    CurrentChanged();
    Notify(TDATableEvent::Opened);
}

// Takes the rows that are hidden by link or filter as well. The set carries values only: change
// states, original values, logged deletions and an unposted edit are not in it.
TDARowSet TDADataTable::SaveRows() const {
    TDARowSet set{name_, fields_, {}};
    set.Rows.reserve(rows_.size());
    for (const Row& row : rows_)
        set.Rows.push_back(row.Values);
    return set;
}

QByteArray TDADataTable::SaveToStream() const {
    return TDABinDataStreamer::WriteRowSet(SaveRows());
}

// The stream must hold exactly one table, under this table's name with letter case ignored. Both
// checks come before LoadRows, so a wrong stream leaves the content untouched.
void TDADataTable::LoadFromStream(const QByteArray& data) {
    const std::vector<TDARowSet> sets = TDABinDataStreamer::ReadRowSets(data);
    if (sets.size() != 1)
        throw EDAException(QStringLiteral("The stream holds %1 tables, table \"%2\" needs one")
                               .arg(sets.size())
                               .arg(name_));
    if (sets[0].Name.compare(name_, Qt::CaseInsensitive) != 0)
        throw EDAException(
            QStringLiteral("The stream holds table \"%1\", not \"%2\"").arg(sets[0].Name, name_));
    LoadRows(sets[0]);
}

void TDADataTable::SaveToFile(const QString& fileName) const {
    QString error;
    if (!SaveWholeFile(fileName, SaveToStream(), TSavedFileMode::Shared, &error))
        throw EDAException(QStringLiteral("Cannot write the file \"%1\": %2").arg(fileName, error));
}

void TDADataTable::LoadFromFile(const QString& fileName) {
    const TFileRead read = ReadFileWithLimit(fileName, kStructureCacheFileLimit);
    // Each outcome but a full read ends in an exception; the unreadable case leaves the switch to
    // reach the throw at the end, which reports the system's reason.
    switch (read.Status) {
    case TFileReadStatus::Read:
        LoadFromStream(read.Bytes);
        return;
    case TFileReadStatus::TooLarge:
        throw EDAException(QStringLiteral("The file \"%1\" is too large").arg(fileName));
    case TFileReadStatus::Missing:
        throw EDAException(
            QStringLiteral("Cannot read the file \"%1\": No such file or directory").arg(fileName));
    case TFileReadStatus::Unreadable:
        break;
    }
    throw EDAException(QStringLiteral("Cannot read the file \"%1\": %2").arg(fileName, read.Error));
}

// ---- shown rows and navigation -----------------------------------------------------------------

const TDADataTable::Row* TDADataTable::CurrentRow() const {
    // Two steps lead to the row: with shown_ holding 2 and 5 and current_ at 1, the current row is
    // rows_[5]. When nothing is shown, current_ is 0 and fails this check, so the result is null.
    if (current_ < 0 || current_ >= int(shown_.size()))
        return nullptr;
    return &rows_[shown_[current_]];
}

TDADataTable::Row* TDADataTable::CurrentRow() {
    return const_cast<Row*>(static_cast<const TDADataTable*>(this)->CurrentRow());
}

int TDADataTable::RowIndex(TDABookmark id) const {
    // Bookmark 0 is what GetBookmark returns when there is no current row, so it never names one.
    if (id == 0)
        return -1;
    const auto found = rowOf_.find(id);
    return found == rowOf_.end() ? -1 : found->second;
}

// False for a link whose parameters have no field of the same name. The rows then cannot be told
// apart by master, and RefreshShown goes through them all.
bool TDADataTable::HasLinkFields() const {
    return std::any_of(linkDetailIdx_.begin(), linkDetailIdx_.end(),
                       [](int field) { return field >= 0; });
}

// The key holds the linked fields in link order, without the pairs that have no detail field.
// RefreshShown builds the master's key by the same rule; the two must stay alike or no row is
// found.
TDARowValues TDADataTable::LinkKeyOf(const TDARowValues& values) const {
    TDARowValues key;
    for (int field : linkDetailIdx_)
        if (field >= 0)
            key.push_back(values[field]);
    return key;
}

// Builds the lookup on first use after linkedValid_ was cleared. Rows are entered in ascending
// order, so a detail shows its rows in the order of rows_. The returned pointer holds only until
// linked_ changes.
const std::vector<int>* TDADataTable::RowsLinkedTo(const TDARowValues& key) {
    if (!linkedValid_) {
        linked_.clear();
        for (int i = 0; i < int(rows_.size()); ++i)
            linked_[LinkKeyOf(rows_[i].Values)].push_back(i);
        linkedValid_ = true;
    }
    const auto found = linked_.find(key);
    return found == linked_.end() ? nullptr : &found->second;
}

// A closed master sets no limit, while an open one without a current row hides everything.
bool TDADataTable::Shown(const Row& row) const {
    if (link_.Master && link_.Master->Active()) {
        const Row* master = link_.Master->CurrentRow();
        if (!master)
            return false;
        for (std::size_t k = 0; k < linkDetailIdx_.size(); ++k)
            if (linkDetailIdx_[k] >= 0 &&
                row.Values[linkDetailIdx_[k]] != master->Values[linkMasterIdx_[k]])
                return false;
    }
    // The filter counts only when it is both set and switched on; with either missing the row
    // passes.
    return !(filtered_ && filter_) || filter_->Matches(row.Values);
}

// Rebuilds shown_ and chooses the current row. before is the bookmark that was current; a caller
// that has already changed rows_ or shown_ must pass one taken earlier, as it can no longer be
// read from here. kCurrentRow asks for it to be read now.
void TDADataTable::RefreshShown(Keep keep, TDABookmark prefer, TDABookmark before) {
    const TDABookmark beforeId = before == kCurrentRow ? GetBookmark() : before;
    const int beforePosition = current_;
    // ShownAt is the way back from a row to its place in shown_, so the old places are wiped
    // before new ones are given. An index past the end belongs to a row that is gone.
    for (int i : shown_)
        if (i < int(rows_.size()))
            rows_[i].ShownAt = -1;
    shown_.clear();
    ++shownVersion_;
    auto show = [this](int i) {
        rows_[i].ShownAt = int(shown_.size());
        shown_.push_back(i);
    };
    if (link_.Master && link_.Master->Active() && HasLinkFields()) {
        // A detail shows the rows of its master's current row: those are looked up, not searched.
        if (const Row* master = link_.Master->CurrentRow()) {
            TDARowValues key;
            for (std::size_t k = 0; k < linkDetailIdx_.size(); ++k)
                if (linkDetailIdx_[k] >= 0)
                    key.push_back(master->Values[linkMasterIdx_[k]]);
            if (const std::vector<int>* linked = RowsLinkedTo(key))
                for (int i : *linked)
                    if (!(filtered_ && filter_) || filter_->Matches(rows_[i].Values))
                        show(i);
        }
    } else {
        for (int i = 0; i < int(rows_.size()); ++i)
            if (Shown(rows_[i]))
                show(i);
    }
    current_ = 0;
    // prefer wins over the row that was current. If the wanted row is no longer shown, the first
    // row becomes current; the old position is not tried.
    const TDABookmark wanted = prefer ? prefer : (keep == Keep::Row ? beforeId : 0);
    if (wanted) {
        const int index = RowIndex(wanted);
        if (index >= 0 && rows_[index].ShownAt >= 0)
            current_ = rows_[index].ShownAt;
    } else if (keep == Keep::Position && !shown_.empty()) {
        // After a deletion the next row has moved up to the old position. Deleting the last of 5
        // rows leaves position 4 with 4 rows, so min(4, 3) picks the new last row.
        current_ = std::min(beforePosition, int(shown_.size()) - 1);
    }
    eof_ = shown_.empty();
    const Row* after = CurrentRow();
    // Bookmarks are compared, not positions: a current row that only changed its place is not
    // reported as a move.
    if ((after ? after->Id : 0) != beforeId)
        CurrentChanged();
}

// The details go first, so an observer of this table that looks at them already finds the rows of
// the new master row.
void TDADataTable::CurrentChanged() {
    for (TDADataTable* d : std::vector<TDADataTable*>(details_))
        d->MasterMoved();
    Notify(TDATableEvent::Scrolled);
}

// fetchedFor_ holds the master values the present rows were fetched for. If the master now has
// others, the rows are fetched again; otherwise those at hand are only selected anew, starting at
// the first.
void TDADataTable::MasterMoved() {
    if (!Active())
        return;
    if (fetchedFor_ && adapter_ && remoteFetch_ && link_.Master && link_.Master->Active() &&
        link_.Master->CurrentValues(link_.MasterFields) != *fetchedFor_) {
        adapter_->Fill({this});
        return;
    }
    RefreshShown(Keep::First);
}

// Like the other moves, this posts an open edit first. If Post throws, for example for a missing
// required value, the position and the edit stay as they are.
void TDADataTable::First() {
    CheckOpen("move in");
    if (state_ != TDATableState::Browse)
        Post();
    eof_ = shown_.empty();
    if (!shown_.empty() && current_ != 0) {
        current_ = 0;
        CurrentChanged();
    }
}

// The end is reached by trying to go past the last row: with 3 rows, the call made at position 2
// sets eof_ and leaves the last row current, so a loop until eof_ sees each row once.
void TDADataTable::Next() {
    CheckOpen("move in");
    if (state_ != TDATableState::Browse)
        Post();
    if (current_ + 1 < int(shown_.size())) {
        ++current_;
        CurrentChanged();
    } else {
        eof_ = true;
    }
}

// Positions count from 0 within the shown rows. Choosing the row that is already current clears
// eof_ but reports no move.
void TDADataTable::SetRecNo(int position) {
    CheckOpen("move in");
    if (position < 0 || position >= int(shown_.size()))
        throw EDAException(QStringLiteral("Table \"%1\" has no row %2").arg(name_).arg(position));
    if (state_ != TDATableState::Browse)
        Post();
    eof_ = false;
    if (position != current_) {
        current_ = position;
        CurrentChanged();
    }
}

// Looks through the shown rows only and stops at the first match. The value is first converted to
// the field's type so that like is compared with like; without a match the current row stays.
bool TDADataTable::Locate(const QString& fieldName, const TDAValue& value) {
    CheckOpen("search");
    const int field = fields_.IndexOfField(fieldName);
    const TDAValue wanted = ConvertDAValue(value, fields_[field].DataType, fields_[field].Name);
    for (int p = 0; p < int(shown_.size()); ++p)
        if (rows_[shown_[p]].Values[field] == wanted) {
            SetRecNo(p);
            return true;
        }
    return false;
}

TDABookmark TDADataTable::GetBookmark() const {
    const Row* row = CurrentRow();
    return row ? row->Id : 0;
}

// True for a row hidden by link or filter as well, so a valid bookmark may still be refused by
// GotoBookmark, which needs the row to be shown.
bool TDADataTable::BookmarkValid(TDABookmark bookmark) const {
    return RowIndex(bookmark) >= 0;
}

void TDADataTable::GotoBookmark(TDABookmark bookmark) {
    CheckOpen("move in");
    const int index = RowIndex(bookmark);
    if (index < 0 || rows_[index].ShownAt < 0)
        throw EDAException(QStringLiteral("Record not found"));
    SetRecNo(rows_[index].ShownAt);
}

void TDADataTable::SetFilter(const QString& text) {
    std::unique_ptr<TDAWhereMatcher> matcher;
    // The matcher is complete before the members change, so a text that does not parse leaves the
    // former filter working. A blank text removes the filter.
    if (!text.trimmed().isEmpty())
        matcher = std::make_unique<TDAWhereMatcher>(*TDAWhereExpression::Parse(text), fields_);
    filterText_ = text;
    filter_ = std::move(matcher);
    // The current row stays current if it passes the new filter; otherwise the first shown row
    // takes over.
    if (Active() && filtered_)
        RefreshShown(Keep::Row);
}

void TDADataTable::SetFiltered(bool on) {
    if (on == filtered_)
        return;
    filtered_ = on;
    if (Active())
        RefreshShown(Keep::Row);
}

// ---- values and editing --------------------------------------------------------------------

TDAValue TDADataTable::Value(int field) const {
    if (field < 0 || field >= fields_.Count())
        throw EDAException(QStringLiteral("Table \"%1\" has no field %2").arg(name_).arg(field));
    // During an edit or insert the values come from buffer_, so a caller sees what it has set;
    // RowValues and ShownValues still give the stored row.
    if (state_ == TDATableState::Edit || state_ == TDATableState::Insert)
        return buffer_[field];
    const Row* row = CurrentRow();
    return row ? row->Values[field] : TDAValue();
}

// Changes buffer_ only; the stored row is untouched until Post. The read-only check binds callers
// here, while Append and the rules write into the buffer directly.
void TDADataTable::SetValue(int field, const TDAValue& value) {
    if (state_ != TDATableState::Edit && state_ != TDATableState::Insert)
        throw EDAException(QStringLiteral("Table \"%1\" is not in edit mode").arg(name_));
    if (field < 0 || field >= fields_.Count())
        throw EDAException(QStringLiteral("Table \"%1\" has no field %2").arg(name_).arg(field));
    const TDAField& f = fields_[field];
    if (f.ReadOnly())
        throw EDAException(QStringLiteral("Field \"%1\" is read-only").arg(f.Name));
    buffer_[field] = ConvertDAValue(value, f.DataType, f.Name);
}

void TDADataTable::Edit() {
    CheckOpen("edit");
    // A second call during an edit or insert keeps the values entered so far.
    if (state_ != TDATableState::Browse)
        return;
    const Row* row = CurrentRow();
    if (!row)
        throw EDAException(QStringLiteral("Table \"%1\" has no current row").arg(name_));
    buffer_ = row->Values;
    state_ = TDATableState::Edit;
}

void TDADataTable::Append() {
    CheckOpen("insert into");
    if (state_ != TDATableState::Browse)
        Post();
    buffer_ = fields_.NewRow();
    // New rows need distinct keys before the server has seen them, so each AutoInc field takes the
    // next number of a falling counter. MergeAppliedChanges overwrites it with the value in the
    // server's answer.
    for (int i = 0; i < fields_.Count(); ++i)
        if (fields_[i].DataType == TDADataType::AutoInc)
            buffer_[i] = TDAValue::FromInt(nextTemporaryKey_--);
    // The link fields are copied from the master's current row, so that the new row belongs to it
    // and is shown under it. current_ does not move until Post, so Cancel returns to the same row.
    if (link_.Master && link_.Master->Active())
        if (const Row* master = link_.Master->CurrentRow())
            for (std::size_t k = 0; k < linkDetailIdx_.size(); ++k)
                if (linkDetailIdx_[k] >= 0)
                    buffer_[linkDetailIdx_[k]] = master->Values[linkMasterIdx_[k]];
    state_ = TDATableState::Insert;
}

void TDADataTable::Post() {
    if (state_ != TDATableState::Edit && state_ != TDATableState::Insert)
        return;
    // Checked before anything changes: on a missing value the table stays in edit mode with its
    // buffer, and the value can still be supplied.
    for (int i = 0; i < fields_.Count(); ++i)
        if (fields_[i].Required() && buffer_[i].IsNull())
            throw EDAException(
                QStringLiteral("Field \"%1\" must have a value").arg(fields_[i].Name));
    Calculate(buffer_);
    const TDABookmark before = GetBookmark();
    int index = 0;
    if (state_ == TDATableState::Insert) {
        rows_.push_back(Row{NextId(), std::move(buffer_), Row::Status::Inserted, {}});
        index = int(rows_.size()) - 1;
        rowOf_.emplace(rows_[index].Id, index);
        // The new row has the highest index, so adding it at the end keeps the list for its key in
        // ascending order and saves a rebuild.
        if (linkedValid_)
            linked_[LinkKeyOf(rows_[index].Values)].push_back(index);
    } else {
        if (!CurrentRow())
            throw EDAException(QStringLiteral("Table \"%1\" has no current row").arg(name_));
        index = shown_[current_];
        Row& row = rows_[index];
        // Calculated fields are left out of the comparison, so a row whose calculated values alone
        // differ is not sent to the server.
        bool changed = false;
        for (int i = 0; i < fields_.Count(); ++i)
            if (!fields_[i].Calculated() && buffer_[i] != row.Values[i])
                changed = true;
        // A row with a new link value belongs under another key, so the lookup is given up.
        for (int field : linkDetailIdx_)
            if (field >= 0 && buffer_[field] != row.Values[field])
                linkedValid_ = false;
        // The original is kept at the first change only. A field that goes from 5 to 7 and then to
        // 9 in two posts keeps 5 as its original, the value the server knows. An inserted row
        // stays inserted however often it is edited.
        if (changed && row.State == Row::Status::Unchanged) {
            row.Original = row.Values;
            row.State = Row::Status::Modified;
        }
        row.Values = std::move(buffer_);
    }
    buffer_.clear();
    state_ = TDATableState::Browse;
    // Only the posted row can have come into view or gone from it: the other rows stay as they
    // are shown, and a new row, the last of the rows, is shown after them.
    Row& row = rows_[index];
    if (!Shown(row)) {
        if (row.ShownAt >= 0) {
            // The edited row has dropped out of view. As the preferred row is no longer shown, the
            // first row becomes current.
            RefreshShown(Keep::Row, row.Id);
        } else {
            // The new row does not pass link or filter, so shown_ stays as it is and the first
            // shown row becomes current.
            current_ = 0;
            eof_ = shown_.empty();
            if (GetBookmark() != before)
                CurrentChanged();
        }
    } else if (row.ShownAt >= 0) {
        eof_ = false;
    } else {
        // The row goes after the others without raising shownVersion_. An unchanged version with a
        // higher count tells TDADataSource that rows were only appended.
        row.ShownAt = int(shown_.size());
        shown_.push_back(index);
        current_ = row.ShownAt;
        eof_ = false;
        CurrentChanged();
    }
    // The details follow the posted values of the link fields.
    for (TDADataTable* d : std::vector<TDADataTable*>(details_))
        d->MasterMoved();
    Notify(TDATableEvent::DataChanged);
}

// Stored rows are not touched during an edit, so dropping the buffer is enough to undo it.
void TDADataTable::Cancel() {
    if (state_ == TDATableState::Edit || state_ == TDATableState::Insert) {
        buffer_.clear();
        state_ = TDATableState::Browse;
    }
}

// Must run while the row is still in rows_. Cascading details delete their rows first, each
// through its own log and its own details in turn.
void TDADataTable::LogDeletion(Row& row) {
    for (TDADataTable* d : std::vector<TDADataTable*>(details_))
        if (d->link_.Options & kDACascadeDelete) {
            // This key has one value for each link pair, also for pairs without a detail field,
            // because DeleteRowsOf reads it by pair number. It is therefore not the shortened key
            // of LinkKeyOf.
            TDARowValues key;
            for (int m : d->linkMasterIdx_)
                key.push_back(row.Values[m]);
            d->DeleteRowsOf(key);
        }
    // An inserted row was never sent, so its deletion needs no entry. A modified one is logged
    // with its original values, as those are what the server holds.
    if (row.State != Row::Status::Inserted) {
        Row gone = row;
        if (gone.State == Row::Status::Modified)
            gone.Values = gone.Original;
        gone.ShownAt = -1;
        deleted_.push_back(std::move(gone));
    }
}

// Removing a row shifts the indexes after it: without row 2, the former row 3 is row 2. All
// lookups by index are therefore renewed or dropped, and the caller must run RefreshShown next to
// fill shown_ again.
void TDADataTable::RowsRemoved() {
    rowOf_.clear();
    for (int i = 0; i < int(rows_.size()); ++i) {
        rowOf_.emplace(rows_[i].Id, i);
        rows_[i].ShownAt = -1;
    }
    shown_.clear();
    linkedValid_ = false;
}

void TDADataTable::DeleteRowsOf(const TDARowValues& masterValues) {
    if (!Active())
        return;
    // An open edit is dropped, since its row may be among those deleted.
    Cancel();
    const TDABookmark before = GetBookmark();
    // The rows go from the last to the first, as their deletions are logged; they leave rows_
    // together once all are logged.
    std::vector<bool> gone(rows_.size(), false);
    for (int i = int(rows_.size()) - 1; i >= 0; --i) {
        bool match = true;
        for (std::size_t k = 0; k < linkDetailIdx_.size(); ++k)
            if (linkDetailIdx_[k] >= 0 && rows_[i].Values[linkDetailIdx_[k]] != masterValues[k])
                match = false;
        if (match) {
            LogDeletion(rows_[i]);
            gone[i] = true;
        }
    }
    // The kept rows move forward in their order: if the second of three rows goes, the third moves
    // to index 1 and two remain. The check avoids moving a row onto itself.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (!gone[i]) {
            if (kept != i)
                rows_[kept] = std::move(rows_[i]);
            ++kept;
        }
    rows_.resize(kept);
    RowsRemoved();
    RefreshShown(Keep::Position, 0, before);
    Notify(TDATableEvent::DataChanged);
}

void TDADataTable::Delete() {
    CheckOpen("delete from");
    // A row being inserted is not in rows_ yet, so deleting it only drops the buffer, and the row
    // that was current stays.
    if (state_ == TDATableState::Insert) {
        Cancel();
        return;
    }
    Cancel();
    if (shown_.empty())
        throw EDAException(QStringLiteral("Table \"%1\" has no current row").arg(name_));
    // Taken now, because RowsRemoved empties shown_ and RefreshShown could no longer tell which
    // row was current.
    const TDABookmark before = GetBookmark();
    const int index = shown_[current_];
    LogDeletion(rows_[index]);
    rows_.erase(rows_.begin() + index);
    RowsRemoved();
    RefreshShown(Keep::Position, 0, before);
    Notify(TDATableEvent::DataChanged);
}

void TDADataTable::Calculate(TDARowValues& values) {
    if (rules_)
        rules_->CalculateFields(fields_, values);
}

// ---- changes ----------------------------------------------------------------------------------

bool TDADataTable::HasChanges() const {
    // An edit that is not yet posted does not count as a change.
    if (!deleted_.empty())
        return true;
    return std::any_of(rows_.begin(), rows_.end(),
                       [](const Row& r) { return r.State != Row::Status::Unchanged; });
}

// Lists deletions, then updates, then inserts. rows receives the bookmark of each change at the
// same position; MergeAppliedChanges needs that list to match the answers to rows. Calculated
// fields are left out of both the field list and the values.
TDADelta TDADataTable::PendingChanges(std::vector<TDABookmark>* rows) const {
    TDADelta delta{name_, {}, {}};
    std::vector<int> sent;
    for (int i = 0; i < fields_.Count(); ++i)
        if (!fields_[i].Calculated()) {
            delta.Fields.Add(fields_[i]);
            sent.push_back(i);
        }
    auto project = [&](const TDARowValues& values) {
        TDARowValues out;
        for (int i : sent)
            out.push_back(values[i]);
        return out;
    };
    auto add = [&](TDAChangeKind kind, const Row& row, const TDARowValues* oldValues,
                   const TDARowValues* newValues) {
        delta.Changes.push_back(TDAChange{kind, oldValues ? project(*oldValues) : TDARowValues(),
                                          newValues ? project(*newValues) : TDARowValues()});
        if (rows)
            rows->push_back(row.Id);
    };
    for (const Row& row : deleted_)
        add(TDAChangeKind::Delete, row, &row.Values, nullptr);
    for (const Row& row : rows_)
        if (row.State == Row::Status::Modified)
            add(TDAChangeKind::Update, row, &row.Original, &row.Values);
    for (const Row& row : rows_)
        if (row.State == Row::Status::Inserted)
            add(TDAChangeKind::Insert, row, nullptr, &row.Values);
    return delta;
}

// Answer k belongs to bookmark k of the changes sent, so the counts must agree before anything is
// merged.
void TDADataTable::MergeAppliedChanges(const TDADelta& applied,
                                       const std::vector<TDABookmark>& rows) {
    if (applied.Changes.size() != rows.size())
        throw EDAException(
            QStringLiteral("The server answered %1 changes of table \"%2\" for %3 sent")
                .arg(applied.Changes.size())
                .arg(name_)
                .arg(rows.size()));
    // Columns are matched by name; one that the table does not have gets -1 and is skipped.
    std::vector<int> fieldOf(applied.Fields.Count(), -1);
    for (int j = 0; j < applied.Fields.Count(); ++j)
        fieldOf[j] = fields_.IndexOf(applied.Fields[j].Name);
    std::unordered_set<TDABookmark> deletionsApplied;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const TDAChange& change = applied.Changes[k];
        if (change.Kind == TDAChangeKind::Delete) {
            deletionsApplied.insert(rows[k]);
            continue;
        }
        const int index = RowIndex(rows[k]);
        // The row may have been removed since the changes were sent.
        if (index < 0)
            continue;
        Row& row = rows_[index];
        for (int j = 0; j < applied.Fields.Count() && j < int(change.NewValues.size()); ++j)
            if (fieldOf[j] >= 0)
                row.Values[fieldOf[j]] = ConvertDAValue(
                    change.NewValues[j], fields_[fieldOf[j]].DataType, fields_[fieldOf[j]].Name);
        Calculate(row.Values);
        // With the server's values in place the row is the new baseline: a later edit stores a
        // fresh original and counts as a new update.
        row.State = Row::Status::Unchanged;
        row.Original.clear();
    }
    // Only the deletions answered here leave the log; the others stay pending.
    if (!deletionsApplied.empty())
        deleted_.erase(std::remove_if(deleted_.begin(), deleted_.end(),
                                      [&](const Row& r) { return deletionsApplied.count(r.Id); }),
                       deleted_.end());
    // The server may have changed the link fields too.
    linkedValid_ = false;
    RefreshShown(Keep::Row);
    // The server may have given the link fields their values (a new row's key).
    for (TDADataTable* d : std::vector<TDADataTable*>(details_))
        d->MasterMoved();
    Notify(TDATableEvent::DataChanged);
}

void TDADataTable::ApplyUpdates() {
    CheckOpen("apply the updates of");
    if (state_ != TDATableState::Browse)
        Post();
    if (!adapter_)
        throw EDAException(QStringLiteral("Table \"%1\" has no data adapter").arg(name_));
    std::vector<TDADataTable*> tables;
    // Collects each table before its details, going down as long as the link cascades updates and
    // the detail is open. The lambda is held in a std::function so that it can call itself.
    std::function<void(TDADataTable*)> collect = [&](TDADataTable* t) {
        tables.push_back(t);
        for (TDADataTable* d : t->details_)
            if ((d->link_.Options & kDACascadeApplyUpdates) && d->Active())
                collect(d);
    };
    collect(this);
    adapter_->ApplyUpdates(tables);
}

// ---- observers and adapter helpers --------------------------------------------------------------

void TDADataTable::EnableControls() {
    // Calls nest, and only the one that brings the count to 0 notifies. Notify dropped the events
    // raised in the meantime, so this one DataChanged stands in for them. A call without a
    // matching disable does nothing.
    if (controlsDisabled_ > 0 && --controlsDisabled_ == 0)
        Notify(TDATableEvent::DataChanged);
}

int TDADataTable::Subscribe(std::function<void(TDATableEvent)> observer) {
    observers_.emplace_back(++nextObserverId_, std::move(observer));
    return nextObserverId_;
}

void TDADataTable::Unsubscribe(int id) {
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [id](const auto& o) { return o.first == id; }),
                     observers_.end());
}

void TDADataTable::Notify(TDATableEvent event) {
    if (controlsDisabled_ > 0)
        return;
    // The copy lets an observer subscribe or unsubscribe during its call without disturbing the
    // loop.
    const auto observers = observers_;
    for (const auto& o : observers)
        o.second(event);
}

// Without a current row each field gives a null value, so the result has the same length either
// way and MasterMoved can compare it with fetchedFor_. Values of an open edit are not used.
TDARowValues TDADataTable::CurrentValues(const QStringList& fields) const {
    TDARowValues out;
    const Row* row = CurrentRow();
    for (const QString& name : fields)
        out.push_back(row ? row->Values[fields_.IndexOfField(name)] : TDAValue());
    return out;
}

// Covers hidden rows too and keeps the order of first appearance: keys 1, 2, 1 give 1, 2. The set
// only tells whether a key is new, as it has no order of its own.
std::vector<TDARowValues> TDADataTable::DistinctValues(const QStringList& fields) const {
    std::vector<int> idx;
    for (const QString& name : fields)
        idx.push_back(fields_.IndexOfField(name));
    std::vector<TDARowValues> out;
    std::unordered_set<TDARowValues, TDARowValuesHash> seen;
    seen.reserve(rows_.size());
    for (const Row& row : rows_) {
        TDARowValues key;
        for (int i : idx)
            key.push_back(row.Values[i]);
        const auto [kept, added] = seen.insert(std::move(key));
        if (added)
            out.push_back(*kept);
    }
    return out;
}

TDABookmark TDADataTable::ShownBookmark(int position) const {
    if (position < 0 || position >= int(shown_.size()))
        throw EDAException(QStringLiteral("Table \"%1\" has no row %2").arg(name_).arg(position));
    return rows_[shown_[position]].Id;
}

// The reference points into rows_ and holds only until rows are added, removed or loaded.
const TDARowValues& TDADataTable::ShownValues(int position) const {
    if (position < 0 || position >= int(shown_.size()))
        throw EDAException(QStringLiteral("Table \"%1\" has no row %2").arg(name_).arg(position));
    return rows_[shown_[position]].Values;
}

// Finds hidden rows as well, and gives null for an unknown bookmark where the calls by position
// throw. The pointer is as short-lived as the reference from ShownValues.
const TDARowValues* TDADataTable::RowValues(TDABookmark bookmark) const {
    const int index = RowIndex(bookmark);
    return index < 0 ? nullptr : &rows_[index].Values;
}
