/*
 * Builds a sheet of attribute grids for the current vehicle, one collapsible frame per record of
 * the horizontal group table, stacked in a scroll box above an attribute help panel. ShowTabular
 * walks the group table, and each frame loads its columns, rows and cells while that table stands
 * on its record. Grid cells hold attribute ids as text, which become the vehicle's values when the
 * grid asks for display text. A frame's height follows its content: size changes go as relayout
 * requests through the sheet to the context, and AdjustGroupHeights does the fitting. Printing
 * builds a second, off-screen sheet in print mode and hands its visible groups to a report link.
 */
#include "pages/fTabularInfo.h"

#include "pages/uInfoSheets.h"

#include "foundation/controls/ImageEx.h"
#include "foundation/controls/cxExpandButton.h"
#include "foundation/controls/cxFlowPanel.h"
#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/kpfBusyCursor.h"
#include "model/dmDataAbstract.h"
#include "model/ovAttributeStructure.h"
#include "model/ovCurrentVehicle.h"
#include "model/ovDocumentPaths.h"
#include "model/ovStructures.h"
#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/dxReportLink.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kHeaderHeight = 25;
constexpr int kPrintWidth = 712;
constexpr int kHelpImage = 59;

// Decides both which cells are painted as links and which clicks open an image, so the two stay in
// step. A null attribute or an unknown type counts as no image.
bool IsImageAttribute(const TVehicleInfoContext& context, const TovAttribute* attribute) {
    if (!attribute)
        return false;
    const TovAttributeType* type = context.Vehicle->FindAttributeType(attribute->AttributeTypeId());
    return type && type->AttributeType().compare(QLatin1String("Image"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Takes the hint as a percentage of 150 pixels, with 100 standing in for a hint of zero or less: 0
// gives 150 and 50 gives 75. Under the default rounding mode a half goes to the even number, so 35
// gives 52.5 and then 52.
int TabularColumnWidth(int widthHint) {
    const int hint = widthHint <= 0 ? 100 : widthHint;
    return int(std::nearbyint(hint / 100.0 * 150.0));
}

// Adds up the measured parts; a collapsed group is its header panel alone. With a header panel of
// 25, a column header of 20, two rows of 18, a separator of 1 and a default border of width 0, the
// height is 25 + 20 + 2 * 19 + 2 = 85. Print mode adds 1 for each row and takes 2 off the total,
// which for these two rows comes to 85 again.
int FitTabularGroupHeight(const TTabularHeightParts& parts) {
    if (parts.Collapsed)
        return parts.HeaderPanel;
    int height = parts.HeaderPanel + parts.ColumnHeader;
    for (const int row : parts.RowHeights)
        height += row + parts.RowSeparator + (parts.PrintMode ? 1 : 0);
    height += parts.GroupByBox + parts.HorizontalScrollBar;
    if (parts.DefaultBorder)
        height += 2 * (1 + parts.BorderWidth);
    return parts.PrintMode ? height - 2 : height;
}

// ---- one group ----

TTabularGroupFrame::TTabularGroupFrame(TTabularInfoFrame& owner, const TVehicleInfoContext& context)
    : TBasePage(&owner), owner_(owner), context_(context) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    header_ = new TcxOfficeGizmo(this);
    header_->setObjectName(QStringLiteral("HeaderPanel"));
    header_->SetKind(gkHeader);
    header_->SetShowCaption(true);
    // The expand button ends at x = 18 (7 + 11), so this offset keeps the caption clear of it.
    header_->SetCaptionOffset(24);
    header_->setFixedHeight(kHeaderHeight);
    layout->addWidget(header_);
    expandButton_ = new TcxExpandButton(header_);
    expandButton_->setObjectName(QStringLiteral("ExpandButton"));
    expandButton_->setGeometry(7, (kHeaderHeight - 11) / 2, 11, 11);
    // The button has changed its state by itself here, so a relayout is enough: FitHeight reads
    // the state and shows or hides the grid.
    connect(expandButton_, &TcxExpandButton::OnCollapse, this, [this] { RequestRelayout(); });
    connect(expandButton_, &TcxExpandButton::OnExpand, this, [this] { RequestRelayout(); });
    connect(header_, &TcxOfficeGizmo::OnDblClick, this,
            [this] { SetExpanded(!expandButton_->Expanded()); });

    grid_ = new TcxGrid(this);
    grid_->setObjectName(QStringLiteral("TabularGrid"));
    view_ = grid_->ActiveView();
    view_->setObjectName(QStringLiteral("TabularView"));
    layout->addWidget(grid_, 1);

    view_->SetAllowEditing(false);
    view_->SetAllowInserting(false);
    view_->SetAllowDeleting(false);
    view_->SetAllowAppending(false);
    view_->SetColumnFiltering(false);
    view_->SetColumnGrouping(false);
    view_->SetColumnMoving(false);
    view_->SetColumnSorting(false);
    view_->SetGroupByBox(false);
    // Wrapped text makes rows differ in height, which is why FitHeight measures every row instead
    // of multiplying one height.
    view_->SetCellAutoHeight(true);
    view_->SetCellSelect(true);
    // The frame is made as tall as its rows, so vertical scrolling is left to the sheet's scroll
    // box.
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setTabKeyNavigation(true);
    // Both objects need the filter: mouse releases arrive at the viewport, focus and resize events
    // at the view itself.
    view_->viewport()->installEventFilter(this);
    view_->installEventFilter(this);
    grid_->UpdateParts();

    // Returns true for a cell it has painted itself and false to leave the cell to the grid. Row
    // captions take the header's colours so that they read as headings.
    view_->OnCustomDrawCell = [this](QPainter& painter, const TcxGridCellDrawInfo& info) {
        if (!info.Column)
            return false;
        if (info.Column == captionColumn_) {
            painter.fillRect(info.Rect, header_->palette().color(QPalette::Button));
            painter.setPen(header_->palette().color(QPalette::ButtonText));
            painter.drawText(info.Rect.adjusted(4, 0, -4, 0),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, info.Text);
            return true;
        }
        // A selected image cell is left to the grid's own drawing, so its selection stays visible.
        if (!info.Selected && IsImageAttribute(context_, CellAttribute(info.Record, info.Column))) {
            painter.setPen(context_.HyperlinkColor());
            painter.drawText(info.Rect.adjusted(4, 0, -4, 0),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, info.Text);
            return true;
        }
        return false;
    };
    connect(view_, &TcxGridTableView::CellClick, this, [this](int record, TcxGridColumn* column) {
        Guarded(context_.Errors, [&] { CellClicked(record, column); });
    });
    connect(view_, &TcxGridTableView::FocusedRecordChanged, this,
            [this] { emit FocusChanged(this); });
    // Moving sideways within a row keeps the record but changes the attribute, so the help has to
    // follow the current cell as well as the focused record.
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { emit FocusChanged(this); });
    // A new column width can wrap the text differently and so change the row heights.
    connect(view_->header(), &QHeaderView::sectionResized, this, [this] { RequestRelayout(); });
}

TTabularGroupFrame::~TTabularGroupFrame() = default;

bool TTabularGroupFrame::Expanded() const {
    return expandButton_->Expanded();
}

void TTabularGroupFrame::SetExpanded(bool expanded) {
    if (expandButton_->Expanded() == expanded)
        return;
    expandButton_->SetExpanded(expanded);
    RequestRelayout();
}

void TTabularGroupFrame::RequestRelayout() {
    owner_.RequestRelayout();
}

// A new width can change the row heights. The height set by FitHeight also ends up here, but once
// it sets the same height again no further resize follows.
void TTabularGroupFrame::resizeEvent(QResizeEvent* event) {
    TBasePage::resizeEvent(event);
    RequestRelayout();
}

bool TTabularGroupFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::FocusIn)
        emit GridEntered(this);
    // Until BuildGrid has made the columns there is nothing to fit.
    if (watched == view_ && event->type() == QEvent::Resize && !view_->VisibleColumns().empty())
        BestFitColumns();
    if (watched == view_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = view_->indexAt(mouse->position().toPoint());
        // Model columns 0 and 1 are the order and caption columns, created first in BuildGrid, so
        // the edit menu opens on data cells alone. The event is still passed on below, and the
        // grid handles it as usual.
        if (mouse->button() == Qt::RightButton && index.isValid() && index.column() > 1 &&
            view_->RecordOf(index) >= 0 && context_.EditPopup)
            context_.EditPopup->popup(QCursor::pos());
    }
    return TBasePage::eventFilter(watched, event);
}

// Reads the stored value, not the displayed one, and looks it up as an attribute id. Text that is
// no whole number, a negative record, a null column or missing structures give null.
TovAttribute* TTabularGroupFrame::CellAttribute(int record, const TcxGridColumn* column) const {
    if (record < 0 || !column || !context_.Structures)
        return nullptr;
    bool number = false;
    const int id = view_->Value(record, column).toString().toInt(&number);
    return number ? context_.Structures->AttributeIndex().Find(id) : nullptr;
}

// Called for each display text, so the grid keeps the id and the vehicle supplies the value. Text
// that leads to no attribute is shown as stored.
QString TTabularGroupFrame::GetCellText(const QVariant& stored) const {
    const QString text = stored.toString();
    bool number = false;
    const int id = text.toInt(&number);
    if (context_.Structures)
        if (const TovAttribute* attribute =
                context_.Structures->AttributeIndex().Find(number ? id : -1))
            return context_.Vehicle->GetAttributeDisplayValue(*attribute);
    return text;
}

// The group table must stand on this frame's record, as BuildGrid reads the caption from there.
// With an inactive or empty table the grid is disabled and no columns are made, so captionColumn_
// stays unset and later code has to check it.
void TTabularGroupFrame::LoadGroup(TDADataTable& groups) {
    if (!groups.Active() || groups.IsEmpty()) {
        grid_->setEnabled(false);
        return;
    }
    TDataAbstractData& data = *context_.DataAbstract;
    // Set before BuildGrid, whose blank tests and cell pass both read through this pointer.
    cells_ = &data.HorizontalCellTable();
    for (TDADataTable* table :
         {&data.HorizontalColumnTable(), &data.HorizontalRowTable(), &data.HorizontalCellTable()})
        if (!table->Active())
            table->Open();
    if (!data.HorizontalColumnTable().IsEmpty() && !data.HorizontalRowTable().IsEmpty())
        BuildGrid(groups);
    grid_->setEnabled(true);
}

// Tells whether a column or row has at least one attribute cell with a non-blank value; static
// text does not count. It filters and moves the shared cell table, stopping at the first hit, and
// then turns the filter off so that BuildGrid's later pass sees the cells of all columns and rows.
bool TTabularGroupFrame::HasShownAttributeCell(const QString& filter) const {
    TDADataTable& cells = *cells_;
    auto* typed = cells.RulesAs<IovHorizontalCells>();
    cells.SetFilter(filter);
    cells.SetFiltered(true);
    bool found = false;
    for (cells.First(); !cells.Eof() && !found; cells.Next()) {
        if (typed->AttributeIdIsNull())
            continue;
        const TovAttribute* attribute =
            context_.Structures->AttributeStructure().Categories().FindAttribute(
                typed->AttributeId());
        found = attribute &&
                !context_.Vehicle->GetAttributeDisplayValue(*attribute).trimmed().isEmpty();
    }
    cells.SetFiltered(false);
    return found;
}

void TTabularGroupFrame::BuildGrid(TDADataTable& groups) {
    BusyCursorGuard busy;
    TDataAbstractData& data = *context_.DataAbstract;
    const bool hideBlank = context_.Vehicle->HideBlankValues();
    view_->BeginUpdate();
    view_->SetColumnAutoWidth(false);

    header_->SetCaption(groups.RulesAs<IovHorizontalGroups>()->Caption());

    // This column must be created first and the caption column second: the context menu test in
    // eventFilter relies on their indexes 0 and 1. It stays hidden and serves to sort the rows.
    orderColumn_ = view_->CreateColumn(QStringLiteral("OrderColumn"));
    orderColumn_->SetCaption(QStringLiteral("Order"));
    orderColumn_->SetVisible(false);
    orderColumn_->SetSortOrder(soAscending);
    captionColumn_ = view_->CreateColumn();
    columnMap_.clear();
    dataColumns_.clear();
    TDADataTable& columns = data.HorizontalColumnTable();
    auto* column = columns.RulesAs<IovHorizontalColumns>();
    for (columns.First(); !columns.Eof(); columns.Next()) {
        const int columnId = column->ColumnId();
        // Columns are tested for blanks when the vehicle hides blank values; otherwise each one
        // gets a grid column.
        if (hideBlank && !HasShownAttributeCell(QStringLiteral("ColumnId = %1").arg(columnId)))
            continue;
        TcxGridColumn* gridColumn = view_->CreateColumn();
        gridColumn->SetCaption(column->Caption());
        gridColumn->SetWidth(TabularColumnWidth(column->WidthHint()));
        gridColumn->SetBestFitMaxWidth(kTabularBestFitMaxWidth);
        gridColumn->OnGetDisplayText = [this](const QVariant& value) { return GetCellText(value); };
        columnMap_[columnId] = gridColumn->Index();
        dataColumns_.push_back(gridColumn);
    }

    // Maps row ids to record indexes for the cell pass below. The indexes hold until HideBlank
    // deletes records, which shifts the later ones.
    rowMap_.clear();
    TcxGridDataController& records = *view_->DataController();
    TDADataTable& rows = data.HorizontalRowTable();
    auto* row = rows.RulesAs<IovHorizontalRows>();
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const int rowId = row->RowId();
        // Unlike the columns, rows are tested whatever the hide setting, so a row with nothing but
        // static text or blank values gets no record.
        if (!HasShownAttributeCell(QStringLiteral("RowId = %1").arg(rowId)))
            continue;
        const int record = records.InsertRecord(records.RecordCount());
        // Stored as a number, not as text, with negative orders raised to 0: a row of order -1
        // sorts level with one of order 0.
        records.SetValue(record, orderColumn_->Field(), double(std::max(0, row->Order())));
        records.SetValue(record, captionColumn_->Field(), row->Caption());
        rowMap_[rowId] = record;
    }

    auto* cell = cells_->RulesAs<IovHorizontalCells>();
    for (cells_->First(); !cells_->Eof(); cells_->Next()) {
        const auto columnAt = columnMap_.find(cell->ColumnId());
        const auto rowAt = rowMap_.find(cell->RowId());
        // The cell belongs to a column or row that was left out above.
        if (columnAt == columnMap_.end() || rowAt == rowMap_.end())
            continue;
        // Static text is stored as it is and an attribute as its id: attribute 481 is stored as
        // "481", which GetCellText turns into the vehicle's value.
        records.SetValue(rowAt->second, columnAt->second,
                         cell->AttributeIdIsNull() ? cell->StaticText()
                                                   : QString::number(cell->AttributeId()));
    }
    view_->EndUpdate();

    if (hideBlank)
        HideBlank();
    RequestRelayout();
    BestFitColumns();
    // More than one visible column means there is a data column beside the captions; the focus
    // starts in the first of those, so that the help has an attribute to show.
    if (view_->RecordCount() > 0 && view_->VisibleColumns().size() > 1) {
        const std::vector<TcxGridColumn*> shown = view_->VisibleColumns();
        TcxGridColumn* first = nullptr;
        for (TcxGridColumn* c : shown)
            if (c != captionColumn_ && !first)
                first = c;
        const int record = view_->FilteredRecords().front();
        view_->setCurrentIndex(view_->IndexOfRecord(record, first ? first->Index() : 1));
    }
}

// Works on display texts, so it has to run after the cells are filled. Rows go first, then the
// columns are judged by the rows that remain.
void TTabularGroupFrame::HideBlank() {
    TcxGridDataController& records = *view_->DataController();
    view_->BeginUpdate();
    // Runs backwards because deleting a record moves the later ones down by one. Without data
    // columns every row counts as blank.
    for (int record = records.RecordCount() - 1; record >= 0; --record) {
        bool blank = true;
        for (TcxGridColumn* column : dataColumns_)
            blank = blank && view_->DisplayText(record, column).trimmed().isEmpty();
        if (blank)
            records.DeleteRecord(record);
    }
    for (auto it = dataColumns_.rbegin(); it != dataColumns_.rend(); ++it) {
        bool blank = true;
        for (int record = 0; record < records.RecordCount() && blank; ++record)
            blank = view_->DisplayText(record, *it).trimmed().isEmpty();
        if (blank)
            (*it)->SetVisible(false);
    }
    view_->EndUpdate();
    // With no records left, the loop above has hidden every data column, so the whole frame hides.
    // The sheet skips such frames when it picks the first group and when it prints.
    setVisible(records.RecordCount() > 0 || view_->VisibleColumns().size() > 2);
}

void TTabularGroupFrame::BestFitColumns() {
    // A frame loaded from an empty group table has no columns.
    if (!captionColumn_)
        return;
    view_->ApplyBestFitAll();
    view_->ApplyBestFit(captionColumn_);
}

void TTabularGroupFrame::CellClicked(int record, TcxGridColumn* column) {
    TovAttribute* attribute = CellAttribute(record, column);
    // Also covers a null attribute, which IsImageAttribute rejects, so the attribute can be used
    // below.
    if (!IsImageAttribute(context_, attribute) || !context_.DocumentPaths)
        return;
    OpenVehicleImage(context_,
                     context_.Structures->AttributeStructure().Categories().GetAttributeValue(
                         attribute->AttributeId()));
}

void TTabularGroupFrame::SetPrintMode() {
    view_->header()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: white; color: black; }"));
    expandButton_->hide();
    view_->SetGridLineColor(Qt::black);
    printMode_ = true;
}

// Measures the frame as it is now and fixes its height to the result. The flag stops a nested
// call, since showing the grid and setting the height can raise resize events that ask for a
// relayout.
void TTabularGroupFrame::FitHeight() {
    if (fitting_)
        return;
    fitting_ = true;
    TTabularHeightParts parts;
    parts.Collapsed = !Expanded();
    parts.HeaderPanel = header_->height();
    parts.PrintMode = printMode_;
    if (!parts.Collapsed) {
        view_->scrollToTop();
        parts.ColumnHeader = view_->header()->isHidden() ? 0 : view_->header()->sizeHint().height();
        // Measured on the row captions: the order column, the first, is hidden.
        const int shownColumn = captionColumn_ ? captionColumn_->Index() : 0;
        for (int row = 0; row < view_->ViewRowCount(); ++row)
            parts.RowHeights.push_back(
                view_->visualRect(view_->ViewRow(row).siblingAtColumn(shownColumn)).height());
        parts.RowSeparator = view_->RowSeparatorWidth();
        parts.GroupByBox = view_->GroupByBox() && grid_->GroupByBoxWidget()
                               ? grid_->GroupByBoxWidget()->height()
                               : 0;
        parts.HorizontalScrollBar =
            view_->horizontalScrollBar()->isVisible() ? view_->horizontalScrollBar()->height() : 0;
        parts.DefaultBorder = grid_->BorderVisible();
        // The height formula adds 1 back on each side, so the border comes to twice the frame
        // width: a frame width of 1 gives a BorderWidth of 0 and 2 pixels in all.
        parts.BorderWidth = grid_->frameWidth() - 1;
    }
    grid_->setVisible(!parts.Collapsed);
    setFixedHeight(FitTabularGroupHeight(parts));
    fitting_ = false;
}

// ---- the sheet ----

TTabularInfoFrame::TTabularInfoFrame(QWidget* parent, const TVehicleInfoContext& context)
    : TBasePage(parent), context_(context) {
    setObjectName(QStringLiteral("TabularInfoFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    scrollBox_ = new TScrollBoxEx(this);
    scrollBox_->setObjectName(QStringLiteral("ScrollBox"));
    scrollBox_->setFrameShape(QFrame::NoFrame);
    scrollBox_->setWidgetResizable(true);
    content_ = new QWidget(scrollBox_);
    auto* stack = new QVBoxLayout(content_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // The stretch stays last and takes up spare height, which keeps the groups at the top;
    // ShowTabular inserts the frames before it.
    stack->addStretch(1);
    scrollBox_->setWidget(content_);
    layout->addWidget(scrollBox_, 1);
    helpPanel_ = new TcxFlowPanel(this);
    helpPanel_->setObjectName(QStringLiteral("HelpPanel"));
    helpPanel_->SetImages(context_.Images32);
    helpPanel_->SetImageIndex(kHelpImage);
    helpPanel_->hide();
    layout->addWidget(helpPanel_);
    // Comes last because it reads the help panel's palette.
    ApplyLookAndFeel();
}

TTabularInfoFrame::~TTabularInfoFrame() {
    // The group frames are children; the list only points at them.
    groups_.clear();
}

void TTabularInfoFrame::ApplyLookAndFeel() {
    TBasePage::ApplyLookAndFeel();
    QPalette look = palette();
    look.setColor(QPalette::Window,
                  printMode_ ? QColor(Qt::white) : helpPanel_->palette().color(QPalette::Window));
    setPalette(look);
}

void TTabularInfoFrame::ClearGroups() {
    for (TTabularGroupFrame* group : groups_)
        delete group;
    groups_.clear();
}

void TTabularInfoFrame::RequestRelayout() {
    // The printing twin fits itself before it is printed and is freed right after: it never asks
    // the main window, whose request could otherwise outlive it. A sheet being built fits its
    // groups itself once they are all there.
    if (printMode_ || building_ || !context_.RequestTabularLayout)
        return;
    context_.RequestTabularLayout(this);
}

void TTabularInfoFrame::ShowTabular() {
    BusyCursorGuard busy;
    UpdateLockGuard lock;
    ClearGroups();
    {
        // Clears the flag when the block ends, even by an exception; left set, it would make
        // RequestRelayout ignore every later request.
        struct Building {
            bool& flag;
            ~Building() { flag = false; }
        } building{building_};
        building_ = true;
        TDADataTable& groups = context_.DataAbstract->HorizontalGroupTable();
        if (!groups.Active())
            groups.Open();
        for (groups.First(); !groups.Eof(); groups.Next())
            AddGroupFrame(groups);
        // An empty group table still gets one frame, whose grid LoadGroup disables, so the sheet
        // is not bare.
        if (groups_.empty() && groups.IsEmpty())
            AddGroupFrame(groups);
        auto* stack = static_cast<QVBoxLayout*>(content_->layout());
        for (size_t i = 0; i < groups_.size(); ++i)
            stack->insertWidget(int(i), groups_[i]);
    }
    // Fitted now that every group is listed, not 2 pixels high until the throttle's next turn;
    // the re-layouts their first resizes ask for go through the throttle.
    AdjustGroupHeights();
    TTabularGroupFrame* first = FirstVisibleGroup();
    // Each loaded grid has set a current cell of its own; this leaves just the first visible group
    // with one. If no group is visible, all are cleared and the help gets no attribute.
    UnfocusOtherGrids(first);
    UpdateHelp(first);
}

void TTabularInfoFrame::AddGroupFrame(TDADataTable& groups) {
    auto* group = new TTabularGroupFrame(*this, context_);
    group->setFixedHeight(2);
    group->LoadGroup(groups);
    if (printMode_)
        group->SetPrintMode();
    // Connected after LoadGroup, so the first focus set while the grid is built does not update
    // the help for each group in turn; ShowTabular does that once at the end.
    connect(group, &TTabularGroupFrame::FocusChanged, this,
            [this](TTabularGroupFrame* frame) { UpdateHelp(frame); });
    connect(group, &TTabularGroupFrame::GridEntered, this,
            [this](TTabularGroupFrame* frame) { UnfocusOtherGrids(frame); });
    groups_.push_back(group);
}

TTabularGroupFrame* TTabularInfoFrame::FirstVisibleGroup() const {
    // Tests isHidden, not isVisible, because a group counts even while the sheet itself is not on
    // screen.
    for (TTabularGroupFrame* group : groups_)
        if (!group->isHidden())
            return group;
    return nullptr;
}

void TTabularInfoFrame::UnfocusOtherGrids(TTabularGroupFrame* focused) {
    for (TTabularGroupFrame* group : groups_) {
        if (group == focused)
            continue;
        // Clearing the current cell makes the group report a focus change, which would replace the
        // focused group's help with that of a group losing its cell. Blocking the group is enough,
        // as its signal is the one the sheet listens to.
        QSignalBlocker block(group);
        group->View()->ClearSelection();
        group->View()->setCurrentIndex(QModelIndex());
    }
}

// Accepts a null frame, or one without a focused record, and then passes a null attribute to the
// help. Scrolling to the cell needs a record.
void TTabularInfoFrame::UpdateHelp(TTabularGroupFrame* frame) {
    UpdateLockGuard lock;
    const TcxGridTableView* view = frame ? frame->View() : nullptr;
    const int record = view ? view->FocusedRecordIndex() : -1;
    TcxGridColumn* column = view ? view->FocusedColumn() : nullptr;
    const TovAttribute* attribute = frame ? frame->CellAttribute(record, column) : nullptr;
    ShowAttributeHelp(*helpPanel_, attribute);
    if (view && record >= 0)
        frame->View()->scrollTo(view->currentIndex());
}

void TTabularInfoFrame::AdjustGroupHeights() {
    UpdateLockGuard lock;
    BusyCursorGuard busy;
    for (TTabularGroupFrame* group : groups_)
        group->FitHeight();
}

// Covers the groups that exist already; AddGroupFrame does the same for those added later, so this
// may be called before or after ShowTabular.
void TTabularInfoFrame::SetPrintMode() {
    printMode_ = true;
    for (TTabularGroupFrame* group : groups_)
        group->SetPrintMode();
    scrollBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ApplyLookAndFeel();
}

bool TTabularInfoFrame::CanPrint() {
    for (TTabularGroupFrame* group : groups_)
        if (!group->isHidden())
            return true;
    return false;
}

void TTabularInfoFrame::Print() {
    BusyCursorGuard busy;
    auto twin = std::make_unique<TTabularInfoFrame>(this, context_);
    printFrame_ = twin.get();
    // Declared after the twin and so destroyed before it: printFrame_ is null by the time the twin
    // is freed, also when an exception ends the printing.
    struct Forget {
        TTabularInfoFrame*& frame;
        ~Forget() { frame = nullptr; }
    } forget{printFrame_};
    twin->hide();
    twin->lower();
    // Must come before ShowTabular, so that the groups are built in print style and no relayout
    // request for this short-lived sheet reaches the main window.
    twin->SetPrintMode();
    twin->ShowTabular();
    twin->setFixedWidth(kPrintWidth);
    // The twin has to be shown to be laid out, so it is placed out of sight: it runs from x =
    // -1712 to -1000 relative to this sheet.
    twin->move(-1000 - kPrintWidth, 0);
    twin->show();
    twin->AdjustGroupHeights();
    // Delivers the pending layout and resize events. They can change column widths and with them
    // the row heights, so the groups are fitted a second time before they are measured.
    QApplication::processEvents();
    twin->AdjustGroupHeights();
    int height = 0;
    QList<QWidget*> bands;
    for (TTabularGroupFrame* group : twin->Groups())
        if (!group->isHidden()) {
            height += group->height();
            bands << group;
        }
    // At least 1, so that the twin keeps a valid size when no group is visible. The content gets
    // the same size, so the scroll box cuts nothing off.
    twin->setFixedHeight(std::max(height, 1));
    twin->content_->setFixedSize(kPrintWidth, std::max(height, 1));

    // Declared after the twin, so the link is destroyed before the widgets it points to.
    TdxContainerReportLink link;
    link.SetComponent(twin.get());
    link.SetBandWidgets(bands);
    PreviewVehicleReport(context_, link);
}
