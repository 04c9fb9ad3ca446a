/*
 * Runs a stack of sheets in which the category list comes first and each opened solver gets a
 * sheet of its own. A tree node arrives in OpenNode, which either fills the list or hands the
 * node's id to OpenSolver; a double click in the list goes to OpenSolver directly. OpenSolver also
 * selects the node in the tree, which can lead back into OpenNode before it returns. A change of
 * sheet ends in PageControlChange, which activates the pages on the new sheet.
 */
#include "solvers/fSolvers.h"

#include "foundation/kpfBusyCursor.h"
#include "platform/widgets/cxGridTableView.h"
#include "shell/fMain.h"
#include "shell/ovSolverCategories.h"
#include "solvers/fSolverBase.h"
#include "solvers/fSolverList.h"
#include "solvers/uSolverHost.h"
#include "solvers/uSolvers.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

QVBoxLayout* FillingLayout(QWidget* sheet) {
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

TSolversPage::TSolversPage(QWidget* tabSheet) : TBasePage(tabSheet) {
    setObjectName(QStringLiteral("SolversPage"));
    pageControl_ = new QTabWidget(this);
    pageControl_->setObjectName(QStringLiteral("PageControl"));
    pageControl_->setDocumentMode(true);
    // With the bar hidden, sheets change only through code, which is why solver sheets can be
    // added with an empty title.
    pageControl_->tabBar()->hide();
    FillingLayout(this)->addWidget(pageControl_);

    categorySheet_ = new QWidget();
    categorySheet_->setObjectName(QStringLiteral("CategorySheet"));
    solversList_ = new TSolversList(categorySheet_);
    FillingLayout(categorySheet_)->addWidget(solversList_);
    // The list has to be the first tab added, because the resize handler recognizes its sheet by
    // index 0.
    pageControl_->addTab(categorySheet_, QStringLiteral("Categories"));

    // The list's constructor sets its own handler, so this assignment has to follow its creation.
    solversList_->OnSolversGridResize = [this] { SolversListSolversGridResize(); };
    connect(solversList_->SolversView(), &TcxGridTableView::CellDblClick, this,
            [this](int record) { SolversListSolversViewCellDblClick(record); });
    // Connected after the first addTab, which already changes the current index, so no page is
    // activated during construction.
    connect(pageControl_, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });
    ApplyLookAndFeel();
}

bool TSolversPage::IsActivePage() const {
    TMainForm* main = SolverMainForm(this);
    return main && main->GetActivePage() == this;
}

void TSolversPage::PageActivated() {
    TBasePage::PageActivated();
    if (IovSolverCategories* categories = FindSolverCategories(window()))
        categories->ShowSolverGroup();
    // ShowSolverGroup comes first; the current sheet's pages are activated only if this page is
    // the main window's active one.
    if (IsActivePage())
        PageControlChange();
}

void TSolversPage::ApplyOptions() {
    TBasePage::ApplyOptions();
    solversList_->ApplyOptions();
}

void TSolversPage::ApplyLookAndFeel() {
    TBasePage::ApplyLookAndFeel();
    // The list and the solver frames take the page's font.
    for (TBasePage* page : pageControl_->findChildren<TBasePage*>())
        page->setFont(font());
}

void TSolversPage::LoadLayout() {
    TBasePage::LoadLayout();
    solversList_->LoadLayout();
}

void TSolversPage::SaveLayout() {
    TBasePage::SaveLayout();
    solversList_->SaveLayout();
}

void TSolversPage::OpenNode(const QModelIndex& node) {
    const QAbstractItemModel* model = node.model();
    // An invalid index has no model and is treated like a leaf; its missing id reads as 0.
    if (!model || model->rowCount(node) == 0) {
        OpenSolver(node.data(kSolverNodeIdRole).toInt());
        return;
    }
    solversList_->ShowCategory(node);
    pageControl_->setCurrentWidget(categorySheet_);
}

int TSolversPage::FindSolverTab(const TovSolverClass* solverClass) const {
    if (!solverClass)
        return -1;
    // Only direct children of a sheet are examined, which is where OpenSolver puts the frame. The
    // sheet's layout is a child too and is passed over by the widget test.
    for (int i = 0; i < pageControl_->count(); ++i)
        for (const QObject* control : pageControl_->widget(i)->children())
            if (control->isWidgetType() && control->metaObject()->inherits(solverClass->MetaObject))
                return i;
    return -1;
}

void TSolversPage::OpenSolver(int solverId) {
    UpdateLockGuard lock;
    // The tree follows; choosing a node that was not selected opens it through OpenNode, so the
    // solver may already be open when this returns.
    if (IovSolverCategories* categories = FindSolverCategories(window()))
        categories->SelectCategory(solverId, true);
    // A category id ends here, after the selection above has already dealt with it in the tree.
    const TovSolverClass* solverClass = FindSolverClass(solverId);
    if (!solverClass)
        return;
    // The search must follow SelectCategory: a nested call may have just added the sheet, and an
    // index taken earlier would still be -1 and lead to a second frame for the same solver.
    int index = FindSolverTab(solverClass);
    if (index == -1) {
        // The sheet goes again when its frame cannot be made.
        auto sheet = std::make_unique<QWidget>();
        TSolverBase* frame = solverClass->Create(sheet.get());
        FillingLayout(sheet.get())->addWidget(frame);
        frame->FrameResize();
        // From here the tab widget owns the sheet, and the sheet owns its frame.
        index = pageControl_->addTab(sheet.release(), QString());
    }
    if (index >= 0)
        pageControl_->setCurrentIndex(index);
}

void TSolversPage::UpdateWatermark() {
    solversList_->UpdateWatermark();
}

void TSolversPage::PageControlChange() {
    QWidget* sheet = pageControl_->currentWidget();
    if (!sheet)
        return;
    // The cast skips the sheet's layout and any child that is not a page.
    for (QObject* control : sheet->children())
        if (auto* page = qobject_cast<TBasePage*>(control))
            page->PageActivated();
}

void TSolversPage::SolversListSolversGridResize() {
    // A resize while another sheet or page is showing needs no repaint, because the list sets its
    // watermark again when it is activated.
    if (IsActivePage() && pageControl_->currentIndex() == 0)
        UpdateWatermark();
}

void TSolversPage::SolversListSolversViewCellDblClick(int record) {
    Guarded(SolverMainForm(this), [&] {
        // The id is read from the record, not from a visible cell, so the hidden column does not
        // matter. Category rows take the same path and are opened by the tree selection in
        // OpenSolver.
        const int solverId = solversList_->SolversView()
                                 ->DataController()
                                 ->Value(record, TSolversList::SolverIdField)
                                 .toInt();
        OpenSolver(solverId);
    });
}
