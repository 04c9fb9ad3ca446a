// The main window's navigation bar in the running program on the demo profile: its groups and
// their frames, a displayed vehicle bringing the Vehicles group forward with its tree, and the
// frames' settings stored before the data module goes.

#include "foundation/kpfSettings.h"
#include "model/dmApplication.h"
#include "pages/uContentPages.h"
#include "platform/registry/Registry.h"
#include "platform/widgets/dxNavBar.h"
#include "shell/fBase.h"
#include "shell/fDocumentCategories.h"
#include "shell/fMain.h"
#include "shell/fProductCategories.h"
#include "shell/fSolverCategories.h"
#include "shell/fVehicleCategories.h"
#include "shell/uEntry.h"
#include "shell/uNavigationBar.h"
#include "tests/shell/DemoProfileFixture.h"
#include "tests/support/TestScreenshot.h"
#include "testserver/tsVehicleCatalogue.h"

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
    RegisterContentPages();
    const TVehicleCatalogue catalogue{QStringLiteral(SELFIX_TESTSERVER_DATA_DIR)};
    const int vehicleId = catalogue.BrowseRows(catalogue.Makes().front().Id).front()->Id;
    RunProgram([&](TMainForm& window) {
        TMainNavigation& navigation = window.Navigation();
        TdxNavBar& bar = *navigation.Bar();
        EXPECT_EQ(GroupCaptions(bar),
                  (QStringList{QStringLiteral("Common Tasks"), QStringLiteral("Vehicles"),
                               QStringLiteral("Custom Installs"), QStringLiteral("Community"),
                               QStringLiteral("Problem Solvers")}));
        EXPECT_EQ(bar.ActiveGroup(), navigation.FindGroup(QStringLiteral("TasksGroup")));
        EXPECT_EQ(TMainNavigation::FindNavigatorFrame(
                      navigation.FindGroup(QStringLiteral("VehiclesGroup"))),
                  navigation.VehicleCategories());
        // The document and product frames keep their favourites without a group to show in.
        ASSERT_NE(navigation.ProductCategories(), nullptr);
        ASSERT_NE(navigation.DocumentCategories(), nullptr);
        EXPECT_FALSE(navigation.ProductCategories()->isVisible());

        // A group that becomes active builds its tree.
        bar.SetActiveGroup(navigation.FindGroup(QStringLiteral("SolversGroup")));
        EXPECT_EQ(navigation.SolverCategories()->CategoryTree()->topLevelItemCount(), 2);
        EXPECT_TRUE(navigation.IsActive(navigation.SolverCategories()));

        // A displayed vehicle brings its tree forward, which opens the information page on it.
        window.ApplicationData().DisplayVehicle(vehicleId);
        TVehicleCategoriesFrame* vehicles = navigation.VehicleCategories();
        EXPECT_EQ(bar.ActiveGroup(), navigation.FindGroup(QStringLiteral("VehiclesGroup")));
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
        vehicles->SetBottomPanelHeight(150);
        QApplication::processEvents();
        EXPECT_TRUE(window.grab().save(ScreenshotPath(QStringLiteral("main-window-vehicle"))));
    });
    // The frame stored its height in the settings before they were written out.
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(QLatin1Char('\\') + SettingsKey()));
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("BottomPanelHeight")), 150);
}

} // namespace
