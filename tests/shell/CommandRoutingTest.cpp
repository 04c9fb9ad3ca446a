// Where the main window's edit, translate, refresh, print and search commands go: the active page
// while the focus is inside the page area, else the focused control, else the focused grid's
// cell; refresh to the navigation bar's frame when the focus is outside the pages; print and
// search always to the active page.

#include "foundation/kpfBusyCursor.h"
#include "model/ovCrashReporter.h"
#include "platform/widgets/cxGridSite.h"
#include "shell/mainwindow/fMain.h"
#include "shell/mainwindow/uPages.h"
#include "shell/navigation/fNavigatorBase.h"
#include "shell/pagebase/fBase.h"
#include "tests/support/TestApplication.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

QTableView* NewGrid(QWidget* parent, const QString& cell) {
    auto* grid = new QTableView(parent);
    auto* model = new QStandardItemModel(2, 1, grid);
    model->setItem(0, 0, new QStandardItem(cell));
    model->setItem(1, 0, new QStandardItem(QStringLiteral("second")));
    grid->setModel(model);
    grid->setCurrentIndex(model->index(0, 0));
    MarkAsGridView(*grid);
    return grid;
}

// A page with an edit box and a grid that answers the commands as the test says.
class TRoutePage : public TBasePage {
    Q_OBJECT
public:
    explicit TRoutePage(QWidget* sheet) : TBasePage(sheet) {
        auto* column = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        grid = NewGrid(this, QStringLiteral("page cell"));
        column->addWidget(edit);
        column->addWidget(grid);
        last = this;
    }
    bool CanCopy() override { return copies; }
    void Copy() override {
        QApplication::clipboard()->setText(QStringLiteral("page result"));
        calls << QStringLiteral("Copy");
    }
    bool CanRefresh() override { return true; }
    void RefreshPage() override { calls << QStringLiteral("Refresh"); }
    bool CanPrint() override { return true; }
    void Print() override { calls << QStringLiteral("Print"); }
    bool CanSearch() override { return true; }
    void Search() override { calls << QStringLiteral("Search"); }

    static inline TRoutePage* last = nullptr;
    bool copies = true;
    QStringList calls;
    QLineEdit* edit;
    QTableView* grid;
};

// A navigation frame holding a grid, that refreshes when asked.
class TRouteFrame : public TNavigatorBaseFrame {
    Q_OBJECT
public:
    TRouteFrame() {
        auto* column = new QVBoxLayout(this);
        grid = NewGrid(this, QStringLiteral("MAKER 1"));
        column->addWidget(grid);
    }
    bool CanRefresh() override { return true; }
    void RefreshFrame() override { ++refreshes; }
    int refreshes = 0;
    QTableView* grid;
};

class CommandRoutingTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        RegisterPage(PageRow<TRoutePage>(QStringLiteral("Problem Solvers"), 82));
        window_ = std::make_unique<TMainForm>(QStringList{QStringLiteral("selfix-guide")}, nullptr,
                                              reporter_, 0);
        window_->OpenUrl = [](const QString&) { return false; };
        window_->OpenFile = [](const QString&) { return false; };
        window_->OpenPage(TRoutePage::staticMetaObject);
        page_ = TRoutePage::last;
        outsideEdit_ = new QLineEdit;
        window_->statusBar()->addWidget(outsideEdit_);
        frame_ = new TRouteFrame;
        window_->SetNavigatorFrame(QStringLiteral("SolversGroup"), frame_);
        window_->resize(900, 600);
        window_->show();
        QApplication::setActiveWindow(window_.get());
        window_->Action(QStringLiteral("SolversAction"))->trigger();
        QApplication::clipboard()->clear();
    }
    void TearDown() override { window_.reset(); }

    void Focus(QWidget* widget) {
        widget->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), widget);
    }
    void Run(const char* action) { window_->Action(QString::fromLatin1(action))->trigger(); }
    QString Clipboard() { return QApplication::clipboard()->text(); }

    TovCrashReporter reporter_;
    std::unique_ptr<TMainForm> window_;
    TRoutePage* page_ = nullptr;
    QLineEdit* outsideEdit_ = nullptr;
    TRouteFrame* frame_ = nullptr;
};

TEST_F(CommandRoutingTest, CopyGoesToThePageThenTheControlThenTheGrid) {
    // The focus inside the page, which can copy: the page copies.
    page_->edit->setText(QStringLiteral("typed"));
    page_->edit->selectAll();
    Focus(page_->edit);
    EXPECT_EQ(EditRoute(TEditCommand::Copy, window_->RouteContext()), TCommandRoute::Page);
    Run("CopyAction");
    EXPECT_EQ(Clipboard(), QStringLiteral("page result"));
    EXPECT_EQ(page_->calls, QStringList{QStringLiteral("Copy")});

    // A page that cannot: the focused control does.
    page_->copies = false;
    Run("CopyAction");
    EXPECT_EQ(Clipboard(), QStringLiteral("typed"));
    EXPECT_EQ(page_->calls.size(), 1);

    // The focus outside the page area: the page is not asked, even when it could.
    page_->copies = true;
    outsideEdit_->setText(QStringLiteral("outside"));
    outsideEdit_->selectAll();
    Focus(outsideEdit_);
    EXPECT_EQ(EditRoute(TEditCommand::Copy, window_->RouteContext()), TCommandRoute::Control);
    Run("CopyAction");
    EXPECT_EQ(Clipboard(), QStringLiteral("outside"));
    EXPECT_EQ(page_->calls.size(), 1);

    // A grid outside the page area: its current cell.
    Focus(frame_->grid);
    EXPECT_EQ(EditRoute(TEditCommand::Copy, window_->RouteContext()), TCommandRoute::Grid);
    Run("CopyAction");
    EXPECT_EQ(Clipboard(), QStringLiteral("MAKER 1"));
    // A grid takes no other edit command.
    EXPECT_EQ(EditRoute(TEditCommand::Paste, window_->RouteContext()), TCommandRoute::None);
}

TEST_F(CommandRoutingTest, CtrlCInAPageGridReachesThePage) {
    Focus(page_->grid);
    QTest::keySequence(page_->grid, QKeySequence::Copy);
    EXPECT_EQ(page_->calls, QStringList{QStringLiteral("Copy")});
    EXPECT_EQ(Clipboard(), QStringLiteral("page result"));
}

TEST_F(CommandRoutingTest, TranslateTakesThePageTheControlOrTheFocusedCell) {
    // The focused control's text.
    outsideEdit_->setText(QStringLiteral("Hello there"));
    Focus(outsideEdit_);
    EXPECT_EQ(TranslateRoute(window_->RouteContext(), true), TCommandRoute::Control);

    // An empty edit box with a grid cell current elsewhere: nothing to translate, since the
    // grid does not hold the focus.
    outsideEdit_->clear();
    Focus(outsideEdit_);
    EXPECT_EQ(TranslateRoute(window_->RouteContext(), true), TCommandRoute::None);

    // The focused grid's cell.
    Focus(frame_->grid);
    EXPECT_EQ(TranslateRoute(window_->RouteContext(), true), TCommandRoute::Grid);

    // The page translates what its focused control holds.
    page_->edit->setText(QStringLiteral("Nuts && Bolts"));
    Focus(page_->edit);
    EXPECT_TRUE(page_->CanTranslate());
    EXPECT_EQ(TranslateRoute(window_->RouteContext(), true), TCommandRoute::Page);

    // Nothing while the Translation command is hidden.
    window_->Action(QStringLiteral("TranslationAction"))->setVisible(false);
    EXPECT_FALSE(page_->CanTranslate());
    EXPECT_EQ(TranslateRoute(window_->RouteContext(), window_->TranslationCommandVisible()),
              TCommandRoute::None);
}

TEST_F(CommandRoutingTest, RefreshGoesToTheNavigatorFrameOutsideThePages) {
    Focus(frame_->grid);
    EXPECT_EQ(RefreshTarget(window_->RouteContext()), TRefreshTarget::Navigator);
    QTest::keyClick(frame_->grid, Qt::Key_F5);
    EXPECT_EQ(frame_->refreshes, 1);
    EXPECT_TRUE(page_->calls.isEmpty());

    Focus(page_->edit);
    QTest::keyClick(page_->edit, Qt::Key_F5);
    EXPECT_EQ(page_->calls, QStringList{QStringLiteral("Refresh")});
    EXPECT_EQ(frame_->refreshes, 1);
}

TEST_F(CommandRoutingTest, PrintAndSearchAlwaysGoToTheActivePage) {
    Focus(frame_->grid);
    Run("PrintAction");
    Focus(outsideEdit_);
    Run("SearchAction");
    EXPECT_EQ(page_->calls, (QStringList{QStringLiteral("Print"), QStringLiteral("Search")}));
}

} // namespace

#include "CommandRoutingTest.moc"
