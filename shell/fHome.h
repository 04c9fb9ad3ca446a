#pragma once

#include "shell/fBase.h"

#include <QUrl>

#include <memory>

class IovHomePageHost;
class QPrinter;
class TWebBrowserEx;
struct TBrowserNavigation;

// The first page of the main window: the maker's page for the customer, or a local file, in a
// browser whose command links run main-window commands.
class THomePage : public TBasePage {
    Q_OBJECT
public:
    explicit THomePage(QWidget* tabSheet);
    ~THomePage() override;

    // Who serves the page; the main window the page's tab belongs to unless set before the page
    // is first activated.
    void SetHost(IovHomePageHost* host) { host_ = host; }

    void PageActivated() override;
    void Print() override;
    bool CanPrint() override { return true; }
    void RefreshPage() override;
    bool CanRefresh() override { return true; }
    void SelectAll() override;
    bool CanSelectAll() override { return true; }

    TWebBrowserEx* WebBrowser() const { return webBrowser_; }
    // The address the page started from; empty before its first activation.
    const QUrl& StartAddress() const { return startAddress_; }
    // Where the home site last sent its pages on to; empty while it sent none.
    const QUrl& ServedAddress() const { return servedAddress_; }

    // Decides a navigation of the browser: false cancels it.
    bool WebBrowserBeforeNavigate2(const TBrowserNavigation& navigation);

private:
    IovHomePageHost* host_ = nullptr;
    TWebBrowserEx* webBrowser_ = nullptr;
    QUrl startAddress_;
    QUrl servedAddress_;
    std::unique_ptr<QPrinter> printer_;
};
