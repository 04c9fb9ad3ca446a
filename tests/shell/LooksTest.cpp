// The skin name tables, the skin menu built from the built-in skins and the skin files, and the
// look stored from run to run.

#include "GridServicesFixture.h"

#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/controls/cxOfficeGizmoPainters.h"
#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxLookAndFeels.h"
#include "platform/widgets/dxNavBar.h"
#include "platform/widgets/dxOffice11.h"
#include "platform/widgets/dxSkins.h"
#include "shell/fBase.h"
#include "shell/uLooks.h"
#include "shell/uMainLooks.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// A name from the table is found whatever its case, so xmas2008blue also gives Winter Holiday.
// Other names get blanks where a word or a number begins: Office2007Blue becomes Office 2007 Blue.
// McSkin has to stay in one piece, so splitting at each capital letter would not pass.
TEST(SkinNamesTest, CaptionsAndNames) {
    struct Case {
        const char* name;
        const char* caption;
    };
    const Case cases[] = {
        {"Xmas2008Blue", "Winter Holiday"},
        {"xmas2008blue", "Winter Holiday"},
        {"GlassOceans", "Glass Oceans"},
        {"LondonLiquidSky", "London Liquid Sky"},
        {"McSkin", "McSkin"},
        {"Summer2008", "Summer"},
        {"DarkSide", "Dark Side"},
        {"Office2007Blue", "Office 2007 Blue"},
        {"Office2010Silver", "Office 2010 Silver"},
        {"Blue2008", "Blue 2008"},
        {"Valentine", "Valentine"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSkinCaption(QString::fromLatin1(c.name)), QString::fromLatin1(c.caption))
            << c.name;
    // The way back: a caption of the table gives its name, any other loses its blanks.
    EXPECT_EQ(GetSkinName(QStringLiteral("Winter Holiday")), QStringLiteral("Xmas2008Blue"));
    // Summer shows why the way back needs the table: its caption has lost the digits, and dropping
    // blanks alone would give Summer rather than Summer2008.
    EXPECT_EQ(GetSkinName(QStringLiteral("Summer")), QStringLiteral("Summer2008"));
    EXPECT_EQ(GetSkinName(QStringLiteral("Office 2007 Blue")), QStringLiteral("Office2007Blue"));
    EXPECT_EQ(GetSkinName(QStringLiteral("Liquid Sky")), QStringLiteral("LiquidSky"));
    EXPECT_EQ(GetSkinName(QStringLiteral("Blue 2008")), QStringLiteral("Blue2008"));
}

// The two directions are not mirror images. Reading accepts 3 and gives the Office 2007 look,
// while writing that look gives 2, so storing and reading again turns Office 2007 into Office
// 2003.
TEST(SkinNamesTest, StoredStyles) {
    EXPECT_EQ(PlainLookOfStoredStyle(0), TPlainLook::Standard);
    EXPECT_EQ(PlainLookOfStoredStyle(1), TPlainLook::OfficeXP);
    EXPECT_EQ(PlainLookOfStoredStyle(2), TPlainLook::Office2003);
    EXPECT_EQ(PlainLookOfStoredStyle(3), TPlainLook::Office2007);
    // Numbers outside 0 to 3, on either side, fall back to Standard, so an odd stored value still
    // yields a look.
    EXPECT_EQ(PlainLookOfStoredStyle(7), TPlainLook::Standard);
    EXPECT_EQ(PlainLookOfStoredStyle(-1), TPlainLook::Standard);
    EXPECT_EQ(StoredStyleOfLook(TPlainLook::Standard), 0);
    EXPECT_EQ(StoredStyleOfLook(TPlainLook::OfficeXP), 1);
    EXPECT_EQ(StoredStyleOfLook(TPlainLook::Office2003), 2);
    // The Office 2007 variant is never stored as itself.
    EXPECT_EQ(StoredStyleOfLook(TPlainLook::Office2007), 2);
}

// Two temporary folders stand for the program's own folder and the common one. Each test gets a
// new fixture object, and the folders delete themselves with it, so no skin file carries over to
// the next test.
class SkinFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program_.isValid());
        ASSERT_TRUE(common_.isValid());
    }
    // Creates the Skins subfolder when needed; mkpath also succeeds when it is already there. The
    // assertion returns from this helper only, so a test goes on after a failed open. The text
    // reaches the disk when the local file object closes on return.
    void Put(const QTemporaryDir& dir, const QString& name, const QByteArray& text = "QWidget {}") {
        QDir().mkpath(dir.filePath(QStringLiteral("Skins")));
        QFile file(dir.filePath(QStringLiteral("Skins/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // The order is the search order: the program folder comes before the common one, and both
    // tests below depend on that.
    QStringList Folders() const {
        return {program_.filePath(QStringLiteral("Skins/")),
                common_.filePath(QStringLiteral("Skins/"))};
    }

    QTemporaryDir program_;
    QTemporaryDir common_;
};

// Follows the names through two steps: SkinFileNames lists what lies in the folders, then
// SkinMenuItems merges that list with the built-in skins, drops doubles and the excluded name, and
// sorts and places the rest.
TEST_F(SkinFilesTest, MenuItemsAreSortedPlacedAndNeverDoubled) {
    Put(program_, QStringLiteral("Valentine.skinres"));
    Put(program_, QStringLiteral("LiquidSky.skinres")); // the built-in skin's name
    Put(program_, QStringLiteral("UserSkin.skinres"));  // excluded
    // Has another ending than the skin files, so it must not show up in the list of names.
    Put(program_, QStringLiteral("notes.txt"));
    Put(common_, QStringLiteral("Office2007Green.skinres"));
    Put(common_, QStringLiteral("Valentine.skinres")); // found in the program folder first
    Put(common_, QStringLiteral("Aurora.skinres"));

    // This first list is still raw: sorted within each folder, the folders one after the other,
    // endings removed. Valentine appears twice and UserSkin is still there, because removing them
    // is left to the next step.
    const QStringList files = SkinFileNames(Folders());
    EXPECT_EQ(files, (QStringList{"LiquidSky", "UserSkin", "Valentine", "Aurora", "Office2007Green",
                                  "Valentine"}));
    // The built-in names are passed in here instead of being asked of the program, so the expected
    // rows don't depend on which skins it has.
    const std::vector<TSkinItem> items =
        SkinMenuItems({QStringLiteral("LiquidSky"), QStringLiteral("Xmas2008Blue"),
                       QStringLiteral("Office2007Blue"), QStringLiteral("Office2010Black")},
                      files);
    struct Expected {
        const char* caption;
        const char* hint;
        TSkinMenu menu;
        const char* name;
    };
    // Rows are ordered by the whole caption, which is the hint, and not by the shortened one.
    // Sorted by what the menu shows, Office Black would come before Office Blue; by hint, Office
    // 2007 Blue comes before Office 2010 Black.
    const Expected expected[] = {
        {"Aurora", "Aurora", TSkinMenu::Skins, "Aurora"},
        {"Liquid Sky", "Liquid Sky", TSkinMenu::Skins, "LiquidSky"},
        {"Office Blue", "Office 2007 Blue", TSkinMenu::Office2007, "Office2007Blue"},
        {"Office Green", "Office 2007 Green", TSkinMenu::Office2007, "Office2007Green"},
        {"Office Black", "Office 2010 Black", TSkinMenu::Office2010, "Office2010Black"},
        {"Valentine", "Valentine", TSkinMenu::Seasonal, "Valentine"},
        {"Winter Holiday", "Winter Holiday", TSkinMenu::Seasonal, "Xmas2008Blue"},
    };
    // Four built-in names and six file names make ten; the second LiquidSky, the second Valentine
    // and UserSkin go, which leaves seven. A different size has to stop the test here, since the
    // loop uses the same index for both lists.
    ASSERT_EQ(items.size(), std::size(expected));
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].Caption, QString::fromLatin1(expected[i].caption)) << i;
        EXPECT_EQ(items[i].Hint, QString::fromLatin1(expected[i].hint)) << i;
        EXPECT_EQ(items[i].Menu, expected[i].menu) << i;
        // The real name must survive the shortening: the item shown as Office Blue still gives
        // Office2007Blue, and Winter Holiday gives Xmas2008Blue.
        EXPECT_EQ(items[i].SkinName(), QString::fromLatin1(expected[i].name)) << i;
    }
}

TEST_F(SkinFilesTest, SkinFilesAreFoundProgramFolderFirstAndNeverOutsideTheFolders) {
    Put(program_, QStringLiteral("Aurora.skinres"), "a");
    Put(common_, QStringLiteral("Aurora.skinres"), "b");
    Put(common_, QStringLiteral("Borealis.skinres"), "c");
    EXPECT_EQ(FindSkinFile(QStringLiteral("Aurora"), Folders()),
              program_.filePath(QStringLiteral("Skins/Aurora.skinres")));
    EXPECT_EQ(FindSkinFile(QStringLiteral("Borealis"), Folders()),
              common_.filePath(QStringLiteral("Skins/Borealis.skinres")));
    EXPECT_TRUE(FindSkinFile(QStringLiteral("Missing"), Folders()).isEmpty());
    // Followed from either Skins folder, this path leads back to an Aurora file that does exist.
    // The empty result therefore shows that the name itself is refused, not that the file was
    // missing.
    EXPECT_TRUE(FindSkinFile(QStringLiteral("../Skins/Aurora"), Folders()).isEmpty());
    // A missing folder adds nothing.
    EXPECT_TRUE(SkinFileNames({QStringLiteral("/nonexistent/Skins/")}).isEmpty());
}

// The look controller over stand-ins of the window's parts, with the program's settings.
class MainLooksTest : public GridServicesFixture {
protected:
    // The actions belong to owner_, and the menus and widgets to window_, so the plain pointers
    // kept in the fixture are valid only while those two live. The controller is built last
    // because it takes the finished parts, together with a callback that only counts its calls.
    void SetUp() override {
        GridServicesFixture::SetUp();
        owner_ = std::make_unique<QObject>();
        window_ = std::make_unique<QWidget>();
        // The loop goes over the addresses of the members so that it can fill them. The actions
        // must be checkable, or a tick could never be seen on them.
        for (QAction** action : {&standard_, &xp_, &office2003_, &office2007_}) {
            *action = new QAction(owner_.get());
            (*action)->setCheckable(true);
        }
        for (QMenu** menu : {&skins_, &seasonal_, &office2007Menu_, &office2010Menu_})
            *menu = new QMenu(window_.get());
        TMainLooks::TParts parts;
        parts.HolderPanel = new TcxOfficeGizmo(window_.get());
        parts.NavigationBar = new TdxNavBar(window_.get());
        parts.Splitters = {new QSplitter(window_.get())};
        parts.StandardAction = standard_;
        parts.Office10Action = xp_;
        parts.Office11Action = office2003_;
        parts.Office12Action = office2007_;
        parts.SkinsMenu = skins_;
        parts.SeasonalMenu = seasonal_;
        parts.Office2007Menu = office2007Menu_;
        parts.Office2010Menu = office2010Menu_;
        holder_ = parts.HolderPanel;
        navBar_ = parts.NavigationBar;
        looks_ = std::make_unique<TMainLooks>(owner_.get(), parts, [this] { ++appliedToAll_; });
    }
    // The controller goes first, while the actions and widgets it was given still exist. The root
    // look, the forced colours and the application's style sheet are shared by the whole process,
    // so they are put back by hand; otherwise a skin from one test would still be in force in the
    // next.
    void TearDown() override {
        looks_.reset();
        window_.reset();
        owner_.reset();
        // The next test starts from the plain standard look.
        TcxLookAndFeel::Root().SetSkinName(QString());
        TcxLookAndFeel::Root().SetKind(lfUltraFlat);
        SetForceOffice11Colors(false);
        qApp->setStyleSheet(QString());
        GridServicesFixture::TearDown();
    }
    // Stores the look as the shut-down does, and starts afresh with it.
    void Restart() {
        // The order matters: the look is written to the old settings before they are replaced, and
        // read from the new ones. The controller itself is kept, so its ticks and current skin
        // change only if ApplySavedSkin sets them.
        looks_->SaveLookAndFeel(host_->Settings());
        host_->NewSettings();
        looks_->ApplySavedSkin(host_->Settings());
    }
    // The default of -1 is no style's number, so a missing value can't be mistaken for the 0 of
    // Standard. Skin uses a question mark in the same way, to tell a missing name from an empty
    // one.
    int Style() { return host_->Settings().ReadInteger(QStringLiteral("InterfaceStyle"), -1); }
    QString Skin() {
        return host_->Settings().ReadString(QStringLiteral("InterfaceSkin"), QStringLiteral("?"));
    }

    std::unique_ptr<QObject> owner_;
    std::unique_ptr<QWidget> window_;
    QAction* standard_ = nullptr;
    QAction* xp_ = nullptr;
    QAction* office2003_ = nullptr;
    QAction* office2007_ = nullptr;
    QMenu* skins_ = nullptr;
    QMenu* seasonal_ = nullptr;
    QMenu* office2007Menu_ = nullptr;
    QMenu* office2010Menu_ = nullptr;
    TcxOfficeGizmo* holder_ = nullptr;
    TdxNavBar* navBar_ = nullptr;
    std::unique_ptr<TMainLooks> looks_;
    int appliedToAll_ = 0;
};

// The rows run in this order on one controller, and the forced colour flag lives on from row to
// row: Standard, right after Office 2007, expects it to be set. Office 2003 and Office 2007 share
// the kind and the bar's view; only the holder's kind and that flag tell them apart.
TEST_F(MainLooksTest, PlainLooksTickTheirCommandAndReachTheControls) {
    struct Case {
        QAction* command;
        TcxLookAndFeelKind kind;
        bool nativeStyle;
        TcxGizmoKind holder;
        bool forced;
        TdxNavBarView view;
    };
    const Case cases[] = {
        {xp_, lfUltraFlat, false, gkPanel, false, nbvOfficeXP},
        {office2003_, lfOffice11, false, gkPanel, false, nbvOffice11},
        {office2007_, lfOffice11, false, gkHeader, true, nbvOffice11},
        {standard_, lfStandard, true, gkPanel, true, nbvStandard},
    };
    for (const Case& c : cases) {
        const int before = appliedToAll_;
        c.command->trigger();
        EXPECT_EQ(TcxLookAndFeel::Root().Kind(), c.kind);
        EXPECT_EQ(TcxLookAndFeel::Root().NativeStyle(), c.nativeStyle);
        EXPECT_EQ(holder_->Kind(), c.holder);
        EXPECT_EQ(ForceOffice11Colors(), c.forced);
        EXPECT_EQ(navBar_->View(), c.view);
        // Each command must pass the look on exactly once. The count is compared with the one
        // taken before the trigger, as it keeps growing over the rows.
        EXPECT_EQ(appliedToAll_, before + 1);
        for (QAction* command : {standard_, xp_, office2003_, office2007_})
            EXPECT_EQ(command->isChecked(), command == c.command);
        EXPECT_EQ(qApp->styleSheet(), dxSkins::LookStyleSheet(c.kind));
    }
}

TEST_F(MainLooksTest, StoredLookFromRunToRun) {
    // The Office 2007 variant is stored as 2 and comes back as Office 2003.
    office2007_->trigger();
    Restart();
    EXPECT_EQ(Style(), 2);
    EXPECT_TRUE(office2003_->isChecked());
    // This is what proves Office 2003 came back: under Office 2007 the holder would be a gkHeader.
    EXPECT_EQ(holder_->Kind(), gkPanel);

    // A skin, then the Standard look: no skin is stored, and the style 0.
    looks_->BuildSkinMenu({});
    looks_->ApplySkin(QStringLiteral("LiquidSky"));
    EXPECT_EQ(TcxLookAndFeel::Root().SkinName(), QStringLiteral("LiquidSky"));
    // A skin takes over from the plain look as a whole: the bar gets its skin view, the
    // application the skin's style sheet, and the plain commands lose their tick.
    EXPECT_EQ(navBar_->View(), nbvSkin);
    EXPECT_EQ(qApp->styleSheet(), dxSkins::SkinStyleSheet(QStringLiteral("LiquidSky")));
    EXPECT_FALSE(office2003_->isChecked());
    Restart();
    EXPECT_EQ(Skin(), QStringLiteral("LiquidSky"));
    EXPECT_EQ(looks_->CurrentSkin(), QStringLiteral("LiquidSky"));
    standard_->trigger();
    Restart();
    // An empty name, not the question mark of a missing value: choosing Standard overwrites the
    // stored skin with an empty string.
    EXPECT_EQ(Skin(), QString());
    EXPECT_EQ(Style(), 0);
    EXPECT_TRUE(standard_->isChecked());
}

// The grids of a page, also one on a sheet not shown, draw the Office 2003 scheme's lines under
// the two Office 2003 looks and their own under every other look and under a skin.
TEST_F(MainLooksTest, PageGridsTakeTheirLineColourFromTheLook) {
    TBasePage page(nullptr);
    auto* sheets = new QTabWidget(&page);
    auto* shown = new TcxGrid(sheets);
    auto* hidden = new TcxGrid(sheets);
    sheets->addTab(shown, QStringLiteral("One"));
    sheets->addTab(hidden, QStringLiteral("Two"));
    const QColor office = dxOffice11Colors().face;
    // An invalid colour stands for a grid's own line colour in the checks below. Were the scheme's
    // colour invalid too, both outcomes would look alike and the test would prove nothing.
    ASSERT_TRUE(office.isValid());
    // The last row triggers Office 2003 before it applies the skin, so the skin has to win over a
    // look that would by itself give the scheme's lines.
    const struct {
        const char* Name;
        QAction* Command;
        const char* Skin;
        bool Office;
    } cases[] = {
        {"Office 2003", office2003_, nullptr, true}, {"Standard", standard_, nullptr, false},
        {"Office 2007", office2007_, nullptr, true}, {"Office XP", xp_, nullptr, false},
        {"a skin", office2003_, "LiquidSky", false},
    };
    looks_->BuildSkinMenu({});
    for (const auto& c : cases) {
        c.Command->trigger();
        if (c.Skin)
            looks_->ApplySkin(QLatin1String(c.Skin));
        // The callback handed to the controller only counts, so no page hears of the new look; the
        // test has to tell this one itself.
        page.ApplyLookAndFeel();
        for (TcxGrid* grid : {shown, hidden})
            EXPECT_EQ(grid->ActiveView()->GridLineColor(), c.Office ? office : QColor()) << c.Name;
    }
}

// Asking for an unknown skin splits what is in force from what is remembered. Kind, style sheet
// and the count of applied looks stay as Office XP left them, yet CurrentSkin gives the name asked
// for, and saving writes that name beside the style 1.
TEST_F(MainLooksTest, AnUnknownSkinKeepsTheLookButIsStored) {
    xp_->trigger();
    const int applied = appliedToAll_;
    looks_->ApplySkin(QStringLiteral("NoSuchSkin"));
    EXPECT_EQ(TcxLookAndFeel::Root().Kind(), lfUltraFlat);
    EXPECT_TRUE(TcxLookAndFeel::Root().SkinName().isEmpty());
    EXPECT_EQ(qApp->styleSheet(), dxSkins::LookStyleSheet(lfUltraFlat));
    EXPECT_EQ(appliedToAll_, applied);
    EXPECT_EQ(looks_->CurrentSkin(), QStringLiteral("NoSuchSkin"));
    looks_->SaveLookAndFeel(host_->Settings());
    EXPECT_EQ(Skin(), QStringLiteral("NoSuchSkin"));
    EXPECT_EQ(Style(), 1);
}

TEST_F(MainLooksTest, SkinMenuTicksTheCurrentSkinAndLoadsSkinFiles) {
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    QDir().mkpath(program.filePath(QStringLiteral("Skins")));
    QFile file(program.filePath(QStringLiteral("Skins/Valentine.skinres")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("QMainWindow { background: #ffd0e0; }");
    // Closing writes out the buffered text; without it the skin could be loaded from a file that
    // is still empty.
    file.close();
    looks_->BuildSkinMenu({program.filePath(QStringLiteral("Skins/"))});
    EXPECT_TRUE(seasonal_->menuAction()->isVisible());
    EXPECT_TRUE(office2007Menu_->menuAction()->isVisible());
    QAction* valentine = nullptr;
    QAction* office = nullptr;
    // The Office item is looked up by its tool tip, because its text has lost the year and a 2010
    // skin of the same colour would read the same.
    for (QAction* item : looks_->SkinActions()) {
        if (item->text() == QStringLiteral("Valentine"))
            valentine = item;
        if (item->toolTip() == QStringLiteral("Office 2007 Blue"))
            office = item;
    }
    ASSERT_TRUE(valentine && office);
    EXPECT_TRUE(seasonal_->actions().contains(valentine));
    EXPECT_EQ(office->text(), QStringLiteral("Office Blue"));

    // A shortened Office item stands for its whole name.
    office->trigger();
    EXPECT_EQ(looks_->CurrentSkin(), QStringLiteral("Office2007Blue"));
    EXPECT_TRUE(office->isChecked());
    EXPECT_FALSE(valentine->isChecked());

    // The skin file becomes the user skin.
    valentine->trigger();
    // Two names are in play for a skin from a file: the root look carries the common user skin
    // name, while CurrentSkin keeps the file's own name, which the menu needs for its tick. The
    // style sheet is the file's text, unchanged.
    EXPECT_EQ(TcxLookAndFeel::Root().SkinName(), dxSkins::kUserSkinName);
    EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QMainWindow { background: #ffd0e0; }"));
    EXPECT_EQ(looks_->CurrentSkin(), QStringLiteral("Valentine"));
    EXPECT_TRUE(valentine->isChecked());
    EXPECT_FALSE(office->isChecked());
    EXPECT_FALSE(standard_->isChecked());
}

} // namespace
