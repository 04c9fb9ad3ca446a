#pragma once

// The test server as a test sees it: a service location for the client, and the control
// requests (journal, fault switches, session expiry). Two kinds: the in-process library loaded
// into the test program, and the HTTP executable started as a child process on a free port.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <ostream>

enum class TServerKind { InProcess, HttpBinary, HttpSoap };

const char* ServerKindName(TServerKind kind);
inline void PrintTo(TServerKind kind, std::ostream* os) { *os << ServerKindName(kind); }

class TServerUnderTest {
public:
    virtual ~TServerUnderTest();
    // The location the client's session manager and factory are given.
    virtual QString Location() const = 0;
    // The JSON answer of a control request ("fault?name=garbage&count=1"); raises on failure.
    virtual QJsonObject Control(const QString& request) = 0;

    QJsonArray Journal() {
        return Control(QStringLiteral("journal")).value(QStringLiteral("journal")).toArray();
    }
    void ClearJournal() { Control(QStringLiteral("clear-journal")); }
    void Fault(const QString& name, int count = 1, int ms = -1);
    void ExpireSessions() { Control(QStringLiteral("expire-sessions")); }
    // Back to the state of a fresh server: no faults, empty journal, no sessions.
    void Reset();
};

// The in-process library: one server per test program, shared by every test.
std::unique_ptr<TServerUnderTest> InProcessServer();
// A new server process, binary ("/BIN") or SOAP location; stopped when the object goes.
std::unique_ptr<TServerUnderTest> StartHttpServer(bool binary, const QStringList& extraArgs = {});
std::unique_ptr<TServerUnderTest> MakeServer(TServerKind kind);
// One server of each kind per test program, made on first use and kept to the program's end;
// tests that share it call Reset first.
TServerUnderTest& SharedServer(TServerKind kind);

// The path of the in-process library and of the server executable in the build tree.
QString TestServerModulePath();
QString TestServerExecutablePath();

// The demo accounts of testserver/data/users.json.
inline constexpr char kInstaller[] = "installer";
inline constexpr char kInstallerPassword[] = "Tweeter#2024";
inline constexpr char kAdmin[] = "jmarsh";
inline constexpr char kAdminPassword[] = "Amplify-77";
inline constexpr char kAppId[] = "{6B0E2C53-71A4-4C1B-9A3E-5F2D8C0A41E7}";
