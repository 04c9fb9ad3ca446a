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
#include "shell/fMain.h"
#include "shell/uEntry.h"
#include "shell/uPages.h"
#include "tests/shell/DemoProfileFixture.h"
#include "tests/support/TestScreenshot.h"

#include <QAction>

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

} // namespace
