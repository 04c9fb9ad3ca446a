#include "foundation/WebBrowserEx.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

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
    if (!QCoreApplication::instance())
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

TCustomWebBrowserEx::TCustomWebBrowserEx(QWidget* parent)
    : QFrame(parent), view_(new QWebEngineView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->setPage(new THostPage(*this, view_));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    QWebEngineSettings* settings = view_->page()->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    // The browser shows its own menu until the host settings say otherwise.
    view_->setContextMenuPolicy(Qt::DefaultContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this,
            &TCustomWebBrowserEx::ContextMenuRequested);
}

TCustomWebBrowserEx::~TCustomWebBrowserEx() {
    // The page asks the navigation handler: it goes while the control is still whole.
    OnBeforeNavigate = nullptr;
    delete view_;
}

void TCustomWebBrowserEx::SetShow3DBorder(bool value) {
    if (show3DBorder_ != value) {
        show3DBorder_ = value;
        InstallUIHandler();
    }
}

void TCustomWebBrowserEx::SetShowContextMenu(bool value) {
    if (showContextMenu_ != value) {
        showContextMenu_ = value;
        InstallUIHandler();
    }
}

void TCustomWebBrowserEx::SetShowScrollBars(bool value) {
    if (showScrollBars_ != value) {
        showScrollBars_ = value;
        InstallUIHandler();
    }
}

void TCustomWebBrowserEx::SetCSS(const QString& value) {
    if (css_ != value) {
        css_ = value;
        InstallUIHandler();
    }
}

bool TCustomWebBrowserEx::WaitForLoad(const QUrl& url) {
    return RunUntilLoaded([&] {
        if (url.isValid())
            view_->setUrl(url);
    });
}

bool TCustomWebBrowserEx::RunUntilLoaded(const std::function<void()>& startLoad) {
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
    setFrameStyle(show3DBorder_ ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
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
    WaitForLoad(QUrl(QStringLiteral("about:blank")));
    if (!self)
        return false;
    return RunUntilLoaded([&] { view_->setHtml(html, QUrl(QStringLiteral("about:blank"))); });
}

bool TCustomWebBrowserEx::Navigate(const QUrl& url) {
    return WaitForLoad(url);
}

void TCustomWebBrowserEx::StartNavigation(const QUrl& url) {
    ++navigations_;
    view_->setUrl(url);
}

void TCustomWebBrowserEx::ContextMenuRequested(const QPoint& position) {
    // Only asked when the browser's own menu is off: our menu, or none at all.
    if (popupMenu_)
        popupMenu_->popup(view_->mapToGlobal(position));
}
