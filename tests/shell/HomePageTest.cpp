// The home page: its address, the classifier of its links (commands of the allow-list from the
// home site only, ordinary links of the site in the page, others outside and only as web
// addresses), and the page itself on the test server's home page, whose links are followed.

#include "tests/shell/ShellDataFixture.h"

#include "foundation/WebBrowserEx.h"
#include "platform/widgets/cxFormLook.h"
#include "shell/fHome.h"
#include "shell/uHomeLinks.h"
#include "tests/support/TestScreenshot.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

std::string S(const QString& text) {
    return text.toStdString();
}

TEST(HomePageAddressTest, TheLoginsFolderTheDefaultFolderOrTheLocalFile) {
    THomePageSource source;
    source.AppDirectory = QStringLiteral("/opt/selfix/");
    source.ContentServer = QStringLiteral("https://content.example/");
    EXPECT_EQ(S(HomePageAddress(source).toString()),
              "https://content.example/client_homes/2/sfx/index.asp");
    source.HomepagePath = QStringLiteral("harbor/");
    EXPECT_EQ(S(HomePageAddress(source).toString()),
              "https://content.example/client_homes/2/harbor/index.asp");
    source.MembershipLevels = true;
    source.Level = 3;
    EXPECT_EQ(S(HomePageAddress(source).toString()),
              "https://content.example/client_homes/2/harbor/3/index.asp");
    source.HomepagePath.clear();
    EXPECT_EQ(S(HomePageAddress(source).toString()),
              "https://content.example/client_homes/2/sfx3/index.asp");
    source.Local = true;
    EXPECT_EQ(S(HomePageAddress(source).toString()), "file:///opt/selfix/Homepage/Home3.htm");
    source.MembershipLevels = false;
    EXPECT_EQ(S(HomePageAddress(source).toString()), "file:///opt/selfix/Homepage/Home.htm");
}

TEST(HomeLinkTest, EachLinkDoesWhatItsKindSays) {
    const QUrl home(QStringLiteral("http://content.example/client_homes/2/sfx/index.asp"));
    const QUrl page(QStringLiteral("http://content.example/client_homes/2/sfx/news.asp"));
    const QUrl outside(QStringLiteral("http://elsewhere.example/page.htm"));
    using K = THomeLinkKind;
    const struct {
        const char* Url;
        QUrl From;
        bool MainFrame;
        bool User;
        K Kind;
        const char* Command;
    } cases[] = {
        // Commands, in any letter case and behind any folder.
        {"http://content.example/client_homes/2/sfx/vehicle_selection.internal", page, true, true,
         K::RunCommand, "SelectVehicleAction"},
        {"http://content.example/x/y/AUTO_UPDATE.Internal", page, true, true, K::RunCommand,
         "UpdatesAction"},
        {"http://content.example/a/ViewManufacturersAction.Execute", page, true, true,
         K::RunCommand, "ViewManufacturersAction"},
        {"http://content.example/a/viewmanufacturersaction.execute", page, true, true,
         K::RunCommand, "ViewManufacturersAction"},
        {"http://content.example/a/BrowseDocumentsAction.Execute", page, true, true, K::RunCommand,
         "BrowseDocumentsAction"},
        // Commands outside the allow-list, and other internal names.
        {"http://content.example/a/ExitAction.Execute", page, true, true, K::NotImplemented, ""},
        {"http://content.example/a/ChatterwellAction.Execute", page, true, true, K::NotImplemented,
         ""},
        {"http://content.example/a/print_page.internal", page, true, true, K::NotImplemented, ""},
        // Commands asked for by another site or by a frame run nothing.
        {"http://content.example/a/vehicle_selection.internal", outside, true, true, K::Refuse, ""},
        {"http://elsewhere.example/ViewManufacturersAction.Execute", outside, true, true, K::Refuse,
         ""},
        {"http://content.example/a/ViewManufacturersAction.Execute", page, false, true, K::Refuse,
         ""},
        // Ordinary links of the home site stay in the page.
        {"http://content.example/client_homes/2/sfx/news.asp", page, true, true, K::Navigate, ""},
        {"http://content.example/client_homes/2/sfx/about.htm", page, true, true, K::Navigate, ""},
        {"http://content.example/client_homes/2/sfx/", page, true, true, K::Navigate, ""},
        {"http://content.example:80/other", page, true, true, K::Navigate, ""},
        {"http://content.example/a/ViewManufacturersAction.Execute?x=1", page, true, true,
         K::Navigate, ""},
        // Links that leave it open outside, as web addresses only, and only when followed.
        {"https://content.example/secure", page, true, true, K::OpenOutside, ""},
        {"http://content.example:8080/other", page, true, true, K::OpenOutside, ""},
        {"http://elsewhere.example/page.htm", page, true, true, K::OpenOutside, ""},
        {"http://elsewhere.example/page.htm", page, true, false, K::Refuse, ""},
        {"file:///etc/passwd", page, true, true, K::Refuse, ""},
        {"mailto:someone@example.com", page, true, true, K::Refuse, ""},
        {"javascript:alert(1)", page, true, true, K::Refuse, ""},
        // Frames of other sites load in their frame.
        {"http://ads.example/banner.htm", page, false, false, K::Navigate, ""},
    };
    for (const auto& c : cases) {
        const THomeLink link =
            ClassifyHomeLink(QUrl(QLatin1String(c.Url)), c.From, home, c.MainFrame, c.User);
        EXPECT_EQ(int(link.Kind), int(c.Kind)) << c.Url;
        EXPECT_EQ(S(link.Command), c.Command) << c.Url;
    }
}

TEST(HomeLinkTest, TheLocalHomeFilesFolderIsTheHomeSite) {
    const QUrl home = QUrl::fromLocalFile(QStringLiteral("/opt/selfix/Homepage/Home.htm"));
    const QUrl page = home;
    const struct {
        const char* Url;
        THomeLinkKind Kind;
    } cases[] = {
        {"file:///opt/selfix/Homepage/vehicle_selection.internal", THomeLinkKind::RunCommand},
        {"file:///opt/selfix/Homepage/more/Page2.htm", THomeLinkKind::Navigate},
        {"file:///opt/selfix/Homepage/../secret.htm", THomeLinkKind::Refuse},
        {"file:///opt/selfix/HomepageOther/x.htm", THomeLinkKind::Refuse},
        {"https://www.example/", THomeLinkKind::OpenOutside},
    };
    for (const auto& c : cases)
        EXPECT_EQ(int(ClassifyHomeLink(QUrl(QLatin1String(c.Url)), page, home, true, true).Kind),
                  int(c.Kind))
            << c.Url;
    EXPECT_EQ(
        int(ClassifyHomeLink(QUrl(QStringLiteral("file:///opt/selfix/Homepage/"
                                                 "vehicle_selection.internal")),
                             QUrl(QStringLiteral("http://elsewhere.example/")), home, true, true)
                .Kind),
        int(THomeLinkKind::Refuse));
}

// The page in a tab of its own, served by the fake main window on the test server's home page.
class HomePageTest : public ShellDataTest {
protected:
    void SetUp() override {
        ShellDataTest::SetUp();
        commands_.Home = QUrl(SiteBase() + QStringLiteral("/client_homes/2/sfx/index.asp"));
        commands_.Actions = {QStringLiteral("SelectVehicleAction"),
                             QStringLiteral("ViewManufacturersAction")};
        sheet_ = std::make_unique<QWidget>();
        page_ = new THomePage(sheet_.get());
        page_->SetHost(&commands_);
        auto* layout = new QVBoxLayout(sheet_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page_);
        sheet_->resize(640, 420);
        sheet_->show();
        page_->PageActivated();
        ASSERT_TRUE(PumpUntil([this] { return Title() == QLatin1String("Selfix Guide Home"); }))
            << S(Title());
    }
    QString Title() { return page_->WebBrowser()->View()->title(); }
    // A click on the page's link to `href`, as the user makes it.
    void Click(const QString& href) {
        QEventLoop loop;
        page_->WebBrowser()->View()->page()->runJavaScript(
            QStringLiteral("(function(){for (const a of document.links) if "
                           "(a.getAttribute('href') === '%1') { a.click(); return 1; } return "
                           "0;})()")
                .arg(href),
            QWebEngineScript::ApplicationWorld, [&](const QVariant&) { loop.quit(); });
        loop.exec();
    }

    std::unique_ptr<QWidget> sheet_;
    THomePage* page_ = nullptr;
};

TEST_F(HomePageTest, ThePageGrowsWithTheApplicationsFontAndCtrlTabLeavesIt) {
    QWebEngineView* view = page_->WebBrowser()->View();
    EXPECT_DOUBLE_EQ(view->zoomFactor(), FontScale(page_->font()));
    {
        TAppFontSize size(13.5);
        QApplication::processEvents();
        EXPECT_GT(FontScale(page_->font()), 1.2);
        EXPECT_DOUBLE_EQ(view->zoomFactor(), FontScale(page_->font()));
        // A page loaded afterwards keeps the zoom.
        page_->RefreshPage();
        ASSERT_TRUE(PumpUntil([this] { return Title() == QLatin1String("Selfix Guide Home"); }));
        EXPECT_DOUBLE_EQ(view->zoomFactor(), FontScale(page_->font()));
    }
    // The keyboard is never kept in the page: Ctrl+Tab goes on to the next control.
    auto* after = new QPushButton(QStringLiteral("After"), sheet_.get());
    sheet_->layout()->addWidget(after);
    QApplication::setActiveWindow(sheet_.get());
    QWidget* inside = view->focusProxy() ? view->focusProxy() : view;
    inside->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(view->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == view);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), after);
}

TEST_F(HomePageTest, CommandLinksRunTheirCommandsAndStayOnThePage) {
    EXPECT_EQ(page_->StartAddress(), commands_.Home);
    PumpEvents(500); // the page paints on its own time
    SaveShot(sheet_.get(), QStringLiteral("home-page"));
    Click(QStringLiteral("vehicle_selection.internal"));
    ASSERT_TRUE(PumpUntil([this] { return !commands_.Ran.isEmpty(); }));
    Click(QStringLiteral("ViewManufacturersAction.Execute"));
    ASSERT_TRUE(PumpUntil([this] { return commands_.Ran.size() == 2; }));
    EXPECT_EQ(commands_.Ran, (QStringList{QStringLiteral("SelectVehicleAction"),
                                          QStringLiteral("ViewManufacturersAction")}));
    // The update link names a command this window does not have yet.
    Click(QStringLiteral("auto_update.internal"));
    ASSERT_TRUE(PumpUntil([this] { return !commands_.Information.isEmpty(); }));
    EXPECT_EQ(commands_.Information,
              QStringList{QStringLiteral("Internal link not yet implemented.")});
    PumpEvents(200);
    EXPECT_EQ(S(Title()), "Selfix Guide Home") << "no command link navigates";
    EXPECT_TRUE(commands_.Opened.isEmpty());
}

TEST_F(HomePageTest, OrdinaryLinksOfTheSiteNavigateInThePage) {
    Click(QStringLiteral("news.asp"));
    ASSERT_TRUE(PumpUntil([this] { return Title() == QLatin1String("Installer news"); }))
        << S(Title());
    EXPECT_TRUE(commands_.Ran.isEmpty());
    EXPECT_TRUE(commands_.Opened.isEmpty());
    Click(QStringLiteral("index.asp"));
    ASSERT_TRUE(PumpUntil([this] { return Title() == QLatin1String("Selfix Guide Home"); }));
    page_->RefreshPage();
    PumpEvents(300);
    EXPECT_EQ(S(Title()), "Selfix Guide Home");
    EXPECT_TRUE(page_->CanPrint());
    EXPECT_TRUE(page_->CanRefresh());
    EXPECT_TRUE(page_->CanSelectAll());
}

} // namespace
