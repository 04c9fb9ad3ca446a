// The problem solvers page driven as the navigation bar's solver tree drives it: categories
// listed on the first sheet, solvers opened once each on their own sheets, the list's order,
// options and stored layout.

#include "foundation/kpfSettings.h"
#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridPopupMenu.h"
#include "platform/widgets/cxGridTableView.h"
#include "shell/mainwindow/uPages.h"
#include "solvers/fCircuitSolvers.h"
#include "solvers/fSolverList.h"
#include "solvers/fSolvers.h"
#include "solvers/uSolverPages.h"
#include "solvers/uSolvers.h"
#include "tests/shell/GridServicesFixture.h"
#include "tests/solvers/SolverTestSupport.h"

#include <QFile>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A window around the page that offers the grid services, as the main window does, and holds
// the solver tree.
class HostWindow : public QWidget, public FakeGridServicesHost {
public:
    explicit HostWindow(const QString& folder) : FakeGridServicesHost(folder) {
        auto* column = new QVBoxLayout(this);
        categories = new FakeSolverCategories(this);
        sheet = new QWidget(this);
        column->addWidget(sheet);
        page = new TSolversPage(sheet);
        auto* sheetColumn = new QVBoxLayout(sheet);
        sheetColumn->addWidget(page);
        categories->Page = page;
        resize(700, 500);
    }

    FakeSolverCategories* categories;
    QWidget* sheet;
    TSolversPage* page;
};

// "Electricity" listed: its categories, then its solver.
QStringList ElectricityRows() {
    return {QStringLiteral("Circuits | Electricity Category"),
            QStringLiteral("Ohm's Law | Electricity Category"),
            QStringLiteral("Passive Crossovers | Electricity Category"),
            QStringLiteral("Two Way Crossovers | Electricity Category"),
            QStringLiteral("Resistor Color Codes | Electricity Solver")};
}

class SolversPageTest : public GridServicesFixture {
protected:
    void SetUp() override {
        GridServicesFixture::SetUp();
        window_ = std::make_unique<HostWindow>(dir_.path());
        window_->show();
    }
    void TearDown() override {
        window_.reset();
        GridServicesFixture::TearDown();
    }

    TSolversPage& Page() { return *window_->page; }
    TcxGridTableView& View() { return *Page().SolversList()->SolversView(); }
    // The list's rows as shown: name and type.
    QStringList Rows() {
        QStringList rows;
        for (int row = 0; row < View().ViewRowCount(); ++row) {
            const int record = View().RecordOf(View().ViewRow(row));
            rows << View().DisplayText(record, Page().SolversList()->NameColumn()) +
                        QStringLiteral(" | ") +
                        View().DisplayText(record, Page().SolversList()->TypeColumn());
        }
        return rows;
    }
    TSolverBase* ActiveFrame() {
        QWidget* sheet = Page().PageControl()->currentWidget();
        return sheet ? sheet->findChild<TSolverBase*>() : nullptr;
    }

    std::unique_ptr<HostWindow> window_;
};

TEST_F(SolversPageTest, ACategoryListsItsChildrenCategoriesFirst) {
    window_->categories->Choose(29);
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Parallel Circuit | Circuits Solver"),
                                   QStringLiteral("Series Circuit | Circuits Solver")}));
    window_->categories->Choose(1);
    EXPECT_EQ(Rows(), ElectricityRows());
    EXPECT_EQ(Page().PageControl()->currentIndex(), 0);
    EXPECT_EQ(View().FocusedRecordIndex(), View().RecordOf(View().ViewRow(0)));
    EXPECT_FALSE(Page().PageControl()->tabBar()->isVisible());
    // The list paints its watermark behind the rows.
    EXPECT_FALSE(View().BackgroundBitmap().isNull());

    // Sorted by name alone, categories still come first.
    Page().SolversList()->TypeColumn()->SetSortOrder(soNone);
    window_->categories->Choose(1);
    EXPECT_EQ(Rows(), ElectricityRows());
}

TEST_F(SolversPageTest, ASolverOpensOnceAndKeepsWhatWasTyped) {
    window_->categories->Choose(11);
    auto* series = dynamic_cast<TSeriesSolver*>(ActiveFrame());
    ASSERT_TRUE(series);
    EXPECT_EQ(Page().PageControl()->count(), 2);
    series->UnitSpinEdit()->SetValue(3);
    window_->categories->Choose(5);
    EXPECT_EQ(Page().PageControl()->count(), 3);
    window_->categories->Choose(11);
    EXPECT_EQ(Page().PageControl()->count(), 3);
    EXPECT_EQ(ActiveFrame(), series);
    EXPECT_EQ(series->TotalEdit()->Text(), QStringLiteral("24"));
    EXPECT_EQ(Page().FindSolverTab(SolverClassOf<TSeriesSolver>()), 1);
    // A class the frame derives from finds its sheet too; one without a sheet finds nothing.
    const TovSolverClass circuits{&TCircuitSolver::staticMetaObject, nullptr};
    EXPECT_EQ(Page().FindSolverTab(&circuits), 1);
    EXPECT_EQ(Page().FindSolverTab(SolverClassOf<TParallelSolver>()), -1);
}

TEST_F(SolversPageTest, DoubleClickingARowOpensItThroughTheTree) {
    window_->categories->Choose(1);
    // "Circuits" is the first row: its node is selected and opened, which lists its children.
    emit View().CellDblClick(View().RecordOf(View().ViewRow(0)), nullptr);
    EXPECT_EQ(window_->categories->Selected, 29);
    EXPECT_EQ(Rows().size(), 2);
    EXPECT_EQ(Page().PageControl()->count(), 1);
    // A solver row opens the solver, and the tree follows.
    emit View().CellDblClick(View().RecordOf(View().ViewRow(0)), nullptr);
    EXPECT_EQ(window_->categories->Selected, 9);
    EXPECT_TRUE(dynamic_cast<TParallelSolver*>(ActiveFrame()));
    // Opened again while its node is selected, the tree is asked but opens nothing again.
    const qsizetype asked = window_->categories->selections.size();
    Page().OpenSolver(9);
    EXPECT_EQ(window_->categories->selections.size(), asked + 1);
    EXPECT_EQ(Page().PageControl()->count(), 2);
}

TEST_F(SolversPageTest, AnIdWithoutASolverOpensNothing) {
    for (const int id : {0, 99, -1}) {
        Page().OpenSolver(id);
        EXPECT_EQ(Page().PageControl()->count(), 1) << id;
    }
    EXPECT_EQ(Page().PageControl()->currentIndex(), 0);
}

TEST_F(SolversPageTest, TheListImagesAndCompareRules) {
    EXPECT_EQ(TSolversList::NameImageIndex(false, false), 92);
    EXPECT_EQ(TSolversList::NameImageIndex(false, true), 92);
    EXPECT_EQ(TSolversList::NameImageIndex(true, false), 37);
    EXPECT_EQ(TSolversList::NameImageIndex(true, true), 38);
    window_->categories->Choose(13);
    TSolversList& list = *Page().SolversList();
    // Record 0 is "Enclosure Volume" (a category), 1 "Fraction to Decimal" (a solver).
    EXPECT_EQ(list.SolversViewDataControllerCompare(0, 1, 1), -1);
    EXPECT_EQ(list.SolversViewDataControllerCompare(1, 0, -1), 1);
    EXPECT_EQ(list.SolversViewDataControllerCompare(1, 2, -1), -1);
    EXPECT_EQ(list.SolversViewDataControllerCompare(2, 1, 1), 1);
    // The page shows the tree's group when it becomes active.
    Page().PageActivated();
    EXPECT_EQ(window_->categories->groupShown, 1);
}

TEST_F(SolversPageTest, AdvancedGridsAndTheStoredLayout) {
    TSolversList& list = *Page().SolversList();
    Page().ApplyOptions();
    EXPECT_FALSE(View().ColumnMoving());
    EXPECT_FALSE(list.SolversViewMenu()->UseBuiltInPopupMenus());
    window_->Settings().WriteBool(QStringLiteral("AdvancedGrids"), true);
    Page().ApplyOptions();
    EXPECT_TRUE(View().ColumnMoving());
    EXPECT_TRUE(list.SolversViewMenu()->UseBuiltInPopupMenus());

    list.NameColumn()->SetWidth(300);
    View().MoveColumn(list.TypeColumn(), 0);
    Page().SaveLayout();
    EXPECT_TRUE(QFile::exists(dir_.filePath(QStringLiteral("data/GridViews/SolversView.dat"))));
    EXPECT_EQ(window_->Settings().ReadString(QStringLiteral("SolversViewRevision"), QString()),
              QStringLiteral("{E13F6053-7EA5-40FE-801B-DDBA8599816F}"));

    // A page of the next start takes the stored column order.
    HostWindow next(dir_.path());
    next.Settings().WriteBool(QStringLiteral("AdvancedGrids"), true);
    next.page->LoadLayout();
    TSolversList& again = *next.page->SolversList();
    EXPECT_EQ(again.SolversView()->ColumnPosition(again.TypeColumn()), 0);
}

TEST(SolverPages, TheRowJoinsThePageTableInItsPlace) {
    RegisterSolverPages();
    const TovPage* row = FindPageRow(QStringLiteral("TSolversPage"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Caption, QStringLiteral("Problem Solvers"));
    EXPECT_EQ(row->ImageIndex, 82);
    TestApplication();
    QWidget sheet;
    std::unique_ptr<TBasePage> page(row->Create(&sheet));
    EXPECT_TRUE(qobject_cast<IovSolverPageEntry*>(page.get()));
    EXPECT_EQ(static_cast<TSolversPage*>(page.get())->HelpContext(), 29);
    EXPECT_EQ(static_cast<TSolversPage*>(page.get())->PageControl()->tabText(0),
              QStringLiteral("Categories"));
}

} // namespace
