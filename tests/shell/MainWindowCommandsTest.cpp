// The main window's commands, bars and looks in the running program: which commands this build
// shows, the support mail, the help and the live chat, the toolbar layout and the printer settings
// from run to run, and screenshots of the menus and the bars.

#include "ProgramFixture.h"

#include "foundation/kpfSettings.h"
#include "foundation/kpfUtils.h"
#include "model/dmApplication.h"
#include "model/ovManufacturers.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxLookAndFeels.h"
#include "platform/widgets/dxPrintStyle.h"
#include "platform/widgets/dxSkins.h"
#include "services/common/ovCommon_Intf.h"
#include "shell/mainwindow/fPrinterSetup.h"
#include "shell/mainwindow/uMainActions.h"
#include "shell/mainwindow/uMainBars.h"
#include "shell/mainwindow/uMainLooks.h"
#include "shell/mainwindow/uPages.h"
#include "shell/mainwindow/uShellPages.h"
#include "shell/mainwindow/uToolbarLayout.h"
#include "shell/pagebase/fBase.h"
#include "shell/pagebase/ovPrinting.h"
#include "shell/panels/fManufacturers.h"
#include "shell/panels/fTranslate.h"
#include "tests/shell/ShellDataFixture.h"
#include "tests/support/TestScreenshot.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolBar>
#include <QUrlQuery>

namespace {

// Helpers for tests that start the program one or more times. Each Run hands its body a main
// window, and what a run leaves in the settings is there for the next one, so a test can check
// storing and restoring with two runs.
class MainWindowCommandsTest : public ProgramFixture {
protected:
    // The name must be one the window knows: Action returns null for any other, and the result is
    // used here without a check.
    bool Visible(TMainForm& window, const char* name) {
        return window.Action(QString::fromLatin1(name))->isVisible();
    }
    // Reads the registry directly instead of asking the program. A missing key or value gives a
    // marker text, so it differs from a stored empty string. Values that aren't strings are read
    // as integers and turned into text: a stored 2 comes back as "2".
    QString Setting(const QString& name) {
        TRegistry registry;
        if (!registry.OpenKeyReadOnly(QLatin1Char('\\') + SettingsKey()) ||
            !registry.ValueExists(name))
            return QStringLiteral("<missing>");
        return registry.GetDataType(name) == rdString ? registry.ReadString(name)
                                                      : QString::number(registry.ReadInteger(name));
    }
};

// Visible, enabled and runnable are three separate things here. UpdatedDataAction, for one, is
// hidden in this build but still counts as enabled at the end of the first run.
TEST_F(MainWindowCommandsTest, TheCommandsOfThisBuild) {
    // The target given below is asked for as long as the window lives, which is longer than the
    // body runs.
    int runs = 0;
    bool ready = false;
    EXPECT_EQ(Run([this, &runs, &ready](TMainForm& window) {
                  // Every row of the action table must have led to an action in the window, as the
                  // other tests look their commands up by these names.
                  for (const TMainActionRow& row : MainActionRows())
                      EXPECT_TRUE(window.Action(QString::fromLatin1(row.Name))) << row.Name;
                  EXPECT_EQ(window.Action(QStringLiteral("NoSuchAction")), nullptr);
                  // The demo user may not administer: no call log.
                  EXPECT_FALSE(Visible(window, "LogAction"));
                  for (const char* shown :
                       {"TranslationAction", "TranslateAction", "VehicleSupportAction",
                        "ApplicationSupportAction", "UpdatesAction", "SolversAction",
                        "CommunityAction", "InstallsAction", "OptionsAction"})
                      EXPECT_TRUE(Visible(window, shown)) << shown;
                  for (const char* hidden :
                       {"UpdatedDataAction", "SubmitSolutionAction", "BrowseDocumentsAction",
                        "BrowseProductsAction", "ViewManufacturersAction"})
                      EXPECT_FALSE(Visible(window, hidden)) << hidden;
                  EXPECT_FALSE(window.Bars().AppearanceMenu()->menuAction()->isVisible());
                  EXPECT_TRUE(window.Bars().ContactUsMenu()->menuAction()->isVisible());
                  // Captions set at start-up.
                  EXPECT_EQ(window.Action(QStringLiteral("HelpAction"))->text(),
                            QStringLiteral("Selfix Guide &Help"));
                  EXPECT_EQ(window.Action(QStringLiteral("AboutAction"))->text(),
                            QStringLiteral("&About Selfix Guide"));
                  EXPECT_EQ(window.Action(QStringLiteral("WebsiteAction"))->text(),
                            QStringLiteral("Quellbrook &Online"));
                  EXPECT_EQ(window.Action(QStringLiteral("HomePageAction"))->toolTip(),
                            QStringLiteral("Selfix Guide Home"));

                  // A command whose target is not part of the program yet does not run; once
                  // another unit gives it, it runs by name while its target can.
                  EXPECT_FALSE(window.RunCommand(QStringLiteral("NoSuchAction")));
                  // True only says that the name is known. BackAction has no target at this point,
                  // so nothing runs, and CommandEnabled is what tells the two cases apart.
                  EXPECT_TRUE(window.RunCommand(QStringLiteral("BackAction")));
                  EXPECT_FALSE(window.CommandEnabled(QStringLiteral("BackAction")));
                  // The first function is the work, the second says whether it can be done now.
                  // Both refer to locals of the test, which therefore have to be declared outside
                  // the body.
                  window.SetActionTarget(
                      QStringLiteral("BackAction"), [&runs] { ++runs; },
                      [&ready] { return ready; });
                  window.RunCommand(QStringLiteral("BackAction"));
                  EXPECT_EQ(runs, 0);
                  // Nothing tells the window about this change. The next call still runs the
                  // command, which shows that the condition is asked again at that moment and not
                  // remembered from the call before.
                  ready = true;
                  window.RunCommand(QStringLiteral("BackAction"));
                  EXPECT_EQ(runs, 1);
                  // The dialogs of this build are there.
                  for (const char* name :
                       {"UpdatesAction", "UpdatedDataAction", "AboutAction", "OptionsAction"})
                      EXPECT_TRUE(window.CommandEnabled(QString::fromLatin1(name))) << name;
              }),
              0);

    // An administrator has the call log.
    LogInAs(kAdmin, kAdminPassword);
    // Needs a run of its own after the log-in, because the first run was made as the demo user.
    // Together they account for the two starts counted below.
    Run([this](TMainForm& window) { EXPECT_TRUE(Visible(window, "LogAction")); });
    EXPECT_EQ(starts, 2);
}

TEST_F(MainWindowCommandsTest, HiddenCommandsStillRunByName) {
    // Has to come before the run, so that the command finds a page to open.
    RegisterShellPages();
    Run([](TMainForm& window) {
        // Hidden in this build, Manufacturers opens its page on the data module's list.
        EXPECT_FALSE(window.IsCommandVisible(QStringLiteral("ViewManufacturersAction")));
        EXPECT_TRUE(window.RunCommand(QStringLiteral("ViewManufacturersAction")));
        auto* page = qobject_cast<TManufacturersPage*>(window.GetActivePage());
        // Inside a lambda the assertion leaves only the lambda. It keeps the lines below from
        // using a null pointer when another page, or none, is active.
        ASSERT_NE(page, nullptr);
        // Compares addresses: the page must work on the data module's own list, not on a copy, and
        // opening the page must have loaded it.
        EXPECT_EQ(page->Services().Manufacturers, &window.ApplicationData().GetManufacturers());
        EXPECT_TRUE(window.ApplicationData().GetManufacturers().Loaded());
        EXPECT_GT(page->ManufacturersView()->RecordCount(), 0);
        // Any other hidden command too.
        window.Action(QStringLiteral("StatusBarAction"))->setVisible(false);
        // Asks isHidden, which reflects the bar's own setting, so the result doesn't depend on
        // whether the window itself is on the screen. The command toggles, hence the comparison
        // with the state before.
        const bool shown = !window.statusBar()->isHidden();
        EXPECT_TRUE(window.RunCommand(QStringLiteral("StatusBarAction")));
        EXPECT_NE(!window.statusBar()->isHidden(), shown);
    });
}

// The name and the subject contain blanks, an ampersand and a number sign, which have a meaning of
// their own in a link. Left as they are, "Fish & Chips #2" would end the subject at "Fish " and
// turn everything from the number sign on, body included, into a fragment.
TEST_F(MainWindowCommandsTest, SupportMailsOpenALinkWithTheSignatureAsBody) {
    PutSetting(QStringLiteral("VehicleSupportAddress"), QStringLiteral("cars@support.example"));
    PutSetting(QStringLiteral("ContactName"), QStringLiteral("Smith & Sons #1"));
    Run([this](TMainForm& window) {
        const QString signature = window.ApplicationData().BuildMailSignature();
        ASSERT_TRUE(signature.contains(QStringLiteral("Smith & Sons #1")));
        EXPECT_TRUE(window.RunCommand(QStringLiteral("VehicleSupportAction")));
        EXPECT_TRUE(window.RunCommand(QStringLiteral("ApplicationSupportAction")));
        window.SendSupportMail(QStringLiteral("help@support.example"),
                               QStringLiteral("Fish & Chips #2"));
        // Two commands and one direct call make three links. The loop below indexes that far, so
        // any other count has to stop the body here.
        ASSERT_EQ(opened.size(), 3);
        struct Expected {
            const char* address;
            const char* subject;
        };
        const Expected expected[] = {
            {"cars@support.example", "Vehicle Support Inquiry"},
            {"helpdesk@orvane-services.example", "Application Support Inquiry"},
            {"help@support.example", "Fish & Chips #2"},
        };
        for (int i = 0; i < 3; ++i) {
            // Strict parsing rejects a badly encoded link instead of repairing it, so such a link
            // already fails at the scheme.
            const QUrl url(opened[i], QUrl::StrictMode);
            EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
            EXPECT_EQ(url.path(), QString::fromLatin1(expected[i].address));
            const QUrlQuery query(url);
            EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                      QString::fromLatin1(expected[i].subject));
            // The decoded body must equal the signature exactly, line breaks included. The check
            // after it rules out ampersands written the HTML way, which would spoil the names of
            // the query items.
            EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), signature);
            EXPECT_FALSE(opened[i].contains(QStringLiteral("&amp;")));
        }
        // With a vehicle displayed, the subject names it.
        window.ApplicationData().DisplayVehicle(100201);
        const QString caption =
            TApplicationData::FormatVehicleCaption(window.ApplicationData().GetCurrentVehicle());
        // With an empty caption the subject check below would say nothing about the vehicle, so
        // the body stops here.
        ASSERT_FALSE(caption.isEmpty());
        EXPECT_TRUE(window.RunCommand(QStringLiteral("VehicleSupportAction")));
        EXPECT_EQ(QUrlQuery(QUrl(opened.last()))
                      .queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                  QStringLiteral("Vehicle Support Inquiry - ") + caption);
        // The maker's web site opens in the browser.
        EXPECT_TRUE(window.RunCommand(QStringLiteral("WebsiteAction")));
        EXPECT_EQ(opened.last(), QStringLiteral("https://www.orvane-services.example/"));
    });
}

TEST_F(MainWindowCommandsTest, TranslateSendsTheFocusedTextToTheTranslationPanel) {
    // The demo profile's translation service is the test server's.
    WriteDemoProfile(
        server_->Location(),
        server_->Control(QStringLiteral("status"))[QStringLiteral("downloadBase")].toString());
    Run([](TMainForm& window) {
        // What the start left queued (the start-up checks, the first tab's focus) runs first.
        PumpEvents(300);
        auto* edit = new QLineEdit(QStringLiteral("ground"));
        window.statusBar()->addWidget(edit);
        edit->show();
        // Only a widget in the active window can hold the keyboard focus, so the window is made
        // active before the edit asks for it.
        QApplication::setActiveWindow(&window);
        edit->setFocus();
        // The focus may arrive only with later events, so it is waited for, up to two seconds.
        // Without it the command would have no text to send, and the checks after it would
        // mislead.
        ASSERT_TRUE(PumpUntil([edit] { return edit->hasFocus(); }, 2000));
        EXPECT_TRUE(window.RunCommand(QStringLiteral("TranslateAction")));
        EXPECT_TRUE(window.TranslationPanelShown());
        // No events are pumped between the command and this check, so the answer has to be in the
        // panel by the time RunCommand returns.
        EXPECT_EQ(window.TranslateFrame()->ResultMemo()->toPlainText(), QStringLiteral("tierra"));
        // Translate opened the panel by another way than the Translation command, so that
        // command's tick is brought up to date first.
        window.UpdateActions();
        EXPECT_TRUE(window.Action(QStringLiteral("TranslationAction"))->isChecked());
        // The Translation command hides and shows the panel.
        EXPECT_TRUE(window.RunCommand(QStringLiteral("TranslationAction")));
        EXPECT_FALSE(window.TranslationPanelShown());
        EXPECT_FALSE(window.Action(QStringLiteral("TranslationAction"))->isChecked());
    });
}

// A chain of runs in which each one starts from the layout file and the settings the last one
// left. The order can't be changed, and every run that moves the bar does so to prepare the next.
TEST_F(MainWindowCommandsTest, ToolbarLayoutFromRunToRun) {
    const QString file =
        dir_.filePath(QStringLiteral("data/Orvane Technologies, Inc./Selfix Guide/ToolBars.dat"));
    // Without advanced bars the bars stay where they are; the layout is stored all the same.
    Run([](TMainForm& window) {
        QToolBar* bar = window.Bars().StandardBar();
        EXPECT_FALSE(bar->isMovable());
        EXPECT_FALSE(window.Bars().ToolbarsMenu()->menuAction()->isVisible());
        // Moved by code, since the user can't drag the bar in this mode. The left position is what
        // the end of the run stores.
        window.addToolBar(Qt::LeftToolBarArea, bar);
    });
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(Setting(QStringLiteral("ToolbarRevision")), ToolbarLayout::kRevision);
    Run([](TMainForm& window) {
        EXPECT_EQ(window.toolBarArea(window.Bars().StandardBar()), Qt::TopToolBarArea);
        // The bar started at the top, and closing would store that, so it is moved left again to
        // give the next run something to bring back.
        window.addToolBar(Qt::LeftToolBarArea, window.Bars().StandardBar());
    });

    // With advanced bars the stored layout comes back, and the bars may be moved.
    PutSetting(QStringLiteral("AdvancedBars"), true);
    Run([](TMainForm& window) {
        EXPECT_EQ(window.toolBarArea(window.Bars().StandardBar()), Qt::LeftToolBarArea);
        EXPECT_TRUE(window.Bars().StandardBar()->isMovable());
        EXPECT_TRUE(window.Bars().ToolbarsMenu()->menuAction()->isVisible());
    });
    // Restored defaults: not applied in that run.
    PutSetting(QStringLiteral("RestoreDefaults"), true);
    Run([](TMainForm& window) {
        EXPECT_EQ(window.toolBarArea(window.Bars().StandardBar()), Qt::TopToolBarArea);
        // Leaves a left layout in the file. In the next run the top position can then only come
        // from the refused revision, not from the stored layout.
        window.addToolBar(Qt::LeftToolBarArea, window.Bars().StandardBar());
    });
    // A layout of other bars: the notice, the default layout, and the current revision stored.
    PutSetting(QStringLiteral("ToolbarRevision"),
               QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    // Drops the messages of the earlier runs, so that a notice found below must come from this
    // one.
    messages.clear();
    Run([](TMainForm& window) {
        EXPECT_EQ(window.toolBarArea(window.Bars().StandardBar()), Qt::TopToolBarArea);
    });
    EXPECT_TRUE(messages.contains(ToolbarLayout::kResetNotice)) << messages.join('|').toStdString();
    EXPECT_EQ(Setting(QStringLiteral("ToolbarRevision")), ToolbarLayout::kRevision);
    messages.clear();
    // An empty run is enough: the run before stored the current revision, so the notice must not
    // come a second time.
    Run([](TMainForm&) {});
    EXPECT_FALSE(messages.contains(ToolbarLayout::kResetNotice));
}

// The first run checks the defaults before it changes them, so the second can't pass with values
// that were there anyway. The third has the changed values in store and must still show 500 and
// portrait, because RestoreDefaults was set before it started.
TEST_F(MainWindowCommandsTest, PrinterSettingsSurviveARestartUnlessTheDefaultsAreRestored) {
    Run([](TMainForm& window) {
        // A reference to the page itself, so the changes land in the style whose settings are
        // stored when the run ends.
        TdxPrinterPage& page = window.PrintingServices().DefaultPrintStyle().PrinterPage();
        EXPECT_EQ(page.MarginLeft, 500);
        page.MarginLeft = 750;
        page.Orientation = QPageLayout::Landscape;
    });
    EXPECT_EQ(Setting(QStringLiteral("PrinterRevision")), TovPrintingServices::kPrinterRevision);
    Run([](TMainForm& window) {
        const TdxPrinterPage& page = window.PrintingServices().DefaultPrintStyle().PrinterPage();
        EXPECT_EQ(page.MarginLeft, 750);
        EXPECT_EQ(page.Orientation, QPageLayout::Landscape);
    });
    PutSetting(QStringLiteral("RestoreDefaults"), true);
    messages.clear();
    Run([](TMainForm& window) {
        const TdxPrinterPage& page = window.PrintingServices().DefaultPrintStyle().PrinterPage();
        EXPECT_EQ(page.MarginLeft, 500);
        EXPECT_EQ(page.Orientation, QPageLayout::Portrait);
        EXPECT_TRUE(window.ApplicationData().DefaultsRestored);
    });
}

TEST_F(MainWindowCommandsTest, TheChosenLookComesBack) {
    Run([](TMainForm& window) {
        EXPECT_TRUE(window.Action(QStringLiteral("StandardAction"))->isChecked());
        // Hidden in the menus, the looks still run by name.
        EXPECT_TRUE(window.RunCommand(QStringLiteral("Office12Action")));
    });
    // Office 2007 is stored under the number of Office 2003, which is why the next run ticks
    // Office11Action and not the command chosen here.
    EXPECT_EQ(Setting(QStringLiteral("InterfaceStyle")), QStringLiteral("2"));
    Run([](TMainForm& window) {
        EXPECT_TRUE(window.Action(QStringLiteral("Office11Action"))->isChecked());
    });
    // Put in between two runs, as if a skin had been chosen earlier. The style is still 2 at this
    // point, so the skin has to win over a stored plain look.
    PutSetting(QStringLiteral("InterfaceSkin"), QStringLiteral("DarkSide"));
    Run([](TMainForm& window) {
        EXPECT_EQ(window.CurrentSkinName(), QStringLiteral("DarkSide"));
        EXPECT_EQ(TcxLookAndFeel::Root().SkinName(), QStringLiteral("DarkSide"));
        EXPECT_EQ(qApp->styleSheet(), dxSkins::SkinStyleSheet(QStringLiteral("DarkSide")));
        EXPECT_TRUE(window.RunCommand(QStringLiteral("StandardAction")));
    });
    // Stored as an empty string: a value that had been removed would give the marker text of
    // Setting instead.
    EXPECT_EQ(Setting(QStringLiteral("InterfaceSkin")), QString());
    EXPECT_EQ(Setting(QStringLiteral("InterfaceStyle")), QStringLiteral("0"));
    // The style sheet belongs to the application and outlives the window, so it is cleared for the
    // tests that follow.
    qApp->setStyleSheet(QString());
}

TEST_F(MainWindowCommandsTest, MenusAndBarsAsTheUserSeesThem) {
    const QFont original = QApplication::font();
    for (const double points : {9.0, 13.5}) {
        QFont font = original;
        font.setPointSizeF(points);
        // Set before the run, so the window is built with this font from the start rather than
        // changed afterwards.
        QApplication::setFont(font);
        Run([points](TMainForm& window) {
            // Keeps the pictures of the two passes apart: 9.0 gives -9pt and 13.5 gives -13.5pt,
            // so the bar is saved as standard-bar-9pt and standard-bar-13.5pt.
            const QString suffix = QStringLiteral("-%1pt").arg(points);
            SaveShot(window.Bars().StandardBar(), QStringLiteral("standard-bar") + suffix);
            TMainBars& bars = window.Bars();
            for (QMenu* menu : {bars.FileMenu(), bars.EditMenu(), bars.ViewMenu(),
                                bars.FavoritesMenu(), bars.ToolsMenu(), bars.HelpMenu(),
                                bars.GoToMenu(), bars.BrowseMenu(), bars.ContactUsMenu()}) {
                // Brings the commands' states up to date before the menu is shown, so the picture
                // has the right ticks and greyed items.
                window.UpdateActions();
                // popup returns at once, whereas exec would wait here until someone closed the
                // menu. The events processed next let it appear before the picture is taken.
                menu->popup(window.mapToGlobal(QPoint(40, 40)));
                QApplication::processEvents();
                EXPECT_GT(menu->actions().size(), 0);
                SaveShot(menu, menu->objectName() + suffix);
                menu->hide();
            }
            // The window in each plain look and in skins of each kind.
            for (const char* look :
                 {"Office10Action", "Office11Action", "Office12Action", "StandardAction"}) {
                EXPECT_TRUE(window.RunCommand(QString::fromLatin1(look)));
                QApplication::processEvents();
                SaveShot(&window, QStringLiteral("main-window-") + QLatin1String(look) + suffix);
            }
            for (const char* skin : {"Office2007Blue", "LiquidSky", "DarkSide", "Summer2008"}) {
                // Goes straight to the look controller with the skin's name, without a menu item.
                window.Looks().ApplySkin(QString::fromLatin1(skin));
                QApplication::processEvents();
                SaveShot(&window,
                         QStringLiteral("main-window-skin-") + QLatin1String(skin) + suffix);
            }
            // Ends each pass without a skin, so the second font size starts from the same look as
            // the first.
            EXPECT_TRUE(window.RunCommand(QStringLiteral("StandardAction")));
        });
    }
    QApplication::setFont(original);
}

// A test without a fixture, so it sets up the application, the temporary folder and the registry
// file itself. The variable has to be set before the settings are opened, or they would not use
// that file.
TEST(PrinterSetupTest, OpensOnTheStoredPrinterAndStoresOnlyOnOk) {
    TestApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qputenv("SELFIX_REGISTRY", dir.filePath(QStringLiteral("registry.reg")).toUtf8());
    {
        // The inner block ends the dialogs and the settings before the variable is removed and the
        // folder deleted.
        TkpfSettings settings;
        settings.SetKey(SettingsKey());
        const QStringList printers{QStringLiteral("Office Laser"), QStringLiteral("Shop Inkjet")};
        // Nothing stored: the default printer, portrait.
        TPrinterSetupDialog first(settings, printers, QStringLiteral("Shop Inkjet"));
        EXPECT_EQ(first.PrinterComboBox()->currentText(), QStringLiteral("Shop Inkjet"));
        EXPECT_TRUE(first.PortraitRadioButton()->isChecked());
        first.PrinterComboBox()->setCurrentIndex(0);
        first.LandscapeRadioButton()->setChecked(true);
        // Cancelling must leave the store untouched, which the default "none" makes visible. The
        // dialog keeps its choices, so accepting the same one afterwards stores Office Laser and
        // landscape.
        first.reject();
        EXPECT_EQ(settings.ReadString(QStringLiteral("PrinterName"), QStringLiteral("none")),
                  QStringLiteral("none"));
        first.accept();
        EXPECT_EQ(settings.ReadString(QStringLiteral("PrinterName"), QString()),
                  QStringLiteral("Office Laser"));
        // The default passed in is true, so false can only be a value that was really stored.
        EXPECT_FALSE(settings.ReadBool(QStringLiteral("PrintPortrait"), true));
        // Next time it opens as stored; a stored printer that is gone gives the default.
        TPrinterSetupDialog second(settings, printers, QStringLiteral("Shop Inkjet"));
        EXPECT_EQ(second.PrinterComboBox()->currentText(), QStringLiteral("Office Laser"));
        EXPECT_TRUE(second.LandscapeRadioButton()->isChecked());
        // The stored Office Laser is not in this shorter list, so the dialog opens on the default
        // printer. In the second dialog it was still in the list and won over that default.
        TPrinterSetupDialog third(settings, {QStringLiteral("Shop Inkjet")},
                                  QStringLiteral("Shop Inkjet"));
        EXPECT_EQ(third.PrinterComboBox()->currentText(), QStringLiteral("Shop Inkjet"));
        settings.Clear(false);
    }
    qunsetenv("SELFIX_REGISTRY");
}

} // namespace
