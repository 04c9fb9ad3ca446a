#pragma once

#include "platform/widgets/cxGridFilter.h"

#include <QAbstractTableModel>
#include <QImage>
#include <QPointer>
#include <QTreeView>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class TcxGrid;
class TcxGridTableView;
class TcxGridViewModel;

enum TcxDataSortOrder { soNone, soAscending, soDescending };
enum TcxSummaryKind { skNone, skSum, skMin, skMax, skCount, skAverage };
enum TcxGridLines { glNone, glHorizontal, glVertical, glBoth };
enum TcxGroupRowStyle { grsStandard, grsOffice11 };

// One column of a table view, bound to one column (field) of the view's data. Group columns are
// shown as group rows, not as columns; the preview column only in the preview row.
class TcxGridColumn {
public:
    TcxGridColumn(TcxGridTableView& view, int index);

    TcxGridTableView& View() const { return view_; }
    // The column's place in the view's column list; it never changes.
    int Index() const { return index_; }

    const QString& Name() const { return name_; }
    void SetName(const QString& name) { name_ = name; }
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    int Field() const { return field_; }
    void SetField(int field);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    // Offered in the field chooser and the column menus.
    bool VisibleForCustomization() const { return visibleForCustomization_; }
    void SetVisibleForCustomization(bool value) { visibleForCustomization_ = value; }
    int Width() const { return width_; }
    void SetWidth(int width);
    // The most that a best fit makes of the width; 0 for no limit.
    int BestFitMaxWidth() const { return bestFitMaxWidth_; }
    void SetBestFitMaxWidth(int width) { bestFitMaxWidth_ = width; }
    Qt::Alignment Alignment() const { return alignment_; }
    void SetAlignment(Qt::Alignment alignment);

    TcxDataSortOrder SortOrder() const { return sortOrder_; }
    void SetSortOrder(TcxDataSortOrder order);
    int SortIndex() const { return sortIndex_; }
    void SetSortIndex(int index);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int index);

    bool AllowFiltering() const { return allowFiltering_; }
    void SetAllowFiltering(bool value) { allowFiltering_ = value; }
    bool AllowGrouping() const { return allowGrouping_; }
    void SetAllowGrouping(bool value) { allowGrouping_ = value; }
    bool AllowMoving() const { return allowMoving_; }
    void SetAllowMoving(bool value) { allowMoving_ = value; }
    bool AllowSorting() const { return allowSorting_; }
    void SetAllowSorting(bool value) { allowSorting_ = value; }
    bool AllowEditing() const { return allowEditing_; }
    void SetAllowEditing(bool value) { allowEditing_ = value; }

    TcxSummaryKind FooterKind() const { return footerKind_; }
    void SetFooterKind(TcxSummaryKind kind);

    // The text of a value as the cell shows it: the column's own handler when it has one, else
    // the value's plain form (dates in the locale's short form).
    QString DisplayTextOf(const QVariant& value) const;

    std::function<QString(const QVariant& value)> OnGetDisplayText;
    // The footer text of the summary value; the default text is the value's display text.
    std::function<QString(const QVariant& value, TcxSummaryKind kind, const QString& defaultText)>
        OnGetFooterText;
    // Lets the page rearrange the proposed entries of the column's filter drop-down.
    std::function<void(TcxFilterValueList& values)> OnGetFilterValues;

private:
    friend class TcxGridTableView;
    void Changed(bool rebuild);

    TcxGridTableView& view_;
    int index_;
    QString name_;
    QString caption_;
    int field_;
    bool visible_ = true;
    bool visibleForCustomization_ = true;
    int width_ = 64;
    int bestFitMaxWidth_ = 0;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    TcxDataSortOrder sortOrder_ = soNone;
    int sortIndex_ = -1;
    int groupIndex_ = -1;
    bool allowFiltering_ = true;
    bool allowGrouping_ = true;
    bool allowMoving_ = true;
    bool allowSorting_ = true;
    bool allowEditing_ = true;
    TcxSummaryKind footerKind_ = skNone;
};

// The records of a view that holds its own copy of the values (unbound mode): a table of
// record count rows and one column per field.
class TcxGridDataController : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TcxGridDataController(QObject* parent = nullptr);

    int RecordCount() const { return int(rows_.size()); }
    // Records past the new count go; new records are empty.
    void SetRecordCount(int count);
    int FieldCount() const { return fieldCount_; }
    void SetFieldCount(int count);
    QVariant Value(int record, int field) const;
    void SetValue(int record, int field, const QVariant& value);
    // A new empty record at the index (0 puts it on top); answers its index.
    int InsertRecord(int index);
    void DeleteRecord(int index);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool insertRows(int row, int count, const QModelIndex& parent) override;
    bool removeRows(int row, int count, const QModelIndex& parent) override;

private:
    std::vector<std::vector<QVariant>> rows_;
    int fieldCount_ = 0;
};

// What a custom drawing handler gets for one cell.
struct TcxGridCellDrawInfo {
    QRect Rect;
    int Record = -1;
    TcxGridColumn* Column = nullptr; // null for the preview cell
    QString Text;
    bool Selected = false;
    bool Focused = false;     // the cell of the focused record
    bool GridFocused = false; // the view has the keyboard focus
    bool Preview = false;
    bool LastVisibleColumn = false;
};

// A table view of records: a flat table, or grouped into a tree by its group columns, sorted by
// its sort columns, narrowed by a filter, with an optional preview row under each record, footer
// summaries, incremental search and a text for an empty view. It reads its records from a Qt
// item model (its own unbound data controller unless given another) through a model that does
// the filtering, sorting and grouping. Records are addressed by their row in that data.
class TcxGridTableView : public QTreeView {
    Q_OBJECT
public:
    explicit TcxGridTableView(QWidget* parent = nullptr);
    ~TcxGridTableView() override;

    // The grid that hosts the view, when it is hosted by one.
    TcxGrid* Grid() const;

    // --- columns ---
    TcxGridColumn* CreateColumn(const QString& name = QString());
    int ColumnCount() const { return int(columns_.size()); }
    TcxGridColumn* Column(int index) const { return columns_.at(size_t(index)).get(); }
    TcxGridColumn* FindColumn(const QString& name) const;
    // The columns shown as columns, in their shown order.
    std::vector<TcxGridColumn*> VisibleColumns() const;
    // The group columns in group order.
    std::vector<TcxGridColumn*> GroupColumns() const;
    // Whether the column takes a place among the shown columns.
    bool IsColumnShown(const TcxGridColumn* column) const;
    // Moves the column to the position among all columns' sections.
    void MoveColumn(TcxGridColumn* column, int visualIndex);
    int ColumnPosition(const TcxGridColumn* column) const;
    void ApplyBestFit(TcxGridColumn* column);
    void ApplyBestFitAll();

    // --- data ---
    TcxGridDataController* DataController() const { return dataController_; }
    QAbstractItemModel* SourceModel() const;
    // Binds another model; null goes back to the view's own data controller.
    void SetSourceModel(QAbstractItemModel* model);
    int RecordCount() const;
    QVariant Value(int record, const TcxGridColumn* column) const;
    QString DisplayText(int record, const TcxGridColumn* column) const;
    // Holds the regrouping while many values change; EndUpdate regroups once.
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return updateCount_ > 0; }

    // --- rows as shown ---
    // Rows in the shown order, group rows included, only those whose parents are expanded.
    int ViewRowCount() const;
    QModelIndex ViewRow(int row) const;
    bool IsGroupRow(const QModelIndex& index) const;
    int RecordOf(const QModelIndex& index) const;
    QModelIndex IndexOfRecord(int record, int column = 0) const;
    // Records that pass the filter, in the shown order (also inside collapsed groups).
    std::vector<int> FilteredRecords() const;
    void FullExpand();
    void FullCollapse();

    int FocusedRecordIndex() const;
    // Focuses and selects the record, expanding its groups; false when it is not shown.
    bool SetFocusedRecordIndex(int record);
    TcxGridColumn* FocusedColumn() const;
    void ClearSelection();
    std::vector<int> SelectedRecords() const;
    // Puts the selected records' shown columns on the clipboard as tab-separated lines.
    void CopyToClipboard();

    // --- editing of records ---
    bool AllowAppending() const { return allowAppending_; }
    bool AllowDeleting() const { return allowDeleting_; }
    bool AllowEditing() const { return allowEditing_; }
    bool AllowInserting() const { return allowInserting_; }
    void SetAllowAppending(bool value) { allowAppending_ = value; }
    void SetAllowDeleting(bool value) { allowDeleting_ = value; }
    void SetAllowEditing(bool value);
    void SetAllowInserting(bool value) { allowInserting_ = value; }
    // Each answers false and changes nothing when the view does not allow it.
    bool AppendRecord();
    bool InsertRecord();
    bool DeleteSelectedRecords();
    bool EditFocusedCell();

    // --- customisation by the user ---
    bool ColumnFiltering() const { return columnFiltering_; }
    void SetColumnFiltering(bool value);
    bool ColumnGrouping() const { return columnGrouping_; }
    void SetColumnGrouping(bool value) { columnGrouping_ = value; }
    bool ColumnMoving() const { return columnMoving_; }
    void SetColumnMoving(bool value);
    bool ColumnSorting() const { return columnSorting_; }
    void SetColumnSorting(bool value) { columnSorting_ = value; }

    // --- look ---
    const QString& NoDataToDisplayInfoText() const { return noDataText_; }
    void SetNoDataToDisplayInfoText(const QString& text);
    bool GroupByBox() const { return groupByBox_; }
    void SetGroupByBox(bool visible);
    TcxGridLines GridLines() const { return gridLines_; }
    void SetGridLines(TcxGridLines lines);
    QColor GridLineColor() const { return gridLineColor_; }
    void SetGridLineColor(const QColor& color);
    TcxGroupRowStyle GroupRowStyle() const { return groupRowStyle_; }
    void SetGroupRowStyle(TcxGroupRowStyle style);
    int RowSeparatorWidth() const { return rowSeparatorWidth_; }
    void SetRowSeparatorWidth(int width);
    bool ColumnAutoWidth() const { return columnAutoWidth_; }
    void SetColumnAutoWidth(bool value);
    bool FooterVisible() const { return footer_; }
    void SetFooterVisible(bool visible);
    bool CellAutoHeight() const { return cellAutoHeight_; }
    void SetCellAutoHeight(bool value);
    bool CellSelect() const { return cellSelect_; }
    void SetCellSelect(bool value);
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool value);
    // Paints the image (sized to the grid) behind the rows, as the grid's background.
    void SetBackgroundBitmap(const QImage& bitmap);
    const QImage& BackgroundBitmap() const { return background_; }

    // --- preview row ---
    bool PreviewVisible() const { return previewVisible_; }
    void SetPreviewVisible(bool visible);
    TcxGridColumn* PreviewColumn() const { return previewColumn_; }
    void SetPreviewColumn(TcxGridColumn* column);
    int PreviewLeftIndent() const { return previewLeft_; }
    int PreviewRightIndent() const { return previewRight_; }
    void SetPreviewIndents(int left, int right);
    QColor PreviewTextColor() const { return previewColor_; }
    void SetPreviewTextColor(const QColor& color);
    int PreviewHeight(const QModelIndex& index) const;

    // --- behaviour ---
    bool IncSearch() const { return incSearch_; }
    void SetIncSearch(bool value) { incSearch_ = value; }
    TcxGridColumn* IncSearchColumn() const { return incSearchColumn_; }
    void SetIncSearchColumn(TcxGridColumn* column) { incSearchColumn_ = column; }
    const QString& IncSearchText() const { return incSearchText_; }
    // Extends the incremental search by the text and focuses the first record, from the focused
    // one on, whose search column begins with it (letter case ignored); false when none does.
    bool IncSearchFor(const QString& text);
    void CancelIncSearch();

    // Sorting of texts with the locale's collation; off, they compare by their character codes.
    bool LocaleSort() const { return localeSort_; }
    void SetLocaleSort(bool value);
    bool DateGroupingRelativeToToday() const { return relativeDateGrouping_; }
    void SetDateGroupingRelativeToToday(bool value);
    bool RelativeWeekFilters() const { return relativeWeeks_; }
    bool RelativeMonthFilters() const { return relativeMonths_; }
    void SetRelativeDateFilters(bool weeks, bool months);
    // The day the relative ranges and groups are measured from (today unless a test sets it).
    QDate Today() const;
    void SetToday(const QDate& today);

    // --- filter ---
    TcxGridFilter& Filter() { return filter_; }
    const TcxGridFilter& Filter() const { return filter_; }
    // Regroups after a change of the filter's criteria or of its active flag.
    void FilterChanged();
    // The entries of the column's filter drop-down, after the column's handler has seen them.
    TcxFilterValueList FilterValues(TcxGridColumn* column) const;
    // Applies the chosen entry to the column's criterion.
    void ApplyFilterValue(TcxGridColumn* column, const TcxFilterValue& value);

    // The order of two records by one sort column (not a group column): given the ordinary
    // comparison of their values (-1, 0 or 1, for ascending order), answers the one to sort by. A
    // page that keeps some rows ahead of others whatever the column sets it.
    std::function<int(int recordA, int recordB, const TcxGridColumn& column, int ordinary)>
        OnCompare;

    // --- summaries ---
    QVariant SummaryValue(const TcxGridColumn* column) const;
    QString FooterText(const TcxGridColumn* column) const;

    // --- drawing ---
    std::function<bool(QPainter& painter, const TcxGridCellDrawInfo& info)> OnCustomDrawCell;
    void DrawCellDefault(QPainter& painter, const TcxGridCellDrawInfo& info) const;
    QString GroupRowText(const QModelIndex& index) const;

    // Called by the columns when one of them changes.
    void ColumnChanged(TcxGridColumn* column, bool regroup);
    // Regroups now when a change is pending.
    void EnsureBuilt() const;

signals:
    void FocusedRecordChanged(int previousRecord, int record);
    void CellClick(int record, TcxGridColumn* column);
    void CellDblClick(int record, TcxGridColumn* column);
    void LayoutChanged();
    void RecordsChanged();
    void OptionsChanged();

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    friend class TcxGridViewModel;
    friend class TcxGridColumn;
    void SyncSections();
    void FitColumnsToWidth();
    void SectionResized(int logical, int oldSize, int newSize);
    void SectionMoved();
    void ModelRebuilt(int previousRecord);
    void ApplyRowDecoration();
    void UpdateSelectionMode();
    // Where a group row's expand button sits in the row's rectangle.
    QRect GroupButtonRect(const QModelIndex& index, const QRect& row) const;
    // Calls `visit` on every group row that shows when the groups above it are expanded, in the
    // order the rows show; `visit` answers whether the rows of its group show (are visited).
    void ForEachShownGroup(const std::function<bool(const QModelIndex& group)>& visit) const;

    std::vector<std::unique_ptr<TcxGridColumn>> columns_;
    TcxGridDataController* dataController_;
    TcxGridViewModel* model_;
    int updateCount_ = 0;
    int lastRecord_ = -1;
    bool syncing_ = false;

    bool allowAppending_ = true;
    bool allowDeleting_ = true;
    bool allowEditing_ = true;
    bool allowInserting_ = true;
    bool columnFiltering_ = true;
    bool columnGrouping_ = true;
    bool columnMoving_ = true;
    bool columnSorting_ = true;

    QString noDataText_ = QStringLiteral("<No data to display>");
    bool groupByBox_ = true;
    TcxGridLines gridLines_ = glBoth;
    QColor gridLineColor_;
    TcxGroupRowStyle groupRowStyle_ = grsStandard;
    int rowSeparatorWidth_ = 0;
    bool columnAutoWidth_ = false;
    bool footer_ = false;
    bool cellAutoHeight_ = false;
    bool cellSelect_ = false;
    bool multiSelect_ = false;
    QImage background_;

    bool previewVisible_ = false;
    TcxGridColumn* previewColumn_ = nullptr;
    int previewLeft_ = 20;
    int previewRight_ = 5;
    QColor previewColor_;

    bool incSearch_ = false;
    TcxGridColumn* incSearchColumn_ = nullptr;
    QString incSearchText_;
    qint64 incSearchTime_ = 0;

    bool localeSort_ = false;
    bool relativeDateGrouping_ = false;
    bool relativeWeeks_ = false;
    bool relativeMonths_ = false;
    QDate today_;

    TcxGridFilter filter_;
};
