/*
 * Builds the frame of a list page from a TListSpec and gives its answers to the page protocol. The
 * constructor makes the search strip, then the grid with its view and popup menu, and last the
 * report link, which needs the finished grid. A derived page then lays out the grid in
 * PageColumn() and adds its columns with AddColumn. Printing, copying and the option switches all
 * work on that one view, and they reach the application through services_.
 */
#include "shell/pagebase/fListPage.h"

#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridPopupMenu.h"
#include "platform/widgets/cxGridSetup.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxSearchBox.h"
#include "platform/widgets/dxReportLink.h"
#include "shell/pagebase/ovPrinting.h"
#include "shell/pagebase/uListPageParts.h"
#include "shell/pagebase/uWatermarks.h"

#include <QEvent>
#include <QLineEdit>
#include <QVBoxLayout>

TListPage::TListPage(QWidget* parent, TPageServices services, const TListSpec& spec)
    : TBasePage(parent), services_(std::move(services)), spec_(spec) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    searchPanel_ = new TSearchPanel(this);
    // Read from the member, because the parameter was already moved from in the initialiser list.
    searchPanel_->SetImages(services_.Images16);
    column_->addWidget(searchPanel_);

    // The page owns the grid as its parent, but no layout holds it until the derived page adds it.
    grid_ = new TcxGrid(this);
    grid_->setObjectName(QString::fromLatin1(spec.GridName));
    grid_->SetBorderVisible(false);
    view_ = grid_->ActiveView();
    view_->setObjectName(QString::fromLatin1(spec.ViewName));
    // Read aloud by the list's title, as its report is captioned.
    view_->setAccessibleName(QString::fromLatin1(spec.ReportTitle));
    view_->DataController()->SetFieldCount(spec.FieldCount);
    view_->SetCellSelect(false);
    view_->SetColumnAutoWidth(true);
    view_->SetGridLines(glHorizontal);
    view_->SetGroupByBox(false);
    view_->SetGroupRowStyle(grsOffice11);
    SetupGridView(*view_, false);
    view_->SetIncSearch(true);
    menu_ = GetGridPopupMenu(grid_);
    grid_->installEventFilter(this);

    link_ = std::make_unique<TdxGridReportLink>();
    link_->setObjectName(QString::fromLatin1(spec.LinkName));
    link_->SetComponent(grid_);
}

// Defined here because the header only forward-declares TdxGridReportLink, which link_ must see
// complete to delete it. The link goes before the grid it refers to, since child widgets are
// deleted later, by the QObject base.
TListPage::~TListPage() = default;

TcxGridColumn* TListPage::AddColumn(int field, const char* name, const char* caption, int width) {
    TcxGridColumn* made = view_->CreateColumn(QString::fromLatin1(name));
    made->SetCaption(QString::fromLatin1(caption));
    made->SetField(field);
    made->SetWidth(width);
    made->SetAllowEditing(false);
    return made;
}

TcxSearchBox* TListPage::SearchBox() const {
    return searchPanel_->SearchBox();
}

QString TListPage::SearchText() const {
    return SearchBox()->SearchText();
}

void TListPage::PageActivated() {
    TBasePage::PageActivated();
    UpdateWatermark();
}

void TListPage::ApplyOptions() {
    TBasePage::ApplyOptions();
    const bool advanced = AdvancedGrids(services_);
    ApplyAdvancedGridOptions(*view_, advanced);
    if (menu_)
        menu_->SetUseBuiltInPopupMenus(advanced);
}

void TListPage::ApplyLookAndFeel() {
    TBasePage::ApplyLookAndFeel();
    // The strip has a fixed height, so it does not follow a changed font by itself.
    searchPanel_->FitHeight();
}

void TListPage::Print() {
    TBasePage::Print();
    // spec_ copies the pointers, not the characters, so the title must outlive the page, as a
    // string literal does.
    const QString title = QString::fromLatin1(spec_.ReportTitle);
    link_->SetReportTitle(title);
    link_->SetDocumentCaption(title);
    link_->SetDocumentDescription(title);
    link_->SetDocumentCreator(TovPrintingServices::kDocumentCreator);
    if (services_.PreviewReport)
        services_.PreviewReport(*link_, true, spec_.BackgroundPicture);
}

bool TListPage::CanPrint() {
    return CanEditContent(services_) && bool(services_.PreviewReport);
}

void TListPage::Copy() {
    if (view_->hasFocus())
        view_->CopyToClipboard();
    else
        TBasePage::Copy();
}

// Must test the same focus as Copy(), or the command would be offered for one target and act on
// another.
bool TListPage::CanCopy() {
    return view_->hasFocus() || TBasePage::CanCopy();
}

void TListPage::Search() {
    TBasePage::Search();
    SearchBox()->Edit()->setFocus(Qt::OtherFocusReason);
}

void TListPage::UpdateWatermark() {
    SetGridWatermark(*grid_, WatermarkPicture(spec_.WatermarkImage));
}

bool TListPage::eventFilter(QObject* watched, QEvent* event) {
    // Runs before the grid handles the event, though its size is already the new one. The event is
    // passed on, not consumed.
    if (watched == grid_ && event->type() == QEvent::Resize)
        GridResize();
    return TBasePage::eventFilter(watched, event);
}
