#include "foundation/WebBrowserEx.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWindow>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// How long a test waits for a page or a script's answer: a guard against one that never comes,
// never a measure of speed. On a busy machine (the whole suite at many jobs a core) a large page
// takes many times longer than alone.
constexpr int kPageWaitMs = 120000;

// Runs JavaScript in the program's own world and waits (bounded) for the answer.
QVariant Evaluate(TCustomWebBrowserEx& browser, const QString& script) {
    QVariant result;
    bool done = false;
    QEventLoop loop;
    QTimer::singleShot(kPageWaitMs, &loop, &QEventLoop::quit);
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
        browser_.SetWaitTimeout(kPageWaitMs);
        browser_.show();
    }
    TWebBrowserEx browser_;
};

TEST_F(WebBrowser, SettingAPropertyToItsValueDoesNotNavigate) {
    // With the browser made, a changed setting reaches it through a blank page.
    browser_.View();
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

// Pumps events until the condition holds or the page wait has passed.
bool PumpUntil(const std::function<bool()>& condition) {
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < kPageWaitMs)
        Pump(20);
    return condition();
}

TEST(WebBrowserStart, TheBrowserIsMadeAfterTheFirstPaintWithWhatWasAskedOfItBefore) {
    TWebBrowserEx browser;
    std::vector<TBrowserNavigation> seen;
    browser.OnBeforeNavigate = [&](const TBrowserNavigation& navigation) {
        seen.push_back(navigation);
        return true;
    };
    browser.SetShowContextMenu(false);
    browser.SetShow3DBorder(false);
    browser.StartNavigation(QUrl("data:text/html,<title>started</title>"));
    browser.resize(400, 200);
    browser.show();
    // Nothing of the browser engine yet, and no blank page to take the settings: they wait.
    EXPECT_EQ(browser.findChild<QWebEngineView*>(), nullptr);
    EXPECT_FALSE(browser.HandlerInstalled());
    EXPECT_EQ(browser.frameShape(), QFrame::NoFrame); // the control's own, at its first paint
    ASSERT_TRUE(PumpUntil([&] { return browser.findChild<QWebEngineView*>() != nullptr; }));
    QWebEngineView* view = browser.findChild<QWebEngineView*>();
    EXPECT_TRUE(browser.HandlerInstalled());
    EXPECT_EQ(view->contextMenuPolicy(), Qt::CustomContextMenu);
    ASSERT_TRUE(PumpUntil([&] { return view->title() == "started"; }))
        << view->title().toStdString();
    EXPECT_EQ(browser.NavigationCount(), 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Kind, TBrowserNavigation::Typed);
    EXPECT_EQ(seen[0].Url.scheme(), "data");
}

// Where the window system composes the browser's texture (X11 here), Qt re-creates a shown window
// when the first child of that kind joins it, and the window vanishes and comes back. The browser
// joins after the first paint: the window must stay the one that was shown. Offscreen composes
// nothing, so there the test runs itself again on a virtual X server.
TEST(WebBrowserWindow, StaysTheWindowThatWasShownWhenTheBrowserJoinsIt) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (xvfb.isEmpty())
            GTEST_SKIP() << "xvfb-run is not installed";
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(xvfb, {QStringLiteral("-a"), QCoreApplication::applicationFilePath(),
                           QStringLiteral("--gtest_filter=WebBrowserWindow.*")});
        ASSERT_TRUE(child.waitForFinished(120000));
        const std::string output = child.readAll().toStdString();
        EXPECT_EQ(child.exitCode(), 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        return;
    }
    bool recreated = false;
    QWidget window;
    auto* browser = new TWebBrowserEx(&window);
    (new QVBoxLayout(&window))->addWidget(browser);
    browser->StartNavigation(QUrl("data:text/html,<title>joined</title>"));
    window.resize(400, 300);
    window.show();
    const WId shown = window.winId();
    const QMetaObject::Connection watch = QObject::connect(
        window.windowHandle(), &QObject::destroyed, [&recreated] { recreated = true; });
    ASSERT_TRUE(PumpUntil([&] { return browser->findChild<QWebEngineView*>() != nullptr; }));
    ASSERT_TRUE(PumpUntil([&] { return browser->View()->title() == "joined"; }));
    Pump(200);
    EXPECT_FALSE(recreated);
    EXPECT_EQ(window.winId(), shown);
    QObject::disconnect(watch);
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
    while (waited.elapsed() < kPageWaitMs) {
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

TEST_F(WebBrowser, ATextAboveTwoMegabytesIsShownWhole) {
    // Long paragraphs: the size is what counts, and laying out tens of thousands of short ones
    // takes the browser longer than the wait on a busy machine.
    QString paragraph = QStringLiteral("<p>");
    while (paragraph.size() < 8 * 1024)
        paragraph += QStringLiteral("Remote start wiring: white/red to ignition 1. ");
    paragraph += QStringLiteral("</p>\n");
    QString html = QStringLiteral("<html><body>");
    int paragraphs = 0;
    for (; html.size() < 3 * 1024 * 1024; ++paragraphs)
        html += paragraph;
    html += QStringLiteral("<p id='end'>last line \u00e9</p></body></html>");
    ASSERT_TRUE(browser_.LoadFromString(html));
    EXPECT_EQ(Evaluate(browser_, "document.getElementById('end').textContent").toString(),
              QString::fromUtf8("last line \xc3\xa9"));
    EXPECT_EQ(Evaluate(browser_, "document.getElementsByTagName('p').length").toInt(),
              paragraphs + 1);
    // A small text afterwards is shown as before.
    ASSERT_TRUE(browser_.LoadFromString("<p id='small'>small</p>"));
    EXPECT_EQ(Evaluate(browser_, "document.getElementById('small').textContent").toString(),
              "small");
}

// A listening loopback socket; its port.
int ListenOnLoopback(int& port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(socket, 8);
    socklen_t length = sizeof address;
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return socket;
}

// A one-page PDF made here, and a loopback server that answers every request with it.
QByteArray SamplePdf() {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), "Wiring diagram");
    }
    return buffer.data();
}

class PdfServer {
public:
    explicit PdfServer(QByteArray pdf) : pdf_(std::move(pdf)), socket_(ListenOnLoopback(port_)) {
        thread_ = std::thread([this] {
            for (;;) {
                const int connection = ::accept(socket_, nullptr, nullptr);
                if (connection < 0)
                    return;
                char request[4096];
                (void)::read(connection, request, sizeof request);
                const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/pdf\r\n"
                                        "Content-Length: " +
                                        QByteArray::number(pdf_.size()) +
                                        "\r\nConnection: close\r\n\r\n";
                (void)::write(connection, head.constData(), size_t(head.size()));
                (void)::write(connection, pdf_.constData(), size_t(pdf_.size()));
                ::close(connection);
            }
        });
    }
    ~PdfServer() {
        ::shutdown(socket_, SHUT_RDWR);
        ::close(socket_);
        thread_.join();
    }
    QUrl Url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/manual.pdf").arg(port_)); }

private:
    QByteArray pdf_;
    int port_ = 0;
    int socket_ = -1;
    std::thread thread_;
};

TEST_F(WebBrowser, PdfDocumentsAreShownWithThePdfViewerWhilePluginsStayOff) {
    EXPECT_FALSE(
        browser_.View()->page()->settings()->testAttribute(QWebEngineSettings::PluginsEnabled));
    QTemporaryDir dir;
    const QString file = dir.filePath("manual.pdf");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(SamplePdf());
    out.close();

    ASSERT_TRUE(browser_.Navigate(QUrl::fromLocalFile(file)));
    EXPECT_TRUE(browser_.ShowsPdf());
    ASSERT_NE(browser_.PdfView(), nullptr);
    EXPECT_EQ(browser_.PdfView()->document()->pageCount(), 1);
    // A page afterwards is a page again.
    ASSERT_TRUE(browser_.LoadFromString("<p>page</p>"));
    EXPECT_FALSE(browser_.ShowsPdf());

    // A PDF a web address leads to comes as a download and is shown the same way.
    PdfServer server(SamplePdf());
    browser_.Navigate(server.Url());
    QElapsedTimer waited;
    waited.start();
    while (!browser_.ShowsPdf() && waited.elapsed() < 15000)
        Pump(50);
    EXPECT_TRUE(browser_.ShowsPdf());
    EXPECT_EQ(browser_.PdfView()->document()->pageCount(), 1);
}

TEST_F(WebBrowser, AnEmptyTextShowsAnEmptyPage) {
    ASSERT_TRUE(browser_.LoadFromString(""));
    EXPECT_EQ(Evaluate(browser_, "document.body ? document.body.textContent : ''").toString(), "");
}

// A loopback port whose connections the system accepts and nobody ever answers.
class SilentListener {
public:
    SilentListener() : socket_(ListenOnLoopback(port_)) {}
    ~SilentListener() { ::close(socket_); }
    QUrl Url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/never").arg(port_)); }

private:
    int port_ = 0;
    int socket_ = -1;
};

TEST_F(WebBrowser, WaitsAreBounded) {
    SilentListener silent;
    browser_.SetWaitTimeout(300);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(browser_.Navigate(silent.Url()));
    EXPECT_GE(timer.elapsed(), 250);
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
    while (seen.empty() && waited.elapsed() < kPageWaitMs)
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
        browser->SetWaitTimeout(kPageWaitMs);
        browser->show();
        QObject context;
        QTimer::singleShot(0, &context, [&] { delete browser.data(); });
        QElapsedTimer timer;
        timer.start();
        const bool loaded =
            fromString ? browser->LoadFromString("<p>x</p>") : browser->InstallUIHandler();
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(browser.isNull());
        EXPECT_LT(timer.elapsed(), kPageWaitMs / 2) << "ended long before the wait would";
    }
}

} // namespace
