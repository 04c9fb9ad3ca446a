// The page control: opening from the page table, the most-recently-used order of closing, the
// gestures that close a tab, and the pages' say over closing and switching.

#include "platform/base/Exception.h"
#include "shell/fBase.h"
#include "shell/uPageTabs.h"
#include "shell/uPages.h"
#include "tests/support/RecordedErrors.h"
#include "tests/support/TestApplication.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

// What the pages were asked, in order, by every page of a test.
QStringList& Calls() {
    // The list is one static object shared by all pages and all tests in the process, so SetUp has
    // to clear it. Otherwise entries from an earlier test would satisfy or break the checks of the
    // next.
    static QStringList calls;
    return calls;
}

// Base of the test pages. It writes each activation and each saved layout to Calls(), prefixed
// with the virtual Name(), as in "A.saved". Its answers to CanClose and CanDeactivate come from
// two public flags, so a test can make one open page refuse without a class of its own.
class TTestPage : public TBasePage {
    Q_OBJECT
public:
    explicit TTestPage(QWidget* sheet) : TBasePage(sheet) { ApplyLookAndFeel(); }
    void PageActivated() override { Calls() << Name() + QStringLiteral(".activated"); }
    void SaveLayout() override { Calls() << Name() + QStringLiteral(".saved"); }
    bool CanClose() override { return Closable; }
    bool CanDeactivate() override { return Leavable; }
    virtual QString Name() const { return QStringLiteral("?"); }

    bool Closable = true;
    bool Leavable = true;
};

class TPageA : public TTestPage {
    Q_OBJECT
public:
    using TTestPage::TTestPage;
    QString Name() const override { return QStringLiteral("A"); }
};
class TPageB : public TTestPage {
    Q_OBJECT
public:
    using TTestPage::TTestPage;
    QString Name() const override { return QStringLiteral("B"); }
};
class TPageC : public TTestPage {
    Q_OBJECT
public:
    using TTestPage::TTestPage;
    QString Name() const override { return QStringLiteral("C"); }
};
// A page derived from another page class.
class TPageC2 : public TPageC {
    Q_OBJECT
public:
    using TPageC::TPageC;
    QString Name() const override { return QStringLiteral("C2"); }
};
// Throws while its layout is loaded, which lets a test check that an opening that breaks off
// halfway leaves no tab behind.
class TFailingPage : public TTestPage {
    Q_OBJECT
public:
    using TTestPage::TTestPage;
    void LoadLayout() override { throw Exception(QStringLiteral("layout file damaged")); }
};
class THome : public TTestPage {
    Q_OBJECT
public:
    using TTestPage::TTestPage;
    QString Name() const override { return QStringLiteral("Home"); }
};

// The row order is part of the tests: TPageC2 is expected at index 3. TPageC is left out on
// purpose, although its derived class has a row, because the tests use it as the class the table
// does not know.
const std::vector<TovPage>& Table() {
    static const std::vector<TovPage> table = {
        PageRow<THome>(QStringLiteral("Table Home"), 20, true),
        PageRow<TPageA>(QStringLiteral("Page A"), 21),
        PageRow<TPageB>(QStringLiteral("Page B"), 22),
        PageRow<TPageC2>(QStringLiteral("Page C2"), 23),
        PageRow<TFailingPage>(QStringLiteral("Failing"), 24),
    };
    return table;
}

// Gives each test a new page control with no page open. The tests drive it through Open and
// ClosePage, then compare the active page, the tab count and the entries in Calls().
class PageTabsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application object has to exist before the first widget is created, so this call
        // stays first.
        TestApplication();
        Calls().clear();
        tabs_ = std::make_unique<TPageTabs>(Table(), QStringLiteral("Bass && Treble"));
        tabs_->resize(600, 400);
        // A child widget counts as visible only when its window is shown. Without this, the checks
        // that the close button is visible would fail.
        tabs_->show();
        tabs_->Errors = &errorGuard_;
    }
    // The control holds a pointer to errorGuard_, which is declared after tabs_ and would
    // therefore be destroyed before it. Freeing the control here keeps that pointer valid for the
    // control's whole life.
    void TearDown() override { tabs_.reset(); }

    // Shows the page of class T and returns it, whether newly made or already open. The cast is
    // unchecked and relies on ShowPage answering a page of the class it was asked for.
    template <class T> T* Open() { return static_cast<T*>(tabs_->ShowPage(T::staticMetaObject)); }
    QString ActiveName() const {
        // The unchecked cast holds because every class in Table() derives from TTestPage. With no
        // active page the name is empty.
        auto* page = static_cast<TTestPage*>(tabs_->GetActivePage());
        return page ? page->Name() : QString();
    }
    QWidget* SheetOf(TBasePage* page) const { return page->TabSheet(); }

    std::unique_ptr<TPageTabs> tabs_;
    QStringList errors_;
    // Built from errors_, so it must stay declared after it.
    TRecordedErrors errorGuard_{errors_};
};

TEST_F(PageTabsTest, ClosingReturnsToTheMostRecentlyUsedTab) {
    Open<THome>();
    TPageA* a = Open<TPageA>();
    Open<TPageB>();
    Open<TPageC2>();
    // The tabs stand as Home, A, B, C2, but the order of use is now Home, B, C2, A. Closing A must
    // therefore lead to C2, while a choice by position could give B.
    Open<TPageA>(); // activates A again
    EXPECT_EQ(tabs_->count(), 4);
    tabs_->ClosePage(SheetOf(a));
    EXPECT_EQ(ActiveName(), QStringLiteral("C2")) << "not the neighbour B";
    EXPECT_EQ(tabs_->count(), 3);
    EXPECT_TRUE(Calls().contains(QStringLiteral("A.saved")));
    EXPECT_EQ(tabs_->RecentTabs().last(), tabs_->currentWidget());
}

TEST_F(PageTabsTest, ClosingBackToTheFirstTabActivatesItsPage) {
    Open<THome>();
    TPageA* a = Open<TPageA>();
    Open<TPageB>();
    // B is already open, so Open only hands back the existing page, and its sheet is closed. The
    // order of use is then Home, A, which makes A active.
    tabs_->ClosePage(SheetOf(Open<TPageB>()));
    EXPECT_EQ(ActiveName(), QStringLiteral("A"));
    Open<THome>();
    Open<TPageA>();
    // Home was activated by the calls above as well. Clearing the list here means a
    // "Home.activated" entry can only come from closing A.
    Calls().clear();
    // The most recent remaining tab is the first one.
    tabs_->ClosePage(SheetOf(a));
    EXPECT_EQ(tabs_->currentIndex(), 0);
    EXPECT_TRUE(Calls().contains(QStringLiteral("Home.activated")))
        << Calls().join(',').toStdString();
    EXPECT_FALSE(tabs_->CloseButton()->isVisible());
}

TEST_F(PageTabsTest, OpeningAnOpenClassCreatesNothingAndFindsDerivedClasses) {
    TPageC2* c2 = Open<TPageC2>();
    Open<TPageA>();
    EXPECT_EQ(Open<TPageC2>(), c2);
    EXPECT_EQ(tabs_->count(), 2);
    // FindPage searches the open tabs and accepts a derived class, while FindPageEntry searches
    // the table rows for the exact class. That is why TPageC finds the open C2 page but no row,
    // and TPageB has a row but no page.
    EXPECT_EQ(tabs_->FindPage(TPageC::staticMetaObject), c2)
        << "a base class finds the derived page";
    EXPECT_EQ(tabs_->FindPageEntry(TPageC::staticMetaObject), -1)
        << "the table needs the exact class";
    EXPECT_EQ(tabs_->FindPageEntry(TPageC2::staticMetaObject), 3);
    EXPECT_EQ(tabs_->FindPage(TPageB::staticMetaObject), nullptr);
}

TEST_F(PageTabsTest, CaptionsAndImagesComeFromTheTableAndTheHomeTabFromTheTitle) {
    Open<THome>();
    Open<TPageA>();
    // The home row's own caption, "Table Home", is not used. The tab shows the title given to the
    // constructor followed by " Home", with the doubled ampersand, which Qt draws as a single one,
    // passed on unchanged.
    EXPECT_EQ(tabs_->tabText(0), QStringLiteral("Bass && Treble Home"));
    EXPECT_EQ(tabs_->tabText(1), QStringLiteral("Page A"));
}

TEST_F(PageTabsTest, MiddleClickClosesAnyTabButTheFirst) {
    Open<THome>();
    Open<TPageA>();
    Open<TPageB>();
    TPageTabBar* bar = tabs_->PageTabBar();
    QTest::mouseClick(bar, Qt::MiddleButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(tabs_->count(), 3) << "the first tab stays";
    // Tab 1 is Page A. The lookup by class below proves that the clicked tab was closed and not
    // the active one, which is B.
    QTest::mouseClick(bar, Qt::MiddleButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(tabs_->count(), 2);
    EXPECT_EQ(tabs_->FindPage(TPageA::staticMetaObject), nullptr);
}

TEST_F(PageTabsTest, CloseButtonShowsOnlyOffTheFirstTabAndClosesTheActiveOne) {
    Open<THome>();
    EXPECT_FALSE(tabs_->CloseButton()->isVisible());
    Open<TPageA>();
    EXPECT_TRUE(tabs_->CloseButton()->isVisible());
    tabs_->CloseButton()->click();
    EXPECT_EQ(tabs_->count(), 1);
    EXPECT_FALSE(tabs_->CloseButton()->isVisible());
}

TEST_F(PageTabsTest, APageThatRefusesKeepsItsTab) {
    Open<THome>();
    TPageA* a = Open<TPageA>();
    a->Closable = false;
    tabs_->ClosePage(SheetOf(a));
    EXPECT_EQ(tabs_->count(), 2);
    // A refusal has to come before anything is stored, so a page that stays open has not had its
    // layout saved.
    EXPECT_FALSE(Calls().contains(QStringLiteral("A.saved")));

    // Nor can the user leave a page that refuses.
    a->Leavable = false;
    TPageTabBar* bar = tabs_->PageTabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(ActiveName(), QStringLiteral("A"));
    // The arrow key moves a tab bar to its neighbour without the mouse, so the refusal must hold
    // on this path too.
    QTest::keyClick(bar, Qt::Key_Left);
    EXPECT_EQ(ActiveName(), QStringLiteral("A"));
    // The same click now succeeds, which shows that the flag held the page before and not a click
    // that missed the tab.
    a->Leavable = true;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(ActiveName(), QStringLiteral("Home"));
}

TEST_F(PageTabsTest, AFailedOpeningLeavesNoTabAndUnknownClassesRaise) {
    Open<THome>();
    EXPECT_THROW(tabs_->OpenPage(TFailingPage::staticMetaObject), Exception);
    EXPECT_EQ(tabs_->count(), 1);
    try {
        // The table has a row for TPageC2, yet asking for its base class must raise, since opening
        // needs the exact class.
        tabs_->OpenPage(TPageC::staticMetaObject);
        FAIL();
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Page not found for PageClass: TPageC"));
    }
    EXPECT_EQ(tabs_->count(), 1);
}

TEST_F(PageTabsTest, FreePagesStoresEveryLayout) {
    Open<THome>();
    Open<TPageA>();
    Open<TPageB>();
    Calls().clear();
    tabs_->FreePages();
    // The pages were opened as Home, A, B, so the tab order and the order of use agree here, and
    // the layouts are stored in the reverse of both.
    EXPECT_EQ(Calls(), (QStringList{QStringLiteral("B.saved"), QStringLiteral("A.saved"),
                                    QStringLiteral("Home.saved")}));
    EXPECT_EQ(tabs_->GetActivePage(), nullptr);
}

} // namespace

#include "PageTabsTest.moc"

namespace {

// The rows of this file's page classes, in table order: the program's own tests may have
// registered theirs in the same table before.
std::vector<const TovPage*> OwnRows() {
    // Rows are matched by the address of their class's meta object, so rows registered by others
    // are passed over. TPageC is listed too, although the test expects its registration to be
    // refused.
    const QMetaObject* own[] = {&THome::staticMetaObject, &TPageA::staticMetaObject,
                                &TPageB::staticMetaObject, &TPageC::staticMetaObject};
    std::vector<const TovPage*> rows;
    for (const TovPage& row : PageTable())
        if (std::find(std::begin(own), std::end(own), row.PageClass) != std::end(own))
            rows.push_back(&row);
    return rows;
}

} // namespace

// The libraries above the shell register their pages in any order; the table keeps the program's
// page order, a second registration replaces the first, and captions not of the program raise.
TEST(PageTableTest, RegisteredRowsTakeTheProgramsOrder) {
    // The table is shared by the whole process. Counting the rows of others first lets the test
    // run whatever was registered before, even its own rows.
    const size_t othersRows = PageTable().size() - OwnRows().size();
    RegisterPage(PageRow<TPageB>(QStringLiteral("Manufacturers"), 1));
    RegisterPage(PageRow<TPageA>(QStringLiteral("Vehicle Information"), 2));
    RegisterPage(PageRow<THome>(QStringLiteral("Selfix Guide Home"), 3, true));
    RegisterPage(PageRow<TPageA>(QStringLiteral("Vehicle Information"), 4));
    const std::vector<const TovPage*> own = OwnRows();
    ASSERT_EQ(own.size(), 3u);
    // Four registrations add up to three rows, because the second one of TPageA replaces the
    // first. Its image index is therefore 4 below, not 2.
    EXPECT_EQ(PageTable().size(), othersRows + 3);
    EXPECT_EQ(own[0]->Caption, QStringLiteral("Selfix Guide Home"));
    EXPECT_EQ(own[1]->ImageIndex, 4);
    EXPECT_EQ(own[2]->Caption, QStringLiteral("Manufacturers"));
    ASSERT_NE(FindPageRow(QStringLiteral("TPageB")), nullptr);
    EXPECT_EQ(FindPageRow(QStringLiteral("TPageB"))->Caption, QStringLiteral("Manufacturers"));
    EXPECT_EQ(FindPageRow(QStringLiteral("TPageC")), nullptr);
    // This caption is not among the program's pages, so the row is refused. It comes last because
    // the checks above expect no row for TPageC.
    EXPECT_THROW(RegisterPage(PageRow<TPageC>(QStringLiteral("Page C"), 5)), Exception);
}
