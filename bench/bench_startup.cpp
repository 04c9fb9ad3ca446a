// Start-up to the painted main window on the demo profile, beside a bare Qt main window with a web
// view started the same way. Each start is a child process of this one, timed from its launch to
// the line it prints once its main window has painted; the two kinds take turns, and the medians
// are printed with their ratio. The program's child runs the very start-up of main(); only the
// splash window's fixed pause at 100 percent is set to 0, since it is a wait, not work.
//
//     build/bin/bench_startup [rounds]

#include "foundation/WebBrowserEx.h"
#include "pages/uContentPages.h"
#include "shell/mainwindow/fMain.h"
#include "shell/mainwindow/uEntry.h"
#include "shell/mainwindow/uShellPages.h"
#include "solvers/uSolverPages.h"
#include "testserver/tsDemoProfile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr char kPainted[] = "painted";

void ReportPainted() {
    std::printf("%s\n", kPainted);
    std::fflush(stdout);
}

int RunProgram(int argc, char** argv) {
    PrepareBrowserEnvironment();
    QApplication application(argc, argv);
    RegisterShellPages();
    RegisterContentPages();
    RegisterSolverPages();
    TStartupOptions options;
    options.Arguments = {QStringLiteral("selfix-guide"), QStringLiteral("/NoInternetCheck")};
    options.SplashPauseMs = 0;
    options.OnMainWindowPainted = [](TMainForm& window) {
        ReportPainted();
        window.close();
    };
    return RunSelfixGuide(application, options);
}

// The bare window: a QMainWindow with a web view as its central widget, watched as the program's
// main window is.
int RunBare(int argc, char** argv) {
    PrepareBrowserEnvironment();
    QApplication application(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QWebEngineView(&window));
    window.resize(800, 600);
    WatchFirstPaint(window, [&window] {
        ReportPainted();
        window.close();
    });
    window.show();
    return application.exec();
}

// Milliseconds from the child's launch to its "painted" line; -1 when it never came.
double TimeChild(const QString& mode) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {mode});
    double painted = -1;
    while (child.waitForReadyRead(60000)) {
        if (child.readAll().contains(kPainted)) {
            painted = timer.nsecsElapsed() / 1e6;
            break;
        }
    }
    child.waitForFinished(30000);
    return painted;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int RunBenchmark(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 7;

    // The demo profile, in a folder of this run.
    QTemporaryDir profile;
    qputenv("SELFIX_REGISTRY", profile.filePath(QStringLiteral("registry.reg")).toUtf8());
    qputenv("XDG_DATA_HOME", profile.filePath(QStringLiteral("data")).toUtf8());
    qputenv("SELFIX_SHOW_VEHICLE_SOCKET", profile.filePath(QStringLiteral("run/sv")).toUtf8());
    QDir().mkpath(profile.filePath(QStringLiteral("data")));
    // The in-process server's site (the home page) on a port chosen here, as scripts/demo does.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 sitePort = probe.serverPort();
    probe.close();
    qputenv("SELFIX_TESTSERVER_SITE_PORT", QByteArray::number(sitePort));
    WriteDemoProfile(QStringLiteral(SELFIX_TESTSERVER_MODULE),
                     QStringLiteral("http://127.0.0.1:%1").arg(sitePort));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // One start of each kind first, so that both find the files in the system's cache.
    TimeChild(QStringLiteral("--program"));
    TimeChild(QStringLiteral("--bare"));
    std::vector<double> program, bare;
    for (int i = 0; i < rounds; ++i) {
        program.push_back(TimeChild(QStringLiteral("--program")));
        bare.push_back(TimeChild(QStringLiteral("--bare")));
    }
    if (std::find(program.begin(), program.end(), -1.0) != program.end() ||
        std::find(bare.begin(), bare.end(), -1.0) != bare.end()) {
        std::fprintf(stderr, "a start never painted its window\n");
        return 1;
    }
    const double p = Median(program);
    const double b = Median(bare);
    std::printf("start-up to the painted main window, median of %d starts\n", rounds);
    std::printf("  Selfix Guide on the demo profile:   %8.1f ms\n", p);
    std::printf("  bare main window with a web view:   %8.1f ms\n", b);
    std::printf("  ratio: %.2fx (goal: at most 1.5x)\n", p / b);
    return p / b <= 1.5 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("--program"))
        return RunProgram(argc, argv);
    if (mode == QLatin1String("--bare"))
        return RunBare(argc, argv);
    return RunBenchmark(argc, argv);
}
