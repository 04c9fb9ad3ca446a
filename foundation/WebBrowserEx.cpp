#include "foundation/WebBrowserEx.h"

#include <QBuffer>
#include <QChildEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>
#include <QQuickWidget>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <map>
#include <utility>

#include <unistd.h>

namespace {

const char kHostStyleScript[] = "selfix-host-style";

// The script that puts the host style sheet first in the document's head, so that the page's own
// styles still win over it. The text travels as a JSON string: it can never end the script.
QString HostStyleScript(const QString& css) {
    const QString literal =
        QString::fromUtf8(QJsonDocument(QJsonArray{css}).toJson(QJsonDocument::Compact));
    return QStringLiteral("(function(css){"
                          "var d=document,s=d.getElementById('selfix-host-style');"
                          "if(!s){s=d.createElement('style');s.id='selfix-host-style';"
                          "var h=d.head||d.getElementsByTagName('head')[0]||d.documentElement;"
                          "h.insertBefore(s,h.firstChild);}"
                          "s.textContent=css;})(%1[0]);")
        .arg(literal);
}

// The browser takes an HTML text in one piece only as a data address of at most 2 MB; larger
// texts are served from memory under an address scheme of the program's own.
const char kHtmlScheme[] = "selfix-html";
constexpr qsizetype kInlineHtmlLimit = 2 * 1024 * 1024 - 64;

class THtmlSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // The handler of the profile, installed on first use.
    static THtmlSchemeHandler& Of(QWebEngineProfile* profile) {
        auto* installed = const_cast<QWebEngineUrlSchemeHandler*>(
            profile->urlSchemeHandler(QByteArray(kHtmlScheme)));
        if (auto* handler = dynamic_cast<THtmlSchemeHandler*>(installed))
            return *handler;
        auto* handler = new THtmlSchemeHandler(profile);
        profile->installUrlSchemeHandler(QByteArray(kHtmlScheme), handler);
        return *handler;
    }

    QString Add(const QByteArray& html) {
        const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
        texts_[token] = html;
        return token;
    }
    void Remove(const QString& token) { texts_.erase(token); }

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const auto it = texts_.find(job->requestUrl().path());
        if (it == texts_.end()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* body = new QBuffer(job);
        body->setData(it->second);
        body->open(QIODevice::ReadOnly);
        job->reply("text/html;charset=utf-8", body);
    }

private:
    std::map<QString, QByteArray> texts_;
};

bool IsPdfFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}

// The page of the control: it asks the control's handler before each navigation.
class THostPage : public QWebEnginePage {
public:
    THostPage(TCustomWebBrowserEx& owner, QObject* parent)
        : QWebEnginePage(parent), owner_(owner) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (!owner_.OnBeforeNavigate)
            return true;
        TBrowserNavigation navigation;
        navigation.Url = url;
        navigation.PageUrl = this->url();
        navigation.MainFrame = isMainFrame;
        switch (type) {
        case NavigationTypeTyped:
            navigation.Kind = TBrowserNavigation::Typed;
            break;
        case NavigationTypeLinkClicked:
            navigation.Kind = TBrowserNavigation::LinkClicked;
            break;
        case NavigationTypeFormSubmitted:
            navigation.Kind = TBrowserNavigation::FormSubmitted;
            break;
        case NavigationTypeBackForward:
            navigation.Kind = TBrowserNavigation::BackForward;
            break;
        case NavigationTypeReload:
            navigation.Kind = TBrowserNavigation::Reload;
            break;
        case NavigationTypeRedirect:
            navigation.Kind = TBrowserNavigation::Redirected;
            break;
        default:
            navigation.Kind = TBrowserNavigation::Other;
            break;
        }
        return owner_.OnBeforeNavigate(navigation);
    }

private:
    TCustomWebBrowserEx& owner_;
};

} // namespace

void PrepareBrowserEnvironment() {
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (!QCoreApplication::instance()) {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        if (QWebEngineUrlScheme::schemeByName(QByteArray(kHtmlScheme)).name().isEmpty()) {
            QWebEngineUrlScheme scheme{QByteArray(kHtmlScheme)};
            scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
            QWebEngineUrlScheme::registerScheme(scheme);
        }
    }
}

TCustomWebBrowserEx::TCustomWebBrowserEx(QWidget* parent)
    : QFrame(parent), stack_(new QStackedLayout(this)) {
    stack_->setContentsMargins(0, 0, 0, 0);
    setFrameStyle(FrameStyle());
    // The browser's content reaches the screen as a texture, and Qt re-creates a shown window
    // (it vanishes and comes back) when the first child of that kind joins it. The browser joins
    // after the window's first paint: a hidden widget of the same kind has the window composed
    // that way from the start.
    (new QQuickWidget(this))->hide();
}

TCustomWebBrowserEx::~TCustomWebBrowserEx() {
    // The page asks the navigation handler: it goes while the control is still whole.
    OnBeforeNavigate = nullptr;
    ForgetHtml();
    delete view_;
}

QWebEngineView* TCustomWebBrowserEx::View() {
    if (!view_)
        CreateView();
    return view_;
}

void TCustomWebBrowserEx::paintEvent(QPaintEvent* event) {
    // Until the browser is there, the control looks as its blank page does.
    if (!view_)
        QPainter(this).fillRect(contentsRect(), Qt::white);
    QFrame::paintEvent(event);
    if (view_ || viewQueued_)
        return;
    // On the next turn of the event loop, once the window that holds the control is on the
    // screen.
    viewQueued_ = true;
    QMetaObject::invokeMethod(
        this, [this] { View(); }, Qt::QueuedConnection);
}

void TCustomWebBrowserEx::CreateView() {
    view_ = new QWebEngineView(this);
    // A PDF shown before stays in front.
    stack_->insertWidget(0, view_);
    view_->setPage(new THostPage(*this, view_));
    QWebEngineSettings* settings = view_->page()->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    // The browser shows its own menu until the host settings say otherwise.
    view_->setContextMenuPolicy(Qt::DefaultContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this,
            &TCustomWebBrowserEx::ContextMenuRequested);
    // With plugins off a PDF the page leads to arrives as a download: it is shown here instead.
    connect(view_->page()->profile(), &QWebEngineProfile::downloadRequested, this,
            &TCustomWebBrowserEx::DownloadRequested);
    // The keys reach the page through widgets the view makes for it as it needs them.
    view_->installEventFilter(this);
    for (QWidget* child : view_->findChildren<QWidget*>())
        child->installEventFilter(this);
    // Each page the view loads starts at its own size: the control's zoom goes on it again.
    view_->setZoomFactor(zoomFactor_);
    connect(view_, &QWebEngineView::loadFinished, this, [this] {
        if (view_ && view_->zoomFactor() != zoomFactor_)
            view_->setZoomFactor(zoomFactor_);
    });
    // Settings changed before there was a document: no blank page is needed to take them.
    if (settingsChanged_)
        ApplySettings();
    if (!pendingUrl_.isEmpty())
        view_->setUrl(std::exchange(pendingUrl_, QUrl()));
}

bool TCustomWebBrowserEx::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            child->installEventFilter(this);
    } else if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && (key->modifiers() & Qt::ControlModifier)) {
            if (event->type() == QEvent::KeyPress) {
                const bool back =
                    key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
                focusNextPrevChild(!back);
            }
            event->accept();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TCustomWebBrowserEx::SetZoomFactor(double factor) {
    zoomFactor_ = factor;
    if (view_)
        view_->setZoomFactor(factor);
}

void TCustomWebBrowserEx::ForgetHtml() {
    if (!htmlToken_.isEmpty())
        THtmlSchemeHandler::Of(view_->page()->profile()).Remove(htmlToken_);
    htmlToken_.clear();
}

bool TCustomWebBrowserEx::ShowsPdf() const {
    return pdfView_ != nullptr && stack_->currentWidget() == pdfView_;
}

bool TCustomWebBrowserEx::ShowPdfFile(const QString& path) {
    if (!pdfView_) {
        pdfDocument_ = new QPdfDocument(this);
        pdfView_ = new QPdfView(this);
        pdfView_->setAccessibleName(QStringLiteral("PDF document"));
        pdfView_->setPageMode(QPdfView::PageMode::MultiPage);
        pdfView_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        pdfView_->setDocument(pdfDocument_);
        stack_->addWidget(pdfView_);
    }
    ++navigations_;
    if (pdfDocument_->load(path) != QPdfDocument::Error::None)
        return false;
    stack_->setCurrentWidget(pdfView_);
    return true;
}

void TCustomWebBrowserEx::ShowWebPage() {
    stack_->setCurrentWidget(View());
}

void TCustomWebBrowserEx::DownloadRequested(QWebEngineDownloadRequest* download) {
    if (download->page() != view_->page())
        return;
    const bool pdf = download->mimeType() == QLatin1String("application/pdf") ||
                     download->url().path().endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    if (!pdf)
        return; // not taken: the browser drops it, as before
    if (!downloads_)
        downloads_ = std::make_unique<QTemporaryDir>();
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces) + ".pdf";
    download->setDownloadDirectory(downloads_->path());
    download->setDownloadFileName(name);
    const QString path = QDir(downloads_->path()).filePath(name);
    const QPointer<TCustomWebBrowserEx> self(this);
    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this, [self, download, path] {
        if (self && download->state() == QWebEngineDownloadRequest::DownloadCompleted)
            self->ShowPdfFile(path);
    });
    download->accept();
}

void TCustomWebBrowserEx::SetShow3DBorder(bool value) {
    if (show3DBorder_ != value) {
        show3DBorder_ = value;
        SettingChanged();
    }
}

void TCustomWebBrowserEx::SetShowContextMenu(bool value) {
    if (showContextMenu_ != value) {
        showContextMenu_ = value;
        SettingChanged();
    }
}

void TCustomWebBrowserEx::SetShowScrollBars(bool value) {
    if (showScrollBars_ != value) {
        showScrollBars_ = value;
        SettingChanged();
    }
}

void TCustomWebBrowserEx::SetCSS(const QString& value) {
    if (css_ != value) {
        css_ = value;
        SettingChanged();
    }
}

void TCustomWebBrowserEx::SettingChanged() {
    if (view_) {
        InstallUIHandler();
        return;
    }
    // The browser takes them when it is made; the frame is the control's own.
    settingsChanged_ = true;
    setFrameStyle(FrameStyle());
}

int TCustomWebBrowserEx::FrameStyle() const {
    return show3DBorder_ ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame;
}

bool TCustomWebBrowserEx::WaitForLoad(const QUrl& url) {
    return RunUntilLoaded([&] {
        if (url.isValid())
            view_->setUrl(url);
    });
}

bool TCustomWebBrowserEx::RunUntilLoaded(const std::function<void()>& startLoad) {
    View();
    ++navigations_;
    QEventLoop loop;
    bool ok = false;
    bool finished = false;
    const QMetaObject::Connection done =
        connect(view_, &QWebEngineView::loadFinished, &loop, [&](bool success) {
            ok = success;
            finished = true;
            loop.quit();
        });
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The wait runs other handlers; one of them may destroy this control, and then no page comes.
    connect(view_, &QObject::destroyed, &loop, &QEventLoop::quit);
    timeout.start(waitTimeout_);
    startLoad();
    if (!finished)
        loop.exec();
    disconnect(done);
    return finished && ok;
}

bool TCustomWebBrowserEx::InstallUIHandler() {
    const QPointer<TCustomWebBrowserEx> self(this);
    const bool loaded = WaitForLoad(QUrl(QStringLiteral("about:blank")));
    if (!self)
        return false;
    ApplySettings();
    return loaded;
}

void TCustomWebBrowserEx::ApplySettings() {
    handlerInstalled_ = true;
    setFrameStyle(FrameStyle());
    view_->setContextMenuPolicy(showContextMenu_ ? Qt::DefaultContextMenu : Qt::CustomContextMenu);
    view_->page()->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, showScrollBars_);
    QWebEngineScriptCollection& scripts = view_->page()->scripts();
    for (const QWebEngineScript& old : scripts.find(QLatin1String(kHostStyleScript)))
        scripts.remove(old);
    QWebEngineScript script;
    script.setName(QLatin1String(kHostStyleScript));
    script.setSourceCode(HostStyleScript(css_));
    // The program's own world runs even with the pages' scripts off, and pages cannot see it.
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setRunsOnSubFrames(true);
    scripts.insert(script);
}

bool TCustomWebBrowserEx::LoadFromString(const QString& html) {
    const QPointer<TCustomWebBrowserEx> self(this);
    ShowWebPage();
    WaitForLoad(QUrl(QStringLiteral("about:blank")));
    if (!self)
        return false;
    ForgetHtml();
    const QByteArray utf8 = html.toUtf8();
    if (utf8.toPercentEncoding().size() <= kInlineHtmlLimit)
        return RunUntilLoaded([&] { view_->setHtml(html, QUrl(QStringLiteral("about:blank"))); });
    htmlToken_ = THtmlSchemeHandler::Of(view_->page()->profile()).Add(utf8);
    const QUrl address(QLatin1String(kHtmlScheme) + QLatin1Char(':') + htmlToken_);
    return RunUntilLoaded([&] { view_->setUrl(address); });
}

bool TCustomWebBrowserEx::Navigate(const QUrl& url) {
    if (url.isLocalFile() && IsPdfFile(url.toLocalFile()))
        return ShowPdfFile(url.toLocalFile());
    ShowWebPage();
    return WaitForLoad(url);
}

void TCustomWebBrowserEx::StartNavigation(const QUrl& url) {
    ++navigations_;
    if (view_)
        view_->setUrl(url);
    else
        pendingUrl_ = url;
}

void TCustomWebBrowserEx::ContextMenuRequested(const QPoint& position) {
    // Only asked when the browser's own menu is off: our menu, or none at all.
    if (popupMenu_)
        popupMenu_->popup(view_->mapToGlobal(position));
}
