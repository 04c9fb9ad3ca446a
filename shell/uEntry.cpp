#include "shell/uEntry.h"

#include "model/ovCrashReporter.h"
#include "model/ovStartupDialogs.h"
#include "shell/fMain.h"
#include "shell/fSplash.h"
#include "shell/uImageLists.h"
#include "shell/uShellPrompter.h"

#include <QApplication>
#include <QImageReader>
#include <QMessageBox>
#include <QPointer>

#include <memory>

namespace {

// Hands the first paint of the main window to the start-up's observer.
class TFirstPaintWatch : public QObject {
public:
    TFirstPaintWatch(TMainForm& window, std::function<void(TMainForm&)> handler)
        : QObject(&window), window_(window), handler_(std::move(handler)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Paint && handler_) {
            window_.removeEventFilter(this);
            auto handler = std::move(handler_);
            QMetaObject::invokeMethod(
                &window_, [this, handler] { handler(window_); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    TMainForm& window_;
    std::function<void(TMainForm&)> handler_;
};

void ShowStartupError(const std::exception& error) {
    QMessageBox::critical(nullptr, QStringLiteral("Selfix Guide"), ErrorText(error));
}

} // namespace

bool HasImageSupport(const QByteArrayList& supportedFormats) {
    return supportedFormats.contains("png") &&
           (supportedFormats.contains("jpeg") || supportedFormats.contains("jpg"));
}

int RunSelfixGuide(QApplication& application, const TStartupOptions& options) {
    QCoreApplication::setOrganizationName(QStringLiteral("Orvane Technologies, Inc."));
    QCoreApplication::setApplicationName(QStringLiteral("Selfix Guide"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Selfix Guide"));
    UseDefaultIconTheme();

    if (!HasImageSupport(QImageReader::supportedImageFormats())) {
        TShellPrompter prompter;
        ShowGdiPlusMissingDialog(prompter);
        return 1;
    }

    TovCrashReporter reporter;
    auto* splash = new TSplashForm;
    splash->show();
    QCoreApplication::processEvents();

    std::unique_ptr<TMainForm> window;
    try {
        window = std::make_unique<TMainForm>(
            options.Arguments.isEmpty() ? QCoreApplication::arguments() : options.Arguments, splash,
            reporter, options.SplashPauseMs);
        if (!window->FormCreate()) {
            // No login, or the user stopped at the connection check: the window never shows.
            window.reset();
            delete splash;
            return 0;
        }
    } catch (const std::exception& error) {
        window.reset();
        delete splash;
        ShowStartupError(error);
        return 1;
    }
    if (options.OnMainWindowPainted)
        new TFirstPaintWatch(*window, options.OnMainWindowPainted);
    window->show();
    const int code = application.exec();
    window.reset();
    return code;
}
