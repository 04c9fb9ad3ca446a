// The options dialog's states (menu and page; OK, Apply, Cancel and switching pages) and its
// pages' stored values, with screenshots of the menu and every page at 9 and 13.5 points.

#include "OptionsFixture.h"
#include "XdgFolders.h"

#include "foundation/controls/cxFlowPanel.h"
#include "foundation/kpfPromptOverrides.h"
#include "foundation/kpfSettings.h"
#include "foundation/kpfUtils.h"
#include "model/ovManufacturers.h"
#include "platform/registry/Registry.h"
#include "services/users/fConnectionOptions.h"
#include "shell/fFolderOptions.h"
#include "shell/fIntegrationOptions.h"
#include "shell/fInterfaceOptions.h"
#include "shell/fOptions.h"
#include "shell/fProductOptions.h"
#include "shell/fUnitOptions.h"
#include "shell/uOptionsPanel.h"
#include "tests/support/TestScreenshot.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// The settings key with a leading backslash, in the form the tests hand to TRegistry to look past
// the cached settings.
const QString kKey = QLatin1Char('\\') + SettingsKey();

class OptionsTest : public OptionsFixture {
protected:
    void SetUp() override {
        OptionsFixture::SetUp();
        NewForm();
    }
    // The form was constructed with a reference to the host, so it has to go before the base class
    // destroys the host.
    void TearDown() override {
        form_.reset();
        OptionsFixture::TearDown();
    }
    void NewForm() {
        // The old form is destroyed first; otherwise make_unique would build the second dialog
        // while the first still existed.
        form_.reset();
        form_ = std::make_unique<TOptionsForm>(*host_);
    }
    // Gives null both when the menu is showing and when the open page is of another class, so it
    // also serves as a check of which page is open. Fetch the page again after OK, Cancel or a
    // switch, as the earlier pointer may refer to a page that is gone.
    template <class TPage> TPage* Page() { return qobject_cast<TPage*>(form_->OpenPage()); }
    // Runs the action's update by hand before reading the button, so the answer reflects the page
    // as it is now and does not depend on the event loop.
    bool ApplyEnabled() {
        form_->ApplyActionUpdate();
        return form_->ApplyButton()->isEnabled();
    }

    std::unique_ptr<TOptionsForm> form_;
};

// Storing and applying are separate steps. Leaving the units page writes Metric to the settings,
// while the host's count stays at 0 until OK is pressed, even though the page open by then is a
// different one that was not changed.
TEST_F(OptionsTest, SwitchingPagesStoresTheFirstWithoutApplyingIt) {
    form_->UnitsPanelClick();
    ASSERT_TRUE(Page<TUnitOptionsFrame>());
    Page<TUnitOptionsFrame>()->MetricRadioButton()->setChecked(true);
    form_->InterfacePanelClick();
    ASSERT_TRUE(Page<TInterfaceOptionsFrame>());
    // The fallback is false, so true can come from nothing but a stored value.
    EXPECT_TRUE(Settings().ReadBool(QStringLiteral("Metric"), false));
    EXPECT_EQ(host_->applied, 0);
    // Applied by the next OK, which returns to the menu; a second OK closes the dialog.
    form_->show();
    // The form was shown beforehand because the visibility checks that follow would mean nothing
    // on a dialog that had not been opened.
    form_->OkActionExecute();
    EXPECT_EQ(host_->applied, 1);
    EXPECT_EQ(form_->OpenPage(), nullptr);
    EXPECT_TRUE(form_->isVisible());
    form_->OkActionExecute();
    EXPECT_FALSE(form_->isVisible());
    EXPECT_EQ(form_->result(), QDialog::Accepted);
}

// Follows the button through a full cycle: disabled on the menu and on a fresh page, enabled by a
// change, disabled again once Apply has made the stored value equal to the shown one.
TEST_F(OptionsTest, ApplyIsEnabledExactlyWhileTheOpenPageDiffersFromWhatIsStored) {
    EXPECT_FALSE(ApplyEnabled()); // the menu
    form_->UnitsPanelClick();
    EXPECT_FALSE(ApplyEnabled());
    Page<TUnitOptionsFrame>()->MetricRadioButton()->setChecked(true);
    EXPECT_TRUE(ApplyEnabled());
    form_->ApplyActionExecute();
    EXPECT_EQ(host_->applied, 1);
    EXPECT_TRUE(Page<TUnitOptionsFrame>()) << "Apply keeps the page";
    EXPECT_TRUE(Settings().ReadBool(QStringLiteral("Metric"), false));
    EXPECT_FALSE(ApplyEnabled());

    // The clicks go straight from page to page without returning to the menu. Each of these pages
    // must load its controls so that they compare equal to the settings at once; a page that
    // altered a value while loading would enable Apply here.
    for (auto open : {&TOptionsForm::InterfacePanelClick, &TOptionsForm::FolderPanelClick,
                      &TOptionsForm::IntegrationPanelClick}) {
        (form_.get()->*open)();
        EXPECT_FALSE(ApplyEnabled()) << form_->OpenPage()->objectName().toStdString();
    }
    // The connection page does not say whether it changed: Apply stays enabled.
    form_->ConnectionPanelClick();
    ASSERT_TRUE(Page<TConnectionOptionsFrame>());
    EXPECT_TRUE(ApplyEnabled());
}

TEST_F(OptionsTest, CancelDropsThePageAndLeavesTheHiveAsItWas) {
    // Saving first brings the file up to date with the settings in memory, so a later difference
    // in its bytes can be put down to the dialog.
    Settings().Save();
    const QByteArray hive = Hive();
    form_->show();
    form_->InterfacePanelClick();
    auto* page = Page<TInterfaceOptionsFrame>();
    // Four pending changes of different kinds: two flags, the request to restore defaults and the
    // reset of prompt opt-outs. Cancel has to drop them together.
    page->BarPanelClick();
    page->GridPanelClick();
    page->RecyclePanelClick();
    page->PromptPanelClick();
    EXPECT_TRUE(ApplyEnabled());
    form_->CancelButtonClick();
    EXPECT_EQ(form_->OpenPage(), nullptr);
    EXPECT_TRUE(form_->isVisible());
    EXPECT_FALSE(Settings().ReadBool(QStringLiteral("AdvancedBars"), false));
    EXPECT_FALSE(Settings().ReadBool(QStringLiteral("RestoreDefaults"), false));
    // Comparing the whole file also catches a value written under a name that this test does not
    // look up.
    EXPECT_EQ(Hive(), hive);
    // Storing the request to restore defaults brings up a notice, so an empty list shows that
    // Cancel did not go through the saving path.
    EXPECT_TRUE(host_->messages.isEmpty());
    // Cancel on the menu closes the dialog.
    form_->CancelButtonClick();
    EXPECT_FALSE(form_->isVisible());
    EXPECT_EQ(form_->result(), QDialog::Rejected);
    EXPECT_EQ(host_->applied, 0);
}

// Two ways out with a change pending. Escape on a page goes back to the menu and leaves the dialog
// open, while closing the window hides the dialog and drops the page in one step. Neither stores
// Metric.
TEST_F(OptionsTest, EscapeIsCancelAndClosingTheWindowDropsThePage) {
    form_->show();
    form_->UnitsPanelClick();
    Page<TUnitOptionsFrame>()->MetricRadioButton()->setChecked(true);
    form_->reject(); // Escape
    EXPECT_EQ(form_->OpenPage(), nullptr);
    EXPECT_TRUE(form_->isVisible());
    // The first page was dropped together with its change, so the page is opened and ticked afresh
    // for the second way out.
    form_->UnitsPanelClick();
    Page<TUnitOptionsFrame>()->MetricRadioButton()->setChecked(true);
    form_->close();
    EXPECT_FALSE(form_->isVisible());
    EXPECT_EQ(form_->OpenPage(), nullptr);
    EXPECT_FALSE(Settings().ReadBool(QStringLiteral("Metric"), false));
}

TEST_F(OptionsTest, HelpFollowsTheOpenPage) {
    // isHidden tells whether the button itself was hidden, which can be asked before the dialog is
    // shown; isVisible would be false for its children at this point in either case.
    EXPECT_TRUE(form_->HelpButton()->isHidden());
    host_->help = true;
    // The host's flag is set before the dialog is made again, so the new form finds help available
    // from its construction on.
    NewForm();
    EXPECT_FALSE(form_->HelpButton()->isHidden());
    form_->ShowHelp();
    form_->IntegrationPanelClick();
    form_->ShowHelp();
    form_->FolderPanelClick();
    form_->ShowHelp();
    form_->ConnectionPanelClick();
    form_->ShowHelp();
    form_->InterfacePanelClick();
    form_->ShowHelp();
    form_->UnitsPanelClick();
    form_->ShowHelp();
    // The numbers follow the order of the calls above: 1 for the menu, 2 integration, 3 folders, 4
    // connection, 5 interface and 33 units.
    EXPECT_EQ(host_->helpContexts, (std::vector<int>{1, 2, 3, 4, 5, 33}));
}

TEST_F(OptionsTest, InterfacePanelsShowTheirFlag) {
    form_->InterfacePanelClick();
    auto* page = Page<TInterfaceOptionsFrame>();
    // Both flags are off by default: the panels offer to enable them.
    EXPECT_EQ(page->BarPanel()->Title(), QStringLiteral("Advanced Toolbar Options (Disabled)"));
    EXPECT_TRUE(page->BarPanel()->Caption().startsWith(QStringLiteral("Click to enable advanced")));
    EXPECT_EQ(page->BarPanel()->ImageIndex(), 55);
    EXPECT_EQ(page->GridPanel()->Title(), QStringLiteral("Advanced Data Grid Options (Disabled)"));
    EXPECT_EQ(page->GridPanel()->ImageIndex(), 57);
    // The texts of the disabled state are kept so that two clicks can be shown to lead back to
    // exactly the same title and caption. The image alternates with them: 55 while off, 54 while
    // on.
    const QString title = page->BarPanel()->Title();
    const QString caption = page->BarPanel()->Caption();
    page->BarPanelClick();
    EXPECT_EQ(page->BarPanel()->Title(), QStringLiteral("Advanced Toolbar Options (Enabled)"));
    EXPECT_TRUE(page->BarPanel()->Caption().startsWith(QStringLiteral("Click to disable")));
    EXPECT_EQ(page->BarPanel()->ImageIndex(), 54);
    page->BarPanelClick();
    EXPECT_EQ(page->BarPanel()->Title(), title);
    EXPECT_EQ(page->BarPanel()->Caption(), caption);
    EXPECT_EQ(page->BarPanel()->ImageIndex(), 55);
    EXPECT_EQ(page->PromptPanel()->Caption(),
              QStringLiteral("Some prompts allow you to opt to \"Assume this response from now "
                             "on\" or \"Don't show this prompt again\". Click to reset these "
                             "opt-outs."));
}

TEST_F(OptionsTest, InterfacePageStoresItsFlagsAndAsksForTheDefaultsOnce) {
    form_->InterfacePanelClick();
    auto* page = Page<TInterfaceOptionsFrame>();
    page->BarPanelClick();
    page->GridPanelClick();
    page->RecyclePanelClick();
    // One click uses the panel up: the request is pending and a further click cannot take it back
    // on this page.
    EXPECT_FALSE(page->RecyclePanel()->isEnabled());
    form_->OkActionExecute();
    EXPECT_TRUE(Settings().ReadBool(QStringLiteral("AdvancedBars"), false));
    EXPECT_TRUE(Settings().ReadBool(QStringLiteral("AdvancedGrids"), false));
    EXPECT_TRUE(Settings().ReadBool(QStringLiteral("RestoreDefaults"), false));
    // Stops the test here if no message came, since the next check reads the first entry.
    ASSERT_EQ(host_->messages.size(), 1);
    EXPECT_EQ(host_->messages[0],
              QStringLiteral("Default toolbar, data grid, prompting, and printing options will be "
                             "restored the next time the application is started."));
    // Opened again, the page shows what is stored; saving it again asks nothing.
    form_->InterfacePanelClick();
    page = Page<TInterfaceOptionsFrame>();
    EXPECT_TRUE(page->AdvancedBars());
    // The request is already stored, so the reopened page starts with the panel disabled. Saving
    // it unchanged must not repeat the notice, which is why the message count stays at 1.
    EXPECT_FALSE(page->RecyclePanel()->isEnabled());
    EXPECT_FALSE(ApplyEnabled());
    form_->OkActionExecute();
    EXPECT_EQ(host_->messages.size(), 1);
}

TEST_F(OptionsTest, PromptOptOutsAreResetInTheRegistryAndTheCache) {
    // The reference is taken while the list is still empty. RegisterPrompts fills the same list
    // later, so the loop at the end sees the registered prompts.
    TPromptOverrideList& prompts = host_->data->GetPromptOverrides();
    {
        // An empty prompt list: a reset writes nothing.
        const QByteArray hive = Hive();
        form_->InterfacePanelClick();
        Page<TInterfaceOptionsFrame>()->PromptPanelClick();
        form_->OkActionExecute();
        EXPECT_EQ(Hive(), hive);
    }
    host_->data->RegisterPrompts();
    {
        // The block ends this TRegistry before the dialog does its own writing.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kKey, true));
        registry.WriteInteger(QStringLiteral("PrintPrices"), 2);
    }
    // The registry was written directly, behind the back of the cached settings, so the same value
    // is put in both places. A reset that reached just one of them would leave a 2 in the other.
    Settings().WriteInteger(QStringLiteral("PrintPrices"), 2);
    form_->InterfacePanelClick();
    Page<TInterfaceOptionsFrame>()->PromptPanelClick();
    EXPECT_TRUE(ApplyEnabled());
    form_->ApplyActionExecute();
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(kKey));
    // The check covers each registered prompt, not just the one set above. A reset prompt holds -1
    // in both places, and the cache is read with 0 as its fallback, so a missing value fails
    // instead of passing for a reset one.
    for (int i = 0; i < prompts.GetCount(); ++i) {
        const QString name = prompts.GetItem(i)->Name();
        EXPECT_EQ(registry.ReadInteger(name), -1) << name.toStdString();
        EXPECT_EQ(Settings().ReadInteger(name, 0), -1) << name.toStdString();
    }
}

TEST_F(OptionsTest, FolderPageStoresFoldersWithTheirDelimiter) {
    form_->FolderPanelClick();
    auto* page = Page<TFolderOptionsFrame>();
    EXPECT_EQ(page->CommonEdit()->text(), host_->data->GetCommonFolder());
    EXPECT_FALSE(ApplyEnabled());
    const QString common = dir_.filePath(QStringLiteral("Shared Docs"));
    // Stands in for the folder chooser. It checks that browsing starts from the current folder and
    // returns a path without a closing slash, which the page must add. It captures local variables
    // by reference, which holds because OK drops this page while they are still in scope.
    page->BrowseForFolder = [&](const QString& start) {
        EXPECT_EQ(start, host_->data->GetCommonFolder());
        return common;
    };
    page->CommonButtonClick();
    EXPECT_EQ(page->CommonEdit()->text(), common + QLatin1Char('/'));
    EXPECT_TRUE(ApplyEnabled());
    // Typed text takes the other route: it is put in the box without a slash and is stored as
    // "Installs/" when OK saves the page.
    page->InstallsEdit()->setText(dir_.filePath(QStringLiteral("Installs")));
    form_->OkActionExecute();
    EXPECT_EQ(Settings().ReadString(QStringLiteral("CommonFolder"), QString()),
              common + QLatin1Char('/'));
    EXPECT_EQ(Settings().ReadString(QStringLiteral("InstallsPath"), QString()),
              dir_.filePath(QStringLiteral("Installs/")));
    // A cancelled browse changes nothing.
    form_->FolderPanelClick();
    page = Page<TFolderOptionsFrame>();
    // An empty string is how a cancelled choice arrives. The page must not add a slash to it, or
    // the box would end up holding "/".
    page->BrowseForFolder = [](const QString&) { return QString(); };
    page->InstallsButtonClick();
    EXPECT_EQ(page->InstallsEdit()->text(), dir_.filePath(QStringLiteral("Installs/")));
    EXPECT_FALSE(ApplyEnabled());
}

TEST_F(OptionsTest, AnEmptiedFolderBoxKeepsItsFolderInsteadOfTheRootFolder) {
    form_->FolderPanelClick();
    auto* page = Page<TFolderOptionsFrame>();
    const QString common = page->CommonEdit()->text();
    // One box holds blanks and the other nothing, and both have to count as empty. Adding the
    // delimiter to an empty text would give "/", so a careless save would make the root of the
    // file system the common folder.
    page->CommonEdit()->setText(QStringLiteral("   "));
    page->InstallsEdit()->clear();
    form_->OkActionExecute();
    EXPECT_EQ(host_->data->GetCommonFolder(), common);
    EXPECT_NE(host_->data->GetInstallsPath(), QStringLiteral("/"));
    EXPECT_NE(Settings().ReadString(QStringLiteral("CommonFolder"), QString()),
              QStringLiteral("/"));
}

TEST_F(OptionsTest, IntegrationPageMakesAndRemovesTheShortcuts) {
    XdgFolders xdg;
    const QString startup = xdg.Path("config/autostart/Selfix Guide.desktop");
    const QString sharedMenu =
        xdg.Path("shared-data/applications/Quellbrook, Inc./Selfix Guide/Selfix Guide.desktop");
    // Plants a shared menu entry before the page is opened. The file is empty, so the ticked box
    // further down shows that its presence is enough, whatever it contains.
    QDir().mkpath(QFileInfo(sharedMenu).absolutePath());
    QFile(sharedMenu).open(QIODevice::WriteOnly);

    // The menu's panel and the page speak of the desktop, not of another system.
    EXPECT_EQ(form_->IntegrationPanel()->Title(), QStringLiteral("Desktop Integration"));
    EXPECT_EQ(form_->IntegrationPanel()->Caption(),
              QStringLiteral("Click to customize how the application integrates with the "
                             "desktop, including desktop and applications menu shortcuts."));
    form_->IntegrationPanelClick();
    auto* page = Page<TIntegrationOptionsFrame>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->IntegrationPanel()->Title(), QStringLiteral("Desktop Integration"));
    EXPECT_EQ(page->IntegrationPanel()->Caption(),
              QStringLiteral("Use the controls below to customize how Selfix Guide integrates "
                             "with the desktop, including desktop and applications menu "
                             "shortcuts."));
    EXPECT_EQ(page->DesktopCheckBox()->text(), QStringLiteral("Shortcut on Desktop"));
    EXPECT_EQ(page->StartMenuCheckBox()->text(),
              QStringLiteral("Shortcut in the Applications Menu"));
    EXPECT_EQ(page->QuickLaunchCheckBox()->text(), QStringLiteral("Quick Launch Shortcut"));
    EXPECT_EQ(page->StartupCheckBox()->text(), QStringLiteral("Start when I log in"));
    EXPECT_FALSE(page->DesktopCheckBox()->isChecked());
    // A menu entry shared by all users counts as present.
    EXPECT_TRUE(page->StartMenuCheckBox()->isChecked());
    // No quick-launch bar on this desktop.
    EXPECT_FALSE(page->QuickLaunchCheckBox()->isEnabled());
    EXPECT_FALSE(page->QuickLaunchCheckBox()->isChecked());
    EXPECT_FALSE(ApplyEnabled());

    // Two boxes go on and one goes off in a single Apply, so making and removing shortcuts are
    // exercised together.
    page->DesktopCheckBox()->setChecked(true);
    page->StartupCheckBox()->setChecked(true);
    page->StartMenuCheckBox()->setChecked(false);
    EXPECT_TRUE(ApplyEnabled());
    form_->ApplyActionExecute();
    EXPECT_TRUE(QFileInfo::exists(xdg.Path("Desktop/Selfix Guide.desktop")));
    EXPECT_TRUE(QFileInfo::exists(startup));
    // Unticking the shared entry removes nothing: it is not the user's.
    EXPECT_TRUE(QFileInfo::exists(sharedMenu));
    // With its box unticked, the menu entry must not appear in the user's own data folder either.
    EXPECT_FALSE(QFileInfo::exists(
        xdg.Path("data/applications/Quellbrook, Inc./Selfix Guide/Selfix Guide.desktop")));
    QFile entry(startup);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Comment=Quellbrook, Inc. Selfix Guide\n")));
    // The program's path is expected inside double quotes, which the desktop entry format needs
    // when a path contains a space.
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=\"") + GetAppFileName() + QStringLiteral("\"")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Path=") + GetAppDirectory()));

    // Unticked again: the user's entries go.
    form_->IntegrationPanelClick();
    page = Page<TIntegrationOptionsFrame>();
    EXPECT_TRUE(page->StartupCheckBox()->isChecked());
    page->StartupCheckBox()->setChecked(false);
    page->DesktopCheckBox()->setChecked(false);
    form_->OkActionExecute();
    EXPECT_FALSE(QFileInfo::exists(startup));
    EXPECT_FALSE(QFileInfo::exists(xdg.Path("Desktop/Selfix Guide.desktop")));
}

// Imperial is the default. After Metric is stored, the page is fetched anew, since OK dropped the
// one that page points to, and the two buttons must have changed places.
TEST_F(OptionsTest, UnitsPage) {
    form_->UnitsPanelClick();
    auto* page = Page<TUnitOptionsFrame>();
    EXPECT_TRUE(page->ImperialRadioButton()->isChecked());
    EXPECT_FALSE(page->MetricRadioButton()->isChecked());
    page->MetricRadioButton()->setChecked(true);
    form_->OkActionExecute();
    form_->UnitsPanelClick();
    EXPECT_TRUE(Page<TUnitOptionsFrame>()->MetricRadioButton()->isChecked());
    EXPECT_FALSE(Page<TUnitOptionsFrame>()->ImperialRadioButton()->isChecked());
}

// A rank of -1 stands for unranked, and the lower rank comes first. Rank outweighs name: rank 3
// "Alpha" comes after rank 2 "Zeta". Names decide between equal ranks by character code, so
// "alpha" comes after "Beta", because small letters follow capitals.
TEST(CompareRanksTest, RankedFirstInRankOrderThenTheRestByName) {
    struct Case {
        int rankA;
        const char* nameA;
        int rankB;
        const char* nameB;
        int sign;
    };
    const Case cases[] = {
        {0, "Zeta", 1, "Alpha", -1},
        {3, "Alpha", 2, "Zeta", 1},
        // Equal ranks, unranked ones too, by name with letter case heeded.
        {2, "Beta", 2, "Alpha", 1},
        {-1, "Alpha", -1, "Beta", -1},
        {-1, "alpha", -1, "Beta", 1},
        {-1, "Same", -1, "Same", 0},
        // Unranked after ranked, whatever the names.
        {-1, "Alpha", 7, "Zeta", 1},
        {7, "Zeta", -1, "Alpha", -1},
    };
    for (const Case& c : cases) {
        const int result = CompareRanks(c.rankA, QString::fromLatin1(c.nameA), c.rankB,
                                        QString::fromLatin1(c.nameB));
        // Reduces the result to its sign, as the size of a comparison result carries no meaning: 5
        // gives 1 - 0 = 1, -3 gives 0 - 1 = -1, and 0 stays 0.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.nameA << ' ' << c.nameB;
    }
}

// Adds four manufacturers to the data module after the dialog is made but before the products page
// is opened. Tests put their ranks in the registry first and then call Open.
class ProductOptionsTest : public OptionsTest {
protected:
    const QString kRankKey = kKey + QStringLiteral("Rank\\");

    void SetUp() override {
        OptionsTest::SetUp();
        TovManufacturerList& list = host_->data->GetManufacturers();
        // The ids follow neither the order of the names nor that of the ranks used later, so a
        // list left in insertion order would be noticed. "amp works" begins with a small letter
        // and therefore sorts after "Zephyr".
        for (const auto& [id, name] : std::vector<std::pair<int, const char*>>{
                 {11, "Kestrel Audio"}, {12, "amp works"}, {13, "Boltline"}, {14, "Zephyr"}}) {
            auto m = std::make_unique<TovManufacturer>();
            m->ManufacturerID = id;
            m->Manufacturer = QString::fromLatin1(name);
            list.Append(std::move(m));
        }
        list.SetLoaded(true);
    }
    // Writes straight to the registry, and the type of the value picks the kind of entry: an
    // integer for a rank, stored under the bare id, and a bool for the tick, stored under the id
    // followed by "chk", or for the Ranked flag.
    void PutRank(const QString& name, const QVariant& value) {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kRankKey, true));
        if (value.typeId() == QMetaType::Bool)
            registry.WriteBool(name, value.toBool());
        else
            registry.WriteInteger(name, value.toInt());
    }
    TProductOptionsFrame* Open() {
        form_->ProductsPanelClick();
        return Page<TProductOptionsFrame>();
    }
    // Returns the texts of the ticked rows in list order, so a comparison checks the ticks and the
    // order together.
    QStringList Checked(const TProductOptionsFrame& page) {
        QStringList texts;
        for (int i = 0; i < page.ManufacturerList()->count(); ++i)
            if (page.ManufacturerList()->item(i)->checkState() == Qt::Checked)
                texts << page.ManufacturerList()->item(i)->text();
        return texts;
    }
};

TEST_F(ProductOptionsTest, StoredRanksOrderTheListAndTheUnrankedFollowByName) {
    PutRank(QStringLiteral("14"), 0);
    PutRank(QStringLiteral("11"), 1);
    PutRank(QStringLiteral("11chk"), false);
    PutRank(QStringLiteral("Ranked"), true);
    TProductOptionsFrame* page = Open();
    ASSERT_TRUE(page);
    // Ranked first; the unranked by name, capitals before small letters.
    EXPECT_EQ(page->ListedIds(), (QList<int>{14, 11, 13, 12}));
    // 11 is missing because its stored tick is false. 14, 13 and 12 have no stored tick and count
    // as ticked.
    EXPECT_EQ(Checked(*page), (QStringList{"Zephyr", "Boltline", "amp works"}));
    EXPECT_FALSE(page->Defaulted());
    EXPECT_FALSE(page->Modified());
    EXPECT_FALSE(ApplyEnabled());
    EXPECT_EQ(page->ManufacturerList()->currentRow(), 0);
    // This build does not rank: the ranking panel is hidden and the caption says so.
    EXPECT_TRUE(page->ManufacturerPanel()->isHidden());
    EXPECT_TRUE(
        page->ProductPanel()->Caption().startsWith(QStringLiteral("By default, universal")));
}

TEST_F(ProductOptionsTest, SaveWritesEveryRankFromTheListOrder) {
    PutRank(QStringLiteral("999"), 4); // a manufacturer that is gone
    PutRank(QStringLiteral("999chk"), true);
    TProductOptionsFrame* page = Open();
    // The leftover values of 999 do not make a ranking: the Ranked flag is not stored, so the page
    // still counts as being at its defaults.
    EXPECT_TRUE(page->Defaulted());
    EXPECT_FALSE(page->DefaultsButton()->isEnabled());
    // At first by name: Boltline, Kestrel Audio, Zephyr, amp works. Zephyr to the top, Boltline
    // unticked.
    EXPECT_EQ(page->ListedIds(), (QList<int>{13, 11, 14, 12}));
    // Row 2 is 14. The first step up gives 13, 14, 11, 12 and the second 14, 13, 11, 12. The
    // selection moves along with the row, which is what lets the second click act on the same
    // manufacturer.
    page->ManufacturerList()->setCurrentRow(2);
    page->UpButtonClick();
    page->UpButtonClick();
    EXPECT_EQ(page->ManufacturerList()->currentRow(), 0);
    EXPECT_FALSE(page->UpButton()->isEnabled());
    // After the two moves row 1 holds 13, so this is the tick that must be stored as false.
    page->ManufacturerList()->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(page->Modified());
    EXPECT_FALSE(page->Defaulted());
    EXPECT_TRUE(page->DefaultsButton()->isEnabled());
    EXPECT_TRUE(ApplyEnabled());
    page->UniversalCheckBox()->setChecked(true);
    EXPECT_EQ(page->ListedIds(), (QList<int>{14, 13, 11, 12}));
    form_->ApplyActionExecute();

    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(kRankKey));
    EXPECT_FALSE(registry.ValueExists(QStringLiteral("999")));
    EXPECT_FALSE(registry.ValueExists(QStringLiteral("999chk")));
    const QList<int> ids{14, 13, 11, 12};
    // The rank is the position in the list: 14 gets 0, 13 gets 1, 11 gets 2 and 12 gets 3. A tick
    // is written for each of them, whether true or false.
    for (int i = 0; i < ids.size(); ++i) {
        const QString id = QString::number(ids[i]);
        EXPECT_EQ(registry.ReadInteger(id), i) << i;
        EXPECT_EQ(registry.ReadBool(id + QStringLiteral("chk")), ids[i] != 13) << i;
    }
    EXPECT_TRUE(host_->data->GetRankSettings().ReadBool(QStringLiteral("Ranked"), false));
    EXPECT_TRUE(Settings().ReadBool(QStringLiteral("UniversalProducts"), false));
    EXPECT_EQ(host_->refreshed, (QStringList{"TInfoPage", "TProductsPage"}));

    // The next start reads the ranking back; Defaults goes back to the names, all ticked.
    NewData();
    {
        // The new data module has a manufacturer list of its own, which has to be filled again
        // before the page is opened. These names sort in the order of the ids, 11 to 14, so a list
        // that comes back as 14, 13, 11, 12 can owe that order to nothing but the stored ranks.
        TovManufacturerList& list = host_->data->GetManufacturers();
        for (const int id : {11, 12, 13, 14}) {
            auto m = std::make_unique<TovManufacturer>();
            m->ManufacturerID = id;
            m->Manufacturer = QString::number(id) + QStringLiteral(" Co");
            list.Append(std::move(m));
        }
        list.SetLoaded(true);
    }
    // The old dialog was built while the previous data module existed, so a new one is made before
    // anything more is asked of it.
    NewForm();
    page = Open();
    EXPECT_EQ(page->ListedIds(), ids);
    EXPECT_FALSE(page->Defaulted());
    page->DefaultsButtonClick();
    EXPECT_EQ(page->ListedIds(), (QList<int>{11, 12, 13, 14}));
    EXPECT_EQ(Checked(*page).size(), 4);
    EXPECT_TRUE(page->Defaulted());
    EXPECT_FALSE(page->DefaultsButton()->isEnabled());
    form_->OkActionExecute();
    // The fallback is true here, so the check passes only if false was really stored.
    EXPECT_FALSE(host_->data->GetRankSettings().ReadBool(QStringLiteral("Ranked"), true));
}

// The menu and every page as the user sees them, at both fonts.
TEST_F(ProductOptionsTest, ScreenshotsOfTheMenuAndEveryPage) {
    // The font belongs to the whole application and would carry over into later tests, so it is
    // kept here and put back at the end.
    const QFont original = QApplication::font();
    for (const double points : {9.0, 13.5}) {
        QFont font = original;
        font.setPointSizeF(points);
        QApplication::setFont(font);
        // The dialog is made after the font is set, so its widgets are built and laid out at the
        // size being tested.
        NewForm();
        form_->show();
        form_->adjustSize();
        // Keeps the pictures of the two runs apart: 9.0 gives "-9pt" and 13.5 gives "-13.5pt".
        const QString suffix = QStringLiteral("-%1pt").arg(points);
        SaveShot(form_.get(), QStringLiteral("options-menu") + suffix);
        const std::pair<void (TOptionsForm::*)(), const char*> pages[] = {
            {&TOptionsForm::IntegrationPanelClick, "options-integration"},
            {&TOptionsForm::FolderPanelClick, "options-folders"},
            {&TOptionsForm::ConnectionPanelClick, "options-connection"},
            {&TOptionsForm::InterfacePanelClick, "options-interface"},
            {&TOptionsForm::UnitsPanelClick, "options-units"},
            {&TOptionsForm::ProductsPanelClick, "options-products"},
        };
        for (const auto& [open, name] : pages) {
            (form_.get()->*open)();
            ASSERT_TRUE(form_->OpenPage());
            // Lets pending layout and paint events run, so the sizes compared below are those of
            // the page once it has settled.
            QApplication::processEvents();
            // Nothing of the page is cut off: it fits the room the dialog gives it.
            const QSize hint = form_->OpenPage()->minimumSizeHint();
            EXPECT_LE(hint.height(), form_->OpenPage()->height()) << name << ' ' << points;
            EXPECT_LE(hint.width(), form_->OpenPage()->width()) << name << ' ' << points;
            SaveShot(form_.get(), QString::fromLatin1(name) + suffix);
        }
        // The dialog goes before the font changes again, so the next size starts from a fresh one.
        form_.reset();
    }
    QApplication::setFont(original);
}

} // namespace
