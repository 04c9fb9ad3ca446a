// The program as a user starts it on the demo profile: it logs in to the in-process test server
// with the saved account, shows its main window, and stores its settings when it is closed.

#include "foundation/kpfSettings.h"
#include "model/dmApplication.h"
#include "pages/uContentPages.h"
#include "platform/registry/Registry.h"
#include "services/users/ovSessionManager.h"
#include "shell/fBase.h"
#include "shell/fMain.h"
#include "shell/ovVehicleInfoEntry.h"
#include "shell/uEntry.h"
#include "shell/uPages.h"
#include "tests/shell/DemoProfileFixture.h"
#include "tests/support/TestScreenshot.h"

#include <QDialog>
#include <QDir>
#include <QJsonArray>
#include <QStatusBar>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using ProgramStartTest = DemoProfileTest;

TEST_F(ProgramStartTest, DemoProfileShowsTheMainWindowAndStoresItsSettingsOnClose) {
    RegisterContentPages();
    QRect closedAt;
    AtScreenshotFonts([&](double points) {
        RunProgram([&](TMainForm& window) {
            EXPECT_TRUE(window.isVisible());
            EXPECT_EQ(window.windowTitle(), QStringLiteral("Selfix Guide"));
            EXPECT_TRUE(window.ApplicationData().GetSessionManager().LoggedIn());
            EXPECT_TRUE(window.statusBar()->isVisible());
            EXPECT_TRUE(
                window.grab().save(ScreenshotPath(QStringLiteral("main-window-%1pt").arg(points))));
            if (points > 9) {
                // The second start restored where the first one was closed.
                EXPECT_EQ(window.ApplicationData().GetSettings().ReadInteger(
                              QStringLiteral("NavBarWidth"), -1),
                          200);
            }
            // The content pages of the program open in its tabs.
            const TovPage* info = FindPageRow(QStringLiteral("TInfoPage"));
            ASSERT_NE(info, nullptr);
            EXPECT_NE(dynamic_cast<IovVehicleInfoEntry*>(window.ShowPage(*info->PageClass)),
                      nullptr);
            closedAt = window.normalGeometry();
        });
    });

    // The session was opened with the saved account and closed at the end, twice, and each
    // start filled the vehicle bar with one call; the update check, never made before, ran in
    // one of the two runs (whichever got to its first activation before it was closed) and not
    // again within the week.
    QStringList operations = Operations();
    EXPECT_EQ(operations.removeAll(QStringLiteral("CheckForUpdates")), 1);
    const QString login = QStringLiteral("Login25");
    const QString bar = QStringLiteral("GetVehicleMakesDown3");
    const QString logoff = QStringLiteral("Logoff");
    EXPECT_EQ(operations, (QStringList{login, bar, logoff, login, bar, logoff}));
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(QLatin1Char('\\') + SettingsKey()));
    EXPECT_TRUE(registry.ReadBool(QStringLiteral("StatusBar")));
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("NavBarWidth")), 200);
    ASSERT_TRUE(registry.OpenKeyReadOnly(QLatin1Char('\\') + SettingsKey() +
                                         QStringLiteral("Position\\MainForm")));
    EXPECT_TRUE(registry.ValueExists(QStringLiteral("Width")));
    EXPECT_TRUE(registry.ValueExists(QStringLiteral("Maximized")));
    EXPECT_TRUE(
        QDir(dir_.filePath(QStringLiteral("data/Orvane Technologies, Inc./Selfix Guide/Cache")))
            .exists());
}

TEST_F(ProgramStartTest, WithoutALoginTheWindowNeverShowsAndNothingOfItIsStored) {
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(QLatin1Char('\\') + SettingsKey(), false));
        registry.WriteString(QStringLiteral("LastPassword"), QString());
    }
    TStartupOptions options;
    options.Arguments = {QStringLiteral("selfix-guide"), QStringLiteral("/NoInternetCheck")};
    options.SplashPauseMs = 0;
    options.OnMainWindowPainted = [](TMainForm&) { ADD_FAILURE() << "the window showed"; };
    // The login dialog opens; the user cancels it.
    WhenLoginShows([](QDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(RunSelfixGuide(TestApplication(), options), 0);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(QLatin1Char('\\') + SettingsKey()));
    EXPECT_FALSE(registry.ValueExists(QStringLiteral("NavBarWidth")));
    EXPECT_FALSE(registry.KeyExists(QStringLiteral("Position")));
    EXPECT_TRUE(Operations().isEmpty()) << "no password, no login attempt";
}

} // namespace
