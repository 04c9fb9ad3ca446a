/*
 * Shows the children of one solver tree node as rows of a grid. ShowCategory copies the node's
 * children into the view's data controller, and sorting, drawing and the page's double click then
 * work from those records, not from the tree. Two of the four fields stay out of the user's sight:
 * the solver id, and the flag that decides both the sort order and the picture of a row. The
 * watermark is set again after each fill, on activation and through a replaceable resize handler.
 */
#include "solvers/fSolverList.h"

#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfSettings.h"
#include "platform/widgets/cxGraphics.h"
#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridPopupMenu.h"
#include "platform/widgets/cxGridSetup.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxHighlight.h"
#include "platform/widgets/cxImageList.h"
#include "shell/interfaces/ovSolverPageEntry.h"
#include "shell/mainwindow/fMain.h"
#include "shell/pagebase/ovGridLayouts.h"
#include "shell/pagebase/uListPageParts.h"
#include "shell/pagebase/uWatermarks.h"
#include "solvers/uSolverHost.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kWatermarkIndex = 9;
// Indexes into the main window's 16-pixel image list, chosen between in NameImageIndex.
constexpr int kSolverImage = 92;
constexpr int kCategoryImage = 37;
constexpr int kOpenCategoryImage = 38;
// Must match the width of the images drawn in name cells, because the text offset there is
// computed from it.
constexpr int kSmallImageSize = 16;
// Loading and saving share this key, so a layout that was saved is found again under the same
// name.
const QString kStoreName = QStringLiteral("Solvers");

} // namespace

TSolversList::TSolversList(QWidget* owner) : TBasePage(owner) {
    setObjectName(QStringLiteral("SolversList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    solversGrid_ = new TcxGrid(this);
    solversGrid_->setObjectName(QStringLiteral("SolversGrid"));
    solversGrid_->SetBorderVisible(false);
    column->addWidget(solversGrid_);

    solversView_ = solversGrid_->ActiveView();
    solversView_->setObjectName(QStringLiteral("SolversView"));
    solversView_->setAccessibleName(QStringLiteral("Problem Solvers"));
    // FieldCount is the enum's last entry, so a field added before it widens the records without a
    // change here.
    solversView_->DataController()->SetFieldCount(FieldCount);
    auto makeColumn = [this](const char* name, const char* caption, int field) {
        TcxGridColumn* made = solversView_->CreateColumn(QString::fromLatin1(name));
        made->SetCaption(QString::fromLatin1(caption));
        made->SetField(field);
        return made;
    };
    nameColumn_ = makeColumn("NameColumn", "Name", NameField);
    nameColumn_->SetSortOrder(soAscending);
    // The type is the primary sort key (index 0) and the name the secondary one, so names are
    // ordered within rows of equal type.
    nameColumn_->SetSortIndex(1);
    typeColumn_ = makeColumn("TypeColumn", "Type", TypeField);
    typeColumn_->SetSortOrder(soAscending);
    typeColumn_->SetSortIndex(0);
    solverIdColumn_ = makeColumn("SolverIdColumn", "SolverId", SolverIdField);
    hasChildrenColumn_ = makeColumn("HasChildrenColumn", "HasChildren", HasChildrenField);
    // The data of these columns serves the code only, so they are also kept out of the
    // customization choice, where a user could bring them back.
    for (TcxGridColumn* hidden : {solverIdColumn_, hasChildrenColumn_}) {
        hidden->SetVisible(false);
        hidden->SetVisibleForCustomization(false);
    }

    solversView_->SetCellSelect(false);
    solversView_->SetColumnAutoWidth(true);
    solversView_->SetPreviewTextColor(SysColor(cl3DDkShadow));
    SetupGridView(*solversView_, false);
    solversView_->SetIncSearchColumn(nameColumn_);
    solversViewMenu_ = GetGridPopupMenu(solversGrid_);

    // The view passes in the result of its own comparison, which is kept unless exactly one of the
    // two records has children.
    solversView_->OnCompare = [this](int a, int b, const TcxGridColumn&, int ordinary) {
        return SolversViewDataControllerCompare(a, b, ordinary);
    };
    // True means that the cell has been painted. Preview cells and the cells of other columns go
    // on to the general handler, as does a name cell its own handler declines.
    solversView_->OnCustomDrawCell = [this](QPainter& painter, const TcxGridCellDrawInfo& info) {
        if (info.Column == nameColumn_ && !info.Preview && NameColumnCustomDrawCell(painter, info))
            return true;
        return SolversViewCustomDrawCell(painter, info);
    };
    OnSolversGridResize = [this] { UpdateWatermark(); };
    solversGrid_->installEventFilter(this);
}

bool TSolversList::eventFilter(QObject* watched, QEvent* event) {
    // The handler is public and may be emptied, and calling an empty std::function throws, hence
    // the test. The event is not consumed, so the grid still handles its resize.
    if (watched == solversGrid_ && event->type() == QEvent::Resize && OnSolversGridResize)
        OnSolversGridResize();
    return TBasePage::eventFilter(watched, event);
}

void TSolversList::PageActivated() {
    TBasePage::PageActivated();
    UpdateWatermark();
}

void TSolversList::ApplyOptions() {
    TBasePage::ApplyOptions();
    TkpfSettings* settings = SolverSettings(this);
    // Without a settings object the grid gets the plain options.
    const bool advanced =
        settings ? settings->ReadBool(QStringLiteral("AdvancedGrids"), false) : false;
    ApplyAdvancedGridOptions(*solversView_, advanced);
    if (solversViewMenu_)
        solversViewMenu_->SetUseBuiltInPopupMenus(advanced);
}

void TSolversList::LoadLayout() {
    TBasePage::LoadLayout();
    if (IovGridServicesHost* host = SolverGridServices(this))
        TovGridLayouts(*host).LoadGridView(*solversView_, *FindGridStore(kStoreName));
}

void TSolversList::SaveLayout() {
    TBasePage::SaveLayout();
    if (IovGridServicesHost* host = SolverGridServices(this))
        TovGridLayouts(*host).SaveGridView(*solversView_, *FindGridStore(kStoreName));
}

void TSolversList::ShowCategory(const QModelIndex& node) {
    {
        // Both guards end with this inner block, so the first record is focused after the view's
        // update has closed.
        BusyCursorGuard busy;
        TViewUpdateGuard update(*solversView_);
        TcxGridDataController* data = solversView_->DataController();
        // Dropping to zero records first keeps the rows of the previous category from being reused
        // for the new one.
        data->SetRecordCount(0);
        const QAbstractItemModel* model = node.model();
        // An invalid index has no model; it counts as a node without children and leaves the list
        // empty.
        const int count = model ? model->rowCount(node) : 0;
        data->SetRecordCount(count);
        const QString nodeText = node.data(Qt::DisplayRole).toString();
        for (int i = 0; i < count; ++i) {
            const QModelIndex child = model->index(i, 0, node);
            const bool hasChildren = model->rowCount(child) > 0;
            data->SetValue(i, NameField, child.data(Qt::DisplayRole).toString());
            // The text comes from the parent node, so one fill holds at most two different types,
            // one for categories and one for solvers.
            data->SetValue(
                i, TypeField,
                nodeText + (hasChildren ? QStringLiteral(" Category") : QStringLiteral(" Solver")));
            data->SetValue(i, SolverIdField, child.data(kSolverNodeIdRole).toInt());
            data->SetValue(i, HasChildrenField, hasChildren);
        }
    }
    FocusFirstGridRecord(*solversView_);
    UpdateWatermark();
}

void TSolversList::UpdateWatermark() {
    SetGridWatermark(*solversGrid_, WatermarkPicture(kWatermarkIndex));
}

bool TSolversList::HasChildren(int record) const {
    return solversView_->DataController()->Value(record, HasChildrenField).toBool();
}

// Swapping the records swaps the sign, which keeps the order consistent. With a category as
// recordA, a solver as recordB and an ordinary result of 1, the answer is still -1.
int TSolversList::SolversViewDataControllerCompare(int recordA, int recordB, int ordinary) const {
    const bool a = HasChildren(recordA);
    const bool b = HasChildren(recordB);
    if (a && !b)
        return -1;
    if (b && !a)
        return 1;
    return ordinary;
}

// Focus matters only for categories; a solver keeps its picture either way.
int TSolversList::NameImageIndex(bool hasChildren, bool focused) {
    if (!hasChildren)
        return kSolverImage;
    return focused ? kOpenCategoryImage : kCategoryImage;
}

bool TSolversList::NameColumnCustomDrawCell(QPainter& painter, const TcxGridCellDrawInfo& info) {
    // A negative index stands for no data record, so there is no children flag to look up; the
    // general handler declines such a cell as well.
    if (info.Record < 0)
        return false;
    const QPalette& palette = solversView_->palette();
    const QPalette::ColorGroup group = info.GridFocused ? QPalette::Active : QPalette::Inactive;
    painter.fillRect(info.Rect, info.Selected ? palette.color(group, QPalette::Highlight)
                                              : palette.color(group, QPalette::Base));
    const QRect text = info.Rect.adjusted(2, 0, 0, 0);
    // Without a main window the picture is left out, but the text keeps its indent. In a cell
    // starting at x = 100 the picture is drawn at 102 and the text starts at 102 + 16 + 4 = 122.
    if (TMainForm* main = SolverMainForm(this))
        main->GetImages16()->Draw(painter, info.Rect.left() + 2, info.Rect.top() + 1,
                                  NameImageIndex(HasChildren(info.Record), info.Focused), true);
    QRect textRect = text;
    textRect.setLeft(text.left() + kSmallImageSize + 4);
    painter.setPen(GetCellTextColor(info.Selected, info.GridFocused, palette));
    const QFontMetrics metrics(solversView_->font());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     metrics.elidedText(info.Text, Qt::ElideRight, textRect.width()));
    return true;
}

bool TSolversList::SolversViewCustomDrawCell(QPainter& painter, const TcxGridCellDrawInfo& info) {
    if (info.Record < 0)
        return false;
    // The default drawing comes first, since it would otherwise paint over the edge line.
    solversView_->DrawCellDefault(painter, info);
    DrawCellRightEdge(painter, info);
    return true;
}
