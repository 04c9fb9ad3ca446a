// The main window's navigation bar in the running program on the demo profile: its groups and
// their frames, a displayed vehicle bringing the Vehicles group forward with its tree, and the
// frames' settings stored before the data module goes; and how its groups take their frames.

#include "foundation/kpfSettings.h"
#include "model/dmApplication.h"
#include "model/ovCrashReporter.h"
#include "pages/uContentPages.h"
#include "platform/registry/Registry.h"
#include "platform/widgets/cxFormLook.h"
#include "platform/widgets/dxNavBar.h"
#include "shell/mainwindow/fMain.h"
#include "shell/mainwindow/uEntry.h"
#include "shell/mainwindow/uShellPages.h"
#include "shell/navigation/fDocumentCategories.h"
#include "shell/navigation/fNavigatorBase.h"
#include "shell/navigation/fProductCategories.h"
#include "shell/navigation/fSolverCategories.h"
#include "shell/navigation/fVehicleCategories.h"
#include "shell/navigation/uCategoryTree.h"
#include "shell/navigation/uNavigationBar.h"
#include "shell/pagebase/fBase.h"
#include "shell/vehicles/fVehicleFavorites.h"
#include "tests/shell/DemoProfileFixture.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/TestScreenshot.h"
#include "testserver/tsVehicleCatalogue.h"

#include <QHeaderView>

namespace {

class NavigationBarTest : public DemoProfileTest {};

QStringList GroupCaptions(const TdxNavBar& bar) {
    QStringList captions;
    for (int i = 0; i < bar.GroupCount(); ++i)
        if (bar.Group(i)->Visible())
            captions << bar.Group(i)->Caption();
    return captions;
}

TEST_F(NavigationBarTest, TheBarHostsTheFramesAndADisplayedVehicleBringsItsTree) {
    RegisterShellPages();
    RegisterContentPages();
    const TVehicleCatalogue catalogue{QStringLiteral(SELFIX_TESTSERVER_DATA_DIR)};
    const int vehicleId = catalogue.BrowseRows(catalogue.Makes().front().Id).front()->Id;
    AtScreenshotFonts([&](double points) {
        const int bottomHeight = points > 9 ? 160 : 150;
        RunProgram([&](TMainForm& window) {
            TMainNavigation& navigation = window.Navigation();
            TdxNavBar& bar = *window.NavigationBar();
            // The start-up's caption of "Common Tasks" is the program's own, spelling included.
            EXPECT_EQ(GroupCaptions(bar),
                      (QStringList{QStringLiteral("Commmon Tasks"), QStringLiteral("Vehicles"),
                                   QStringLiteral("Custom Installs"), QStringLiteral("Community"),
                                   QStringLiteral("Problem Solvers"),
                                   QStringLiteral("Favorite Vehicles")}));
            EXPECT_EQ(bar.ActiveGroup(), window.NavigatorGroup(QStringLiteral("TasksGroup")));
            EXPECT_EQ(window.NavigatorGroup(QStringLiteral("VehiclesGroup"))->Frame(),
                      navigation.VehicleCategories());
            EXPECT_EQ(window.NavigatorGroup(QStringLiteral("FavoritesGroup"))->Frame(),
                      navigation.VehicleFavorites());
            // The bar's default width follows the font, 200 pixels at the design font: the
            // entries of the tasks group show whole.
            QApplication::processEvents();
            EXPECT_EQ(bar.width(), ScaledToFont(200, window.font())) << points << " pt";
            ExpectLayoutHolds(bar, QStringLiteral("navigation bar %1 pt").arg(points));
            // The document and product frames keep their favourites without a group to show in.
            ASSERT_NE(navigation.ProductCategories(), nullptr);
            ASSERT_NE(navigation.DocumentCategories(), nullptr);
            EXPECT_FALSE(navigation.ProductCategories()->isVisible());

            // A group that becomes active builds its tree.
            bar.SetActiveGroup(window.NavigatorGroup(QStringLiteral("SolversGroup")));
            EXPECT_EQ(navigation.SolverCategories()->CategoryTree()->topLevelItemCount(), 2);
            EXPECT_TRUE(navigation.IsActiveNavigator(navigation.SolverCategories()));
            // Every solver's name shows whole in the tree, the deepest included: within the
            // bar, or where the tree scrolls sideways to it, never cut.
            QApplication::processEvents();
            TCategoryTreeView& solvers = *navigation.SolverCategories()->CategoryTree();
            EXPECT_EQ(solvers.textElideMode(), Qt::ElideNone);
            const int column = std::max(solvers.viewport()->width(), solvers.header()->length());
            for (QTreeWidgetItem* node : solvers.FlatNodes()) {
                const QRect row = solvers.visualItemRect(node);
                const int right = row.left() + solvers.header()->offset() +
                                  solvers.iconSize().width() + 4 +
                                  solvers.fontMetrics().horizontalAdvance(node->text(0));
                EXPECT_LE(right, column)
                    << node->text(0).toStdString() << " at " << points << " pt";
            }

            // A displayed vehicle brings its tree forward, which opens the information page on it.
            window.ApplicationData().DisplayVehicle(vehicleId);
            TVehicleCategoriesFrame* vehicles = navigation.VehicleCategories();
            EXPECT_EQ(bar.ActiveGroup(), window.NavigatorGroup(QStringLiteral("VehiclesGroup")));
            EXPECT_TRUE(vehicles->UsesCommonInstallsLayout());
            ASSERT_NE(vehicles->VehicleInfoNode(), nullptr);
            EXPECT_EQ(vehicles->CategoryTree()->topLevelItem(0)->text(0),
                      QStringLiteral("Vehicle Information"));
            ASSERT_NE(window.GetActivePage(), nullptr);
            EXPECT_EQ(QLatin1String(window.GetActivePage()->metaObject()->className()),
                      QLatin1String("TInfoPage"));
            // Rebuilt under the window's update lock, the trees paint again with the window.
            EXPECT_TRUE(vehicles->CategoryTree()->updatesEnabled());
            EXPECT_TRUE(vehicles->CommonInstallsTree()->updatesEnabled());
            EXPECT_TRUE(navigation.SolverCategories()->CategoryTree()->updatesEnabled());
            vehicles->SetBottomPanelHeight(bottomHeight);
            // The page lays its header out again once the window's layout gave it its width.
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
            const QString shot = QStringLiteral("main-window-vehicle-%1pt").arg(points);
            EXPECT_TRUE(window.grab().save(ScreenshotPath(shot)));
            ExpectLayoutHolds(window, shot);
        });
        // The frame stored its height in the settings before they were written out.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKeyReadOnly(QLatin1Char('\\') + SettingsKey()));
        EXPECT_EQ(registry.ReadInteger(QStringLiteral("BottomPanelHeight")), bottomHeight);
    });
}

// A frame put into a group replaces the one there, which is freed; a frame brings its own group
// forward once it shows, and a frame of no group changes nothing.
TEST(NavigatorFramesTest, AGroupFreesTheFrameItReplacesAndAFrameActivatesItsGroup) {
    TestApplication();
    TovCrashReporter reporter;
    TMainForm window(QStringList{QStringLiteral("selfix-guide")}, nullptr, reporter, 0);
    const QPointer<TNavigatorBaseFrame> first = new TNavigatorBaseFrame;
    window.SetNavigatorFrame(QStringLiteral("SolversGroup"), first);
    const QPointer<TNavigatorBaseFrame> second = new TNavigatorBaseFrame;
    window.SetNavigatorFrame(QStringLiteral("SolversGroup"), second);
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(window.NavigatorGroup(QStringLiteral("SolversGroup"))->Frame(), second);

    window.NavigationBar()->SetActiveGroup(window.NavigatorGroup(QStringLiteral("TasksGroup")));
    TNavigatorBaseFrame outside;
    window.ActivateNavigatorFrame(&outside);
    EXPECT_EQ(window.GetActiveNavigatorFrame(), nullptr);
    window.ActivateNavigatorFrame(second);
    EXPECT_EQ(window.GetActiveNavigatorFrame(), second);

    // Emptied, the group hides and frees its frame.
    window.SetNavigatorFrame(QStringLiteral("SolversGroup"), nullptr);
    EXPECT_TRUE(second.isNull());
    EXPECT_FALSE(window.NavigatorGroup(QStringLiteral("SolversGroup"))->Visible());
}

} // namespace
