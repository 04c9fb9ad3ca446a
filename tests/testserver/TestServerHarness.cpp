/*
 * Gives tests one interface to the test server, whether it is loaded into the test program as a
 * library or started as a process of its own and reached over HTTP. Both kinds take the same
 * control requests as text and return JSON or throw the server's reason, so Fault and Reset are
 * written once on top of Control. A test hands Location() to its client to choose the way its
 * calls travel. SharedServer keeps one server per kind for the whole program, so tests that use it
 * share switches, journal and sessions until Reset clears them.
 */
#include "tests/testserver/TestServerHarness.h"

#include "platform/base/Exception.h"
#include "platform/remoting/DLLChannel.h"

#include <QJsonDocument>
#include <QStringList>

#include <httplib.h>

#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <map>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

const char* ServerKindName(TServerKind kind) {
    switch (kind) {
    case TServerKind::InProcess:
        return "InProcess";
    case TServerKind::HttpBinary:
        return "HttpBinary";
    case TServerKind::HttpSoap:
        return "HttpSoap";
    }
    // Reached only for a value outside the enum, as the switch covers the named kinds.
    return "?";
}

QString TestServerModulePath() {
    return QStringLiteral(SELFIX_TESTSERVER_MODULE);
}
QString TestServerExecutablePath() {
    return QStringLiteral(SELFIX_TESTSERVER_EXE);
}

TServerUnderTest::~TServerUnderTest() = default;

// Builds the request as text: Fault("delay", 3, 250) sends "fault?name=delay&count=3&ms=250". A
// negative `ms` leaves that part out, so the request says nothing about the delay.
void TServerUnderTest::Fault(const QString& name, int count, int ms) {
    QString request = QStringLiteral("fault?name=%1&count=%2").arg(name).arg(count);
    if (ms >= 0)
        request += QStringLiteral("&ms=%1").arg(ms);
    Control(request);
}

// Brings a shared server back to a known state between tests. Sessions end as well, so a session
// id a client still holds is no longer valid afterwards.
void TServerUnderTest::Reset() {
    Control(QStringLiteral("clear-faults"));
    Control(QStringLiteral("clear-journal"));
    Control(QStringLiteral("expire-sessions"));
}

namespace {

// An array or a bare value is refused like malformed text, and the message carries the answer
// itself, so that a failing test shows what came back.
QJsonObject ParseAnswer(const QByteArray& text) {
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    if (!doc.isObject())
        throw Exception(QStringLiteral("The control answer is no JSON object: ") +
                        QString::fromUtf8(text));
    return doc.object();
}

class TInProcessServer : public TServerUnderTest {
public:
    TInProcessServer() {
        // The same handle as the client's in-process channel gets: one server per program.
        handle_ = dlopen(TestServerModulePath().toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_)
            throw Exception(QStringLiteral("Cannot load the test server library: ") +
                            QString::fromLocal8Bit(dlerror()));
        control_ = reinterpret_cast<ControlFunc>(dlsym(handle_, "SelfixTestServerControl"));
        free_ = reinterpret_cast<FreeFunc>(dlsym(handle_, "SelfixFreeReply"));
        if (!control_ || !free_)
            throw Exception(
                QStringLiteral("The test server library lacks its control entry points."));
        // Its threads are stopped when the test program ends, with the libraries the client's
        // channel loaded.
        KeepServiceLibrary(
            dlopen(TestServerModulePath().toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL));
    }
    // dlopen counts its handles. Closing this one leaves the library loaded, with the server in
    // it, as long as the handle given to KeepServiceLibrary is open.
    ~TInProcessServer() override { dlclose(handle_); }

    QString Location() const override { return TestServerModulePath(); }

    QJsonObject Control(const QString& request) override {
        unsigned char* reply = nullptr;
        size_t size = 0;
        const int rc = control_(request.toUtf8().constData(), &reply, &size);
        // The reply is copied before it is released, and it goes back through the library's own
        // free function, since the library allocated it. On failure the same buffer holds the
        // reason, so it is read before `rc` is looked at.
        const QByteArray text(reinterpret_cast<const char*>(reply), qsizetype(size));
        free_(reply);
        if (rc != 0)
            throw Exception(QString::fromUtf8(text));
        return ParseAnswer(text);
    }

private:
    using ControlFunc = int (*)(const char*, unsigned char**, size_t*);
    using FreeFunc = void (*)(unsigned char*);
    void* handle_ = nullptr;
    ControlFunc control_ = nullptr;
    FreeFunc free_ = nullptr;
};

class THttpServer : public TServerUnderTest {
public:
    THttpServer(bool binary, const QStringList& extraArgs) : binary_(binary) {
        int pipeFds[2];
        int inputFds[2];
        // Close-on-exec keeps the original pipe ends out of the server; only the copies made by
        // dup2 stay open there. If the server inherited the writing end of its own input, that
        // input would never close and the server would not notice the end of this program.
        if (pipe2(pipeFds, O_CLOEXEC) != 0 || pipe2(inputFds, O_CLOEXEC) != 0)
            throw Exception(QStringLiteral("pipe failed"));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        // The server ends when this program ends, whichever way: its input closes then.
        posix_spawn_file_actions_adddup2(&actions, inputFds[0], STDIN_FILENO);
        const QByteArray exe = TestServerExecutablePath().toLocal8Bit();
        // Port 0 lets the system pick a free port, so several servers can run side by side. The
        // real number is read back from the server's output below.
        QList<QByteArray> args{exe, "--port", "0", "--exit-on-stdin-eof"};
        for (const QString& arg : extraArgs)
            args << arg.toLocal8Bit();
        // The pointers lead into the byte arrays of `args`, so that list must stay alive and
        // unchanged until the spawn. The null at the end marks the end of the arguments.
        std::vector<char*> argv;
        for (QByteArray& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, exe.constData(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // With this program's copy of the writing end closed, a server that dies before printing
        // anything ends the read below with end of file instead of blocking it for good.
        close(pipeFds[1]);
        close(inputFds[0]);
        input_ = inputFds[1];
        if (rc != 0) {
            close(pipeFds[0]);
            close(input_);
            throw Exception(QStringLiteral("Cannot start the test server: %1").arg(rc));
        }
        // The server prints its port as the first line.
        FILE* out = fdopen(pipeFds[0], "r");
        char line[64] = {};
        // Blocks until the first line or the end of the output, so a constructed server has
        // already reported its port. No line, or one that is no number, gives port 0 and is
        // treated as a failed start.
        const bool got = std::fgets(line, sizeof line, out) != nullptr;
        std::fclose(out);
        port_ = got ? QByteArray(line).trimmed().toInt() : 0;
        if (port_ <= 0) {
            // The destructor does not run for an object whose constructor throws, so the process
            // has to be ended here.
            Stop();
            throw Exception(QStringLiteral("The test server did not report its port."));
        }
    }
    ~THttpServer() override { Stop(); }

    QString Location() const override {
        return QStringLiteral("http://127.0.0.1:%1/ovt/dirozidod/Gearwright25.dll%2")
            .arg(port_)
            .arg(binary_ ? QStringLiteral("/BIN") : QStringLiteral("/SOAP"));
    }

    QJsonObject Control(const QString& request) override {
        httplib::Client client("127.0.0.1", port_);
        auto res = client.Get(("/control/" + request).toStdString().c_str());
        if (!res)
            throw Exception(
                QStringLiteral("The control request \"%1\" got no answer.").arg(request));
        const QByteArray text = QByteArray::fromStdString(res->body);
        // A refused request carries its reason as the body and becomes an exception, just as a
        // nonzero result does for the in-process server.
        if (res->status != 200)
            throw Exception(QString::fromUtf8(text));
        return ParseAnswer(text);
    }

    int Port() const { return port_; }

private:
    // Does nothing without a running process, so it can be called again after the process has
    // ended. Otherwise it returns only once the process is gone.
    void Stop() {
        if (pid_ > 0) {
            close(input_);
            input_ = -1;
            kill(pid_, SIGTERM);
            int status = 0;
            // waitpid is repeated when a signal interrupts it. It also collects the exit status,
            // without which the ended process would stay behind as a zombie.
            while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            pid_ = -1;
        }
    }

    bool binary_;
    pid_t pid_ = -1;
    int input_ = -1;
    int port_ = 0;
};

} // namespace

std::unique_ptr<TServerUnderTest> InProcessServer() {
    return std::make_unique<TInProcessServer>();
}

std::unique_ptr<TServerUnderTest> StartHttpServer(bool binary, const QStringList& extraArgs) {
    return std::make_unique<THttpServer>(binary, extraArgs);
}

std::unique_ptr<TServerUnderTest> MakeServer(TServerKind kind) {
    switch (kind) {
    case TServerKind::InProcess:
        return InProcessServer();
    case TServerKind::HttpBinary:
        return StartHttpServer(true);
    case TServerKind::HttpSoap:
        return StartHttpServer(false);
    }
    return nullptr;
}

// Starts the server of a kind on its first use and returns the same one from then on; the map owns
// it until the program ends. If the start throws, the entry stays null and the next call tries
// again.
TServerUnderTest& SharedServer(TServerKind kind) {
    static std::map<TServerKind, std::unique_ptr<TServerUnderTest>> servers;
    auto& server = servers[kind];
    if (!server)
        server = MakeServer(kind);
    return *server;
}
