/*
 * Keeps records in a table and shows them sorted, grouped and filtered as the rows of a tree.
 * TcxGridDataController is the default source, TcxGridViewModel arranges the source's records into
 * group and record rows, and TcxGridTableView displays them. Changes to sorting, grouping or the
 * filter mark the model as dirty; EnsureBuilt then rebuilds it and puts focus, selection and open
 * groups back, unless BeginUpdate holds it off. Readers of rows such as ViewRow and
 * FilteredRecords call EnsureBuilt first. SyncSections carries visibility and widths to the
 * header, while syncing_ marks changes the code makes itself, so that they are not taken for the
 * user's.
 */
#include "platform/widgets/cxGridTableView.h"

#include "platform/widgets/cxGraphics.h"
#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridHeader.h"
#include "platform/widgets/cxGridSite.h"
#include "platform/widgets/cxGridViewModel.h"
#include "platform/widgets/dxOffice11.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------------------------
// TcxGridColumn

TcxGridColumn::TcxGridColumn(TcxGridTableView& view, int index)
    : view_(view), index_(index), field_(index) {}

// With rebuild the rows are sorted and grouped anew; without it just the header sections are
// brought into line. Both ways end in LayoutChanged.
void TcxGridColumn::Changed(bool rebuild) {
    view_.ColumnChanged(this, rebuild);
}

void TcxGridColumn::SetCaption(const QString& caption) {
    if (caption_ == caption)
        return;
    caption_ = caption;
    // An ungrouped column's caption has no part in the rows, so they are left alone then.
    Changed(groupIndex_ >= 0);
}

void TcxGridColumn::SetField(int field) {
    if (field_ == field)
        return;
    field_ = field;
    // The view's own data is widened before the rebuild, so that the field exists when it is read:
    // field 5 needs a count of 6.
    if (view_.DataController() && view_.DataController()->FieldCount() <= field)
        view_.DataController()->SetFieldCount(field + 1);
    Changed(true);
}

void TcxGridColumn::SetVisible(bool visible) {
    if (visible_ == visible)
        return;
    visible_ = visible;
    Changed(false);
}

void TcxGridColumn::SetWidth(int width) {
    // The same lower limit of 8 pixels holds when the user drags a section and when the columns
    // are fitted to the view.
    width = std::max(width, 8);
    if (width_ == width)
        return;
    width_ = width;
    Changed(false);
}

void TcxGridColumn::SetAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    Changed(false);
}

void TcxGridColumn::SetSortOrder(TcxDataSortOrder order) {
    if (sortOrder_ == order)
        return;
    sortOrder_ = order;
    // Without an order there is no place among the sorted columns either. Whoever sorts the column
    // again has to give it an index, as the header menu does.
    if (order == soNone)
        sortIndex_ = -1;
    Changed(true);
}

void TcxGridColumn::SetSortIndex(int index) {
    if (sortIndex_ == index)
        return;
    sortIndex_ = index;
    Changed(true);
}

void TcxGridColumn::SetGroupIndex(int index) {
    // Any negative index means not grouped and is stored as -1. Indexes may have gaps or repeat,
    // since GroupColumns goes by their order alone.
    index = std::max(index, -1);
    if (groupIndex_ == index)
        return;
    groupIndex_ = index;
    Changed(true);
}

void TcxGridColumn::SetFooterKind(TcxSummaryKind kind) {
    if (footerKind_ == kind)
        return;
    footerKind_ = kind;
    Changed(false);
}

// OnGetDisplayText, when set, decides the text for every value, null ones included. Otherwise null
// gives an empty text, and dates and floating-point numbers follow the default locale.
QString TcxGridColumn::DisplayTextOf(const QVariant& value) const {
    if (OnGetDisplayText)
        return OnGetDisplayText(value);
    if (!value.isValid() || value.isNull())
        return QString();
    const QLocale locale;
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return locale.toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime: {
        const QDateTime time = value.toDateTime();
        // A time of exactly midnight is left out, so a date kept as a date-time reads like a plain
        // date.
        if (time.time() == QTime(0, 0))
            return locale.toString(time.date(), QLocale::ShortFormat);
        return locale.toString(time, QLocale::ShortFormat);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return locale.toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

// ---------------------------------------------------------------------------------------------
// TcxGridDataController

TcxGridDataController::TcxGridDataController(QObject* parent) : QAbstractTableModel(parent) {}

// Existing records keep their values: growing adds empty ones at the end, shrinking drops the last
// ones. A negative count is taken as 0. The change is announced as a model reset, not as single
// insertions or removals.
void TcxGridDataController::SetRecordCount(int count) {
    count = std::max(count, 0);
    if (count == RecordCount())
        return;
    beginResetModel();
    rows_.resize(size_t(count), std::vector<QVariant>(size_t(fieldCount_)));
    endResetModel();
}

// The count grows but does not shrink. Each row is widened with it, because Value checks a field
// against fieldCount_ alone and then indexes the row directly.
void TcxGridDataController::SetFieldCount(int count) {
    if (count <= fieldCount_)
        return;
    beginResetModel();
    fieldCount_ = count;
    for (auto& row : rows_)
        row.resize(size_t(count));
    endResetModel();
}

QVariant TcxGridDataController::Value(int record, int field) const {
    if (record < 0 || record >= RecordCount() || field < 0 || field >= fieldCount_)
        return QVariant();
    return rows_[size_t(record)][size_t(field)];
}

// A record out of range is ignored, whereas a field beyond the last one widens the table. That
// step resets the model, so the index for dataChanged is made after it.
void TcxGridDataController::SetValue(int record, int field, const QVariant& value) {
    if (record < 0 || record >= RecordCount() || field < 0)
        return;
    if (field >= fieldCount_)
        SetFieldCount(field + 1);
    rows_[size_t(record)][size_t(field)] = value;
    const QModelIndex changed = index(record, field);
    emit dataChanged(changed, changed);
}

// Returns where the record really went: InsertRecord(99) on three records appends and gives 3.
int TcxGridDataController::InsertRecord(int index) {
    index = std::clamp(index, 0, RecordCount());
    insertRows(index, 1, QModelIndex());
    return index;
}

void TcxGridDataController::DeleteRecord(int index) {
    removeRows(index, 1, QModelIndex());
}

int TcxGridDataController::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : RecordCount();
}

int TcxGridDataController::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : fieldCount_;
}

// Gives the raw value for display as well as for editing; the formatting is left to
// TcxGridColumn::DisplayTextOf.
QVariant TcxGridDataController::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    return Value(index.row(), index.column());
}

bool TcxGridDataController::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid())
        return false;
    SetValue(index.row(), index.column(), value);
    return true;
}

Qt::ItemFlags TcxGridDataController::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                           : Qt::NoItemFlags;
}

// A row equal to the record count is allowed and appends, which AppendRecord of the view depends
// on. The last row announced is inclusive: three rows at 2 are announced as 2 to 4.
bool TcxGridDataController::insertRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || row > RecordCount() || count <= 0)
        return false;
    beginInsertRows(QModelIndex(), row, row + count - 1);
    rows_.insert(rows_.begin() + row, size_t(count), std::vector<QVariant>(size_t(fieldCount_)));
    endInsertRows();
    return true;
}

bool TcxGridDataController::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count <= 0 || row + count > RecordCount())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    rows_.erase(rows_.begin() + row, rows_.begin() + row + count);
    endRemoveRows();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Cell drawing

namespace {

constexpr int kCellPadding = 2;

// Paints and measures the single cells. Group rows and preview strips are painted by
// TcxGridTableView::drawRow, but their heights are reserved here, so the two have to agree on the
// measures.
class TcxGridCellDelegate : public QStyledItemDelegate {
public:
    explicit TcxGridCellDelegate(TcxGridTableView& view)
        : QStyledItemDelegate(&view), view_(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (view_.IsGroupRow(index))
            return;
        TcxGridCellDrawInfo info;
        info.Rect = option.rect;
        // The row's rectangle includes the preview strip at its bottom; the cell ends above it.
        info.Rect.setHeight(option.rect.height() - view_.PreviewHeight(index));
        info.Record = view_.RecordOf(index);
        info.Column = view_.Column(index.column());
        info.Text = index.data(Qt::DisplayRole).toString();
        info.Selected = option.state & QStyle::State_Selected;
        info.Focused = info.Record >= 0 && info.Record == view_.RecordOf(view_.currentIndex());
        info.GridFocused = view_.hasFocus();
        const std::vector<TcxGridColumn*> shown = view_.VisibleColumns();
        info.LastVisibleColumn = !shown.empty() && shown.back() == info.Column;
        painter->save();
        painter->setClipRect(info.Rect);
        // A handler that returns true has drawn the cell itself; on false, or without a handler,
        // the default drawing follows. The save and restore around it keep the clipping and the
        // handler's painter settings out of the next cell.
        if (!view_.OnCustomDrawCell || !view_.OnCustomDrawCell(*painter, info))
            view_.DrawCellDefault(*painter, info);
        painter->restore();
    }

    // The tree view takes the tallest cell of a row as the row's height. With a font 15 pixels
    // high a group row gets 23 and a one-line record 19, to which the separator and the preview
    // are added.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QFontMetrics metrics(option.font);
        if (view_.IsGroupRow(index))
            return QSize(64, metrics.height() + 8);
        int height = metrics.height() + 2 * kCellPadding;
        if (view_.CellAutoHeight()) {
            // The text is wrapped at the section's present width, so a resized column needs a new
            // layout; SectionResized asks for one. The height of 100000 just leaves the wrapped
            // text unlimited.
            const int width = view_.header()->sectionSize(index.column()) - 2 * kCellPadding;
            const QRect bounds =
                metrics.boundingRect(QRect(0, 0, std::max(width, 8), 100000), Qt::TextWordWrap,
                                     index.data(Qt::DisplayRole).toString());
            height = std::max(height, bounds.height() + 2 * kCellPadding);
        }
        return QSize(view_.header()->sectionSize(index.column()),
                     height + view_.RowSeparatorWidth() + view_.PreviewHeight(index));
    }

private:
    TcxGridTableView& view_;
};

// Counts the ancestors: 0 for a top row, 2 for a record inside two nested groups.
int IndexLevel(const QModelIndex& index) {
    int level = 0;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        ++level;
    return level;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TcxGridTableView

TcxGridTableView::TcxGridTableView(QWidget* parent)
    : QTreeView(parent), dataController_(new TcxGridDataController(this)),
      model_(new TcxGridViewModel(*this)) {
    setObjectName(QStringLiteral("TableView"));
    MarkAsGridView(*this);
    auto* header = new TcxGridHeader(*this);
    setHeader(header);
    setModel(model_);
    setItemDelegate(new TcxGridCellDelegate(*this));
    setUniformRowHeights(false);
    setRootIsDecorated(false);
    setIndentation(0);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setExpandsOnDoubleClick(true);
    setAttribute(Qt::WA_MacShowFocusRect, true);
    model_->SetSource(dataController_);
    // A change in the source leads to a rebuild once control is back in the event loop, so a run
    // of changes costs one: the later calls find the model up to date. A method that needs the
    // rows sooner calls EnsureBuilt itself. With the view as context, no call arrives after it is
    // destroyed.
    connect(model_, &TcxGridViewModel::RebuildNeeded, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { EnsureBuilt(); }, Qt::QueuedConnection);
    });
    connect(header, &QHeaderView::sectionResized, this,
            [this](int logical, int oldSize, int newSize) {
                SectionResized(logical, oldSize, newSize);
            });
    connect(header, &QHeaderView::sectionMoved, this, [this] { SectionMoved(); });
    EnsureBuilt();
}

TcxGridTableView::~TcxGridTableView() = default;

// Null when the view stands alone or in some other widget, so callers have to check.
TcxGrid* TcxGridTableView::Grid() const {
    return qobject_cast<TcxGrid*>(parentWidget());
}

// The index is fixed at creation and serves as the header section and as the field, until SetField
// changes the latter. The column lives on the heap, so pointers to it survive further calls. The
// rebuild at the end lets the header catch up with the new number of columns.
TcxGridColumn* TcxGridTableView::CreateColumn(const QString& name) {
    const int index = ColumnCount();
    columns_.push_back(std::make_unique<TcxGridColumn>(*this, index));
    TcxGridColumn* column = columns_.back().get();
    column->SetName(name);
    if (dataController_->FieldCount() <= index)
        dataController_->SetFieldCount(index + 1);
    model_->Invalidate();
    EnsureBuilt();
    return column;
}

TcxGridColumn* TcxGridTableView::FindColumn(const QString& name) const {
    for (const auto& column : columns_) {
        if (column->Name() == name)
            return column.get();
    }
    return nullptr;
}

// A column that groups the rows, or whose text fills the preview, gives up its section even though
// its Visible stays true.
bool TcxGridTableView::IsColumnShown(const TcxGridColumn* column) const {
    if (!column->Visible() || column->GroupIndex() >= 0)
        return false;
    return !(previewVisible_ && column == previewColumn_);
}

// Goes by visual position, so the result follows the order the user has dragged the columns into,
// not the order of creation.
std::vector<TcxGridColumn*> TcxGridTableView::VisibleColumns() const {
    std::vector<TcxGridColumn*> result;
    for (int visual = 0; visual < header()->count(); ++visual) {
        const int logical = header()->logicalIndex(visual);
        if (logical >= 0 && logical < ColumnCount() && IsColumnShown(Column(logical)))
            result.push_back(Column(logical));
    }
    return result;
}

std::vector<TcxGridColumn*> TcxGridTableView::GroupColumns() const {
    std::vector<TcxGridColumn*> result;
    for (const auto& column : columns_) {
        if (column->GroupIndex() >= 0)
            result.push_back(column.get());
    }
    // Equal group indexes keep the order of creation: indexes 2, 0, 2 on the first three columns
    // give second, first, third.
    std::stable_sort(result.begin(), result.end(),
                     [](const TcxGridColumn* a, const TcxGridColumn* b) {
                         return a->GroupIndex() < b->GroupIndex();
                     });
    return result;
}

int TcxGridTableView::ColumnPosition(const TcxGridColumn* column) const {
    return header()->visualIndex(column->Index());
}

// The target is clamped to the existing sections. A column for which the header has no section yet
// gives -1 and is left where it is.
void TcxGridTableView::MoveColumn(TcxGridColumn* column, int visualIndex) {
    const int from = header()->visualIndex(column->Index());
    visualIndex = std::clamp(visualIndex, 0, std::max(0, header()->count() - 1));
    if (from < 0 || from == visualIndex)
        return;
    header()->moveSection(from, visualIndex);
}

// Measures the caption and the text of each record that passes the filter, including those in
// closed groups, so the cost grows with the data. A caption of 40 pixels asks for 64, a text of 90
// for 98; a maximum of 80 would then cut that to 80, while 0 sets no maximum.
void TcxGridTableView::ApplyBestFit(TcxGridColumn* column) {
    EnsureBuilt();
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(column->Caption()) + 24;
    for (int record : FilteredRecords())
        width = std::max(width,
                         metrics.horizontalAdvance(DisplayText(record, column)) + 4 * kCellPadding);
    if (column->BestFitMaxWidth() > 0)
        width = std::min(width, column->BestFitMaxWidth());
    column->SetWidth(width);
}

void TcxGridTableView::ApplyBestFitAll() {
    for (TcxGridColumn* column : VisibleColumns())
        ApplyBestFit(column);
}

QAbstractItemModel* TcxGridTableView::SourceModel() const {
    return model_->Source();
}

// Null brings the view's own data controller back, so there is a source at all times.
void TcxGridTableView::SetSourceModel(QAbstractItemModel* model) {
    model_->SetSource(model ? model : dataController_);
    EnsureBuilt();
}

int TcxGridTableView::RecordCount() const {
    return model_->SourceRecordCount();
}

QVariant TcxGridTableView::Value(int record, const TcxGridColumn* column) const {
    return model_->SourceValue(record, column->Field());
}

QString TcxGridTableView::DisplayText(int record, const TcxGridColumn* column) const {
    return column->DisplayTextOf(Value(record, column));
}

void TcxGridTableView::BeginUpdate() {
    ++updateCount_;
}

// Calls may be nested, and the outermost one does the rebuild. A call without its BeginUpdate is
// ignored and does not push the count below zero.
void TcxGridTableView::EndUpdate() {
    if (updateCount_ > 0 && --updateCount_ == 0)
        EnsureBuilt();
}

// Returns at once while the rows are current or an update is open. A rebuild makes the old model
// indexes useless, so the state is noted by record number and group key and looked up again
// afterwards. It is const because readers of the rows call it.
void TcxGridTableView::EnsureBuilt() const {
    if (!model_->Dirty() || updateCount_ > 0)
        return;
    auto* self = const_cast<TcxGridTableView*>(this);
    const QModelIndex current = currentIndex();
    const int record = model_->RecordOf(current);
    const QString currentGroup = model_->IsGroup(current) ? model_->GroupKey(current) : QString();
    const int column = current.isValid() ? current.column() : -1;
    // The groups are read from the model, the shown ones only: the rows of the view need not be
    // laid out for that, and the records in the groups are not visited.
    QSet<QString> expanded;
    ForEachShownGroup([&](const QModelIndex& group) {
        // Groups inside a closed one are not visited, so whether they were open is not remembered.
        if (!isExpanded(group))
            return false;
        expanded.insert(model_->GroupKey(group));
        return true;
    });
    std::vector<int> selected;
    if (selectionModel()) {
        for (const QModelIndex& index : selectionModel()->selectedRows())
            if (model_->RecordOf(index) >= 0)
                selected.push_back(model_->RecordOf(index));
    }

    // From here on the moves of the current index come from the rebuild, and currentChanged leaves
    // them unreported. ModelRebuilt compares the records at the end and reports at most one
    // change.
    self->syncing_ = true;
    self->model_->Rebuild();
    // With a layout of the whole tree pending, an expansion is only noted: the groups open in one
    // pass of the layout, not each with a pass of its own over every row shown.
    self->scheduleDelayedItemsLayout();
    QModelIndex restoredGroup;
    if (!expanded.isEmpty() || !currentGroup.isEmpty()) {
        ForEachShownGroup([&](const QModelIndex& group) {
            const QString key = model_->GroupKey(group);
            if (!restoredGroup.isValid() && key == currentGroup)
                restoredGroup = group;
            // A group that was closed or is new stays closed, and there is no need to look inside
            // it.
            if (!expanded.contains(key))
                return false;
            self->setExpanded(group, true);
            return true;
        });
    }
    // A focused record that is still there gets its row back, in the same column. If a group row
    // was current, its key decides instead. When neither is found, no current row is set here.
    QModelIndex restored = model_->IndexOfRecord(record, std::max(column, 0));
    if (!restored.isValid() && !currentGroup.isEmpty())
        restored = restoredGroup;
    if (restored.isValid()) {
        // The record may have landed in a closed group, so its ancestors are opened. NoUpdate then
        // keeps this step from touching the selection, which is restored separately.
        for (QModelIndex parent = restored.parent(); parent.isValid(); parent = parent.parent())
            self->setExpanded(parent, true);
        selectionModel()->setCurrentIndex(restored, QItemSelectionModel::NoUpdate);
    }
    QItemSelection selection;
    for (int r : selected) {
        const QModelIndex index = model_->IndexOfRecord(r, 0);
        if (index.isValid())
            selection.select(index, index);
    }
    if (!selection.isEmpty())
        selectionModel()->select(selection,
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The flag goes off before the last steps because SyncSections sets and clears it itself.
    // ModelRebuilt comes last, so that its signals find rows and header finished.
    self->syncing_ = false;
    self->ApplyRowDecoration();
    self->SyncSections();
    self->ModelRebuilt(self->lastRecord_);
}

void TcxGridTableView::ForEachShownGroup(
    const std::function<bool(const QModelIndex& group)>& visit) const {
    // Depth first, in the order the rows show; `visit` answers whether the group's rows show.
    std::vector<QModelIndex> parents{QModelIndex()};
    // The two stacks run in parallel: next holds the row to look at under the parent at the same
    // depth. With an open group A of records followed by a group B, A is visited, its first record
    // ends that level, B is visited, and the row after B ends the walk.
    std::vector<int> next{0};
    while (!parents.empty()) {
        const QModelIndex parent = parents.back();
        const int row = next.back()++;
        const QModelIndex index =
            row < model_->rowCount(parent) ? model_->index(row, 0, parent) : QModelIndex();
        // A level holds groups or records, never both.
        if (!index.isValid() || !model_->IsGroup(index)) {
            parents.pop_back();
            next.pop_back();
            continue;
        }
        if (visit(index)) {
            parents.push_back(index);
            next.push_back(0);
        }
    }
}

// lastRecord_ is set before the signals, so a handler that moves the focus is compared with the
// new record. RecordsChanged comes with every rebuild, FocusedRecordChanged just when the record
// number differs.
void TcxGridTableView::ModelRebuilt(int previousRecord) {
    const int record = model_->RecordOf(currentIndex());
    lastRecord_ = record;
    emit RecordsChanged();
    if (record != previousRecord)
        emit FocusedRecordChanged(previousRecord, record);
}

void TcxGridTableView::ApplyRowDecoration() {
    // Group rows draw their own expand buttons, so records sit one step in from their group.
    const bool grouped = !GroupColumns().empty();
    setRootIsDecorated(false);
    setIndentation(grouped ? 20 : 0);
}

// A rebuild syncs the sections by itself; the call here covers changes without one. It also runs
// inside BeginUpdate, so the header follows at once while the rows wait for EndUpdate.
void TcxGridTableView::ColumnChanged(TcxGridColumn*, bool regroup) {
    if (regroup) {
        model_->Invalidate();
        EnsureBuilt();
    }
    SyncSections();
    emit LayoutChanged();
}

// Does nothing while the header and the columns differ in number, as between the creation of a
// column and the rebuild. The flag is a plain bool that this method clears, so it must not be
// called where an outer step still needs it set.
void TcxGridTableView::SyncSections() {
    if (header()->count() != ColumnCount())
        return;
    // Resizing a section emits sectionResized, and without the flag SectionResized would take that
    // for a drag and write the size back into the column.
    syncing_ = true;
    for (const auto& column : columns_) {
        header()->setSectionHidden(column->Index(), !IsColumnShown(column.get()));
        if (!columnAutoWidth_)
            header()->resizeSection(column->Index(), column->Width());
    }
    syncing_ = false;
    // The group indentation goes into the first shown column, whichever column that is.
    const std::vector<TcxGridColumn*> shown = VisibleColumns();
    if (!shown.empty() && treePosition() != shown.front()->Index())
        setTreePosition(shown.front()->Index());
    if (columnAutoWidth_)
        FitColumnsToWidth();
}

// Shares the width out in proportion to the column widths, which stay unchanged; the last column
// takes the rest, so rounding leaves no gap. Widths of 100, 50 and 50 with 420 pixels and an
// indentation of 20 leave 400 to share: 200, 100 and 100, and the first section gets 220.
void TcxGridTableView::FitColumnsToWidth() {
    const std::vector<TcxGridColumn*> shown = VisibleColumns();
    if (shown.empty())
        return;
    int total = 0;
    for (const TcxGridColumn* column : shown)
        total += column->Width();
    // No fewer than 8 pixels per column, so a very narrow view ends in scrolling rather than in
    // negative sizes.
    const int available = std::max(viewport()->width() - indentation(), int(shown.size()) * 8);
    syncing_ = true;
    int used = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        int size =
            i + 1 == shown.size()
                ? available - used
                : int(std::lround(double(shown[i]->Width()) * available / std::max(total, 1)));
        size = std::max(size, 8);
        // The first shown column also holds the tree indentation. It is added on top and kept out
        // of used, which counts shared pixels alone.
        if (i == 0)
            size += indentation();
        header()->resizeSection(shown[i]->Index(), size);
        used += size - (i == 0 ? indentation() : 0);
    }
    syncing_ = false;
}

// Runs for drags by the user, since resizes made under syncing_ return at once. The widths are
// written to width_ directly: SetWidth would sync the header again in the middle of the drag.
void TcxGridTableView::SectionResized(int logical, int, int newSize) {
    if (syncing_ || logical < 0 || logical >= ColumnCount())
        return;
    TcxGridColumn* column = Column(logical);
    if (columnAutoWidth_) {
        // The column the user dragged keeps its new size; the others share what is left.
        for (TcxGridColumn* shown : VisibleColumns())
            shown->width_ = header()->sectionSize(shown->Index());
        column->width_ = std::max(newSize, 8);
        FitColumnsToWidth();
    } else {
        column->width_ = std::max(newSize, 8);
    }
    // Wrapped cells and previews change their height with the width, so the rows have to be laid
    // out again.
    if (cellAutoHeight_ || previewVisible_)
        scheduleDelayedItemsLayout();
    emit LayoutChanged();
}

void TcxGridTableView::SectionMoved() {
    if (syncing_)
        return;
    emit LayoutChanged();
}

// Counts group rows and records alike, but not what lies in closed groups. It walks down from the
// top, so its cost grows with the rows shown.
int TcxGridTableView::ViewRowCount() const {
    EnsureBuilt();
    int count = 0;
    for (QModelIndex index = model_->index(0, 0); index.isValid(); index = indexBelow(index))
        ++count;
    return count;
}

// Uses the same count as ViewRowCount: with two closed groups, row 1 is the second group. A
// negative row or one past the end gives an invalid index. It also walks from the top, so stepping
// on with indexBelow is cheaper than calling it in a loop.
QModelIndex TcxGridTableView::ViewRow(int row) const {
    EnsureBuilt();
    QModelIndex index = model_->index(0, 0);
    for (int i = 0; i < row && index.isValid(); ++i)
        index = indexBelow(index);
    return row >= 0 ? index : QModelIndex();
}

bool TcxGridTableView::IsGroupRow(const QModelIndex& index) const {
    return model_->IsGroup(index);
}

int TcxGridTableView::RecordOf(const QModelIndex& index) const {
    return model_->RecordOf(index);
}

QModelIndex TcxGridTableView::IndexOfRecord(int record, int column) const {
    EnsureBuilt();
    return model_->IndexOfRecord(record, column);
}

std::vector<int> TcxGridTableView::FilteredRecords() const {
    EnsureBuilt();
    return model_->FilteredRecords();
}

void TcxGridTableView::FullExpand() {
    EnsureBuilt();
    expandAll();
}

void TcxGridTableView::FullCollapse() {
    EnsureBuilt();
    collapseAll();
}

int TcxGridTableView::FocusedRecordIndex() const {
    EnsureBuilt();
    return model_->RecordOf(currentIndex());
}

// False when the record has no row, for instance because the filter leaves it out; the focus then
// stays where it was. The current column is kept if it is shown, else the first shown one is used,
// or 0 when none is.
bool TcxGridTableView::SetFocusedRecordIndex(int record) {
    EnsureBuilt();
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    if (column < 0 || !IsColumnShown(Column(column))) {
        const std::vector<TcxGridColumn*> shown = VisibleColumns();
        column = shown.empty() ? 0 : shown.front()->Index();
    }
    const QModelIndex index = model_->IndexOfRecord(record, column);
    if (!index.isValid())
        return false;
    // The groups around the row are opened first, since a row in a closed group has no place to
    // scroll to.
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        setExpanded(parent, true);
    setCurrentIndex(index);
    scrollTo(index);
    return true;
}

TcxGridColumn* TcxGridTableView::FocusedColumn() const {
    const QModelIndex index = currentIndex();
    if (!index.isValid() || index.column() >= ColumnCount())
        return nullptr;
    return Column(index.column());
}

void TcxGridTableView::ClearSelection() {
    if (selectionModel())
        selectionModel()->clearSelection();
}

// The selection holds an index for each selected cell, so a record turns up once per column and is
// taken the first time. Group rows have no record and drop out.
std::vector<int> TcxGridTableView::SelectedRecords() const {
    EnsureBuilt();
    std::vector<int> result;
    QSet<int> seen;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        const int record = model_->RecordOf(index);
        if (record >= 0 && !seen.contains(record)) {
            seen.insert(record);
            result.push_back(record);
        }
    }
    // In the order the rows are shown.
    const std::vector<int>& order = model_->FilteredRecords();
    // Turns the shown order round into a place for each record: order 4, 1, 3 gives record 4 place
    // 0 and record 3 place 2, so a selection of 3 and 4 comes out as 4, 3.
    std::vector<int> position(size_t(RecordCount()), 0);
    for (size_t i = 0; i < order.size(); ++i)
        position[size_t(order[i])] = int(i);
    std::sort(result.begin(), result.end(),
              [&position](int a, int b) { return position[size_t(a)] < position[size_t(b)]; });
    return result;
}

// One line per record, with tabs between the shown columns in their visual order, as spreadsheets
// take it. Without a selected record the focused one is copied.
void TcxGridTableView::CopyToClipboard() {
    std::vector<int> records = SelectedRecords();
    if (records.empty() && FocusedRecordIndex() >= 0)
        records.push_back(FocusedRecordIndex());
    const std::vector<TcxGridColumn*> shown = VisibleColumns();
    QStringList lines;
    for (int record : records) {
        QStringList cells;
        for (const TcxGridColumn* column : shown)
            cells << DisplayText(record, column);
        lines << cells.join(QLatin1Char('\t'));
    }
    QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

void TcxGridTableView::SetAllowEditing(bool value) {
    allowEditing_ = value;
    setEditTriggers(value ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          : QAbstractItemView::NoEditTriggers);
}

// Focusing the record rebuilds the rows right away and does not wait for the queued rebuild. The
// result tells whether a record was added, not whether it could be focused: the filter may hide
// it.
bool TcxGridTableView::AppendRecord() {
    if (!allowAppending_ || !SourceModel())
        return false;
    const int record = RecordCount();
    if (!SourceModel()->insertRows(record, 1))
        return false;
    SetFocusedRecordIndex(record);
    return true;
}

bool TcxGridTableView::InsertRecord() {
    if (!allowInserting_ || !SourceModel())
        return false;
    // The new record goes in front of the focused one and takes over its number. With no record
    // focused, as on a group row, it goes to the top of the source.
    const int record = std::max(FocusedRecordIndex(), 0);
    if (!SourceModel()->insertRows(record, 1))
        return false;
    SetFocusedRecordIndex(record);
    return true;
}

bool TcxGridTableView::DeleteSelectedRecords() {
    if (!allowDeleting_ || !SourceModel())
        return false;
    std::vector<int> records = SelectedRecords();
    if (records.empty() && FocusedRecordIndex() >= 0)
        records.push_back(FocusedRecordIndex());
    if (records.empty())
        return false;
    // From the highest number down, because a removal shifts the records behind it: removing 2
    // before 5 would turn 5 into 4, and the wrong record would go.
    std::sort(records.rbegin(), records.rend());
    for (int record : records)
        SourceModel()->removeRows(record, 1);
    return true;
}

bool TcxGridTableView::EditFocusedCell() {
    if (!allowEditing_)
        return false;
    const QModelIndex index = currentIndex();
    if (!index.isValid() || !(model_->flags(index) & Qt::ItemIsEditable))
        return false;
    // AllEditTriggers forces the editor open whatever triggers the view is set to.
    return edit(index, QAbstractItemView::AllEditTriggers, nullptr);
}

void TcxGridTableView::SetColumnFiltering(bool value) {
    columnFiltering_ = value;
    header()->viewport()->update();
    emit OptionsChanged();
}

void TcxGridTableView::SetColumnMoving(bool value) {
    columnMoving_ = value;
    header()->setSectionsMovable(value);
    emit OptionsChanged();
}

void TcxGridTableView::SetNoDataToDisplayInfoText(const QString& text) {
    noDataText_ = text;
    viewport()->update();
}

void TcxGridTableView::SetGroupByBox(bool visible) {
    if (groupByBox_ == visible)
        return;
    groupByBox_ = visible;
    emit OptionsChanged();
}

void TcxGridTableView::SetGridLines(TcxGridLines lines) {
    gridLines_ = lines;
    viewport()->update();
}

void TcxGridTableView::SetGridLineColor(const QColor& color) {
    gridLineColor_ = color;
    viewport()->update();
}

void TcxGridTableView::SetGroupRowStyle(TcxGroupRowStyle style) {
    groupRowStyle_ = style;
    viewport()->update();
}

void TcxGridTableView::SetRowSeparatorWidth(int width) {
    rowSeparatorWidth_ = std::max(width, 0);
    scheduleDelayedItemsLayout();
}

void TcxGridTableView::SetColumnAutoWidth(bool value) {
    columnAutoWidth_ = value;
    header()->setSectionResizeMode(QHeaderView::Interactive);
    SyncSections();
}

void TcxGridTableView::SetFooterVisible(bool visible) {
    footer_ = visible;
    emit OptionsChanged();
}

void TcxGridTableView::SetCellAutoHeight(bool value) {
    cellAutoHeight_ = value;
    setWordWrap(value);
    scheduleDelayedItemsLayout();
}

void TcxGridTableView::UpdateSelectionMode() {
    setSelectionBehavior(cellSelect_ ? QAbstractItemView::SelectItems
                                     : QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(!cellSelect_);
    setSelectionMode(multiSelect_ ? QAbstractItemView::ExtendedSelection
                                  : QAbstractItemView::SingleSelection);
}

void TcxGridTableView::SetCellSelect(bool value) {
    cellSelect_ = value;
    UpdateSelectionMode();
}

void TcxGridTableView::SetMultiSelect(bool value) {
    multiSelect_ = value;
    UpdateSelectionMode();
}

void TcxGridTableView::SetBackgroundBitmap(const QImage& bitmap) {
    background_ = bitmap;
    viewport()->update();
}

// The preview column joins or leaves the sections with this switch, and the rows change height, so
// both the header and the row layout are renewed.
void TcxGridTableView::SetPreviewVisible(bool visible) {
    previewVisible_ = visible;
    SyncSections();
    scheduleDelayedItemsLayout();
}

void TcxGridTableView::SetPreviewColumn(TcxGridColumn* column) {
    previewColumn_ = column;
    SyncSections();
    scheduleDelayedItemsLayout();
}

void TcxGridTableView::SetPreviewIndents(int left, int right) {
    previewLeft_ = left;
    previewRight_ = right;
    scheduleDelayedItemsLayout();
}

void TcxGridTableView::SetPreviewTextColor(const QColor& color) {
    previewColor_ = color;
    viewport()->update();
}

// The delegate and drawRow both use this height, so the strip that is reserved is the strip that
// is painted. A viewport of 400 with an indentation of 20, a record in one group and indents of 2
// and 2 leaves 356 for the text. An empty text still takes one line, and a group row has no
// preview.
int TcxGridTableView::PreviewHeight(const QModelIndex& index) const {
    if (!previewVisible_ || !previewColumn_ || !index.isValid() || model_->IsGroup(index))
        return 0;
    const int record = model_->RecordOf(index);
    const QFontMetrics metrics(font());
    const int width = std::max(viewport()->width() - indentation() * (IndexLevel(index) + 1) -
                                   previewLeft_ - previewRight_,
                               16);
    const QRect bounds = metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap,
                                              DisplayText(record, previewColumn_));
    return std::max(bounds.height(), metrics.height()) + 2 * kCellPadding;
}

// Adds the text to what was typed before and looks for a record that starts with the whole of it,
// ignoring case. Without a match it returns false and leaves the earlier search text and the focus
// as they were.
bool TcxGridTableView::IncSearchFor(const QString& text) {
    EnsureBuilt();
    TcxGridColumn* column = incSearchColumn_ ? incSearchColumn_ : FocusedColumn();
    if (!column) {
        const std::vector<TcxGridColumn*> shown = VisibleColumns();
        if (shown.empty())
            return false;
        column = shown.front();
    }
    const QString search = incSearchText_ + text;
    const std::vector<int>& order = model_->FilteredRecords();
    const int focused = FocusedRecordIndex();
    size_t start = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == focused) {
            start = i;
            break;
        }
    }
    // Starts at the focused record itself, so a longer text that still fits stays on it, and goes
    // round past the end: from place 3 of 5 the order is 3, 4, 0, 1, 2.
    for (size_t n = 0; n < order.size(); ++n) {
        const int record = order[(start + n) % order.size()];
        if (DisplayText(record, column).startsWith(search, Qt::CaseInsensitive)) {
            incSearchText_.clear(); // a focus change of our own keeps the text below
            SetFocusedRecordIndex(record);
            incSearchText_ = search;
            viewport()->update();
            return true;
        }
    }
    return false;
}

void TcxGridTableView::CancelIncSearch() {
    if (incSearchText_.isEmpty())
        return;
    incSearchText_.clear();
    viewport()->update();
}

void TcxGridTableView::SetLocaleSort(bool value) {
    if (localeSort_ == value)
        return;
    localeSort_ = value;
    model_->Invalidate();
    EnsureBuilt();
}

void TcxGridTableView::SetDateGroupingRelativeToToday(bool value) {
    if (relativeDateGrouping_ == value)
        return;
    relativeDateGrouping_ = value;
    model_->Invalidate();
    EnsureBuilt();
}

// No rebuild is needed, as the flags just decide which ranges FilterValues offers the next time it
// is asked.
void TcxGridTableView::SetRelativeDateFilters(bool weeks, bool months) {
    relativeWeeks_ = weeks;
    relativeMonths_ = months;
}

QDate TcxGridTableView::Today() const {
    return today_.isValid() ? today_ : QDate::currentDate();
}

// Fixes the day that relative dates are reckoned from; an invalid date returns to the system's.
// The rows are rebuilt, since their date groups and filters can depend on it.
void TcxGridTableView::SetToday(const QDate& today) {
    today_ = today;
    model_->Invalidate();
    EnsureBuilt();
}

// To be called after each change to filter_, as both branches of ApplyFilterValue do, because the
// model has to be marked as dirty from here.
void TcxGridTableView::FilterChanged() {
    model_->Invalidate();
    EnsureBuilt();
    header()->viewport()->update();
    emit OptionsChanged();
}

// Reads the whole source and not the filtered records, so a value hidden by the present filter can
// still be chosen. The blank entries appear if a blank was found, the relative ranges if a date
// was. OnGetFilterValues comes last and sees the complete list.
TcxFilterValueList TcxGridTableView::FilterValues(TcxGridColumn* column) const {
    TcxFilterValueList list;
    list.Add({fvkAll, QVariant(), QStringLiteral("(All)"), rdrNone});
    bool blanks = false;
    bool dates = false;
    std::vector<QVariant> values;
    TcxDistinctFilterValues distinct;
    for (int record = 0; record < RecordCount(); ++record) {
        const QVariant value = Value(record, column);
        if (IsBlankValue(value)) {
            blanks = true;
            continue;
        }
        dates = dates || IsDateValue(value);
        if (distinct.Add(value))
            values.push_back(value);
    }
    if (blanks) {
        list.Add({fvkBlanks, QVariant(), QStringLiteral("(Blanks)"), rdrNone});
        list.Add({fvkNonBlanks, QVariant(), QStringLiteral("(Non blanks)"), rdrNone});
    }
    if (dates) {
        std::vector<TcxRelativeDateRange> ranges;
        if (relativeWeeks_)
            ranges.insert(ranges.end(), {rdrNextWeek, rdrThisWeek, rdrLastWeek});
        if (relativeMonths_)
            ranges.insert(ranges.end(), {rdrNextMonth, rdrThisMonth, rdrLastMonth});
        for (TcxRelativeDateRange range : ranges)
            list.Add({fvkRelative, QVariant(), RelativeDateRangeText(range), range});
    }
    // Sorted by value with the model's comparison and not by display text, so 9 comes before 10.
    std::stable_sort(values.begin(), values.end(), [this](const QVariant& a, const QVariant& b) {
        return TcxGridViewModel::CompareValues(a, b, model_->Collator()) < 0;
    });
    for (const QVariant& value : values)
        list.AddValue(value, column->DisplayTextOf(value));
    if (column->OnGetFilterValues)
        column->OnGetFilterValues(list);
    return list;
}

void TcxGridTableView::ApplyFilterValue(TcxGridColumn* column, const TcxFilterValue& value) {
    TcxFilterCriterion criterion;
    criterion.ColumnName = column->Name();
    criterion.DisplayText = value.DisplayText;
    switch (value.Kind) {
    // Takes away this column's criterion alone and returns before the filter is switched on; the
    // other choices fall through to SetActive below.
    case fvkAll:
        filter_.RemoveCriterion(column->Name());
        FilterChanged();
        return;
    case fvkBlanks:
        criterion.Kind = fkBlanks;
        break;
    case fvkNonBlanks:
        criterion.Kind = fkNonBlanks;
        break;
    case fvkRelative:
        criterion.Kind = fkRelative;
        criterion.Range = value.Range;
        break;
    case fvkValue:
        criterion.Kind = fkValue;
        criterion.Values = {value.Value};
        break;
    }
    filter_.SetCriterion(criterion);
    filter_.SetActive(true);
    FilterChanged();
}

// Works on the records that pass the filter, so the footer follows it. The count includes records
// with a blank cell, while the other kinds skip blanks: 4, blank and 6 count 3 but average 5.
QVariant TcxGridTableView::SummaryValue(const TcxGridColumn* column) const {
    const std::vector<int> records = FilteredRecords();
    switch (column->FooterKind()) {
    case skNone:
        return QVariant();
    case skCount:
        return int(records.size());
    case skSum:
    case skAverage: {
        // Both totals are kept because a later value may turn out not to be an integer. 2 and 3
        // give the integer 5, 2 and 0.5 the double 2.5. Without any value the sum is the integer 0
        // and the average 0.0.
        bool integral = true;
        qint64 whole = 0;
        double sum = 0;
        int counted = 0;
        for (int record : records) {
            const QVariant value = Value(record, column);
            if (IsBlankValue(value))
                continue;
            const int type = value.metaType().id();
            if (type != QMetaType::Int && type != QMetaType::LongLong && type != QMetaType::UInt)
                integral = false;
            whole += value.toLongLong();
            sum += value.toDouble();
            ++counted;
        }
        if (column->FooterKind() == skAverage)
            return counted == 0 ? QVariant(0.0) : QVariant(sum / counted);
        return integral ? QVariant(whole) : QVariant(sum);
    }
    case skMin:
    case skMax: {
        QVariant best;
        for (int record : records) {
            const QVariant value = Value(record, column);
            if (IsBlankValue(value))
                continue;
            const int order = TcxGridViewModel::CompareValues(value, best, model_->Collator());
            // The first value is taken whatever the comparison with the still empty best says. If
            // there are just blanks the result stays invalid.
            if (!best.isValid() || (column->FooterKind() == skMin ? order < 0 : order > 0))
                best = value;
        }
        return best;
    }
    }
    return QVariant();
}

// The type of the sum tells FooterText whether SummaryValue stayed with integers. Minimum and
// maximum are written as the column writes its cells. OnGetFooterText gets the finished text and
// its result replaces it.
QString TcxGridTableView::FooterText(const TcxGridColumn* column) const {
    if (column->FooterKind() == skNone)
        return QString();
    const QVariant value = SummaryValue(column);
    const QLocale locale;
    QString text;
    switch (column->FooterKind()) {
    case skCount:
        text = locale.toString(value.toInt());
        break;
    case skAverage:
        text = locale.toString(value.toDouble(), 'f', 2);
        break;
    case skSum:
        text = value.metaType().id() == QMetaType::LongLong
                   ? locale.toString(value.toLongLong())
                   : locale.toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        break;
    default:
        text = column->DisplayTextOf(value);
        break;
    }
    if (column->OnGetFooterText)
        return column->OnGetFooterText(value, column->FooterKind(), text);
    return text;
}

QString TcxGridTableView::GroupRowText(const QModelIndex& index) const {
    return model_->data(index.siblingAtColumn(0), Qt::DisplayRole).toString();
}

void TcxGridTableView::DrawCellDefault(QPainter& painter, const TcxGridCellDrawInfo& info) const {
    const QPalette& palette = this->palette();
    if (info.Selected) {
        painter.fillRect(info.Rect,
                         palette.color(info.GridFocused ? QPalette::Active : QPalette::Inactive,
                                       QPalette::Highlight));
    }
    // The highlighted text colour needs both the selection and the focus, since the selection is
    // filled with the inactive colour while the focus is elsewhere.
    QColor textColor =
        info.Selected && info.GridFocused ? SysColor(clHighlightText) : SysColor(clWindowText);
    if (info.Preview && !info.Selected && previewColor_.isValid())
        textColor = previewColor_;
    const QRect textRect = info.Rect.adjusted(kCellPadding, 0, -kCellPadding, 0);
    Qt::Alignment alignment = info.Column ? info.Column->Alignment() : Qt::AlignLeft | Qt::AlignTop;
    if (info.Focused && info.Column && info.Column == incSearchColumn_ &&
        !incSearchText_.isEmpty() && info.Text.startsWith(incSearchText_, Qt::CaseInsensitive)) {
        // The mark is as wide as the cell's own first characters, which can differ in case from
        // those typed and so in width. It is filled before the text is drawn, to lie behind it.
        const QFontMetrics metrics(font());
        QRect mark = textRect;
        mark.setWidth(metrics.horizontalAdvance(info.Text.left(incSearchText_.size())));
        mark.setTop(textRect.center().y() - metrics.height() / 2);
        mark.setHeight(metrics.height());
        painter.fillRect(mark, MixColors(SysColor(clHighlight), SysColor(clWindow), 40));
    }
    painter.setPen(textColor);
    if (cellAutoHeight_ || info.Preview) {
        painter.drawText(textRect, int(alignment) | Qt::TextWordWrap, info.Text);
    } else {
        const QFontMetrics metrics(font());
        painter.drawText(textRect, int(alignment) | Qt::TextSingleLine,
                         metrics.elidedText(info.Text, Qt::ElideRight, textRect.width()));
    }
}

void TcxGridTableView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const QColor lineColor = gridLineColor_.isValid() ? gridLineColor_ : SysColor(clBtnFace);
    const bool selected =
        selectionModel() && selectionModel()->isRowSelected(index.row(), index.parent());
    // A group row is painted completely here and returns before the base class draws cells. It
    // starts at 0 and reaches across the viewport or the columns, whichever is wider.
    if (model_->IsGroup(index)) {
        QRect rect = option.rect;
        rect.setLeft(0);
        rect.setRight(std::max(viewport()->width(), header()->length()) - 1);
        if (groupRowStyle_ == grsStandard)
            painter->fillRect(rect, SysColor(clBtnFace));
        if (selected || currentIndex() == index)
            painter->fillRect(rect,
                              palette().color(hasFocus() ? QPalette::Active : QPalette::Inactive,
                                              QPalette::Highlight));
        // mousePressEvent tests clicks against the same function, so the button drawn and the area
        // that reacts stay together.
        const QRect branches = GroupButtonRect(index, rect);
        QStyleOption button;
        button.initFrom(this);
        button.rect = branches;
        button.state = QStyle::State_Item | QStyle::State_Children |
                       (isExpanded(index) ? QStyle::State_Open : QStyle::State_None) |
                       (isEnabled() ? QStyle::State_Enabled : QStyle::State_None);
        style()->drawPrimitive(QStyle::PE_IndicatorBranch, &button, painter, this);
        QFont bold = font();
        bold.setBold(true);
        painter->setFont(bold);
        const bool highlighted = (selected || currentIndex() == index) && hasFocus();
        painter->setPen(highlighted ? SysColor(clHighlightText) : SysColor(clWindowText));
        const QRect textRect = rect.adjusted(branches.right() + 4, 0, -4, 0);
        const QString text = model_->data(index.siblingAtColumn(0), Qt::DisplayRole).toString();
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        // Measured in the bold font the text was drawn with, so that the count starts 6 pixels
        // behind it.
        const int textWidth = QFontMetrics(bold).horizontalAdvance(text);
        painter->setFont(font());
        painter->setPen(highlighted ? SysColor(clHighlightText) : SysColor(clGrayText));
        painter->drawText(textRect.adjusted(textWidth + 6, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          QStringLiteral("(%1)").arg(model_->GroupCount(index)));
        if (groupRowStyle_ == grsOffice11) {
            const QColor underline =
                dxOffice11Colors().themed ? dxOffice11Colors().frame : SysColor(clBtnShadow);
            painter->fillRect(
                QRect(branches.left(), rect.bottom() - 1, rect.right() - branches.left(), 2),
                underline);
        } else {
            painter->setPen(SysColor(clBtnShadow));
            painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        }
        return;
    }
    if (selected) {
        // The indent of a grouped record belongs to its selection as much as its cells do.
        QRect indent = option.rect;
        indent.setWidth(indentation() * IndexLevel(index));
        painter->fillRect(indent,
                          palette().color(hasFocus() ? QPalette::Active : QPalette::Inactive,
                                          QPalette::Highlight));
    }
    // The base class draws the cells through the delegate; the preview and the lines follow, so
    // that they lie on top of them.
    QTreeView::drawRow(painter, option, index);
    const int previewHeight = PreviewHeight(index);
    const int selectionLeft = option.rect.left();
    const int rowLeft = option.rect.left() + indentation() * IndexLevel(index);
    // The last pixel of the columns in viewport coordinates: 600 pixels of columns scrolled by 100
    // end at 499.
    const int rowRight = header()->length() - header()->offset() - 1;
    if (previewHeight > 0) {
        // Takes the lowest part of the row: with a bottom of 99 and a height of 30 it begins at
        // 70. The separator is taken off its height.
        QRect previewRect(rowLeft, option.rect.bottom() - previewHeight + 1, rowRight - rowLeft + 1,
                          previewHeight - rowSeparatorWidth_);
        TcxGridCellDrawInfo info;
        info.Rect = previewRect;
        info.Record = model_->RecordOf(index);
        info.Text = DisplayText(info.Record, previewColumn_);
        info.Selected = selected;
        info.Focused = currentIndex().isValid() && model_->RecordOf(currentIndex()) == info.Record;
        info.GridFocused = hasFocus();
        info.Preview = true;
        painter->save();
        // The clipping reaches left beyond the strip, to the start of the row, so that the
        // selection can also fill the indent of a grouped record.
        painter->setClipRect(previewRect.adjusted(selectionLeft - previewRect.left(), 0, 0, 0));
        if (!OnCustomDrawCell || !OnCustomDrawCell(*painter, info)) {
            TcxGridCellDrawInfo indented = info;
            if (info.Selected)
                painter->fillRect(
                    previewRect.adjusted(selectionLeft - previewRect.left(), 0, 0, 0),
                    palette().color(hasFocus() ? QPalette::Active : QPalette::Inactive,
                                    QPalette::Highlight));
            indented.Selected = false;
            indented.Rect = previewRect.adjusted(previewLeft_, 0, -previewRight_, 0);
            QColor color = previewColor_.isValid() ? previewColor_ : SysColor(clGrayText);
            if (info.Selected && info.GridFocused)
                color = SysColor(clHighlightText);
            painter->setPen(color);
            painter->drawText(indented.Rect.adjusted(0, kCellPadding, 0, 0),
                              Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, indented.Text);
        }
        painter->restore();
    }
    painter->save();
    painter->setPen(lineColor);
    if (gridLines_ == glHorizontal || gridLines_ == glBoth)
        painter->drawLine(QPoint(rowLeft, option.rect.bottom()),
                          QPoint(rowRight, option.rect.bottom()));
    if (gridLines_ == glVertical || gridLines_ == glBoth) {
        for (const TcxGridColumn* column : VisibleColumns()) {
            const int x = header()->sectionViewportPosition(column->Index()) +
                          header()->sectionSize(column->Index()) - 1;
            // The vertical lines end above the preview, which runs across all columns.
            painter->drawLine(QPoint(x, option.rect.top()),
                              QPoint(x, option.rect.bottom() - previewHeight));
        }
    }
    painter->restore();
}

// The rows are brought up to date before anything is painted. The background comes first, with its
// painter in a block of its own, since the base class opens another one on the same viewport.
void TcxGridTableView::paintEvent(QPaintEvent* event) {
    EnsureBuilt();
    if (!background_.isNull()) {
        QPainter painter(viewport());
        const QWidget* owner = Grid() ? static_cast<const QWidget*>(Grid()) : this;
        // The bitmap is laid out for the whole grid, so it is moved back by the viewport's place
        // in it: a viewport 60 pixels down draws it at -60.
        painter.drawImage(-viewport()->mapTo(owner, QPoint(0, 0)), background_);
    }
    QTreeView::paintEvent(event);
    if (model_->rowCount() == 0 && !noDataText_.isEmpty()) {
        QPainter painter(viewport());
        painter.setPen(SysColor(clGrayText));
        const QFontMetrics metrics(font());
        painter.drawText(QRect(0, 8, viewport()->width(), metrics.height() + 4),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, noDataText_);
    }
}

// The incremental search is asked before the shortcuts and the base class, but not while a cell is
// being edited. The keypad flag is removed so that Insert and Delete on the keypad work as well.
void TcxGridTableView::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (incSearch_ && state() != QAbstractItemView::EditingState) {
        const QString text = event->text();
        // Characters typed with Ctrl, Alt or Meta are left for shortcuts. A character that finds
        // nothing beeps and is not added to the search text.
        if (!text.isEmpty() && text.at(0).isPrint() &&
            !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            if (!IncSearchFor(text))
                QApplication::beep();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Backspace && !incSearchText_.isEmpty()) {
            const QString shorter = incSearchText_.chopped(1);
            // IncSearchFor appends to the stored text, so that is emptied before the shorter one
            // is searched: "smi" becomes "sm" and not "smism".
            incSearchText_.clear();
            if (!shorter.isEmpty())
                IncSearchFor(shorter);
            viewport()->update();
            event->accept();
            return;
        }
        // Escape is used up while a search is running; otherwise it goes on, for instance to close
        // a dialog.
        if (event->key() == Qt::Key_Escape && !incSearchText_.isEmpty()) {
            CancelIncSearch();
            event->accept();
            return;
        }
    }
    if (event->matches(QKeySequence::Copy)) {
        CopyToClipboard();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Insert && modifiers == Qt::NoModifier && allowInserting_) {
        InsertRecord();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete && modifiers == Qt::ControlModifier && allowDeleting_) {
        if (QMessageBox::question(this, QString(), QStringLiteral("Delete record?")) ==
            QMessageBox::Yes)
            DeleteSelectedRecords();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

// One step of indentation per level, at least 16 pixels wide: with 20 pixels a second-level group
// has its button from 20 to 39. From the row just the top and height are used, so drawRow and
// mousePressEvent may pass rectangles of different widths.
QRect TcxGridTableView::GroupButtonRect(const QModelIndex& index, const QRect& row) const {
    return QRect(IndexLevel(index) * indentation(), row.top(), std::max(indentation(), 16),
                 row.height());
}

void TcxGridTableView::mousePressEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    const QModelIndex group = indexAt(position);
    if (event->button() == Qt::LeftButton && model_->IsGroup(group) &&
        GroupButtonRect(group, visualRect(group)).contains(position)) {
        // A click on the button opens or closes the group and stops here, so focus and selection
        // stay as they were.
        setExpanded(group, !isExpanded(group));
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
    // The row is looked up again, because handlers that ran during the base class's work may have
    // changed the rows.
    const QModelIndex index = indexAt(event->position().toPoint());
    const int record = model_->RecordOf(index);
    if (record >= 0 && event->button() == Qt::LeftButton)
        emit CellClick(record, Column(index.column()));
}

void TcxGridTableView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    const int record = model_->RecordOf(index);
    if (record >= 0 && event->button() == Qt::LeftButton)
        emit CellDblClick(record, Column(index.column()));
}

void TcxGridTableView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    if (columnAutoWidth_)
        FitColumnsToWidth();
    if (previewVisible_ || cellAutoHeight_)
        scheduleDelayedItemsLayout();
}

void TcxGridTableView::focusInEvent(QFocusEvent* event) {
    QTreeView::focusInEvent(event);
    viewport()->update();
}

void TcxGridTableView::focusOutEvent(QFocusEvent* event) {
    QTreeView::focusOutEvent(event);
    CancelIncSearch();
    viewport()->update();
}

// Moves made during a rebuild are skipped and left to ModelRebuilt. Any other move ends the
// incremental search, which is why IncSearchFor sets its text again after focusing. Going to
// another column of the same record emits nothing, since the record equals lastRecord_.
void TcxGridTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    if (syncing_)
        return;
    incSearchText_.clear();
    const int record = model_->RecordOf(current);
    if (record != lastRecord_) {
        const int previousRecord = lastRecord_;
        lastRecord_ = record;
        emit FocusedRecordChanged(previousRecord, record);
    }
}
