/*
 * Lists vehicle folders in a grid and, behind it on a second sheet, embeds the frame that shows
 * the projects of one of them. ShowFolders fills the grid for a year; a double click takes the
 * folder from the row's hidden column, hands it to the frame and turns to the frame's sheet. The
 * page has no context of its own but asks the frame for it at each use. Layout, options and
 * watermark calls concern the grid, while the look and feel is passed on to the frame.
 */
#include "pages/fInstalls.h"

#include "foundation/kpfSettings.h"
#include "model/ovInstallFolders.h"
#include "pages/fInstallsBase.h"
#include "pages/ovInstallsContext.h"
#include "pages/uForumGrids.h"
#include "pages/uInstallProjects.h"
#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridPopupMenu.h"
#include "platform/widgets/cxGridSetup.h"
#include "platform/widgets/cxGridTableView.h"
#include "shell/ovGridLayouts.h"
#include "shell/uListPageParts.h"
#include "shell/uWatermarks.h"

#include <QEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// LoadLayout and SaveLayout both find their store by this key, so a saved grid layout comes back
// only while the two agree on it.
const QString kInstallsStore = QStringLiteral("Installs");

} // namespace

// The sheets are later chosen by number, so the order of the two addWidget calls on pageControl_
// must agree with FoldersSheetIndex and ViewSheetIndex.
TInstallsPage::TInstallsPage(QWidget* tabSheet) : TBasePage(tabSheet) {
    setObjectName(QStringLiteral("InstallsPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    pageControl_ = new QStackedWidget(this);
    pageControl_->setObjectName(QStringLiteral("PageControl"));
    column->addWidget(pageControl_);

    auto* foldersSheet = new QWidget;
    foldersSheet->setObjectName(QStringLiteral("FoldersPage"));
    auto* foldersColumn = new QVBoxLayout(foldersSheet);
    foldersColumn->setContentsMargins(0, 0, 0, 0);
    installsGrid_ = new TcxGrid(foldersSheet);
    installsGrid_->setObjectName(QStringLiteral("InstallsGrid"));
    foldersColumn->addWidget(installsGrid_);
    installsView_ = installsGrid_->ActiveView();
    installsView_->setObjectName(QStringLiteral("InstallsView"));
    installsView_->DataController()->SetFieldCount(FieldCount);
    nameColumn_ = AddForumColumn(*installsView_, "NameColumn", "Name", NameField);
    nameColumn_->SetWidth(320);
    AddForumColumn(*installsView_, "UpdatedColumn", "Date Modified", UpdatedField)->SetWidth(140);
    // The folder is what a row opens; the user need not see it.
    AddForumColumn(*installsView_, "FolderColumn", "Folder", FolderField)->SetVisible(false);
    installsView_->SetColumnAutoWidth(true);
    SetupGridView(*installsView_, false);
    installsView_->SetIncSearchColumn(nameColumn_);
    installsView_->OnCustomDrawCell = [this](QPainter& painter, const TcxGridCellDrawInfo& info) {
        return InstallsViewCustomDrawCell(painter, info);
    };
    // The clicked column is dropped: a double click in any cell opens the row's folder.
    connect(installsView_, &TcxGridTableView::CellDblClick, this,
            [this](int record, TcxGridColumn*) { InstallsViewCellDblClick(record); });
    installsGrid_->installEventFilter(this);
    pageControl_->addWidget(foldersSheet);

    auto* viewSheet = new QWidget;
    viewSheet->setObjectName(QStringLiteral("View"));
    auto* viewColumn = new QVBoxLayout(viewSheet);
    viewColumn->setContentsMargins(0, 0, 0, 0);
    installFrame_ = new TInstallsBase(viewSheet);
    installFrame_->setObjectName(QStringLiteral("InstallFrame"));
    viewColumn->addWidget(installFrame_);
    pageControl_->addWidget(viewSheet);
    // The navigation bar's custom installs tree follows the projects the frame shows.
    installFrame_->SetInstallCategories([this]() -> IInstallCategories* {
        // The tree is asked for at each call instead of once here, so one that the context
        // supplies later is still found. Without a source the frame gets null.
        const TInstallsContext context = Context();
        return context.InstallCategories ? context.InstallCategories() : nullptr;
    });
    pageControl_->setCurrentIndex(FoldersSheetIndex);
    ApplyLookAndFeel();
}

TInstallsPage::~TInstallsPage() = default;

// The frame finds and keeps the context; callers here get a copy, so a handler works with one set
// of values to its end.
TInstallsContext TInstallsPage::Context() const {
    return installFrame_->Context();
}

// ---- what the custom installs tree opens ----

void TInstallsPage::ShowYear(int year) {
    // Any negative year becomes -1, the value ShowOtherFolders passes: -5 and -1 show the same
    // list, while 0 goes through as it is.
    ShowFolders(year < 0 ? -1 : year);
}

void TInstallsPage::ShowOtherFolders() {
    ShowFolders(-1);
}

void TInstallsPage::ShowFolders(int year) {
    const TInstallsContext context = Context();
    const QString installsPath = context.InstallsPath ? context.InstallsPath() : QString();
    const std::vector<TInstallFolderRow> rows = InstallFolderRows(installsPath, year);
    {
        // The braces end the update guard before the first record gets the focus, so the focus
        // moves in a grid that is filled and released.
        TViewUpdateGuard update(*installsView_);
        TcxGridDataController* data = installsView_->DataController();
        // Going through zero drops the old records, so no value of the previous list stays behind
        // in a row that would be reused.
        data->SetRecordCount(0);
        data->SetRecordCount(int(rows.size()));
        for (int i = 0; i < int(rows.size()); ++i) {
            data->SetValue(i, NameField, rows[i].Name);
            data->SetValue(i, UpdatedField, rows[i].Modified);
            data->SetValue(i, FolderField, rows[i].Folder);
        }
    }
    FocusFirstGridRecord(*installsView_);
    pageControl_->setCurrentIndex(FoldersSheetIndex);
    UpdateWatermark();
}

void TInstallsPage::ShowVehicleFolder(const QString& folder) {
    // The frame is filled before its sheet comes to the front, and the tree is told last, when the
    // page already shows the folder.
    installFrame_->ShowProjects(folder);
    pageControl_->setCurrentIndex(ViewSheetIndex);
    const TInstallsContext context = Context();
    if (context.SelectVehicleFolder)
        context.SelectVehicleFolder(FolderPathOf(folder));
}

void TInstallsPage::ShowProject(const QString& folder) {
    // No tree callback is needed here, since the frame's own ShowProject selects the project's
    // node.
    installFrame_->ShowProject(folder);
    pageControl_->setCurrentIndex(ViewSheetIndex);
}

void TInstallsPage::InstallsViewCellDblClick(int record) {
    // With 5 records, 0 to 4 pass; -1 and 5 are ignored, so Value is asked for existing records
    // only.
    if (record < 0 || record >= installsView_->DataController()->RecordCount())
        return;
    Guarded(Context().Errors, [&] {
        ShowVehicleFolder(installsView_->DataController()->Value(record, FolderField).toString());
    });
}

// ---- page protocol ----

void TInstallsPage::PageActivated() {
    TBasePage::PageActivated();
    const TInstallsContext context = Context();
    if (context.ShowInstallsGroup)
        context.ShowInstallsGroup();
    UpdateWatermark();
}

void TInstallsPage::ApplyOptions() {
    TBasePage::ApplyOptions();
    const TInstallsContext context = Context();
    // Without settings the grid gets its plain options, the same as when the setting is off.
    const bool advanced =
        context.Settings && context.Settings->ReadBool(QStringLiteral("AdvancedGrids"), false);
    ApplyAdvancedGridOptions(*installsView_, advanced);
    if (TcxGridPopupMenu* menu = GetGridPopupMenu(installsGrid_))
        menu->SetUseBuiltInPopupMenus(advanced);
}

void TInstallsPage::LoadLayout() {
    TBasePage::LoadLayout();
    if (IovGridServicesHost* host = Context().GridServices)
        TovGridLayouts(*host).LoadGridView(*installsView_, *FindGridStore(kInstallsStore));
}

void TInstallsPage::SaveLayout() {
    TBasePage::SaveLayout();
    if (IovGridServicesHost* host = Context().GridServices)
        TovGridLayouts(*host).SaveGridView(*installsView_, *FindGridStore(kInstallsStore));
}

void TInstallsPage::ApplyLookAndFeel() {
    TBasePage::ApplyLookAndFeel();
    // The check lets this run before the constructor has made the frame.
    if (installFrame_)
        installFrame_->ApplyLookAndFeel();
}

void TInstallsPage::UpdateWatermark() {
    SetGridWatermark(*installsGrid_, WatermarkPicture(kWatermarkIndex));
}

bool TInstallsPage::eventFilter(QObject* watched, QEvent* event) {
    // The watermark is renewed on a resize only while this page is the active one; PageActivated
    // makes up for resizes that came in between.
    if (watched == installsGrid_ && event->type() == QEvent::Resize) {
        const TInstallsContext context = Context();
        if (context.IsActivePage && context.IsActivePage(this))
            UpdateWatermark();
    }
    // The event goes on to the base class in both cases, so the grid's resize is observed here but
    // not swallowed.
    return TBasePage::eventFilter(watched, event);
}

// ---- drawing ----

bool TInstallsPage::InstallsViewCustomDrawCell(QPainter& painter, const TcxGridCellDrawInfo& info) {
    // False tells the view that nothing was painted here, which is the case for cells that belong
    // to no record.
    if (info.Record < 0)
        return false;
    if (info.Column == nameColumn_ && !info.Preview)
        return DrawImageTextCell(painter, *installsView_, info, Context().Images16, kFolderImage,
                                 QString(), false);
    // The edge is drawn after the default painting, which would otherwise cover it.
    installsView_->DrawCellDefault(painter, info);
    DrawCellRightEdge(painter, info);
    return true;
}
