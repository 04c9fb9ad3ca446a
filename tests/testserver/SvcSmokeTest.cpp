// The hand-run smoke command against replies that lack entries and against a server that goes
// away during the run: every call gets its line, the run ends on its own, and the exit status is
// the number of calls that failed.

#include "tests/testserver/TestServerHarness.h"
#include "testserver/tsDemoProfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The outcome of one run. The starting values describe a failed run, so a result that was never
// filled in cannot pass for a normal exit with status 0.
struct TSmokeRun {
    QProcess::ExitStatus Status = QProcess::CrashExit;
    int ExitCode = -1;
    QStringList Lines;

    int Failures() const { return int(Lines.filter(QRegularExpression("^FAIL ")).size()); }
    // The operation's name starts at the seventh character, behind a status column padded to six.
    // The space added to the name keeps a shorter name from matching a longer one:
    // "GetVehicleMakes" does not find "GetVehicleMakes3". An operation without a line gives an
    // empty string, which fails the callers' startsWith checks.
    QString LineOf(const QString& operation) const {
        for (const QString& line : Lines)
            if (line.mid(6).startsWith(operation + u' '))
                return line;
        return {};
    }
};

QStringList SmokeArguments(const QString& location) {
    return {"--location",      location,
            "--user",          QString::fromLatin1(kAdmin),
            "--password",      QString::fromLatin1(kAdminPassword),
            "--correlated-id", "1042235"};
}

// Runs svc-smoke to its end; `whenLoggedIn` runs once its login line has come.
TSmokeRun RunSmoke(const QString& location, const std::function<void()>& whenLoggedIn = {}) {
    QProcess smoke;
    smoke.setProgram(QStringLiteral(SELFIX_SVC_SMOKE));
    smoke.setArguments(SmokeArguments(location));
    smoke.start();
    EXPECT_TRUE(smoke.waitForStarted());
    QByteArray output;
    // Without a callback the flag starts as true, so the empty function is never called.
    bool called = !whenLoggedIn;
    // No event loop runs here, so waitForReadyRead is what moves the process's state on as well as
    // its output. Its limit of 100 ms only paces the loop; a run may take as long as it needs.
    while (smoke.state() != QProcess::NotRunning) {
        smoke.waitForReadyRead(100);
        output += smoke.readAllStandardOutput();
        // The search covers all output so far, because one read may end in the middle of a word.
        // The callback runs on this thread while the smoke process goes on with its calls.
        if (!called && output.contains("Login")) {
            called = true;
            whenLoggedIn();
        }
    }
    // Picks up what arrived together with the end of the process, after the last read in the loop.
    output += smoke.readAllStandardOutput();
    TSmokeRun run;
    run.Status = smoke.exitStatus();
    run.ExitCode = smoke.exitCode();
    run.Lines = QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts);
    return run;
}

TEST(SvcSmoke, RepliesWithMissingEntriesFailTheirCallsWithAClearMessage) {
    auto server = StartHttpServer(true, {QStringLiteral("--fault"), QStringLiteral("nil-entries")});
    const TSmokeRun run = RunSmoke(server->Location());
    ASSERT_EQ(run.Status, QProcess::NormalExit) << run.Lines.join("\n").toStdString();
    EXPECT_GT(run.Failures(), 0);
    // The exit status is held against the FAIL lines actually printed, so a failed call without a
    // line, or a line that was not counted, shows up here.
    EXPECT_EQ(run.ExitCode, run.Failures()) << run.Lines.join("\n").toStdString();
    EXPECT_TRUE(run.LineOf("GetVehicleMakes3").startsWith("FAIL "));
    EXPECT_TRUE(
        run.LineOf("GetVehicleMakes3").contains("The reply's makes has no entry at position 0"))
        << run.LineOf("GetVehicleMakes3").toStdString();
    // Logoff still works after the earlier failures, which shows that a failed call does not end
    // the run or the session.
    EXPECT_TRUE(run.LineOf("Logoff").startsWith("ok ")) << run.Lines.join("\n").toStdString();
}

TEST(SvcSmoke, AServerThatGoesAwayFailsTheRemainingCallsAndTheRunStillEnds) {
    // The delay holds back the replies by 100 ms, so that calls are still to come when the login
    // line has been seen and the server is taken away.
    auto server = StartHttpServer(true, {QStringLiteral("--fault"), QStringLiteral("delay"),
                                         QStringLiteral("--delay-ms"), QStringLiteral("100")});
    // Resetting the pointer destroys the server object, which waits for the server process to end.
    // Once the callback returns, nothing answers on that port any more.
    const TSmokeRun run = RunSmoke(server->Location(), [&] { server.reset(); });
    ASSERT_EQ(run.Status, QProcess::NormalExit) << run.Lines.join("\n").toStdString();
    EXPECT_TRUE(run.LineOf("Login").startsWith("ok ")) << run.Lines.join("\n").toStdString();
    EXPECT_TRUE(run.LineOf("Logoff").startsWith("FAIL ")) << run.Lines.join("\n").toStdString();
    EXPECT_EQ(run.ExitCode, run.Failures()) << run.Lines.join("\n").toStdString();
}

// The vehicle catalogue and the forums are read behind the server's start: a damaged data file
// leaves the server up and the login working, and every call that reads the data fails naming the
// file.
TEST(SvcSmoke, ADamagedDataFileFailsTheCallsThatReadItNamingTheFile) {
    const struct {
        const char* File;
        const char* Call;
    } cases[] = {
        {"catalogue.json", "GetVehicleMakes3"},
        {"forums.json", "GetCategories"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString data = dir.filePath(QStringLiteral("data"));
        // Only this case's temporary copy is damaged. The demo data the other tests read stays as
        // it is, and each case starts with one bad file.
        CopyDemoData(data);
        QFile damaged(QDir(data).filePath(QString::fromLatin1(c.File)));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("{ not json");
        damaged.close();

        // StartHttpServer throws when no port is reported, so getting past this line already shows
        // that the damaged file did not keep the server from starting.
        auto server = StartHttpServer(true, {QStringLiteral("--data"), data});
        const TSmokeRun run = RunSmoke(server->Location());
        ASSERT_EQ(run.Status, QProcess::NormalExit) << run.Lines.join("\n").toStdString();
        EXPECT_TRUE(run.LineOf("Login").startsWith("ok ")) << run.Lines.join("\n").toStdString();
        const QString line = run.LineOf(QString::fromLatin1(c.Call));
        EXPECT_TRUE(line.startsWith("FAIL ")) << line.toStdString();
        EXPECT_TRUE(line.contains(QString::fromLatin1(c.File))) << line.toStdString();
        EXPECT_EQ(run.ExitCode, run.Failures()) << run.Lines.join("\n").toStdString();
    }
}

} // namespace
