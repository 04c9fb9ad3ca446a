// A program that ends right after its first call to the in-process test server, as one that the
// user closes at once: it logs in, waits the milliseconds its argument names (so that runs end
// at every stage of the server's reading behind its start) and returns from main.
//     testserver_quick_exit <library> [<wait ms>]
// Exit status 0 when the login worked and no thread but the main one is left when main returns;
// 3 when threads are left (their names go to the error output). A fault at the end shows as a
// signal or a sanitizer's report.

#include "platform/remoting/DLLChannel.h"
#include "services/users/ovSessionManager.h"
#include "tests/testserver/TestServerHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

QStringList Tasks() {
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// Reads the threads again every 10 ms, half a second at most, until `done` holds for them: a
// joined thread may stay listed for a moment, as the kernel wakes its joiner before it has taken
// the thread off the list. One that was left running stays listed.
template <class Read, class Done> QStringList ReadUntil(Read read, Done done) {
    QStringList threads = read();
    for (int wait = 0; wait < 50 && !done(threads); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        threads = read();
    }
    return threads;
}

// The threads the runtime keeps beside the program's own: a sanitizer starts one when the
// program starts its first thread, and it lives to the exit. A thread started and joined here
// brings it out; the joined thread itself is waited off the list.
QStringList RuntimeThreads() {
    std::atomic<pid_t> started{0};
    std::thread first([&started] { started = gettid(); });
    first.join();
    const QString joined = QString::number(started.load());
    QStringList tasks =
        ReadUntil(Tasks, [&joined](const QStringList& tasks) { return !tasks.contains(joined); });
    tasks.removeAll(joined);
    return tasks;
}

// The names of the threads of this process other than the calling one and the runtime's.
QStringList OtherThreads(const QStringList& runtime) {
    QStringList names;
    const QString self = QString::number(gettid());
    for (const QString& task : Tasks()) {
        if (task == self || runtime.contains(task))
            continue;
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        names << (comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed()
                                                 : task);
    }
    return names;
}

} // namespace

int main(int argc, char** argv) {
    const QStringList runtime = RuntimeThreads();
    QCoreApplication application(argc, argv);
    if (argc < 2)
        return 2;
    const int waitMs = argc > 2 ? QByteArray(argv[2]).toInt() : 0;
    bool loggedIn = false;
    {
        TovSessionManager manager;
        manager.SetLocation(QString::fromLocal8Bit(argv[1]));
        loggedIn = manager.Login(QString::fromLatin1(kAppId), QString::fromLatin1(kInstaller),
                                 QString::fromLatin1(kInstallerPassword));
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    }
    // The cached channel stays, as in the program: it holds the library to the exit.
    StopServiceLibraries();
    if (!loggedIn) {
        std::fprintf(stderr, "testserver_quick_exit: the login failed\n");
        return 1;
    }
    const QStringList left =
        ReadUntil([&runtime] { return OtherThreads(runtime); },
                  [](const QStringList& threads) { return threads.isEmpty(); });
    if (!left.isEmpty()) {
        std::fprintf(stderr, "testserver_quick_exit: threads left as main returns: %s\n",
                     qPrintable(left.join(QStringLiteral(", "))));
        return 3;
    }
    return 0;
}
