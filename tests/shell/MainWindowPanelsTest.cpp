// The main window with the shell's own parts, started as the program starts on the demo profile
// against the in-process test server: the home page as its first tab, the translation panel that
// translates what it is sent (never a password box's text) and keeps its history, the call-log
// panel with the calls of the run, and the window's commands reached by name.

#include "foundation/kpfSettings.h"
#include "model/dmApplication.h"
#include "platform/registry/Registry.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxLookAndFeels.h"
#include "platform/widgets/dxComponentPrinter.h"
#include "shell/fHome.h"
#include "shell/fLog.h"
#include "shell/fMain.h"
#include "shell/fTranslate.h"
#include "shell/ovPrinting.h"
#include "shell/uEntry.h"
#include "shell/uPageTabs.h"
#include "shell/uShellPages.h"
#include "tests/shell/DemoProfileFixture.h"
#include "tests/shell/ShellDataFixture.h"
#include "tests/support/TestScreenshot.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>

#include <gtest/gtest.h>

namespace {

std::string S(const QString& text) {
    return text.toStdString();
}

class MainWindowPanelsTest : public DemoProfileTest {
protected:
    void SetUp() override {
        DemoProfileTest::SetUp();
        site_ =
            server_->Control(QStringLiteral("status"))[QStringLiteral("downloadBase")].toString();
        WriteDemoProfile(server_->Location(), site_);
        RegisterShellPages();
    }
    QString site_;
};

TEST_F(MainWindowPanelsTest, TheHomePageIsTheFirstTabOnTheContentServersDefaultFolder) {
    RunProgram([&](TMainForm& window) {
        ASSERT_EQ(window.PageControl()->count(), 1);
        EXPECT_EQ(S(window.PageControl()->tabText(0)), "Selfix Guide Home");
        auto* home = qobject_cast<THomePage*>(window.GetActivePage());
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(S(home->StartAddress().toString()),
                  S(site_ + QStringLiteral("/client_homes/2/sfx/index.asp")));
        EXPECT_FALSE(window.TranslationPanelShown());
        EXPECT_FALSE(window.LogPanelShown());
    });
}

TEST_F(MainWindowPanelsTest, TranslationAndCallLogPanels) {
    QStringList history;
    RunProgram([&](TMainForm& window) {
        window.ShowTranslation(QStringLiteral("ground"));
        EXPECT_TRUE(window.TranslationPanelShown());
        TTranslateFrame* frame = window.TranslateFrame();
        EXPECT_EQ(S(frame->ResultMemo()->toPlainText()), "tierra");
        EXPECT_TRUE(PumpUntil([frame] { return frame->TextComboBox()->hasFocus(); }, 2000));

        // A password box's text never goes out.
        auto* password = new QLineEdit(window.centralWidget());
        password->setEchoMode(QLineEdit::Password);
        password->setText(QStringLiteral("battery"));
        password->show();
        password->setFocus();
        PumpUntil([password] { return password->hasFocus(); }, 2000);
        window.ShowTranslation(password->text());
        EXPECT_EQ(S(frame->ResultMemo()->toPlainText()), "tierra");
        EXPECT_EQ(frame->History(), QStringList{QStringLiteral("ground")});
        delete password;

        // The log shows the calls of the run, the login among them.
        window.SetLogPanelShown(true);
        EXPECT_TRUE(window.LogPanelShown());
        TcxGridTableView* log = window.LogFrame()->LogView();
        ASSERT_GE(log->RecordCount(), 1);
        EXPECT_EQ(S(log->DisplayText(log->RecordCount() - 1, log->Column(0))),
                  "ovUserServices:Login25");
        PumpEvents(50);
        EXPECT_FALSE(log->BackgroundBitmap().isNull()) << "the call log's watermark";

        AtScreenshotFonts([&](double points) {
            PumpEvents(600);
            window.grab().save(
                ScreenshotPath(QStringLiteral("main-window-panels-%1pt").arg(points)));
        });

        window.SetLogPanelShown(false);
        window.SetTranslationPanelShown(false);
        EXPECT_FALSE(window.LogPanelShown());
        EXPECT_FALSE(window.TranslationPanelShown());
        history = frame->History();
    });
    // The history reached the settings when the program ended.
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(QLatin1Char('\\') + SettingsKey()));
    EXPECT_EQ(S(registry.ReadString(QStringLiteral("Translations"))), "ground\r\n");
    EXPECT_EQ(S(registry.ReadString(QStringLiteral("TranslateTo"))), "Spanish");
}

// The demo profile keeps what the user makes inside it, and its forum pictures come from the
// server's own site.
TEST_F(MainWindowPanelsTest, TheDemoProfileKeepsItsFilesAndItsForumSiteToItself) {
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    struct Restore {
        const QByteArray& Value;
        ~Restore() {
            if (Value.isNull())
                qunsetenv("XDG_CONFIG_HOME");
            else
                qputenv("XDG_CONFIG_HOME", Value);
        }
    } restore{config};
    WriteDemoDesktopFolders(dir_.path());
    qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
    const QString profile = dir_.path() + QLatin1Char('/');
    RunProgram([&](TMainForm& window) {
        TApplicationData& data = window.ApplicationData();
        EXPECT_EQ(S(data.GetForumWebSite()), S(site_ + QLatin1Char('/')));
        EXPECT_EQ(S(data.GetInstallsPath()),
                  S(profile + QStringLiteral("Documents/Custom Installs/")));
        EXPECT_TRUE(window.PrintingServices().PrintExplorer().ProposedFolder().startsWith(profile))
            << S(window.PrintingServices().PrintExplorer().ProposedFolder());
    });
}

TEST_F(MainWindowPanelsTest, CommandsAreFoundByTheirActionsName) {
    RunProgram([&](TMainForm& window) {
        // An enabled command runs.
        const bool shown = !window.statusBar()->isHidden();
        EXPECT_TRUE(window.RunCommand(QStringLiteral("StatusBarAction")));
        EXPECT_NE(!window.statusBar()->isHidden(), shown);
        // A command that cannot run now is found, but does not run.
        int ran = 0;
        window.SetActionTarget(
            QStringLiteral("BackAction"), [&ran] { ++ran; }, [] { return false; });
        EXPECT_TRUE(window.RunCommand(QStringLiteral("BackAction")));
        EXPECT_EQ(ran, 0) << "a disabled command does not run";
        EXPECT_FALSE(window.RunCommand(QStringLiteral("NoSuchAction")));
        // A name in another letter case, as a home page link writes it, finds its command.
        EXPECT_TRUE(window.RunCommand(QStringLiteral("statusbaraction")));
        EXPECT_EQ(!window.statusBar()->isHidden(), shown);
        // The skins, which only the home page's links reach in this build, by their items.
        EXPECT_TRUE(window.RunCommand(QStringLiteral("SkinLiquidSky")));
        EXPECT_EQ(TcxLookAndFeel::Root().SkinName(), QStringLiteral("LiquidSky"));
        EXPECT_TRUE(window.RunCommand(QStringLiteral("StandardAction")));
        EXPECT_TRUE(TcxLookAndFeel::Root().SkinName().isEmpty());
        // The translation panel's own action is not the window's command of that name.
        EXPECT_NE(window.Action(QStringLiteral("TranslateAction")),
                  window.TranslateFrame()->TranslateAction());
        EXPECT_TRUE(window.IsCommandVisible(QStringLiteral("UpdatesAction")));
        EXPECT_FALSE(window.IsCommandVisible(QStringLiteral("ViewManufacturersAction")));
        EXPECT_FALSE(window.IsCommandVisible(QStringLiteral("HelpAction")));
    });
}

} // namespace
