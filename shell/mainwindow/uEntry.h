#pragma once

#include <QByteArrayList>
#include <QStringList>

#include <functional>

class QApplication;
class QWidget;
class TMainForm;

// How the program is started: the program itself takes the defaults; a test or a benchmark that
// runs the same start-up in its own process gives its own.
struct TStartupOptions {
    // The command line, the program's name first; the process's own when empty.
    QStringList Arguments;
    // How long the full progress bar of the splash window stays in sight.
    int SplashPauseMs = 400;
    // Called once, on the next turn of the event loop after the main window first painted.
    std::function<void(TMainForm& window)> OnMainWindowPainted;
};

// Calls the handler once, on the next turn of the event loop after anything in the window first
// painted.
void WatchFirstPaint(QWidget& window, std::function<void()> handler);

// Whether Qt reads PNG and JPEG pictures, without which the program cannot show its content.
bool HasImageSupport(const QByteArrayList& supportedFormats);

// The program: the image support check, the splash window, the main window's start-up, and the
// event loop until the main window closes. Answers the exit code.
int RunSelfixGuide(QApplication& application, const TStartupOptions& options = {});
