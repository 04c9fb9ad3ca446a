// The home page: its address, the classifier of its links (the main window's commands but those
// that end the program or delete from the home site only, ordinary links of the site in the page,
// redirects followed, others outside and only as web addresses), and the page itself on the test
// server's home page, whose links are followed.

#include "tests/shell/ShellDataFixture.h"

#include "foundation/WebBrowserEx.h"
#include "shell/fHome.h"
#include "shell/uHomeLinks.h"
#include "tests/support/TestScreenshot.h"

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
    const QUrl served(
        QStringLiteral("https://secure.content.example/client_homes/2/sfx/index.asp"));
    using K = THomeLinkKind;
    using N = THomeNavigation;
    const struct {
        const char* Url;
        QUrl From;
        bool MainFrame;
        N How;
        K Kind;
        const char* Command;
        QUrl Served = {};
    } cases[] = {
        // Commands, in any letter case and behind any folder.
        {"http://content.example/client_homes/2/sfx/vehicle_selection.internal", page, true,
         N::Followed, K::RunCommand, "SelectVehicleAction"},
        {"http://content.example/x/y/AUTO_UPDATE.Internal", page, true, N::Followed, K::RunCommand,
         "UpdatesAction"},
        {"http://content.example/a/ViewManufacturersAction.Execute", page, true, N::Followed,
         K::RunCommand, "ViewManufacturersAction"},
        {"http://content.example/a/viewmanufacturersaction.execute", page, true, N::Followed,
         K::RunCommand, "viewmanufacturersaction"},
        // Any other command of the main window, a skin's item among them.
        {"http://content.example/a/ChatterwellAction.Execute", page, true, N::Followed,
         K::RunCommand, "ChatterwellAction"},
        {"http://content.example/a/Office11Action.Execute", page, true, N::Followed, K::RunCommand,
         "Office11Action"},
        {"http://content.example/a/SkinLiquidSky.Execute", page, true, N::Followed, K::RunCommand,
         "SkinLiquidSky"},
        // Never those that end the program or delete without asking; other internal names.
        {"http://content.example/a/ExitAction.Execute", page, true, N::Followed, K::NotImplemented,
         ""},
        {"http://content.example/a/exitaction.EXECUTE", page, true, N::Followed, K::NotImplemented,
         ""},
        {"http://content.example/a/DeleteAction.Execute", page, true, N::Followed,
         K::NotImplemented, ""},
        {"http://content.example/a/CutAction.Execute", page, true, N::Followed, K::NotImplemented,
         ""},
        {"http://content.example/a/.Execute", page, true, N::Followed, K::NotImplemented, ""},
        {"http://content.example/a/print_page.internal", page, true, N::Followed, K::NotImplemented,
         ""},
        // Commands asked for by another site, by a frame, or by the site the home page was sent
        // on to run nothing.
        {"http://content.example/a/vehicle_selection.internal", outside, true, N::Followed,
         K::Refuse, ""},
        {"http://elsewhere.example/ViewManufacturersAction.Execute", outside, true, N::Followed,
         K::Refuse, ""},
        {"http://content.example/a/ViewManufacturersAction.Execute", page, false, N::Followed,
         K::Refuse, ""},
        {"https://secure.content.example/a/ViewManufacturersAction.Execute", served, true,
         N::Followed, K::Refuse, "", served},
        // Ordinary links of the home site stay in the page.
        {"http://content.example/client_homes/2/sfx/news.asp", page, true, N::Followed, K::Navigate,
         ""},
        {"http://content.example/client_homes/2/sfx/about.htm", page, true, N::Followed,
         K::Navigate, ""},
        {"http://content.example/client_homes/2/sfx/", page, true, N::Followed, K::Navigate, ""},
        {"http://content.example:80/other", page, true, N::Followed, K::Navigate, ""},
        {"http://content.example/a/ViewManufacturersAction.Execute?x=1", page, true, N::Followed,
         K::Navigate, ""},
        // A redirect of the page is followed to a web address, and the site it leads to keeps
        // its links in the page.
        {"https://secure.content.example/client_homes/2/sfx/index.asp", QUrl(), true, N::Redirect,
         K::Navigate, ""},
        {"https://content.example/client_homes/2/sfx/index.asp", home, true, N::Redirect,
         K::Navigate, ""},
        {"file:///etc/passwd", home, true, N::Redirect, K::Refuse, ""},
        {"javascript:alert(1)", home, true, N::Redirect, K::Refuse, ""},
        {"https://secure.content.example/news.asp", served, true, N::Followed, K::Navigate, "",
         served},
        // Links that leave it open outside, as web addresses only, and only when followed.
        {"https://content.example/secure", page, true, N::Followed, K::OpenOutside, ""},
        {"http://content.example:8080/other", page, true, N::Followed, K::OpenOutside, ""},
        {"http://elsewhere.example/page.htm", page, true, N::Followed, K::OpenOutside, ""},
        {"http://elsewhere.example/page.htm", served, true, N::Followed, K::OpenOutside, "",
         served},
        {"http://elsewhere.example/page.htm", page, true, N::Other, K::Refuse, ""},
        {"file:///etc/passwd", page, true, N::Followed, K::Refuse, ""},
        {"mailto:someone@example.com", page, true, N::Followed, K::Refuse, ""},
        {"javascript:alert(1)", page, true, N::Followed, K::Refuse, ""},
        // Frames of other sites load in their frame.
        {"http://ads.example/banner.htm", page, false, N::Other, K::Navigate, ""},
    };
    for (const auto& c : cases) {
        const THomeLink link = ClassifyHomeLink(QUrl(QLatin1String(c.Url)), c.From, home,
                                                c.MainFrame, c.How, c.Served);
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
        EXPECT_EQ(int(ClassifyHomeLink(QUrl(QLatin1String(c.Url)), page, home, true,
                                       THomeNavigation::Followed)
                          .Kind),
                  int(c.Kind))
            << c.Url;
    EXPECT_EQ(int(ClassifyHomeLink(QUrl(QStringLiteral("file:///opt/selfix/Homepage/"
                                                       "vehicle_selection.internal")),
                                   QUrl(QStringLiteral("http://elsewhere.example/")), home, true,
                                   THomeNavigation::Followed)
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

// A content server that sends its address on (to https, to another host) shows its page there,
// and that site's links stay in the page; its command links run nothing.
TEST_F(HomePageTest, ARedirectOfTheHomePageIsFollowedAndItsSiteStaysInThePage) {
    TBrowserNavigation redirect;
    redirect.Url = QUrl(QStringLiteral("https://secure.content.example/client_homes/2/sfx/"));
    redirect.PageUrl = commands_.Home;
    redirect.Kind = TBrowserNavigation::Redirected;
    EXPECT_TRUE(page_->WebBrowserBeforeNavigate2(redirect));
    EXPECT_EQ(page_->ServedAddress(), redirect.Url);

    TBrowserNavigation link;
    link.PageUrl = redirect.Url;
    link.Kind = TBrowserNavigation::LinkClicked;
    link.Url = QUrl(QStringLiteral("https://secure.content.example/client_homes/2/sfx/news.asp"));
    EXPECT_TRUE(page_->WebBrowserBeforeNavigate2(link));
    link.Url = QUrl(QStringLiteral("https://secure.content.example/a/SelectVehicleAction.Execute"));
    EXPECT_FALSE(page_->WebBrowserBeforeNavigate2(link));
    link.Url = QUrl(QStringLiteral("https://elsewhere.example/page.htm"));
    EXPECT_FALSE(page_->WebBrowserBeforeNavigate2(link));
    PumpEvents(100);
    EXPECT_TRUE(commands_.Ran.isEmpty());
    EXPECT_EQ(commands_.Opened, QStringList{QStringLiteral("https://elsewhere.example/page.htm")});

    // A redirect to what is no web address shows nothing.
    redirect.Url = QUrl(QStringLiteral("file:///etc/passwd"));
    EXPECT_FALSE(page_->WebBrowserBeforeNavigate2(redirect));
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
