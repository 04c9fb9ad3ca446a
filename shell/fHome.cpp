#include "shell/fHome.h"

#include "foundation/WebBrowserEx.h"
#include "shell/ovHomePageHost.h"
#include "shell/uHomeLinks.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

THomePage::THomePage(QWidget* tabSheet) : TBasePage(tabSheet) {
    setObjectName(QStringLiteral("HomePage"));
    webBrowser_ = new TWebBrowserEx(this);
    webBrowser_->setObjectName(QStringLiteral("WebBrowser"));
    webBrowser_->SetShowContextMenu(false);
    webBrowser_->SetShow3DBorder(false);
    webBrowser_->OnBeforeNavigate = [this](const TBrowserNavigation& navigation) {
        return WebBrowserBeforeNavigate2(navigation);
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(webBrowser_);
    ApplyLookAndFeel();
}

THomePage::~THomePage() = default;

void THomePage::PageActivated() {
    TBasePage::PageActivated();
    // The address needs the logged-in session, which the page reaches once its tab belongs to
    // the main window.
    if (!startAddress_.isEmpty())
        return;
    if (!host_)
        host_ = dynamic_cast<IovHomePageHost*>(window());
    if (!host_)
        return;
    startAddress_ = host_->HomePageAddress();
    webBrowser_->StartNavigation(startAddress_);
}

void THomePage::Print() {
    TBasePage::Print();
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer_.get(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The browser prints on its own time; the printer lives until it is done.
    QEventLoop loop;
    connect(webBrowser_->View(), &QWebEngineView::printFinished, &loop, &QEventLoop::quit);
    webBrowser_->View()->print(printer_.get());
    loop.exec();
}

void THomePage::RefreshPage() {
    TBasePage::RefreshPage();
    webBrowser_->View()->reload();
}

void THomePage::SelectAll() {
    TBasePage::SelectAll();
    webBrowser_->View()->triggerPageAction(QWebEnginePage::SelectAll);
}

bool THomePage::WebBrowserBeforeNavigate2(const TBrowserNavigation& navigation) {
    // The page's own loads (the start address, the control's blank page, reloads and the
    // history) go ahead.
    if (navigation.Kind == TBrowserNavigation::Typed ||
        navigation.Kind == TBrowserNavigation::Reload ||
        navigation.Kind == TBrowserNavigation::BackForward)
        return true;
    const THomeNavigation how = navigation.Kind == TBrowserNavigation::LinkClicked ||
                                        navigation.Kind == TBrowserNavigation::FormSubmitted
                                    ? THomeNavigation::Followed
                                : navigation.Kind == TBrowserNavigation::Redirected
                                    ? THomeNavigation::Redirect
                                    : THomeNavigation::Other;
    const THomeLink link = ClassifyHomeLink(navigation.Url, navigation.PageUrl, startAddress_,
                                            navigation.MainFrame, how, servedAddress_);
    if (link.Kind == THomeLinkKind::Navigate) {
        // Where the home site sends its pages is the home site too: its links stay in the page.
        if (how == THomeNavigation::Redirect && navigation.MainFrame &&
            (navigation.PageUrl.isEmpty() ||
             navigation.PageUrl.scheme() == QLatin1String("about") ||
             IsHomeOrigin(navigation.PageUrl, startAddress_) ||
             (servedAddress_.isValid() && IsHomeOrigin(navigation.PageUrl, servedAddress_))))
            servedAddress_ = navigation.Url;
        return true;
    }
    if (!host_)
        return false;
    // The decision is the browser's to wait for: the command runs once it has its answer, as
    // a command may open a modal dialog.
    IovHomePageHost* host = host_;
    const QString url = navigation.Url.toString();
    switch (link.Kind) {
    case THomeLinkKind::RunCommand:
        QMetaObject::invokeMethod(
            this,
            [host, command = link.Command] {
                if (!host->RunCommand(command))
                    host->ShowInformation(QStringLiteral("Internal link not yet implemented."));
            },
            Qt::QueuedConnection);
        break;
    case THomeLinkKind::NotImplemented:
        QMetaObject::invokeMethod(
            this,
            [host] { host->ShowInformation(QStringLiteral("Internal link not yet implemented.")); },
            Qt::QueuedConnection);
        break;
    case THomeLinkKind::OpenOutside:
        QMetaObject::invokeMethod(
            this, [host, url] { host->OpenWebAddress(url); }, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return false;
}
