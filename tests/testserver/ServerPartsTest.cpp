// The parts of the test server that need no client: fault switches, the session store with its
// idle expiry, the account data file and the control requests.

#include "testserver/tsBackgroundReads.h"
#include "testserver/tsDataTables.h"
#include "testserver/tsFaultSwitches.h"
#include "testserver/tsForumService.h"
#include "testserver/tsHttpFrontEnd.h"
#include "testserver/tsSessionStore.h"
#include "testserver/tsTestServer.h"
#include "testserver/tsUserDirectory.h"
#include "testserver/tsVehicleCatalogue.h"

#include "platform/base/Exception.h"
#include "platform/base/SiteSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <functional>
#include <stop_token>
#include <thread>
#include <utility>

namespace {

QString DataDir() {
    return QStringLiteral(SELFIX_TESTSERVER_DATA_DIR);
}

// Both BackgroundReads tests compare the whole message with this text, so the server's wording and
// this line have to change together.
const QString kStoppedText = QStringLiteral("The test server stopped before its data was read.");

// A read that only a stop ends: the server's Stop must end it and join its thread, and whoever
// waits for its data meets the reason.
TEST(BackgroundReads, StopEndsAReadInProgressAndItsWaitersLearnWhy) {
    // The read passed to Start has no end of its own: it leaves its loop only when ThrowIfStopped
    // throws. A Stop that joined the thread without first requesting the stop would therefore hang
    // this test instead of failing it.
    TBackgroundReads reads;
    std::atomic<bool> started{false};
    TReadBehind<int> reading = reads.Start<int>([&started](const std::stop_token& stop) {
        started = true;
        while (true) {
            ThrowIfStopped(stop);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The loop above never gets here. The line gives the lambda its return type, a
        // shared_ptr<int>; without it the lambda would return void.
        return std::make_shared<int>(0);
    });
    // Stop must meet a read that is already running, so the test waits for the flag the read sets
    // as its first step.
    while (!started)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    reads.Stop();
    try {
        *reading;
        ADD_FAILURE() << "the stopped read gave data";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), kStoppedText);
    }
}

// Each loader of the server's data sets gives up at its next step once the server stops, rather
// than reading the rest of its files first.
TEST(BackgroundReads, EveryLoaderEndsOnceTheServerStops) {
    // The stop is requested before any loader is built, so the token reports it from the first
    // check on. The data directory is the real one, which leaves the stop as the expected reason
    // for giving up.
    std::stop_source server;
    server.request_stop();
    const std::stop_token stopped = server.get_token();
    // Each entry builds its object as a local, so the constructor itself has to do the reading and
    // throw. The later checks of the message tell a stop apart from a file that could not be read.
    const std::pair<const char*, std::function<void()>> loaders[] = {
        {"catalogue", [&] { TVehicleCatalogue catalogue(DataDir(), stopped); }},
        {"forums", [&] { TForumBoard board(DataDir(), false, stopped); }},
        {"tables",
         [&] {
             TDataTableStore tables(DataDir(), QStringLiteral("ovProductDAServices"), stopped);
         }},
    };
    for (const auto& [name, load] : loaders) {
        SCOPED_TRACE(name);
        try {
            load();
            ADD_FAILURE() << "read although the server stopped";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), kStoppedText);
        }
    }
}

// A switch that was never armed gives false. Armed with 2, it gives true twice, with 1 remaining
// in between, and false on the third Take.
TEST(FaultSwitches, CountsDownAndStaysArmedWhenUnlimited) {
    TFaultSwitches faults;
    EXPECT_FALSE(faults.Take(TFault::Garbage));
    faults.Arm(TFault::Garbage, 2);
    EXPECT_TRUE(faults.Take(TFault::Garbage));
    EXPECT_EQ(faults.Remaining(TFault::Garbage), 1);
    EXPECT_TRUE(faults.Take(TFault::Garbage));
    EXPECT_FALSE(faults.Take(TFault::Garbage));

    // A count of -1 never runs down, so every Take in the loop succeeds. Arming the same switch
    // with 0 then turns it off.
    faults.Arm(TFault::Delay, -1);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(faults.Take(TFault::Delay));
    faults.Arm(TFault::Delay, 0);
    EXPECT_FALSE(faults.Take(TFault::Delay));

    faults.Arm(TFault::CutShort, 3);
    faults.Clear();
    EXPECT_FALSE(faults.Take(TFault::CutShort));
}

TEST(FaultSwitches, NamesRoundTripAndSpecsArmSwitches) {
    // The ASSERT matters here: FromName fills `fault`, which has no value of its own and is read
    // on the next line.
    for (const QString& name : TFaultSwitches::Names()) {
        TFault fault;
        ASSERT_TRUE(TFaultSwitches::FromName(name, fault));
        EXPECT_EQ(TFaultSwitches::Name(fault), name);
    }
    TFaultSwitches faults;
    // A spec is a name with an optional count: "invalid-session=2" arms two uses, and a bare name
    // arms the switch without limit, reported as -1. An unknown name and a count that is no number
    // both raise.
    ArmFaultFromSpec(faults, QStringLiteral("invalid-session=2"));
    EXPECT_EQ(faults.Remaining(TFault::InvalidSession), 2);
    ArmFaultFromSpec(faults, QStringLiteral("refuse-logins"));
    EXPECT_EQ(faults.Remaining(TFault::RefuseLogins), -1);
    EXPECT_THROW(ArmFaultFromSpec(faults, QStringLiteral("melt-down")), Exception);
    EXPECT_THROW(ArmFaultFromSpec(faults, QStringLiteral("garbage=lots")), Exception);
}

TEST(SessionStore, SessionsEndWhenIdleLogOffOrExpiredAll) {
    // The store reads the time through the lambda, which refers to this variable. Adding to `now`
    // moves the store's clock at once, without any sleeping.
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    TSessionStore store(std::chrono::seconds(60), [&] { return now; });
    const QString id = store.Open(5001);
    EXPECT_FALSE(QUuid::fromString(id).isNull());
    EXPECT_EQ(store.UserOf(id.toLower()), 5001); // ids compare ignoring case
    now += std::chrono::seconds(59);
    EXPECT_EQ(store.UserOf(id), 5001); // a use restarts the idle time
    // By now 118 seconds have passed since Open, more than the limit of 60, yet the session lives
    // because the lookup at 59 seconds restarted its idle time.
    now += std::chrono::seconds(59);
    EXPECT_EQ(store.UserOf(id), 5001);
    // The limit itself counts as expired: idle for exactly 60 seconds, the session is gone and
    // UserOf gives -1.
    now += std::chrono::seconds(60);
    EXPECT_EQ(store.UserOf(id), -1);

    // Reopen brings an ended session back under the same id. Close then tells whether there was a
    // session to end, so the second Close of that id gives false.
    store.Reopen(id, 5001);
    EXPECT_EQ(store.UserOf(id), 5001);
    EXPECT_TRUE(store.Close(id));
    EXPECT_FALSE(store.Close(id));

    // The session used above is closed by now, so the count is that of these two alone.
    store.Open(5001);
    store.Open(5002);
    EXPECT_EQ(store.Count(), 2);
    store.ExpireAll();
    EXPECT_EQ(store.Count(), 0);
}

TEST(Journal, KeepsTheLatestRequestsAndNamesOnlyAsLongAsARealOne) {
    TJournal journal;
    const int extra = 5;
    // The entries are numbered from 0 and there are five more than the journal holds. Entries 0 to
    // 4 must be dropped, which leaves "5" at the front and kMaxEntries + 4 at the back.
    for (int i = 0; i < int(TJournal::kMaxEntries) + extra; ++i) {
        TJournalEntry entry;
        entry.Operation = QString::number(i);
        journal.Add(std::move(entry));
    }
    std::vector<TJournalEntry> entries = journal.Entries();
    // This check ends the test on a wrong size, because front() and back() below may not be called
    // on an empty vector.
    ASSERT_EQ(entries.size(), TJournal::kMaxEntries);
    EXPECT_EQ(entries.front().Operation, QString::number(extra));
    EXPECT_EQ(entries.back().Operation, QString::number(int(TJournal::kMaxEntries) + extra - 1));

    // Both names are far beyond the limit, so the journal must cut each to kMaxNameLength. The
    // journal is already full, and the new entry must still arrive at the back.
    TJournalEntry made;
    made.Interface = QString(100000, QLatin1Char('i'));
    made.Operation = QString(100000, QLatin1Char('o'));
    journal.Add(std::move(made));
    entries = journal.Entries();
    EXPECT_EQ(entries.back().Interface.size(), TJournal::kMaxNameLength);
    EXPECT_EQ(entries.back().Operation.size(), TJournal::kMaxNameLength);
}

TEST(UserDirectory, PasswordsAreStoredOnlyAsSaltedHashes) {
    const TUserDirectory dir =
        TUserDirectory::Load(QDir(DataDir()).filePath(QStringLiteral("users.json")));
    const QJsonObject* user = dir.FindUser(QStringLiteral("INSTALLER"));
    // A user that is not found comes back as null, and the checks below dereference the pointer,
    // so the test has to end here in that case.
    ASSERT_NE(user, nullptr);
    EXPECT_TRUE(TUserDirectory::CheckPassword(*user, QStringLiteral("Tweeter#2024")));
    // Only the case of the first letter differs from the right password: passwords, unlike session
    // ids, are compared with regard to case.
    EXPECT_FALSE(TUserDirectory::CheckPassword(*user, QStringLiteral("tweeter#2024")));
    EXPECT_FALSE(TUserDirectory::CheckPassword(*user, QString()));
    EXPECT_TRUE(dir.IsKnownApplication(QStringLiteral("{6b0e2c53-71a4-4c1b-9a3e-5f2d8c0a41e7}")));
    EXPECT_FALSE(dir.IsKnownApplication(QStringLiteral("{00000000-0000-0000-0000-000000000000}")));

    // The raw text of the file is searched, not the parsed accounts, so a password left in any
    // field would be found.
    QFile file(QDir(DataDir()).filePath(QStringLiteral("users.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    for (const char* password : {"Tweeter#2024", "Amplify-77", "Subwoofer9!", "Selfix-Demo"})
        EXPECT_FALSE(text.contains(password)) << password;
    // Two accounts never share a salt.
    const QJsonArray users =
        QJsonDocument::fromJson(text).object().value(QStringLiteral("users")).toArray();
    QStringList salts;
    for (const QJsonValue& u : users)
        salts << u[QStringLiteral("Password")][QStringLiteral("salt")].toString();
    // Removing duplicates leaves the count unchanged only when all salts differ. Accounts without
    // a salt would each add an empty string, and two of those would already make the counts
    // differ.
    salts.removeDuplicates();
    EXPECT_EQ(salts.size(), users.size());
}

TEST(UserDirectory, MissingOrMalformedFileRaises) {
    EXPECT_THROW(TUserDirectory::Load(QStringLiteral("/nonexistent/users.json")), Exception);
    const QString bad = QStringLiteral(SELFIX_TEST_OUTPUT_DIR "/bad-users.json");
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    // The file is closed before Load opens it, so that the buffered text has been written out and
    // the parser meets the malformed JSON rather than an empty file.
    file.close();
    EXPECT_THROW(TUserDirectory::Load(bad), Exception);
}

TEST(HttpFrontEnd, ControlRequestsOnlyFromThisMachine) {
    const std::pair<const char*, bool> cases[] = {
        {"127.0.0.1", true},        {"127.8.9.10", true}, {"::1", true},
        {"::ffff:127.0.0.1", true}, {"10.0.0.2", false},  {"192.168.1.20", false},
        {"::ffff:10.1.2.3", false}, {"fe80::1", false},   {"", false},
        {"localhost", false},
    };
    for (const auto& [address, loopback] : cases)
        EXPECT_EQ(IsLoopbackPeerAddress(QString::fromLatin1(address)), loopback) << address;
}

// Each test gets a new fixture and with it a server of its own, so switches, sessions and journal
// entries do not carry over from one test to the next.
class ControlTest : public ::testing::Test {
protected:
    TTestServer server{TTestServerOptions{
        DataDir(), SiteSettings::Value(QStringLiteral("Security/EnvelopePassword"))}};
    // An exception from the server passes through to the test. An answer that is no JSON object
    // would come back as an empty object.
    QJsonObject Control(const QString& request) {
        return QJsonDocument::fromJson(server.Control(request)).object();
    }
};

TEST_F(ControlTest, RequestsSetAndReportTheSwitches) {
    Control(QStringLiteral("fault?name=delay&count=3&ms=250"));
    // The name is sent in capitals and looked up below as "garbage", so fault names are matched
    // ignoring case and reported in their own spelling.
    Control(QStringLiteral("fault?name=GARBAGE&count=-1"));
    const QJsonObject status = Control(QStringLiteral("status"));
    EXPECT_EQ(status[QStringLiteral("faults")][QStringLiteral("delay")].toInt(), 3);
    EXPECT_EQ(status[QStringLiteral("faults")][QStringLiteral("garbage")].toInt(), -1);
    EXPECT_EQ(status[QStringLiteral("delayMs")].toInt(), 250);
    Control(QStringLiteral("clear-faults"));
    // The status lists armed switches only, so after clearing them the object is empty rather than
    // filled with zeros.
    EXPECT_TRUE(Control(QStringLiteral("status"))[QStringLiteral("faults")].toObject().isEmpty());
    server.Sessions().Open(1);
    Control(QStringLiteral("expire-sessions"));
    EXPECT_EQ(server.Sessions().Count(), 0);
    // None of the control requests made above appears in the journal, which is for the requests of
    // clients.
    EXPECT_TRUE(Control(QStringLiteral("journal"))[QStringLiteral("journal")].toArray().isEmpty());
}

TEST_F(ControlTest, BadRequestsRaiseWithTheReason) {
    // One case for each way to be refused: an unknown command, an unknown fault, a count that is
    // no number and a delay that is no number.
    const char* bad[] = {"reboot", "fault?name=melt-down", "fault?name=garbage&count=many",
                         "fault?name=delay&ms=soon"};
    for (const char* request : bad)
        EXPECT_THROW(server.Control(QString::fromLatin1(request)), Exception) << request;
}

TEST_F(ControlTest, UnreadableRequestIsRejectedAndNotJournaled) {
    // Handle reports a body it cannot read through its answer, not by throwing: the kind is
    // Rejected and the body still carries something to send back.
    const TServerAnswer answer =
        server.Handle(QByteArrayLiteral("certainly not a message"), TMessageFormat::Binary);
    EXPECT_EQ(answer.Action, TServerAnswer::Kind::Rejected);
    EXPECT_FALSE(answer.Body.isEmpty());
    EXPECT_TRUE(server.Journal().Entries().empty());
}

} // namespace
