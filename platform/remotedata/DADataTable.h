#pragma once

// The in-memory typed table: fields, rows with null cells, a current row, navigation, locate,
// bookmarks, a filter, a master/detail link with cascaded open, close, apply-updates and delete,
// parameters and a dynamic where clause for fetches, editing with a log of the changes, and the
// business-rules object that gives typed access to it.
//
// The rows a table shows (RecordCount, First/Next) are those that match the master's current row
// on the link fields (when the master is open) and, while Filtered, the filter. All rows are kept
// whatever is shown: saving a table saves every row.

#include "platform/remotedata/DARowStream.h"
#include "platform/remotedata/DATableInfo.h"
#include "platform/remotedata/DAWhere.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class TDADataTableRules;
class TDARemoteDataAdapter;

enum class TDATableState : std::uint8_t { Inactive, Browse, Edit, Insert };
enum class TDATableEvent : std::uint8_t { Opened, Closed, DataChanged, Scrolled };

// A row's identity; 0 is no row. A row keeps its bookmark until it is deleted or the table is
// closed or filled again: a bookmark of an earlier content is no longer valid.
using TDABookmark = std::uint64_t;

struct TDAMasterLink {
    class TDADataTable* Master = nullptr;
    QStringList MasterFields;
    QStringList DetailFields;
    TDADetailMapping Mapping = TDADetailMapping::WhereClause;
    std::uint8_t Options = 0; // TDALinkOption
};

class TDADataTable {
public:
    explicit TDADataTable(const QString& logicalName = {});
    // The fields, parameters, master options and business rules of a declared table. The master
    // link of the description is made by LinkToMaster.
    explicit TDADataTable(const TDATableInfo& info);
    ~TDADataTable();
    TDADataTable(const TDADataTable&) = delete;
    TDADataTable& operator=(const TDADataTable&) = delete;

    const QString& LogicalName() const { return name_; }
    const TDATableInfo* Info() const { return info_; }
    // Fields may be added only while the table is closed.
    TDAFieldList& Fields();
    const TDAFieldList& Fields() const { return fields_; }
    TDAParamList& Params() { return params_; }
    // Raises "Cannot find parameter %s".
    TDAParam& ParamByName(const QString& name) { return params_.ParamByName(name); }

    // The where clause the next fetch sends (none by default).
    const TDAWhereExpression* DynamicWhere() const { return where_.get(); }
    void SetDynamicWhere(std::unique_ptr<TDAWhereExpression> where);
    void ClearDynamicWhere() { where_.reset(); }

    // The adapter that fetches the rows and applies the changes; none: the table holds only
    // what is loaded into it. Not owned.
    TDARemoteDataAdapter* Adapter() const { return adapter_; }
    void SetAdapter(TDARemoteDataAdapter* adapter) { adapter_ = adapter; }
    // Off: Open fetches nothing (a table loaded from a file stays as it is).
    bool RemoteFetchEnabled() const { return remoteFetch_; }
    void SetRemoteFetchEnabled(bool on) { remoteFetch_ = on; }

    std::uint8_t MasterOptions() const { return masterOptions_; }
    void SetMasterOptions(std::uint8_t options) { masterOptions_ = options; }
    // Makes this table a detail of `master`. Raises "Cannot find field %s" for a link field that
    // either table lacks, and for the parameter mapping "Cannot find parameter %s".
    void SetMasterLink(TDADataTable& master, const QStringList& masterFields,
                       const QStringList& detailFields, TDADetailMapping mapping,
                       std::uint8_t options);
    // The link of the table's description, to `master` (whose logical name it names).
    void LinkToMaster(TDADataTable& master);
    const TDAMasterLink& MasterLink() const { return link_; }
    TDADataTable* MasterTable() const { return link_.Master; }
    const std::vector<TDADataTable*>& Details() const { return details_; }

    bool Active() const { return state_ != TDATableState::Inactive; }
    TDATableState State() const { return state_; }
    // Opens the table: through its adapter when remote fetching is on, else empty. Details that
    // cascade their open follow. Nothing when the table is open.
    void Open();
    // Closes the table and the details that cascade their close; rows, changes and bookmarks go.
    void Close();

    // Replaces the rows with those of `rows` and opens the table (details do not follow). Columns
    // are matched to fields by name; a field the rows lack is null, a column no field has is
    // dropped. Raises when a column's type is not its field's.
    void LoadRows(const TDARowSet& rows);
    // Every row (shown or not), every field.
    TDARowSet SaveRows() const;
    QByteArray SaveToStream() const;
    // The stream must hold one table of this table's name.
    void LoadFromStream(const QByteArray& data);
    // The file form is the row stream of the table, written to a temporary file that replaces the
    // old file only once it is complete on disk. Raise EDAException naming the file.
    void SaveToFile(const QString& fileName) const;
    void LoadFromFile(const QString& fileName);

    // Navigation over the shown rows.
    void First();
    void Next();
    bool Eof() const { return eof_; }
    int RecordCount() const { return static_cast<int>(shown_.size()); }
    bool IsEmpty() const { return shown_.empty(); }
    // The position of the current row among the shown rows (-1 when there is none).
    int RecNo() const { return shown_.empty() ? -1 : current_; }
    void SetRecNo(int position);
    // Moves to the first shown row whose field equals `value` (converted to the field's type; a
    // null value finds a null cell). False, and the current row kept, when there is none.
    bool Locate(const QString& fieldName, const TDAValue& value);
    TDABookmark GetBookmark() const;
    bool BookmarkValid(TDABookmark bookmark) const;
    // Raises EDAException "Record not found" for a bookmark that is not valid or not shown.
    void GotoBookmark(TDABookmark bookmark);

    const QString& Filter() const { return filterText_; }
    // Raises the parse or bind error of the text; an empty text filters nothing.
    void SetFilter(const QString& text);
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool on);

    // The current row (the edit buffer while editing); null when there is none.
    TDAValue Value(int field) const;
    TDAValue FieldValue(const QString& name) const { return Value(fields_.IndexOfField(name)); }
    bool IsNull(int field) const { return Value(field).IsNull(); }
    // Need the edit or insert state. Raise "Field \"%s\" is read-only" for a read-only field.
    void SetValue(int field, const TDAValue& value);
    void SetFieldValue(const QString& name, const TDAValue& value) {
        SetValue(fields_.IndexOfField(name), value);
    }
    void SetNull(int field) { SetValue(field, TDAValue()); }

    // Editing. Edit needs a current row; Append starts a new row (defaults, a temporary negative
    // number for an AutoInc field, the link fields from the master's current row); Post checks the
    // required fields ("Field \"%s\" must have a value"), computes the calculated fields and keeps
    // the row; Delete removes the current row and, for details that cascade deletes, its detail
    // rows.
    void Edit();
    void Append();
    void Post();
    void Cancel();
    void Delete();

    // The changes not yet applied: deletions, then updates, then insertions, without calculated
    // fields. `rows` receives the bookmark of each change's row.
    bool HasChanges() const;
    TDADelta PendingChanges(std::vector<TDABookmark>* rows = nullptr) const;
    // Takes the server's answer to PendingChanges (the same changes, with the values as stored):
    // the rows get them and the log is emptied.
    void MergeAppliedChanges(const TDADelta& applied, const std::vector<TDABookmark>& rows);
    // Sends the changes of this table and of the details that cascade apply-updates in one request
    // of the adapter. Raises "Table \"%s\" has no data adapter" without one.
    void ApplyUpdates();

    // The rules object is created from the data-table rules registry when the identifier is set
    // (see DARules.h); raises "Invalid BusinessRulesID \"%s\"" for an identifier not registered.
    const QString& BusinessRulesID() const { return rulesId_; }
    void SetBusinessRulesID(const QString& id);
    TDADataTableRules* Rules() const { return rules_.get(); }
    // The rules object as the typed interface `I`, or null when it does not implement it.
    template <class I> I* RulesAs() const { return dynamic_cast<I*>(rules_.get()); }

    // Observers (data-aware controls) hear of opening, closing, new data and moves, except while
    // the controls are disabled; enabling them again reports DataChanged once.
    void DisableControls() { ++controlsDisabled_; }
    void EnableControls();
    bool ControlsDisabled() const { return controlsDisabled_ > 0; }
    int Subscribe(std::function<void(TDATableEvent)> observer);
    void Unsubscribe(int id);

    // For the adapter: the key of the master's current row that a parameter-mapped fetch of this
    // table was made for (none otherwise); the table fetches again when the master moves off it.
    void SetFetchedForMasterKey(std::optional<TDARowValues> key) { fetchedFor_ = std::move(key); }
    // The values of `fields` in the current row (null when there is none).
    TDARowValues CurrentValues(const QStringList& fields) const;
    // The values of `fields` in every row, each tuple once, in row order.
    std::vector<TDARowValues> DistinctValues(const QStringList& fields) const;

    // For observers that show the rows (data sources): the shown row at a position (0 to
    // RecordCount() - 1), read without moving the current row. Its values are those posted, never
    // an edit in progress.
    TDABookmark ShownBookmark(int position) const;
    const TDARowValues& ShownValues(int position) const;
    // The posted values of the row (shown or not); null when the bookmark is not valid.
    const TDARowValues* RowValues(TDABookmark bookmark) const;
    // Changes whenever the shown rows change in any way but by rows shown after the last one:
    // while it stays the same, the rows shown before are still shown, in the same order, and
    // only new rows at the end and new values may have come.
    std::uint64_t ShownVersion() const { return shownVersion_; }

private:
    struct Row {
        TDABookmark Id = 0;
        TDARowValues Values;
        enum class Status : std::uint8_t {
            Unchanged,
            Inserted,
            Modified
        } State = Status::Unchanged;
        TDARowValues Original; // before the first change of a Modified row
        int ShownAt = -1;      // the row's position among the shown rows, -1 when hidden
    };

    void CheckOpen(const char* operation) const;
    const Row* CurrentRow() const;
    Row* CurrentRow();
    int RowIndex(TDABookmark id) const;
    bool Shown(const Row& row) const;
    // Recomputes the shown rows and which of them is current: the first one, the same row (the
    // first when it is no longer shown), or the row at the same position. Reports the move to the
    // details when the current row changed.
    // `before` is the row that was current, for callers that have changed the rows (the shown
    // indexes are stale then); by default the current row as the shown rows say.
    enum class Keep : std::uint8_t { First, Row, Position };
    static constexpr TDABookmark kCurrentRow = ~TDABookmark(0);
    void RefreshShown(Keep keep, TDABookmark prefer = 0, TDABookmark before = kCurrentRow);
    void CurrentChanged();
    void MasterMoved();
    void Notify(TDATableEvent event);
    void Calculate(TDARowValues& values);
    // Deletes every row whose link fields hold `masterValues` (a master row going).
    void DeleteRowsOf(const TDARowValues& masterValues);
    // The deletion of a row short of taking it out of rows_: its details' rows go, and the row
    // joins the deleted rows unless it was new.
    void LogDeletion(Row& row);
    // After rows_ lost rows: the bookmark index anew, the shown rows to be computed again.
    void RowsRemoved();
    void Detach();
    TDABookmark NextId() { return ++lastId_; }
    // The rows of this detail whose link fields hold `key`, in row order (the index is made
    // when first needed after a change that it cannot follow).
    const std::vector<int>* RowsLinkedTo(const TDARowValues& key);
    TDARowValues LinkKeyOf(const TDARowValues& values) const;
    bool HasLinkFields() const;

    QString name_;
    const TDATableInfo* info_ = nullptr;
    TDAFieldList fields_;
    TDAParamList params_;
    std::unique_ptr<TDAWhereExpression> where_;
    TDARemoteDataAdapter* adapter_ = nullptr;
    bool remoteFetch_ = true;
    std::uint8_t masterOptions_ = 0;
    TDAMasterLink link_;
    std::vector<TDADataTable*> details_;
    std::vector<int> linkMasterIdx_; // the link fields' positions in the master
    std::vector<int> linkDetailIdx_; // and in this table (-1: a parameter only)
    std::optional<TDARowValues> fetchedFor_;

    TDATableState state_ = TDATableState::Inactive;
    std::vector<Row> rows_;
    std::unordered_map<TDABookmark, int> rowOf_; // bookmark -> index into rows_
    std::vector<Row> deleted_;
    std::vector<int> shown_; // indexes into rows_
    std::uint64_t shownVersion_ = 0;
    // The rows of each value of the link fields, for a detail's shown rows.
    std::unordered_map<TDARowValues, std::vector<int>, TDARowValuesHash> linked_;
    bool linkedValid_ = false;
    int current_ = 0;
    bool eof_ = true;
    TDABookmark lastId_ = 0;
    TDARowValues buffer_; // the row being edited or inserted
    std::int64_t nextTemporaryKey_ = -1;

    QString filterText_;
    std::unique_ptr<TDAWhereMatcher> filter_;
    bool filtered_ = false;

    QString rulesId_;
    std::unique_ptr<TDADataTableRules> rules_;

    int controlsDisabled_ = 0;
    int nextObserverId_ = 0;
    std::vector<std::pair<int, std::function<void(TDATableEvent)>>> observers_;
};
