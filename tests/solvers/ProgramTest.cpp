// The solvers in the running program: the page opens from the page table in the main window on
// the demo profile, a node of the solver tree opens its solver with the window's pictures, and
// a frame of each family is photographed at 9 and 13.5 points.

#include "foundation/controls/ImageEx.h"
#include "foundation/controls/cxFlowPanel.h"
#include "platform/widgets/cxGridTableView.h"
#include "shell/mainwindow/fMain.h"
#include "shell/mainwindow/uPageTabs.h"
#include "shell/mainwindow/uPages.h"
#include "shell/navigation/fSolverCategories.h"
#include "shell/navigation/uCategoryTree.h"
#include "shell/navigation/uNavigationBar.h"
#include "solvers/fCircuitSolvers.h"
#include "solvers/fSolverList.h"
#include "solvers/fSolvers.h"
#include "solvers/uSolverPages.h"
#include "tests/shell/DemoProfileFixture.h"
#include "tests/solvers/SolverTestSupport.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/TestScreenshot.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidgetItem>

namespace {

class SolversProgramTest : public DemoProfileTest {
protected:
    void SetUp() override {
        DemoProfileTest::SetUp();
        RegisterSolverPages();
    }
};

// One solver of each family, by the node that opens it.
const struct {
    int Id;
    const char* Name;
} kFamilies[] = {
    {5, "ohms-law-current"},
    {9, "parallel-circuit"},
    {10, "resistor"},
    {2, "capacitor-and-coil"},
    {26, "two-way-fourth-order"},
    {17, "rectangular-enclosure"},
    {14, "port-length"},
    {27, "metric"},
};

TEST_F(SolversProgramTest, TheSolversOpenInTheMainWindow) {
    AtScreenshotFonts([&](double points) {
        RunProgram([&](TMainForm& window) {
            window.resize(900, 640);
            const TovPage* row = FindPageRow(QStringLiteral("TSolversPage"));
            ASSERT_TRUE(row);
            auto* page = qobject_cast<TSolversPage*>(window.ShowPage(*row->PageClass));
            ASSERT_TRUE(page);
            EXPECT_EQ(window.GetActivePage(), page);
            const int tab = window.PageControl()->currentIndex();
            EXPECT_EQ(window.PageControl()->tabText(tab), QStringLiteral("Problem Solvers"));

            // The tree's nodes, as its frame will pass them.
            const auto tree = MakeSolverTree();
            page->OpenNode(FindSolverNode(*tree, 1));
            QApplication::processEvents();
            SaveShot(&window, QStringLiteral("solvers-list-%1pt").arg(points));
            ExpectLayoutHolds(*window.GetActivePage(),
                              QStringLiteral("solvers-list-%1pt").arg(points));
            for (const auto& family : kFamilies) {
                page->OpenNode(FindSolverNode(*tree, family.Id));
                QApplication::processEvents();
                auto* frame = page->PageControl()->currentWidget()->findChild<TSolverBase*>();
                ASSERT_TRUE(frame) << family.Name;
                EXPECT_EQ(frame->HelpPanel()->Images(), window.GetImages32());
                for (const TImageEx* picture : frame->findChildren<TImageEx*>())
                    EXPECT_EQ(picture->Images(), window.GetImages48()) << family.Name;
                SaveShot(&window, QStringLiteral("solvers-%1-%2pt").arg(family.Name).arg(points));
                ExpectLayoutHolds(*window.GetActivePage(),
                                  QStringLiteral("solvers-%1-%2pt").arg(family.Name).arg(points));
            }
            EXPECT_EQ(page->PageControl()->count(), 1 + int(std::size(kFamilies)));
        });
    });
}

// The navigation bar's solver tree drives the page: its group opens "Electricity" as a list, a
// solver node opens the solver, and the page's list leads back into the tree.
TEST_F(SolversProgramTest, TheSolverTreeOfTheNavigationBarOpensThePage) {
    RunProgram([&](TMainForm& window) {
        TMainNavigation& navigation = window.Navigation();
        TSolverCategoriesFrame* frame = navigation.SolverCategories();
        navigation.ActivateNavigator(frame);
        auto* page = qobject_cast<TSolversPage*>(window.GetActivePage());
        ASSERT_TRUE(page);
        TcxGridDataController* rows = page->SolversList()->SolversView()->DataController();
        ASSERT_EQ(rows->RecordCount(), 5);
        EXPECT_EQ(page->PageControl()->currentWidget(), page->CategorySheet());

        TCategoryTreeView* tree = frame->CategoryTree();
        const QList<QTreeWidgetItem*> series = tree->findItems(
            QStringLiteral("Series Circuit"), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(series.size(), 1);
        frame->OpenCategoryNode(series.first());
        QApplication::processEvents();
        EXPECT_TRUE(page->PageControl()->currentWidget()->findChild<TSeriesSolver*>());
        // Opened from the page by id, the tree follows.
        page->OpenSolver(4);
        EXPECT_EQ(tree->SelectedNode()->text(0), QStringLiteral("Ohm's Law"));
        EXPECT_EQ(rows->RecordCount(), 4);
    });
}

// A keyboard user opens solvers as a mouse user does: Enter or Space on a leaf of the navigation
// bar's solver tree opens it as a click does, on a row of the page's list as a double click
// does (the tab order of every solver is walked with all other windows').
TEST_F(SolversProgramTest, TheKeyboardOpensSolversFromTheTreeAndTheList) {
    RunProgram([&](TMainForm& window) {
        TMainNavigation& navigation = window.Navigation();
        TSolverCategoriesFrame* frame = navigation.SolverCategories();
        navigation.ActivateNavigator(frame);
        auto* page = qobject_cast<TSolversPage*>(window.GetActivePage());
        ASSERT_TRUE(page);
        TCategoryTreeView* tree = frame->CategoryTree();
        struct Case {
            const char* Solver;
            Qt::Key Key;
        };
        for (const Case& c :
             {Case{"Series Circuit", Qt::Key_Return}, Case{"Parallel Circuit", Qt::Key_Space}}) {
            SCOPED_TRACE(c.Solver);
            const QList<QTreeWidgetItem*> found = tree->findItems(
                QString::fromLatin1(c.Solver), Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_EQ(found.size(), 1);
            tree->setCurrentItem(found.first());
            tree->setFocus(Qt::TabFocusReason);
            QTest::keyClick(tree, c.Key);
            QApplication::processEvents();
            EXPECT_NE(page->PageControl()->currentWidget(), page->CategorySheet())
                << "the tree's key opened the solver";
            EXPECT_TRUE(page->PageControl()->currentWidget()->findChild<TSolverBase*>());
        }

        // Back to the list of a category: a row that is a solver opens it on Enter, Space alike.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
            SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "Space");
            page->OpenSolver(4);
            page->PageControl()->setCurrentWidget(page->CategorySheet());
            QApplication::processEvents();
            TcxGridTableView* view = page->SolversList()->SolversView();
            int solver = -1;
            for (int record : view->FilteredRecords())
                if (!view->DataController()
                         ->Value(record, TSolversList::HasChildrenField)
                         .toBool()) {
                    solver = record;
                    break;
                }
            ASSERT_GE(solver, 0) << "a solver among the rows";
            const int id =
                view->DataController()->Value(solver, TSolversList::SolverIdField).toInt();
            view->setFocus(Qt::TabFocusReason);
            view->SetFocusedRecordIndex(solver);
            QTest::keyClick(view, key);
            QApplication::processEvents();
            QWidget* sheet = page->PageControl()->currentWidget();
            ASSERT_NE(sheet, page->CategorySheet()) << "the row's key opened solver " << id;
            ASSERT_TRUE(sheet->findChild<TSolverBase*>());
        }
    });
}

} // namespace
