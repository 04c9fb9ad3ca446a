/*
 * Takes the program from its first settings to its exit code: it checks the image formats, shows
 * the splash, builds the main window and runs the event loop. A start that ends early without an
 * error returns 0, while missing image support or an exception returns 1. WatchFirstPaint hangs a
 * self-contained watcher on the window, which reports its first paint once and then falls silent.
 */
#include "shell/uEntry.h"

#include "model/ovCrashReporter.h"
#include "model/ovStartupDialogs.h"
#include "shell/fMain.h"
#include "shell/fSplash.h"
#include "shell/uImageLists.h"
#include "shell/uRegistryNotices.h"
#include "shell/uShellPrompter.h"
#include "shell/uTerminationSignals.h"

#include <QApplication>
#include <QImageReader>
#include <QMessageBox>
#include <QPointer>
#include <QWindow>

#include <memory>

namespace {

void ShowStartupError(const std::exception& error) {
    QMessageBox::critical(nullptr, QStringLiteral("Selfix Guide"), ErrorText(error));
}

} // namespace

namespace {

// Calls the handler once, on the next turn of the event loop after the first paint of anything
// in the window (the window itself, or a child that paints on its own, as a web view does).
class TFirstPaintWatch : public QObject {
public:
    TFirstPaintWatch(QWidget& window, std::function<void()> handler)
        : QObject(&window), window_(window), handler_(std::move(handler)) {
        // A filter on the application sees the events of all its widgets, so children that paint
        // before the window does are caught without a filter on each.
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && handler_ && Inside(watched)) {
            QCoreApplication::instance()->removeEventFilter(this);
            // Queued on the window, the call runs after the current paint has finished, and Qt
            // drops it if the window is destroyed first.
            QMetaObject::invokeMethod(&window_, std::move(handler_), Qt::QueuedConnection);
            // A moved-from function has no guaranteed state, so it is emptied explicitly; the test
            // above relies on that to fire once.
            handler_ = nullptr;
        }
        return false;
    }

private:
    bool Inside(QObject* watched) const {
        // The native window is a QWindow and not a widget, so it needs its own comparison. Before
        // the window is created the handle is null and matches nothing.
        if (watched == static_cast<QObject*>(window_.windowHandle()))
            return true;
        const auto* widget = qobject_cast<QWidget*>(watched);
        // A dialog is its own window even when the main window is its parent, so its painting does
        // not count.
        return widget != nullptr && widget->window() == &window_;
    }

    QWidget& window_;
    std::function<void()> handler_;
};

} // namespace

void WatchFirstPaint(QWidget& window, std::function<void()> handler) {
    // The watcher is a child of the window, which deletes it.
    new TFirstPaintWatch(window, std::move(handler));
}

bool HasImageSupport(const QByteArrayList& supportedFormats) {
    // Either spelling of JPEG will do: "png" with "jpg" passes, "png" with "bmp" does not.
    return supportedFormats.contains("png") &&
           (supportedFormats.contains("jpeg") || supportedFormats.contains("jpg"));
}

int RunSelfixGuide(QApplication& application, const TStartupOptions& options) {
    // The names come first because QSettings and the standard paths are derived from them.
    QCoreApplication::setOrganizationName(QStringLiteral("Orvane Technologies, Inc."));
    QCoreApplication::setApplicationName(QStringLiteral("Selfix Guide"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Selfix Guide"));
    UseDefaultIconTheme();

    if (!HasImageSupport(QImageReader::supportedImageFormats())) {
        TShellPrompter prompter;
        ShowGdiPlusMissingDialog(prompter);
        return 1;
    }

    // Both live until the shut-down's saves are done.
    TTerminationSignals termination;
    TRegistryNotices registry;
    TovCrashReporter reporter;
    auto* splash = new TSplashForm;
    splash->show();
    // Lets the splash appear now, as the event loop does not run until the window has been built.
    QCoreApplication::processEvents();

    std::unique_ptr<TMainForm> window;
    try {
        window = std::make_unique<TMainForm>(
            options.Arguments.isEmpty() ? QCoreApplication::arguments() : options.Arguments, splash,
            reporter, options.SplashPauseMs);
        // No login, the user stopped at the connection check, or a signal asked the program to
        // end: the window never shows.
        if (!window->FormCreate() || termination.Requested()) {
            window.reset();
            delete splash;
            return 0;
        }
    } catch (const std::exception& error) {
        // The window goes before the splash whose pointer it was given, and both are gone before
        // the error box opens.
        window.reset();
        delete splash;
        ShowStartupError(error);
        return 1;
    }
    if (options.OnMainWindowPainted) {
        TMainForm* shown = window.get();
        // The watch is set before show(), so the first paint cannot slip past it.
        WatchFirstPaint(*window,
                        [shown, handler = options.OnMainWindowPainted] { handler(*shown); });
    }
    window->show();
    termination.SetCloseProgram([shown = window.get()] { shown->close(); });
    const int code = application.exec();
    // The window is destroyed here, while the termination, registry and crash-reporter objects
    // declared before it still exist.
    window.reset();
    return code;
}
