// The forum pages against the test server, as the demo user sees them: the forums page with its
// forum list, topics, search and its topics frame; the posts with their pictures; the post editor
// and the hub messages its sends tell the other views; the vehicle's Community tab.

#include "foundation/controls/cxCloseButton.h"
#include "foundation/kpfSettings.h"
#include "foundation/ovDiskCache.h"
#include "foundation/ovMessages.h"
#include "model/dmApplication.h"
#include "model/ovCurrentVehicle.h"
#include "model/ovForumStructure.h"
#include "pages/fCommunityInfo.h"
#include "pages/fForumPost.h"
#include "pages/fForumTopics.h"
#include "pages/fForums.h"
#include "pages/fThread.h"
#include "pages/ovForumContext.h"
#include "pages/uPostImages.h"
#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxImageList.h"
#include "platform/widgets/cxSearchBox.h"
#include "services/common/kpfROFuncs.h"
#include "services/common/ovCommon_Intf.h"
#include "shell/uImageLists.h"
#include "tests/model/ModelFixture.h"
#include "tests/shell/DemoProfileFixture.h"
#include "tests/shell/GridServicesFixture.h"
#include "tests/support/AppFont.h"
#include "tests/support/RecordedErrors.h"
#include "tests/support/TestApplication.h"
#include "tests/support/TestScreenshot.h"
#include "tests/support/TimeZoneScope.h"
#include "tests/testserver/TestServerHarness.h"
#include "testserver/tsDemoProfile.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The author id the demo user's posts carry. Comparing a post's AuthorId with it is how the tests
// tell the user's own posts from other people's.
constexpr int kDemoAuthorId = 7345;
constexpr int kVehicleWithTopics = 100658;

// A window around the forum frames that gives them the data module's models, as the main window
// does, and records what they ask of the program.
class ForumHost : public QWidget, public IovForumContextSource {
public:
    // The data module, shell and grid services are borrowed by reference, so all three must
    // outlive the host; the fixture's TearDown keeps to that by freeing the host first.
    ForumHost(TApplicationData& data, TFakeAppShell& shell, IovGridServicesHost& grids)
        : data_(data), shell_(shell), grids_(grids), images_(16) {
        UseDefaultIconTheme();
        FillImageList(images_);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        resize(900, 700);
    }
    // Builds a new context on each call, filled mostly with borrowed pointers into the data module
    // and the host. A frame made from it must therefore be gone before either of them is.
    TForumContext ForumContext() override {
        TForumContext context;
        context.Session = &data_.GetSessionManager();
        context.Settings = &data_.GetSettings();
        context.Forums = &data_.GetForumStructure();
        context.Hub = &data_.GetMessageDispatcher();
        context.DiskCache = &data_.GetDiskCache();
        context.Vehicle = &data_.GetCurrentVehicleModel();
        context.Images16 = &images_;
        context.GridServices = &grids_;
        context.Prompter = &shell_;
        context.MenuApplicationTitle = data_.GetMenuApplicationTitle();
        context.ForumWebSite = data_.GetForumWebSite();
        // The callback captures the host itself, so it may be called only while the host lives. It
        // passes the alert to the fake shell, where the tests read back its number and text.
        context.ShowAlert = [this](int alert, const QString& caption, const QString& text) {
            shell_.ShowAlert(alert, caption, text);
        };
        context.Errors = &errorGuard_;
        // Answers true whatever widget asks, so a frame counts as being on the active page without
        // a main window or tabs around it.
        context.IsActivePage = [](const QWidget*) { return true; };
        return context;
    }
    void Place(QWidget* widget) { layout()->addWidget(widget); }

    // Messages the error guard records land here. Tests read it both ways: empty after a send that
    // should succeed, one entry after a send the server refuses. It is declared before the guard,
    // which refers to it, so that it is built first and destroyed last.
    QStringList errors;
    TRecordedErrors errorGuard_{errors};

private:
    TApplicationData& data_;
    TFakeAppShell& shell_;
    IovGridServicesHost& grids_;
    TcxImageList images_;
};

// The demo profile's registry and data folder, the demo user logged in through a data module
// of the test's own, and the forum web site at the test server's download site.
class ForumPagesTest : public DemoProfileTest {
protected:
    void SetUp() override {
        DemoProfileTest::SetUp();
        data_ = std::make_unique<TApplicationData>(
            shell_,
            QStringList{QStringLiteral("selfix-guide"), QStringLiteral("/NoInternetCheck")});
        data_->DataModuleCreate();
        // A fatal failure here ends SetUp and skips the test body, but TearDown still runs. The
        // host is then still null, which its reset there accepts.
        ASSERT_TRUE(data_->EnsureLoggedIn());
        // The site of the test server serves the posts' pictures.
        site_ = server_->Control(QStringLiteral("status"))
                    .value(QStringLiteral("downloadBase"))
                    .toString();
        // Written before the host exists, so that the contexts the host hands out, which ask the
        // data module for the web site, are built with the test server's address already in the
        // settings.
        data_->GetSettings().WriteString(QStringLiteral("ForumWebSite"), site_);
        grids_ = std::make_unique<FakeGridServicesHost>(dir_.path());
        host_ = std::make_unique<ForumHost>(*data_, shell_, *grids_);
        // Forgets the calls made while logging in, so that the counts a test takes begin with its
        // own actions.
        server_->ClearJournal();
    }
    // The order matters: the host goes first because its child frames hold pointers into the data
    // module, then the data module, and the base fixture's own teardown comes last.
    void TearDown() override {
        host_.reset();
        data_.reset();
        DemoProfileTest::TearDown();
    }

    // The page is a child of the host, which deletes it, so tests keep a plain pointer and never
    // free it. The host is shown here because the tests check isVisible, which is false for a
    // child of a hidden window.
    TForumsPage* MakePage() {
        auto* page = new TForumsPage(host_.get());
        host_->Place(page);
        host_->show();
        // The keyboard reaches the window the user works in.
        QApplication::setActiveWindow(host_.get());
        return page;
    }
    // Loads the categories on first use and afterwards returns the same list, so references taken
    // from it by one call are not disturbed by a later call that finds it filled.
    TovForumCategoryList& Categories() {
        TovForumCategoryList& categories = data_->GetForumStructure().Categories();
        if (categories.GetCount() == 0)
            categories.Load();
        return categories;
    }
    // Searches the forums of all categories and returns the data module's own object, so what a
    // test changes in it is what the page shows. An unknown id throws, which fails the test at
    // once instead of handing back a null to stumble over later.
    TovForum& ForumById(int forumId) {
        for (const auto& category : Categories())
            for (const auto& forum : category->Forums())
                if (forum->ForumId() == forumId)
                    return *forum;
        throw Exception(QStringLiteral("no forum %1").arg(forumId));
    }
    // Counts how often the named operation occurs among the recorded ones. The count runs since
    // the journal was last cleared, so tests that need a fresh count clear it first.
    int Calls(const char* operation) { return Operations().count(QLatin1String(operation)); }
    // Runs events for the whole of the given time, even when nothing is left to do, and at least
    // once when given zero. Use it where there is no condition to wait for, such as layout and
    // painting.
    static void Settle(int ms = 50) {
        QElapsedTimer timer;
        timer.start();
        do
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        while (timer.elapsed() < ms);
    }
    // Runs events until the condition holds (five seconds at most).
    static bool WaitFor(const std::function<bool()>& condition) {
        // The condition is tested before any event runs and once more at the end, so it may be
        // evaluated twice after it has come true and must have no side effects. The result is that
        // last test, so a condition that comes true in the final round still counts.
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }

    TFakeAppShell shell_;
    std::unique_ptr<TApplicationData> data_;
    std::unique_ptr<FakeGridServicesHost> grids_;
    std::unique_ptr<ForumHost> host_;
    QString site_;
};

TEST_F(ForumPagesTest, ACategoryListsItsForumsAndAForumLoadsItsTopicsOnce) {
    TForumsPage* page = MakePage();
    TovForumCategory& category = *Categories().GetItems(0);
    page->ShowForumCategory(category);
    EXPECT_EQ(page->PageControl()->currentIndex(), TForumsPage::ForumsSheetIndex);
    EXPECT_FALSE(page->NewTopicButton()->isVisible());
    TcxGridTableView* forums = page->ForumsView();
    // Asserted rather than expected, because the lines below read row 0 and compare it with the
    // first forum of the category.
    ASSERT_EQ(forums->RecordCount(), category.Forums().GetCount());
    EXPECT_EQ(forums->DisplayText(0, forums->Column(0)), category.Forums().GetItems(0)->Forum());
    EXPECT_EQ(forums->FocusedRecordIndex(), 0);
    QStringList captions;
    for (int i = 0; i < forums->ColumnCount(); ++i)
        captions << forums->Column(i)->Caption();
    EXPECT_EQ(captions, (QStringList{"Forum", "Description", "Number of Topics", "Number of Posts",
                                     "Locked"}));

    TovForum& forum = ForumById(11);
    page->ShowForum(forum);
    page->ShowForum(forum);
    // Two calls to show the same forum, one request: the second finds the topic list filled and
    // uses it.
    EXPECT_EQ(Calls("GetTopics"), 1);
    EXPECT_TRUE(page->NewTopicButton()->isVisible());
    EXPECT_EQ(page->PageControl()->currentIndex(), TForumsPage::TopicsSheetIndex);
    TForumTopicsFrame* topics = page->ForumTopicsFrame();
    EXPECT_EQ(topics->TopicList(), &forum.Topics());
    EXPECT_EQ(topics->TopicsView()->RecordCount(), forum.Topics().GetCount());

    // The first topic is focused with its posts open; choosing it again asks for nothing.
    ASSERT_NE(topics->CurrentTopic(), nullptr);
    EXPECT_EQ(topics->CurrentTopic(), forum.Topics().GetItems(0));
    EXPECT_EQ(int(topics->ThreadFrames().size()), forum.Topics().GetItems(0)->Threads().GetCount());
    EXPECT_EQ(Calls("GetThreads"), 1);
    topics->TopicsView()->SetFocusedRecordIndex(1);
    topics->TopicsView()->SetFocusedRecordIndex(0);
    // Moving to row 1 fetches that topic's posts, the second request in all. Moving back to row 0
    // finds its posts already loaded, so the count stays at two rather than three.
    EXPECT_EQ(Calls("GetThreads"), 2);

    // A forum whose topic list is empty asks again.
    forum.Topics().Clear();
    page->ShowForumCategory(category);
    page->ShowForum(forum);
    EXPECT_EQ(Calls("GetTopics"), 2);
}

TEST_F(ForumPagesTest, ASearchShowsItsResultsAndTheForumComesBackWithoutAFreedList) {
    TForumsPage* page = MakePage();
    TovForum& forum = ForumById(13);
    page->ShowForum(forum);
    TForumTopicsFrame* topics = page->ForumTopicsFrame();

    // The search is typed and started with Return, so this part covers the path from the box to
    // the page. The results are checked straight after the key, without waiting, so the search
    // must be complete when the key press returns.
    page->SearchBox()->Edit()->setFocus();
    QTest::keyClicks(page->SearchBox()->Edit(), QStringLiteral("antenna"));
    QTest::keyClick(page->SearchBox()->Edit(), Qt::Key_Return);
    ASSERT_NE(page->SearchResults(), nullptr);
    // The topics frame shows the very list the page owns, not a copy. That is why the page must
    // give the frame another list before it frees the results.
    EXPECT_EQ(topics->TopicList(), page->SearchResults());
    EXPECT_EQ(topics->SearchText(), QStringLiteral("antenna"));
    EXPECT_GT(topics->TopicsView()->RecordCount(), 0);
    // Blue text and the caption Cancel are how the box tells that a search which found something
    // is being shown.
    EXPECT_EQ(page->SearchBox()->Edit()->palette().color(QPalette::Text), QColor(0, 0, 255));
    EXPECT_EQ(page->SearchBox()->Action()->text(), QStringLiteral("Cancel"));
    // The matches in the posts are marked.
    ASSERT_FALSE(topics->ThreadFrames().empty());

    // The same forum again: its topics, and the results are gone with nothing showing them.
    page->ShowForum(forum);
    // A null here says the results were freed; the next lines check that the grid and the open
    // posts have moved to the forum's own topics and hold nothing from the old list.
    EXPECT_EQ(page->SearchResults(), nullptr);
    EXPECT_EQ(topics->TopicList(), &forum.Topics());
    EXPECT_EQ(topics->TopicsView()->RecordCount(), forum.Topics().GetCount());
    for (TThreadFrame* frame : topics->ThreadFrames())
        EXPECT_EQ(frame->Topic(), topics->CurrentTopic());

    // A search for nothing shows an empty grid and a red text; cancelling brings the forum back.
    page->RunSearch(QStringLiteral("no such words anywhere"));
    // RunSearch is called directly here, past the search box, so the box has to be told the
    // outcome by hand before it can be cancelled like a typed search.
    page->SearchBox()->ShowSearchResult(topics->TopicsView()->RecordCount() > 0);
    EXPECT_EQ(topics->TopicsView()->RecordCount(), 0);
    EXPECT_TRUE(topics->ThreadFrames().empty());
    page->SearchBox()->CancelSearch();
    EXPECT_EQ(topics->TopicList(), &forum.Topics());
    EXPECT_EQ(page->SearchResults(), nullptr);

    // Showing a category while results are on screen frees them too.
    page->RunSearch(QStringLiteral("antenna"));
    page->ShowForumCategory(*Categories().GetItems(0));
    EXPECT_EQ(page->SearchResults(), nullptr);
    // A category has no topics of its own to show, so the frame is left with no list at all rather
    // than with a pointer to the freed results.
    EXPECT_EQ(topics->TopicList(), nullptr);
}

// The forum server keeps its clock eight hours behind UTC; a user in Tokyo reads its times in
// Tokyo's. A date alone stays the day it names.
TEST_F(ForumPagesTest, TheForumsTimesAreTheUsersAndItsDatesStay) {
    // Set before the page is made and kept to the end of the test, so that all conversions below
    // happen in Tokyo's zone whatever zone the machine is in.
    TimeZoneScope tokyo("Asia/Tokyo");
    TForumsPage* page = MakePage();
    TovForum& forum = ForumById(11);
    // Loaded by hand so the test can overwrite the dates before anything is shown. ShowForum finds
    // the list filled and does not load it again, which would replace them.
    forum.Topics().Load();
    TovTopic& timed = *forum.Topics().GetItems(0);
    TovTopic& dated = *forum.Topics().GetItems(1);
    // From eight hours behind UTC to Tokyo's nine ahead is seventeen hours: 9:42:17 PM on 25
    // December becomes 2:42:17 PM on the 26th. The last post, at noon on 1 January, becomes 5:00
    // AM on the 2nd.
    timed.SetCreateDate(QStringLiteral("12/25/2026 9:42:17 PM"));
    timed.SetLastPostDate(QStringLiteral("1/1/2027 12:00:00 PM"));
    // Without a time there is nothing to convert. Read as midnight and moved by seventeen hours it
    // would still fall on 3 July in Tokyo, but the label check at the end also shows that no time
    // of day is added to it.
    dated.SetCreateDate(QStringLiteral("7/3/2023"));
    dated.SetLastPostDate(QString());
    page->ShowForum(forum);
    TForumTopicsFrame* topics = page->ForumTopicsFrame();
    TcxGridDataController& rows = *topics->TopicsView()->DataController();
    const QTimeZone zone("Asia/Tokyo");
    EXPECT_EQ(rows.Value(0, TForumTopicsFrame::CreatedField).toDateTime(),
              QDateTime(QDate(2026, 12, 26), QTime(14, 42, 17), zone));
    EXPECT_EQ(rows.Value(0, TForumTopicsFrame::UpdatedField).toDateTime(),
              QDateTime(QDate(2027, 1, 2), QTime(5, 0), zone));
    EXPECT_EQ(rows.Value(1, TForumTopicsFrame::CreatedField).toDateTime().date(),
              QDate(2023, 7, 3));
    // An empty date gives an invalid value in the cell, not some default day.
    EXPECT_FALSE(rows.Value(1, TForumTopicsFrame::UpdatedField).isValid());

    // The first topic is open: its header and its posts.
    ASSERT_EQ(topics->CurrentTopic(), &timed);
    EXPECT_EQ(topics->DateLabel()->text(), QStringLiteral("12/26/2026 2:42:17 PM"));
    ASSERT_FALSE(topics->ThreadFrames().empty());
    TThreadFrame& post = *topics->ThreadFrames().front();
    TovThread& thread = *post.Thread();
    thread.CreateDate = QStringLiteral("12/31/2026 11:30:00 PM");
    // The frame reads the post's fields when it is told to show it, so the changed date appears
    // only after this call. 11:30 PM on 31 December plus seventeen hours is 4:30 PM on 1 January,
    // which also crosses the year.
    post.ShowThread(thread);
    EXPECT_EQ(post.PostedLabel()->text(), QStringLiteral("Posted on 1/1/2027 4:30:00 PM"));
    topics->ShowTopic(dated);
    EXPECT_EQ(topics->DateLabel()->text(), QStringLiteral("7/3/2023"));
}

// A count stands clear of the date after it: "38 6 Sep 2025" is no way to read two columns.
TEST_F(ForumPagesTest, ACountKeepsItsDistanceFromTheNextColumn) {
    TForumsPage* page = MakePage();
    TovForum& forum = ForumById(11);
    forum.Topics().Load();
    for (int i = 0; i < forum.Topics().GetCount(); ++i) {
        // Five wide digits in the replies column of every topic, and one short date, make the
        // cells as tight as the test needs and independent of the server's data.
        forum.Topics().GetItems(i)->SetNumReplies(88888);
        forum.Topics().GetItems(i)->SetCreateDate(QStringLiteral("8/8/2025"));
    }
    page->ShowForum(forum);
    Settle();
    TcxGridTableView& view = *page->ForumTopicsFrame()->TopicsView();
    // Row 1 is measured below, so there must be at least two rows.
    ASSERT_GT(view.RecordCount(), 1);
    TcxGridColumn* replies = nullptr;
    TcxGridColumn* created = nullptr;
    for (int i = 0; i < view.ColumnCount(); ++i) {
        if (view.Column(i)->Field() == TForumTopicsFrame::ReplyCountField)
            replies = view.Column(i);
        if (view.Column(i)->Field() == TForumTopicsFrame::CreatedField)
            created = view.Column(i);
    }
    ASSERT_TRUE(replies && created);
    // The second row: the first is selected.
    const QRect count = view.visualRect(view.IndexOfRecord(1, replies->Index()));
    const QRect date = view.visualRect(view.IndexOfRecord(1, created->Index()));
    // The right edge of a QRect is its last pixel, so the neighbour begins at right plus one. The
    // measurement below makes sense only if no other column lies between the two.
    ASSERT_EQ(count.right() + 1, date.left()) << "the columns stand side by side";
    // The cell rectangles are in viewport coordinates and the picture is taken of the viewport, so
    // their x and y are used directly as pixel positions.
    const QImage cells = view.viewport()->grab().toImage();
    // Tells whether one pixel column of a cell holds anything darker than middle grey. The first
    // row and the last two rows of the cell are left out, so that lines along its edges are not
    // taken for text.
    const auto ink = [&](int x, const QRect& cell) {
        for (int y = cell.top() + 1; y < cell.bottom() - 1; ++y)
            if (qGray(cells.pixel(x, y)) < 128)
                return true;
        return false;
    };
    // The scan covers the whole cell and keeps the last hit, which is the right edge of the
    // number. It stays at -1 if no text was painted, which the assertion below catches.
    int lastOfCount = -1;
    for (int x = count.left(); x <= count.right(); ++x)
        if (ink(x, count))
            lastOfCount = x;
    // The opposite scan: it stops at the first hit, the left edge of the date.
    int firstOfDate = -1;
    for (int x = date.left(); x <= date.right() && firstOfDate < 0; ++x)
        if (ink(x, date))
            firstOfDate = x;
    ASSERT_GE(lastOfCount, 0);
    ASSERT_GE(firstOfDate, 0);
    // Counts the empty pixel columns between the two texts. With the number ending at x 50 and the
    // date starting at 60, there are 60 - 50 - 1 = 9; with an average character 7 wide, 7 + 2 = 9
    // are needed, so that just passes.
    EXPECT_GE(firstOfDate - lastOfCount - 1, view.fontMetrics().averageCharWidth() + 2);
}

// Names and dates come from the server: a tag in them is shown as written, never obeyed (a
// picture tag would load a file of this computer).
TEST_F(ForumPagesTest, TheServersWordsInTheLabelsAreNoMarkup) {
    // The picture really exists and is 300 pixels tall, so a label that obeyed the tag would grow
    // past the 100 pixels allowed below. A missing file might leave the label small and prove
    // nothing.
    QImage tall(4, 300, QImage::Format_RGB32);
    tall.fill(Qt::red);
    const QString file = dir_.filePath(QStringLiteral("tall.png"));
    ASSERT_TRUE(tall.save(file));
    const QString picture = QStringLiteral("<img src=\"%1\"><b>ray</b>").arg(file);
    TForumsPage* page = MakePage();
    TovForum& forum = ForumById(11);
    forum.Topics().Load();
    TovTopic& topic = *forum.Topics().GetItems(0);
    topic.SetSubject(picture);
    topic.SetAuthor(picture);
    topic.SetForum(picture);
    // Text that is no date at all goes into the date field too. It has to come out as written
    // rather than be dropped or replaced.
    topic.SetCreateDate(picture);
    page->ShowForum(forum);
    TForumTopicsFrame* topics = page->ForumTopicsFrame();
    ASSERT_FALSE(topics->ThreadFrames().empty());
    TThreadFrame& post = *topics->ThreadFrames().front();
    TovThread& thread = *post.Thread();
    thread.Author = picture;
    thread.CreateDate = picture;
    post.ShowThread(thread);
    for (QLabel* label : {post.AuthorLabel(), post.PostedLabel(), topics->SubjectLabel(),
                          topics->FromLabel(), topics->DateLabel(), topics->ForumLabel()}) {
        // Compares the end only, because some labels put words of their own before the value, as
        // in "Posted on".
        EXPECT_TRUE(label->text().endsWith(picture)) << label->objectName().toStdString();
        EXPECT_LT(label->sizeHint().height(), 100) << label->objectName().toStdString();
        // The label must be wide enough for the tags as literal text. Had they been read as
        // markup, only the word ray and the picture would take up room and the label would be far
        // narrower.
        EXPECT_GT(label->sizeHint().width(), label->fontMetrics().horizontalAdvance(picture) - 2)
            << label->objectName().toStdString();
    }
}

TEST_F(ForumPagesTest, ThePostPanelKeepsItsProportionOnceClosed) {
    TForumsPage* page = MakePage();
    TovForum& forum = ForumById(11);
    page->ShowForum(forum);
    Settle();
    TForumTopicsFrame* topics = page->ForumTopicsFrame();
    ASSERT_TRUE(topics->PostPanel()->isVisible());
    const int sheet = topics->ListSheet()->height();
    // Minus one stands for no remembered proportion: the panel has not been closed yet, so the
    // default split applies.
    EXPECT_EQ(topics->SplitRatio(), -1);
    // By default the posts take two thirds of the sheet: with a sheet of 600 that is 600 / 3 * 2 =
    // 400. The tolerance of 8 leaves room for the splitter's handle and rounding.
    EXPECT_NEAR(topics->PostPanel()->height(), (sheet / 3) * 2, 8);

    // A tall panel, closed: the next topic opens it with the same proportion.
    topics->Splitter()->setSizes({sheet / 5, sheet - sheet / 5});
    Settle();
    // Taken from the height the splitter really gave, not from the one asked for, since the handle
    // and minimum sizes can shift it. Asked for on a sheet of 500: 100 for the list and 400 for
    // the posts, close to 0.8.
    const double ratio = double(topics->PostPanel()->height()) / sheet;
    topics->CloseButtonClick();
    EXPECT_FALSE(topics->PostPanel()->isVisible());
    // Closing is the moment the proportion is remembered, and it is exactly the panel's height
    // over the sheet's. After reopening, the check is looser because the height is rounded to
    // whole pixels again.
    EXPECT_DOUBLE_EQ(topics->SplitRatio(), ratio);
    topics->TopicsView()->SetFocusedRecordIndex(1);
    Settle();
    EXPECT_TRUE(topics->PostPanel()->isVisible());
    EXPECT_NEAR(double(topics->PostPanel()->height()) / sheet, ratio, 0.03);

    // One topic alone: no grid, no close button; the posts fill the sheet.
    TovTopic& topic = *forum.Topics().GetItems(2);
    // The posts are loaded here, before the topic is handed over, and the count of frames below is
    // compared with this loaded list.
    topic.Threads().Load();
    topics->ShowSingleTopic(topic);
    Settle();
    EXPECT_FALSE(topics->TopicsGrid()->isVisible());
    EXPECT_FALSE(topics->CloseButton()->isVisible());
    EXPECT_EQ(topics->CurrentTopic(), &topic);
    EXPECT_EQ(int(topics->ThreadFrames().size()), topic.Threads().GetCount());
}

TEST_F(ForumPagesTest, TheCommunityNoticeIsShownOnceOnTheFirstActivation) {
    TForumsPage* page = MakePage();
    page->ShowForum(ForumById(11));
    // The default passed in is true, so a setting never written also reads as true. The same call
    // returning false after the activation therefore proves that false was stored.
    EXPECT_TRUE(data_->GetSettings().ReadBool(QStringLiteral("ForumAlert"), true));
    page->PageActivated();
    ASSERT_EQ(shell_.Alerts.size(), 1u);
    EXPECT_EQ(shell_.Alerts[0], 2);
    EXPECT_EQ(shell_.AlertTexts[0],
              QStringLiteral("The Community section of Selfix Guide is an integration of ") +
                  QUrl(site_).host() + QStringLiteral(". Click here to visit the web site."));
    EXPECT_FALSE(data_->GetSettings().ReadBool(QStringLiteral("ForumAlert"), true));
    page->PageActivated();
    // A separate frame stays quiet as well, so the memory of having shown the notice lies in the
    // shared settings and not in one frame.
    auto* second = new TForumTopicsFrame(host_.get());
    second->PageActivated();
    EXPECT_EQ(shell_.Alerts.size(), 1u);
}

TEST_F(ForumPagesTest, EditIsOfferedOnOnesOwnPostsOnlyAndTheServerRefusesTheOthers) {
    TForumsPage* page = MakePage();
    TovForum& forum = ForumById(12);
    page->ShowForum(forum);
    TForumTopicsFrame* topics = page->ForumTopicsFrame();
    // The topic is looked up by its id rather than by a fixed row, and the focused topic is
    // checked again by id, so a change in the list's order cannot quietly make the test look at
    // another topic.
    const int own = forum.Topics().IndexOfTopicId(9040);
    ASSERT_GE(own, 0);
    topics->TopicsView()->SetFocusedRecordIndex(own);
    ASSERT_EQ(topics->CurrentTopic()->TopicId(), 9040);
    int ownPosts = 0;
    TThreadFrame* someoneElses = nullptr;
    for (TThreadFrame* frame : topics->ThreadFrames()) {
        const bool mine = frame->Thread()->AuthorId == kDemoAuthorId;
        ownPosts += mine;
        // Uses isHidden, which speaks of the button alone, because isVisible would also be false
        // when some parent is not on show.
        EXPECT_EQ(!frame->EditButton()->isHidden(), mine) << frame->Thread()->ThreadId;
        EXPECT_FALSE(frame->QuoteButton()->isHidden());
        EXPECT_FALSE(frame->ReplyButton()->isHidden());
        EXPECT_TRUE(frame->ReplyButton()->isEnabled());
        if (!mine)
            someoneElses = frame;
    }
    EXPECT_GT(ownPosts, 0);
    ASSERT_NE(someoneElses, nullptr);

    // An edit of someone else's post reaches the server, which refuses it: the editor stays with
    // the text, and the post is as it was.
    TovThread& other = *someoneElses->Thread();
    const QString body = other.Body;
    // Started directly, since someone else's post offers no Edit button. This gets past the check
    // in the view and lets the server's own check be seen.
    topics->StartEdit(other);
    TForumPostFrame* editor = topics->ForumPostFrame();
    ASSERT_TRUE(topics->PostSheetActive());
    EXPECT_FALSE(page->SearchPanel()->isVisible());
    editor->PostMemo()->setPlainText(QStringLiteral("Not mine to change"));
    topics->ForumPostFrameSaveButtonClick();
    // Exactly one message: the refusal is reported once, through the error guard. The text in the
    // editor is kept so that the user does not lose what was typed.
    ASSERT_EQ(host_->errors.size(), 1);
    EXPECT_TRUE(host_->errors[0].contains(QStringLiteral("Only the author")));
    EXPECT_TRUE(topics->PostSheetActive());
    EXPECT_EQ(editor->PostMemo()->toPlainText(), QStringLiteral("Not mine to change"));
    EXPECT_EQ(other.Body, body);
    topics->ForumPostPagePostCloseButtonClick();
    EXPECT_FALSE(topics->PostSheetActive());
    EXPECT_TRUE(page->SearchPanel()->isVisible());
}

TEST_F(ForumPagesTest, AnEditShowsInThePostThroughMessage12) {
    TForumsPage* page = MakePage();
    TovForum& forum = ForumById(12);
    page->ShowForum(forum);
    TForumTopicsFrame* topics = page->ForumTopicsFrame();
    topics->TopicsView()->SetFocusedRecordIndex(forum.Topics().IndexOfTopicId(9040));
    TThreadFrame* mine = nullptr;
    for (TThreadFrame* frame : topics->ThreadFrames())
        if (frame->Thread()->AuthorId == kDemoAuthorId)
            mine = frame;
    ASSERT_NE(mine, nullptr);
    TovThread& thread = *mine->Thread();
    const int threadId = thread.ThreadId;
    // A second view of the same post, as another topics frame would show it.
    TThreadFrame other(host_.get(), host_->ForumContext(), nullptr);
    // The second view gets its own copy of the post, so changing the first post's object cannot
    // change it. If the new text appears there, it came through the hub message.
    TovThread copy;
    copy.Assign(thread);
    other.ShowThread(copy);

    mine->EditButtonClick();
    TForumPostFrame* editor = topics->ForumPostFrame();
    ASSERT_EQ(editor->Mode(), pmEdit);
    EXPECT_FALSE(editor->SubjectEdit()->isEnabled());
    EXPECT_EQ(editor->SaveButton()->text(), QStringLiteral("Save Changes"));
    editor->PostMemo()->setPlainText(QStringLiteral("Found it: a <5 A> fuse & a relay"));
    topics->ForumPostFrameSaveButtonClick();
    EXPECT_TRUE(host_->errors.isEmpty()) << host_->errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(topics->PostSheetActive());
    EXPECT_EQ(thread.ThreadId, threadId);
    // The typed text is stored encoded: "<5 A>" becomes "&lt;5 A&gt;" and "&" becomes "&amp;".
    // Only the start is compared because a signature follows it in the body.
    EXPECT_TRUE(
        thread.Body.startsWith(QStringLiteral("Found it: a &lt;5 A&gt; fuse &amp; a relay")));
    // The post must carry one signature mark after the save; a second would mean an edit adds
    // another to the one already there.
    EXPECT_EQ(thread.Body.count(QStringLiteral("<appsig>")), 1);
    EXPECT_TRUE(mine->ThreadViewer()->Html().contains(QStringLiteral("a &lt;5 A&gt; fuse")));
    EXPECT_TRUE(other.ThreadViewer()->Html().contains(QStringLiteral("a &lt;5 A&gt; fuse")));
    EXPECT_TRUE(other.ThreadViewer()->toPlainText().contains(QStringLiteral("a <5 A> fuse & a")));
    // Editing again shows the text as typed, once.
    topics->StartEdit(thread);
    // The typed sentence is 32 characters long, so the comparison covers it exactly and leaves out
    // whatever the memo holds after it. Text encoded twice would show "&lt;" here in place of "<".
    EXPECT_EQ(editor->PostMemo()->toPlainText().left(32),
              QStringLiteral("Found it: a <5 A> fuse & a relay"));
}

TEST_F(ForumPagesTest, ARepliesJoinsTheOpenTopicThroughMessage13AndAQuoteQuotes) {
    TForumsPage* page = MakePage();
    TovForum& forum = ForumById(14);
    page->ShowForum(forum);
    TForumTopicsFrame* topics = page->ForumTopicsFrame();
    TovTopic& topic = *topics->CurrentTopic();
    const int posts = int(topics->ThreadFrames().size());
    // The reply count as the grid shows it before anything is sent, kept for the check that
    // sending a reply does not change it.
    const int replies = topics->TopicsView()->Value(0, topics->TopicsView()->Column(4)).toInt();

    TThreadFrame* first = topics->ThreadFrames().front();
    first->QuoteButtonClick();
    TForumPostFrame* editor = topics->ForumPostFrame();
    ASSERT_EQ(editor->Mode(), pmQuote);
    const QString quoted = editor->PostMemo()->toPlainText();
    EXPECT_TRUE(quoted.startsWith(QStringLiteral("[QUOTE=") + first->Thread()->Author + "]"));
    EXPECT_TRUE(quoted.endsWith(QStringLiteral("[/QUOTE]\n\n")));
    // The cursor waits behind the quote and its two line breaks, so typing continues below the
    // quoted text and not inside it.
    EXPECT_EQ(editor->PostMemo()->textCursor().position(), quoted.size());
    EXPECT_EQ(editor->SaveButton()->text(), QStringLiteral("Post Quote"));
    editor->PostMemo()->moveCursor(QTextCursor::End);
    editor->PostMemo()->insertPlainText(QStringLiteral("Same here."));
    topics->ForumPostFrameSaveButtonClick();
    EXPECT_TRUE(host_->errors.isEmpty()) << host_->errors.join(QLatin1Char('\n')).toStdString();
    // One more frame than before, without loading the topic again by hand; the new post was added
    // to the open topic and its frame put at the end.
    ASSERT_EQ(int(topics->ThreadFrames().size()), posts + 1);
    TThreadFrame* last = topics->ThreadFrames().back();
    EXPECT_EQ(last->Thread(), topic.Threads().GetItems(topic.Threads().GetCount() - 1));
    EXPECT_TRUE(last->Thread()->Body.startsWith(QStringLiteral("[QUOTE=")));
    EXPECT_TRUE(last->ThreadViewer()->Html().contains(QStringLiteral(" wrote:</b>")));
    // The grid's reply count stays until the list is loaded again.
    EXPECT_EQ(topics->TopicsView()->Value(0, topics->TopicsView()->Column(4)).toInt(), replies);

    // A reply with a blank text is refused with a warning; nothing is sent.
    first->ReplyButtonClick();
    ASSERT_EQ(editor->Mode(), pmReply);
    EXPECT_EQ(editor->SaveButton()->text(), QStringLiteral("Post Reply"));
    editor->PostMemo()->setPlainText(QStringLiteral("   \n "));
    // Cleared so that the zero expected below speaks of this refused reply alone and not of the
    // quote sent a moment ago.
    server_->ClearJournal();
    const int dialogs = shell_.Dialogs.size();
    topics->ForumPostFrameSaveButtonClick();
    EXPECT_EQ(shell_.Dialogs.size(), dialogs + 1);
    EXPECT_TRUE(topics->PostSheetActive());
    EXPECT_EQ(Calls("ReplyTopic"), 0);
}

TEST_F(ForumPagesTest, ANewTopicJoinsTheShownForumThroughMessage14) {
    TForumsPage* page = MakePage();
    TovForum& forum = ForumById(13);
    page->ShowForum(forum);
    TForumTopicsFrame* topics = page->ForumTopicsFrame();
    const int rows = topics->TopicsView()->RecordCount();
    // A second frame shows the same forum: it hears of the topic too.
    auto* second = new TForumTopicsFrame(host_.get());
    // Both frames now show the same forum object and so share one topic list.
    second->ShowForum(forum);

    page->NewTopicButtonClick();
    TForumPostFrame* editor = topics->ForumPostFrame();
    ASSERT_EQ(editor->Mode(), pmNewTopic);
    EXPECT_TRUE(editor->SubjectEdit()->isEnabled());
    EXPECT_EQ(editor->SaveButton()->text(), QStringLiteral("Post Topic"));
    // A subject of blanks is refused.
    editor->SubjectEdit()->setText(QStringLiteral("   "));
    editor->PostMemo()->setPlainText(QStringLiteral("Text"));
    topics->ForumPostFrameSaveButtonClick();
    EXPECT_TRUE(topics->PostSheetActive());
    // The refusal puts the keyboard into the field that has to be filled.
    EXPECT_TRUE(editor->SubjectEdit()->hasFocus());

    editor->SubjectEdit()->setText(QStringLiteral("Bass & treble \"knobs\""));
    topics->ForumPostFrameSaveButtonClick();
    EXPECT_TRUE(host_->errors.isEmpty()) << host_->errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(topics->PostSheetActive());
    // Two frames hear of the new topic but share the list, so it must be added once: the count
    // grows by one, not two. The topic goes to the end, which makes the old row count its index.
    EXPECT_EQ(forum.Topics().GetCount(), rows + 1);
    EXPECT_EQ(topics->TopicsView()->RecordCount(), rows + 1);
    EXPECT_EQ(second->TopicsView()->RecordCount(), rows + 1);
    const TovTopic& topic = *forum.Topics().GetItems(rows);
    // The subject is stored encoded, and the grid shows that stored form unchanged, as the next
    // check states.
    EXPECT_EQ(topic.Subject(), QStringLiteral("Bass &amp; treble &quot;knobs&quot;"));
    EXPECT_EQ(topics->TopicsView()->DisplayText(rows, topics->TopicsView()->Column(0)),
              topic.Subject());
    EXPECT_EQ(topic.NumViews(), 1);
    EXPECT_EQ(topic.NumReplies(), 0);
    EXPECT_EQ(topic.PollId(), -1);
    ASSERT_EQ(topic.Threads().GetCount(), 1);
    // The topic takes its creation date from its first post, so the two must be the same string.
    EXPECT_EQ(topic.CreateDate(), topic.Threads().GetItems(0)->CreateDate);
    EXPECT_EQ(topic.Author(), QStringLiteral("demo"));
    // A topic started from a forum gets no vehicle in brackets before its subject; that belongs to
    // the Community tab.
    EXPECT_FALSE(topic.Subject().startsWith(QLatin1Char('[')));

    // Replying to it shows the subject as typed and sends it encoded once.
    topics->StartReply(*forum.Topics().GetItems(rows));
    EXPECT_EQ(editor->SubjectEdit()->text(), QStringLiteral("Bass & treble \"knobs\""));
}

TEST_F(ForumPagesTest, TheCommunityTabWritesAboutTheVehicleAndTakesItsTopics) {
    data_->DisplayVehicle(kVehicleWithTopics);
    ASSERT_EQ(data_->CurrentVehicleId(), kVehicleWithTopics);
    auto* frame = new TCommunityInfoFrame(host_.get());
    host_->Place(frame);
    host_->show();
    TovTopicSearchResults& vehicleTopics = data_->GetVehicleTopics();
    // The tab shows the data module's own list of the vehicle's topics. The empty second argument
    // means there are no search words.
    frame->ShowTopicList(&vehicleTopics, QString());
    const int rows = frame->TopicsView()->RecordCount();
    EXPECT_EQ(rows, vehicleTopics.GetCount());
    EXPECT_TRUE(frame->SearchPanel()->isVisible());

    frame->NewTopicButtonClick();
    ovVehicle2& vehicle = data_->GetCurrentVehicle();
    const int year = QDate::currentDate().year();
    // The forum depends on the vehicle's age against today's year, so the expected value is worked
    // out the same way and the test holds in any year.
    EXPECT_EQ(frame->OwnForum().ForumId(), vehicle.GetYear() > year - 4 ? 11 : 12);
    TForumPostFrame* editor = frame->ForumPostFrame();
    EXPECT_TRUE(editor->VehicleSubject());
    EXPECT_FALSE(frame->SearchPanel()->isVisible());
    editor->SubjectEdit()->setText(QStringLiteral("Door speaker size"));
    editor->PostMemo()->setPlainText(QStringLiteral("Which size fits the front doors?"));
    frame->ForumPostFrameSaveButtonClick();
    EXPECT_TRUE(host_->errors.isEmpty()) << host_->errors.join(QLatin1Char('\n')).toStdString();
    // The vehicle is put in brackets before the typed subject as make, model and year, so the
    // user's words stay unchanged behind it.
    const QString expected = QStringLiteral("[%1 %2 %3] Door speaker size")
                                 .arg(vehicle.GetMake()->GetMake(), vehicle.GetModel()->GetModel(),
                                      QString::number(vehicle.GetYear()));
    // The frame has a forum object of its own, separate from the data module's structure, and the
    // new topic is the only one in it.
    ASSERT_EQ(frame->OwnForum().Topics().GetCount(), 1);
    EXPECT_EQ(frame->OwnForum().Topics().GetItems(0)->Subject(), expected);
    // The vehicle's list takes it, since its subject names the vehicle.
    EXPECT_EQ(vehicleTopics.GetCount(), rows + 1);
    EXPECT_EQ(frame->TopicsView()->RecordCount(), rows + 1);
    EXPECT_EQ(vehicleTopics.GetItems(rows)->Subject(), expected);
}

TEST(CommunityForumTest, TheVehiclesAgeChoosesItsForum) {
    // This test has no fixture, so it sets up the application object itself; it needs neither the
    // server nor a login.
    TestApplication();
    struct Case {
        int vehicleYear;
        int forumId;
        const char* name;
    };
    // The cases sit on the border: with 2026 as the current year, a vehicle counts as new when its
    // year is above 2026 - 4 = 2022. So 2023 is new and 2022 is already old.
    const Case cases[] = {{2026, 11, "New Vehicles"},
                          {2023, 11, "New Vehicles"},
                          {2022, 12, "Older Cars"},
                          {1998, 12, "Older Cars"}};
    for (const Case& c : cases) {
        TovForum forum;
        TCommunityInfoFrame::ChooseForumForYear(forum, c.vehicleYear, 2026);
        EXPECT_EQ(forum.ForumId(), c.forumId) << c.vehicleYear;
        EXPECT_EQ(forum.Forum(), QString::fromLatin1(c.name)) << c.vehicleYear;
        // The forum's topic list holds the id too, and it has to agree with the forum it belongs
        // to.
        EXPECT_EQ(forum.Topics().ForumId(), c.forumId);
    }
}

TEST_F(ForumPagesTest, PicturesComeFromTheSiteAndAMissingOneShowsNothing) {
    TForumsPage* page = MakePage();
    TovForum& forum = ForumById(11);
    page->ShowForum(forum);
    TForumTopicsFrame* topics = page->ForumTopicsFrame();
    topics->TopicsView()->SetFocusedRecordIndex(forum.Topics().IndexOfTopicId(9037));
    ASSERT_EQ(topics->CurrentTopic()->TopicId(), 9037);
    TThreadViewer* first = nullptr;
    TThreadViewer* withMissing = nullptr;
    for (TThreadFrame* frame : topics->ThreadFrames()) {
        if (frame->Thread()->ThreadId == 30697)
            first = frame->ThreadViewer();
        if (frame->Thread()->ThreadId == 30700)
            withMissing = frame->ThreadViewer();
    }
    ASSERT_NE(first, nullptr);
    ASSERT_NE(withMissing, nullptr);
    // Drops the path and keeps scheme, host and port, because the pictures are addressed from the
    // root of the site and not from below the download folder.
    const QString root = QUrl(site_).adjusted(QUrl::RemovePath).toString();
    const QUrl smiley(root + QStringLiteral("/smileys/smile.png"));
    const QUrl photo(root + QStringLiteral("/uploads/forum/dash-before.jpg"));
    const QUrl missing(root + QStringLiteral("/uploads/forum/missing-photo.jpg"));
    EXPECT_TRUE(first->Html().contains(smiley.toString()));
    EXPECT_TRUE(WaitFor([&] { return first->HasImage(smiley) && first->HasImage(photo); }));
    // A missing picture never becomes available, so the wait is for its request to end; only then
    // does the check that there is no image mean anything.
    EXPECT_TRUE(WaitFor([&] { return !topics->ImageLoader()->IsLoading(missing); }));
    EXPECT_FALSE(withMissing->HasImage(missing));
    // A picture that cannot be fetched is no reason to disturb the reader: no error is recorded
    // and no dialog opens.
    EXPECT_TRUE(host_->errors.isEmpty());
    EXPECT_TRUE(shell_.Dialogs.isEmpty());
    // Fetched once, then the disk cache answers.
    EXPECT_FALSE(data_->GetDiskCache().Lookup(photo.toString()).isEmpty());
    // The bytes come back from the call itself, which shows that the cache answered; a picture
    // that has yet to be fetched arrives later through the Loaded signal.
    EXPECT_FALSE(topics->ImageLoader()->Request(photo).isEmpty());
    // Only web addresses are fetched.
    EXPECT_TRUE(
        topics->ImageLoader()->Request(QUrl(QStringLiteral("file:///etc/hostname"))).isEmpty());
    EXPECT_FALSE(topics->ImageLoader()->IsLoading(QUrl(QStringLiteral("file:///etc/hostname"))));

    // The thread as the user sees it.
    for (const double points : {9.0, 13.5}) {
        // The size holds for one round of the loop and is undone at its end. The page has to apply
        // its look again to pick it up.
        TAppFontSize size(points);
        page->ApplyLookAndFeel();
        topics->ShowTopic(*topics->CurrentTopic());
        // A long wait, since pictures still arriving change the height of the posts and would
        // leave the screenshot half laid out.
        Settle(1500);
        SaveShot(host_.get(), QStringLiteral("forum-thread-%1pt").arg(points));
        // Further down: the quote inside a quote and the edit notes.
        for (TThreadFrame* frame : topics->ThreadFrames())
            if (frame->Thread()->ThreadId == 30699)
                topics->ThreadsScrollBox()->ensureWidgetVisible(frame, 0, 0);
        Settle(100);
        SaveShot(host_.get(), QStringLiteral("forum-thread-quotes-%1pt").arg(points));
        topics->StartQuote(*topics->CurrentTopic(), *topics->CurrentTopic()->Threads().GetItems(2));
        Settle(100);
        SaveShot(host_.get(), QStringLiteral("forum-editor-%1pt").arg(points));
        topics->ForumPostPagePostCloseButtonClick();
        page->ShowForumCategory(*Categories().GetItems(0));
        Settle(100);
        SaveShot(host_.get(), QStringLiteral("forum-list-%1pt").arg(points));
        // Goes back to the same topic, because the next round begins with the topic that is
        // current.
        page->ShowForum(forum);
        topics->TopicsView()->SetFocusedRecordIndex(forum.Topics().IndexOfTopicId(9037));
    }
}

TEST_F(ForumPagesTest, AnOversizedOrSlowPictureGivesNone) {
    QNetworkAccessManager network;
    TPostImageLoader loader(network, nullptr);
    // The cap is set far below the size of the photo, so a picture the server really has is
    // refused for its size alone.
    loader.SetSizeCap(1000);
    const QString root = QUrl(site_).adjusted(QUrl::RemovePath).toString();
    const QUrl photo(root + QStringLiteral("/uploads/forum/dash-before.jpg"));
    // A failed load reports empty bytes, so the start value has to be something else; otherwise
    // the wait could not tell a failure from no answer yet.
    QByteArray got = "unset";
    QObject::connect(&loader, &TPostImageLoader::Loaded,
                     [&](const QUrl&, const QByteArray& bytes) { got = bytes; });
    loader.Request(photo);
    ASSERT_TRUE(WaitFor([&] { return got != "unset"; }));
    EXPECT_TRUE(got.isEmpty());

    // A site that takes the request and never answers.
    QTcpServer silent;
    // Listening is enough: the connection is accepted by the system, but nothing here ever reads
    // the request or replies. The system picks a free port, which the address below asks for.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // The cap goes back to its default, so that only the timeout can be the cause of the empty
    // result.
    loader.SetSizeCap(TPostImageLoader::kDefaultSizeCap);
    // Well under the five seconds WaitFor allows, so the loader gives up long before the test
    // does.
    loader.SetTimeoutMs(200);
    got = "unset";
    loader.Request(QUrl(QStringLiteral("http://127.0.0.1:%1/slow.png").arg(silent.serverPort())));
    ASSERT_TRUE(WaitFor([&] { return got != "unset"; }));
    EXPECT_TRUE(got.isEmpty());
}

} // namespace
