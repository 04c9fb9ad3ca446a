// selfix-testserver: the local content server for tests and the demo, on 127.0.0.1 only.
//
//   selfix-testserver [--port N] [--data DIR] [--session-lifetime SECONDS]
//                     [--fault NAME[=COUNT]]... [--delay-ms MS] [--exit-on-stdin-eof]
//                     [--keep-changes]
//
// Prints the port it listens on as one line, then serves until it is terminated (or, with
// --exit-on-stdin-eof, until its standard input ends: a test harness holds the other end of that
// pipe, so the server goes away with the test program however that ends). With --keep-changes the
// changes of attribute values and forum posts are written into the data folder, which must then
// be a copy of the demo data.

#include "platform/base/Exception.h"
#include "platform/base/SiteSettings.h"
#include "testserver/tsHttpFrontEnd.h"
#include "testserver/tsTestServer.h"

#include <QCoreApplication>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

THttpFrontEnd* gFrontEnd = nullptr;

void StopOnSignal(int) {
    if (gFrontEnd)
        gFrontEnd->Stop();
}

int Usage(const QString& error) {
    std::fprintf(stderr,
                 "selfix-testserver: %s\n"
                 "usage: selfix-testserver [--port N] [--data DIR] [--session-lifetime SECONDS]\n"
                 "                         [--fault NAME[=COUNT]]... [--delay-ms MS]\n"
                 "                         [--exit-on-stdin-eof] [--keep-changes]\n"
                 "fault switches: %s\n",
                 qPrintable(error), qPrintable(TFaultSwitches::Names().join(QStringLiteral(", "))));
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();

    TTestServerOptions options;
    options.DataDir = QStringLiteral(SELFIX_TESTSERVER_DATA_DIR);
    int port = 0;
    QStringList faultSpecs;
    int delayMs = -1;
    bool exitOnStdinEof = false;
    auto number = [](const QString& text, bool& ok) { return text.toInt(&ok); };
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--help"))
            return Usage(QStringLiteral("help"));
        if (arg == QLatin1String("--exit-on-stdin-eof")) {
            exitOnStdinEof = true;
            continue;
        }
        if (arg == QLatin1String("--keep-changes")) {
            options.KeepChanges = true;
            continue;
        }
        if (i + 1 >= args.size())
            return Usage(QStringLiteral("\"%1\" needs a value or is unknown").arg(arg));
        const QString value = args[++i];
        bool ok = true;
        if (arg == QLatin1String("--port"))
            port = number(value, ok);
        else if (arg == QLatin1String("--data"))
            options.DataDir = value;
        else if (arg == QLatin1String("--session-lifetime"))
            options.SessionLifetimeSeconds = number(value, ok);
        else if (arg == QLatin1String("--fault"))
            faultSpecs << value;
        else if (arg == QLatin1String("--delay-ms"))
            delayMs = number(value, ok);
        else
            return Usage(QStringLiteral("unknown option \"%1\"").arg(arg));
        if (!ok || port < 0 || port > 65535)
            return Usage(QStringLiteral("bad value \"%1\" for %2").arg(value, arg));
    }

    try {
        options.EnvelopePassword = SiteSettings::Value(QStringLiteral("Security/EnvelopePassword"));
        TTestServer server(options);
        for (const QString& spec : faultSpecs)
            ArmFaultFromSpec(server.Faults(), spec);
        if (delayMs >= 0)
            server.Faults().SetDelayMs(delayMs);
        THttpFrontEnd frontEnd(server);
        const int chosen = frontEnd.Bind(port);
        server.Site().SetBase(QStringLiteral("http://127.0.0.1:%1").arg(chosen));
        std::printf("%d\n", chosen);
        std::fflush(stdout);
        gFrontEnd = &frontEnd;
        std::signal(SIGTERM, StopOnSignal);
        std::signal(SIGINT, StopOnSignal);
        // The watcher looks at its input in short waits, so it is always joined before the front
        // end goes, however the server was stopped.
        std::atomic<bool> serving{true};
        std::thread watcher;
        if (exitOnStdinEof) {
            watcher = std::thread([&frontEnd, &serving] {
                char buffer[256];
                while (serving) {
                    pollfd input{STDIN_FILENO, POLLIN, 0};
                    const int ready = poll(&input, 1, 200);
                    if (ready < 0 && errno != EINTR)
                        break;
                    if (ready > 0 && read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                        break;
                }
                frontEnd.Stop();
            });
        }
        const bool ran = frontEnd.Run();
        gFrontEnd = nullptr;
        serving = false;
        if (watcher.joinable())
            watcher.join();
        return ran ? 0 : 1;
    } catch (const Exception& error) {
        std::fprintf(stderr, "selfix-testserver: %s\n", error.what());
        return 1;
    }
}
