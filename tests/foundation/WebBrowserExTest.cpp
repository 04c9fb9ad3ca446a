#include "foundation/WebBrowserEx.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Runs JavaScript in the program's own world and waits (bounded) for the answer.
QVariant Evaluate(TCustomWebBrowserEx& browser, const QString& script) {
    QVariant result;
    bool done = false;
    QEventLoop loop;
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    browser.View()->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                          [&](const QVariant& value) {
                                              result = value;
                                              done = true;
                                              loop.quit();
                                          });
    if (!done)
        loop.exec();
    return result;
}

void Pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(BrowserEnvironment, SandboxIsOffOnlyForRoot) {
    const QByteArray before = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    PrepareBrowserEnvironment();
    EXPECT_EQ(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"), geteuid() == 0);
    if (geteuid() == 0) {
        EXPECT_EQ(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), "1");
    }
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    if (before.isNull())
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    else
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", before);
}

class WebBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        browser_.resize(400, 200);
        browser_.SetWaitTimeout(20000);
        browser_.show();
    }
    TWebBrowserEx browser_;
};

TEST_F(WebBrowser, SettingAPropertyToItsValueDoesNotNavigate) {
    EXPECT_FALSE(browser_.HandlerInstalled());
    browser_.SetShowContextMenu(true);
    browser_.SetCSS("");
    EXPECT_EQ(browser_.NavigationCount(), 0);
    EXPECT_FALSE(browser_.HandlerInstalled());
    browser_.SetShow3DBorder(false);
    EXPECT_EQ(browser_.NavigationCount(), 1);
    EXPECT_TRUE(browser_.HandlerInstalled());
    EXPECT_EQ(browser_.frameShape(), QFrame::NoFrame);
    browser_.SetShowScrollBars(false);
    EXPECT_FALSE(
        browser_.View()->page()->settings()->testAttribute(QWebEngineSettings::ShowScrollBars));
}

TEST_F(WebBrowser, ScriptsAndLocalFileAccessAreOff) {
    const QWebEngineSettings* settings = browser_.View()->page()->settings();
    EXPECT_FALSE(settings->testAttribute(QWebEngineSettings::JavascriptEnabled));
    EXPECT_FALSE(settings->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
}

TEST_F(WebBrowser, ShowsHtmlFromMemoryWithTheHostStyleSheet) {
    browser_.SetShowContextMenu(false);
    browser_.SetShow3DBorder(false);
    // The style sheet is text, never script: a quote or a closing tag cannot break out of it.
    browser_.SetCSS("body { background: rgb(255, 200, 0); } /* '\"</style><script> */");
    ASSERT_TRUE(browser_.LoadFromString(
        "<html><body><h1 id='t'>Release notes</h1><p>Version 25 brings new vehicles.</p>"
        "<script>document.title='script ran';</script></body></html>"));
    // Give the injected style sheet its turn after the document is ready.
    QString background;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000) {
        background =
            Evaluate(browser_, "getComputedStyle(document.body).backgroundColor").toString();
        if (background == "rgb(255, 200, 0)")
            break;
        Pump(50);
    }
    EXPECT_EQ(background, "rgb(255, 200, 0)");
    EXPECT_EQ(Evaluate(browser_, "document.getElementById('t').textContent").toString(),
              "Release notes");
    EXPECT_NE(browser_.View()->title(), "script ran");
    Pump(300);
    const QString folder = QStringLiteral(SELFIX_TEST_OUTPUT_DIR "/browser");
    QDir().mkpath(folder);
    const QImage shot = browser_.grab().toImage();
    shot.save(folder + "/host-style-sheet.png");
    EXPECT_FALSE(shot.isNull());
}

TEST_F(WebBrowser, ContextMenuFollowsTheSetting) {
    ASSERT_TRUE(browser_.LoadFromString("<p>text</p>"));
    auto rightClick = [&] {
        emit browser_.View()->customContextMenuRequested(QPoint(20, 20));
        QWidget* popup = QApplication::activePopupWidget();
        if (popup)
            popup->close();
        return popup != nullptr;
    };
    EXPECT_EQ(browser_.View()->contextMenuPolicy(), Qt::DefaultContextMenu); // the browser's own
    browser_.SetShowContextMenu(false);
    EXPECT_EQ(browser_.View()->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_FALSE(rightClick()); // no menu at all without a popup menu of our own
    QMenu menu;
    menu.addAction("Print");
    browser_.SetPopupMenu(&menu);
    EXPECT_TRUE(rightClick());
}

TEST_F(WebBrowser, AnEmptyTextShowsAnEmptyPage) {
    ASSERT_TRUE(browser_.LoadFromString(""));
    EXPECT_EQ(Evaluate(browser_, "document.body ? document.body.textContent : ''").toString(), "");
}

TEST_F(WebBrowser, WaitsAreBounded) {
    browser_.SetWaitTimeout(1);
    QElapsedTimer timer;
    timer.start();
    browser_.Navigate(QUrl("http://192.0.2.1/never"));
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST_F(WebBrowser, TheNavigationHandlerSeesEveryNavigationAndMayStopALink) {
    std::vector<TBrowserNavigation> seen;
    browser_.OnBeforeNavigate = [&](const TBrowserNavigation& navigation) {
        seen.push_back(navigation);
        return navigation.Kind != TBrowserNavigation::LinkClicked;
    };
    ASSERT_TRUE(
        browser_.LoadFromString("<p><a id='go' href='http://127.0.0.1:9/next.htm'>next</a></p>"));
    ASSERT_FALSE(seen.empty());
    for (const TBrowserNavigation& own : seen)
        EXPECT_EQ(own.Kind, TBrowserNavigation::Typed) << own.Url.toString().toStdString();
    seen.clear();
    // The program's own world may click even with the page's scripts off.
    Evaluate(browser_, "document.getElementById('go').click(); 1");
    QElapsedTimer waited;
    waited.start();
    while (seen.empty() && waited.elapsed() < 10000)
        Pump(20);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Kind, TBrowserNavigation::LinkClicked);
    EXPECT_EQ(seen[0].Url, QUrl("http://127.0.0.1:9/next.htm"));
    EXPECT_TRUE(seen[0].MainFrame);
    Pump(200);
    EXPECT_EQ(Evaluate(browser_, "document.getElementById('go') ? 'stayed' : 'left'").toString(),
              "stayed");
}

TEST(WebBrowserLifetime, ControlDestroyedDuringTheWaitEndsItAtOnce) {
    // A handler that runs while the control waits for its page may close the form holding it.
    for (const bool fromString : {false, true}) {
        SCOPED_TRACE(fromString ? "LoadFromString" : "InstallUIHandler");
        QPointer<TWebBrowserEx> browser = new TWebBrowserEx;
        browser->SetWaitTimeout(20000);
        browser->show();
        QObject context;
        QTimer::singleShot(0, &context, [&] { delete browser.data(); });
        QElapsedTimer timer;
        timer.start();
        const bool loaded =
            fromString ? browser->LoadFromString("<p>x</p>") : browser->InstallUIHandler();
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(browser.isNull());
        EXPECT_LT(timer.elapsed(), 10000);
    }
}

} // namespace
