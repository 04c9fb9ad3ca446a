// The forums page in the running program on the demo profile: opened from the page table in the
// main window, it reaches the data module's forum structure and the window's pictures, and shows
// a forum's topics with their posts.

#include "model/dmApplication.h"
#include "model/ovForumStructure.h"
#include "pages/fForumTopics.h"
#include "pages/fForums.h"
#include "pages/uContentPages.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxSearchBox.h"
#include "shell/fCommunityCategories.h"
#include "shell/fMain.h"
#include "shell/uCategoryTree.h"
#include "shell/uEntry.h"
#include "shell/uNavigationBar.h"
#include "shell/uPages.h"
#include "tests/shell/DemoProfileFixture.h"
#include "tests/support/ProgramRunner.h"
#include "tests/support/TestScreenshot.h"

#include <QAction>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

namespace {

using ForumProgramTest = DemoProfileTest;

TEST_F(ForumProgramTest, TheForumsPageOpensInTheMainWindow) {
    RegisterContentPages();
    bool painted = false;
    TStartupOptions options;
    options.Arguments = {QStringLiteral("selfix-guide"), QStringLiteral("/NoInternetCheck")};
    options.SplashPauseMs = 0;
    options.OnMainWindowPainted = [&](TMainForm& window) {
        painted = true;
        window.resize(1000, 700);
        const TovPage* row = FindPageRow(QStringLiteral("TForumsPage"));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->Caption, QStringLiteral("Community Forums"));
        auto* page = qobject_cast<TForumsPage*>(window.ShowPage(*row->PageClass));
        ASSERT_TRUE(page);
        // Prepared in its sheet before the sheet joined the window, it has the window's pictures.
        EXPECT_FALSE(page->SearchBox()->Action()->icon().isNull());
        TovForumCategoryList& categories =
            window.ApplicationData().GetForumStructure().Categories();
        categories.Load();
        ASSERT_GT(categories.GetCount(), 0);
        TovForum& forum = *categories.GetItems(0)->Forums().GetItems(0);
        page->ShowForum(forum);
        TForumTopicsFrame* topics = page->ForumTopicsFrame();
        EXPECT_EQ(topics->TopicsView()->RecordCount(), forum.Topics().GetCount());
        EXPECT_FALSE(topics->ThreadFrames().empty());
        SaveShot(&window, QStringLiteral("forums-in-main-window"));
        window.close();
    };
    EXPECT_EQ(RunSelfixGuide(TestApplication(), options), 0);
    EXPECT_TRUE(painted);
}

// The forums page's entry points meet a call that fails (the reply cut short): each tells of it
// in one message and leaves the page showing what it showed; none lets the error run up through
// the event loop.
TEST_F(ForumProgramTest, AFailingCallOfTheForumsPageIsToldOnceAndChangesNothing) {
    RegisterContentPages();
    TProgramRunner runner;
    EXPECT_EQ(runner.Run([&](TMainForm& window) {
        TCommunityCategoriesFrame* tree = window.Navigation().CommunityCategories();
        ASSERT_TRUE(tree);
        window.Navigation().ActivateNavigator(tree);
        const auto click = [&](QTreeWidgetItem* node) {
            ASSERT_TRUE(node);
            tree->CategoryTree()->setCurrentItem(node, 0, QItemSelectionModel::ClearAndSelect);
            emit tree->CategoryTree()->NodeMouseUp();
        };
        // The first category, with its forums listed.
        QTreeWidgetItem* categoryNode = tree->CategoryTree()->topLevelItem(0);
        click(categoryNode);
        auto* page = qobject_cast<TForumsPage*>(window.GetActivePage());
        ASSERT_TRUE(page);
        TovForumCategory* category = page->ShownCategory();
        ASSERT_TRUE(category);
        ASSERT_GE(category->Forums().GetCount(), 2);
        const auto shown = [&] {
            QTreeWidgetItem* node = tree->CategoryTree()->SelectedNode();
            return QStringLiteral("sheet %1 | category %2 | forum %3 | %4 rows | %5")
                .arg(page->PageControl()->currentIndex())
                .arg(page->ShownCategory() ? page->ShownCategory()->CategoryId : -1)
                .arg(page->ForumTopicsFrame()->Forum()
                         ? page->ForumTopicsFrame()->Forum()->ForumId()
                         : -1)
                .arg(page->ForumTopicsFrame()->TopicsView()->RecordCount())
                .arg(node ? node->text(0) : QString());
        };
        struct Case {
            const char* Name;
            std::function<void()> Act;
        };
        const Case cases[] = {
            {"a double click on a forum row",
             [&] { emit page->ForumsView()->CellDblClick(0, nullptr); }},
            {"a click on a forum node", [&] { click(categoryNode->child(1)); }},
            {"a search",
             [&] {
                 QLineEdit* edit = page->SearchBox()->Edit();
                 edit->setFocus();
                 edit->setText(QStringLiteral("install"));
                 QTest::keyClick(edit, Qt::Key_Return);
             }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Name);
            click(categoryNode);
            QTest::qWait(10);
            const QString before = shown();
            runner.Messages.clear();
            server_->Fault(QStringLiteral("cut-short"));
            c.Act();
            QTest::qWait(50);
            EXPECT_EQ(runner.Messages.size(), 1) << runner.Messages.join('\n').toStdString();
            EXPECT_EQ(shown(), before);
            server_->Control(QStringLiteral("clear-faults"));
        }
    }),
              0);
    EXPECT_EQ(runner.Starts, 1);
}

} // namespace
