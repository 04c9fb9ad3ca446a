#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

#include <QMenu>
class QPdfDocument;
class QPdfView;
class QStackedLayout;
class QTemporaryDir;
class QWebEngineDownloadRequest;
class QWebEngineView;

// Makes the process ready for the browser; the program entry calls it before the application
// object exists. Chromium refuses to run its sandbox for the root user, so only then is the
// sandbox switched off (QTWEBENGINE_DISABLE_SANDBOX); the browser's widgets also need OpenGL
// contexts shared across the application, and large HTML texts their own URL scheme.
void PrepareBrowserEnvironment();

// A navigation the browser is about to make: where to, from which page, of what kind and in
// which frame.
struct TBrowserNavigation {
    enum TKind { Typed, LinkClicked, FormSubmitted, BackForward, Reload, Redirected, Other };
    QUrl Url;
    // The document the main frame shows when the navigation starts.
    QUrl PageUrl;
    TKind Kind = Other;
    bool MainFrame = true;
};

// A browser control that can go without its own context menu, border and scroll bars, takes a
// host style sheet for every document, and shows HTML held in memory. Scripts and access of
// local content to files are off: the pages it shows are the program's own texts and documents.
// The settings reach the browser when one of them changes (InstallUIHandler), as the host of the
// document takes them. Plugins stay off: a PDF it is asked to show (a local file, or a download a
// page starts) is shown with Qt PDF in place of the page.
// Tab moves through the page's links first, as the browser does, in the browser's own time;
// Ctrl+Tab and Ctrl+Shift+Tab always go on to the window's next or previous control, so that the
// keyboard is never kept in a page.
// The browser itself is made once the control has first painted, or as soon as a call needs it:
// starting the browser engine takes longer than the rest of a window, which shows first. Settings
// and a StartNavigation given before then wait for it.
class TCustomWebBrowserEx : public QFrame {
    Q_OBJECT
public:
    explicit TCustomWebBrowserEx(QWidget* parent = nullptr);
    ~TCustomWebBrowserEx() override;

    bool Show3DBorder() const { return show3DBorder_; }
    void SetShow3DBorder(bool value);
    bool ShowContextMenu() const { return showContextMenu_; }
    void SetShowContextMenu(bool value);
    bool ShowScrollBars() const { return showScrollBars_; }
    void SetShowScrollBars(bool value);
    QString CSS() const { return css_; }
    void SetCSS(const QString& value);

    // The menu shown on a right-click when the browser's own menu is off.
    QMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }

    // The zoom of the pages shown (1 for their own size), kept over navigations; a host that
    // follows the application's font sets it from the font.
    double ZoomFactor() const { return zoomFactor_; }
    void SetZoomFactor(double factor);

    // How long a navigation may take before a wait gives up (milliseconds).
    int WaitTimeout() const { return waitTimeout_; }
    void SetWaitTimeout(int ms) { waitTimeout_ = ms; }

    // Opens an empty page, waits for it, then gives the settings to the browser. False when the
    // page did not load within the wait timeout (the settings are given anyway).
    bool InstallUIHandler();
    // Shows the HTML text, of any size; false when it did not load within the wait timeout.
    bool LoadFromString(const QString& html);
    // Navigates to the address and waits for the page; false on a failure or a timeout. A local
    // PDF file is shown with the PDF viewer instead (false when it cannot be read).
    bool Navigate(const QUrl& url);
    // Starts the navigation to the address and returns at once; before the browser is made, it
    // starts when the browser is.
    void StartNavigation(const QUrl& url);

    // Asked before every navigation of the browser, the control's own ones included (as Typed):
    // false cancels it. Without a handler every navigation goes ahead.
    std::function<bool(const TBrowserNavigation& navigation)> OnBeforeNavigate;

    // True while a PDF is shown instead of a page; the viewer exists once one was shown.
    bool ShowsPdf() const;
    QPdfView* PdfView() const { return pdfView_; }

    bool HandlerInstalled() const { return handlerInstalled_; }
    // Number of navigations started, to tell whether a setting caused one.
    int NavigationCount() const { return navigations_; }
    // The browser, made by the first call when the control has not painted yet.
    QWebEngineView* View();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateView();
    void SettingChanged();
    int FrameStyle() const;
    bool WaitForLoad(const QUrl& url);
    // Counts a navigation, calls startLoad and waits for the page it starts (or the time-out).
    bool RunUntilLoaded(const std::function<void()>& startLoad);
    void ApplySettings();
    void ContextMenuRequested(const QPoint& position);
    bool ShowPdfFile(const QString& path);
    void ShowWebPage();
    void DownloadRequested(QWebEngineDownloadRequest* download);
    void ForgetHtml();

    QStackedLayout* stack_;
    QWebEngineView* view_ = nullptr;
    QUrl pendingUrl_; // of a StartNavigation before the browser was made
    bool viewQueued_ = false;
    bool settingsChanged_ = false;
    QPdfView* pdfView_ = nullptr;
    QPdfDocument* pdfDocument_ = nullptr;
    std::unique_ptr<QTemporaryDir> downloads_;
    QString htmlToken_; // of the large text this control serves through its scheme
    bool show3DBorder_ = true;
    bool showContextMenu_ = true;
    bool showScrollBars_ = true;
    QString css_;
    QPointer<QMenu> popupMenu_;
    int waitTimeout_ = 15000;
    double zoomFactor_ = 1.0;
    bool handlerInstalled_ = false;
    int navigations_ = 0;
};

class TWebBrowserEx : public TCustomWebBrowserEx {
    Q_OBJECT
public:
    using TCustomWebBrowserEx::TCustomWebBrowserEx;
};
