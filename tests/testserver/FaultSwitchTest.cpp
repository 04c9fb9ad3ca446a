// Each fault switch of the test server, over the in-process library and over HTTP: the call it
// hits fails with a clear exception (or shows the scripted behaviour), and the next call works.

#include "platform/base/SiteSettings.h"
#include "platform/remoting/CallWait.h"
#include "platform/remoting/Exceptions.h"
#include "platform/remoting/Message.h"
#include "services/common/kpfROFuncs.h"
#include "services/common/ovCommon_Intf.h"
#include "services/users/ovUsers_Intf.h"
#include "tests/testserver/TestServerHarness.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <chrono>
#include <functional>
#include <thread>

namespace {

// A bare client: proxies over the factory's channel and message, no session manager, so nothing
// is renewed or repeated behind the test's back.
class TClient {
public:
    explicit TClient(QString location) : location_(std::move(location)) {}

    // Makes a new proxy for each call. The temporary shared pointer lives to the end of the full
    // expression, so chaining a call straight onto Service() is fine.
    std::shared_ptr<IovUserServices> Service() const {
        return CoovUserServices::Create(GetServiceMessage(location_), GetServiceChannel(location_));
    }
    // The return value and the result have to be read separately: a refused login returns false,
    // while the empty-login switch makes the call return true and leave the result null.
    bool Login(std::unique_ptr<ovLoginResult19>& result) const {
        ovLoginInfo5 request;
        request.SetApplicationID(QString::fromLatin1(kAppId));
        request.SetUsername(QString::fromLatin1(kInstaller));
        request.SetPassword(QString::fromLatin1(kInstallerPassword));
        return Service()->Login25(&request, result);
    }
    // Logs in anew on each call, so each use adds a request to the server's journal and uses up a
    // switch that is armed at that moment. Both ways a login can come back without a result end in
    // the same exception.
    QString SessionId() const {
        std::unique_ptr<ovLoginResult19> result;
        if (!Login(result) || !result)
            throw Exception(QStringLiteral("login failed"));
        return result->GetSessionId();
    }
    // Asks for user 5001, the id the tests compare with. A call that succeeds without a user gives
    // -1, so a missing object shows up as a wrong number and not as a crash.
    std::int32_t GetUserId(const QString& sessionId) const {
        std::unique_ptr<ovUser6> user;
        Service()->GetUser6(sessionId, 5001, user);
        return user ? user->GetUserID() : -1;
    }

private:
    QString location_;
};

// One row of the table below. Name does double duty: it is the switch name sent to the server and
// the last part of the test's name.
struct FaultCase {
    const char* Name;
    const char* Outcome; // what the journal says of the request the switch hit
    // Arms nothing itself: runs the call that the armed switch hits and checks what it did.
    std::function<void(const TClient&, const QString& sessionId)> Check;
};

// GoogleTest finds this overload by argument-dependent lookup. Without it a failing parameter
// would be printed as the raw bytes of the struct.
void PrintTo(const FaultCase& fault, std::ostream* os) {
    *os << fault.Name;
}

// Passes only if the call throws an Exception whose message is more than white space. An exception
// of another type is not caught here, so it leaves the test body and GoogleTest reports it as a
// failure.
void ExpectClearFailure(const std::function<void()>& call) {
    try {
        call();
        ADD_FAILURE() << "the call should have failed";
    } catch (const Exception& e) {
        EXPECT_FALSE(e.Message().trimmed().isEmpty());
    }
}

// The first four cases and the delay use the session handed to them, because the call they hit is
// GetUser6. The others ignore it and log in themselves, because there the login is the call to be
// hit. A fatal assertion inside a lambda returns from that lambda only; the test body goes on
// after it.
const FaultCase kFaultCases[] = {
    {"cut-short", "reply cut-short",
     [](const TClient& c, const QString& s) { ExpectClearFailure([&] { c.GetUserId(s); }); }},
    {"garbage", "garbage",
     [](const TClient& c, const QString& s) { ExpectClearFailure([&] { c.GetUserId(s); }); }},
    {"close-connection", "close-connection",
     [](const TClient& c, const QString& s) { ExpectClearFailure([&] { c.GetUserId(s); }); }},
    {"invalid-session", "invalid-session",
     [](const TClient& c, const QString& s) {
         // Checks for the exact exception type, so that a caller can tell a lost session from
         // other failures. Another exception type passes through the catch and fails the test.
         try {
             c.GetUserId(s);
             ADD_FAILURE() << "the call should have failed";
         } catch (const ovInvalidSession& e) {
             EXPECT_TRUE(e.Message().contains(QStringLiteral("Session is invalid"))) << e.what();
         }
     }},
    {"refuse-logins", "reply",
     [](const TClient& c, const QString&) {
         std::unique_ptr<ovLoginResult19> result;
         EXPECT_FALSE(c.Login(result));
     }},
    {"malformed-session-id", "reply",
     [](const TClient& c, const QString&) {
         std::unique_ptr<ovLoginResult19> result;
         ASSERT_TRUE(c.Login(result));
         // QUuid::fromString gives the null UUID for text that is not in UUID form, so isNull()
         // here means that the id was delivered but cannot be parsed.
         EXPECT_TRUE(QUuid::fromString(result->GetSessionId()).isNull())
             << result->GetSessionId().toStdString();
     }},
    {"empty-login", "reply",
     [](const TClient& c, const QString&) {
         std::unique_ptr<ovLoginResult19> result;
         EXPECT_TRUE(c.Login(result));
         EXPECT_EQ(result, nullptr);
     }},
    {"nil-entries", "nil-entries reply",
     [](const TClient& c, const QString&) {
         std::unique_ptr<ovLoginResult19> result;
         ASSERT_TRUE(c.Login(result));
         ASSERT_GT(result->GetServices()->Count(), 0);
         // Only the first entry is nil. The second has to be a real object, which shows that
         // reading goes on correctly after a nil entry in the array.
         EXPECT_EQ(result->GetServices()->Items(0), nullptr);
         EXPECT_NE(result->GetServices()->Items(1), nullptr);
     }},
    {"delay", "reply",
     [](const TClient& c, const QString& s) {
         // The steady clock cannot be set back during the wait. The 300 milliseconds match the
         // last argument with which the test arms the switch, so the two numbers have to change
         // together.
         const auto start = std::chrono::steady_clock::now();
         EXPECT_EQ(c.GetUserId(s), 5001);
         EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
     }},
};

// Runs each fault case against each server kind. The server object is shared between tests, so
// whatever a test leaves armed or logged in must be cleared before the next one starts.
class FaultSwitchTest : public ::testing::TestWithParam<std::tuple<TServerKind, FaultCase>> {
protected:
    void SetUp() override {
        server_ = &SharedServer(std::get<0>(GetParam()));
        // Reset comes before the test's first login, which lets the test count journal entries
        // from its own requests.
        server_->Reset();
        FreeServiceObjects();
    }
    void TearDown() override { FreeServiceObjects(); }
    TServerUnderTest* server_ = nullptr;
};

TEST_P(FaultSwitchTest, HitsOneCallAndTheNextWorks) {
    const FaultCase& fault = std::get<1>(GetParam());
    TClient client(server_->Location());
    // Must come before the switch is armed. With a count of 1 the switch hits the next call, and a
    // login made after arming would use it up in place of the call under test.
    const QString sessionId = client.SessionId();
    server_->Fault(QString::fromLatin1(fault.Name), 1, 300);
    fault.Check(client, sessionId);
    // An empty faults object shows that the one hit has been used up. It is checked before the
    // next call, which would otherwise be hit as well.
    EXPECT_EQ(
        server_->Control(QStringLiteral("status"))[QStringLiteral("faults")].toObject().size(), 0);
    // Takes a new session instead of the old one, so that a login and a lookup are both shown to
    // work again, whichever of the two the switch had hit.
    EXPECT_EQ(client.GetUserId(client.SessionId()), 5001);
    const QJsonArray journal = server_->Journal();
    // Entry 0 is the login made before arming, entry 1 the call that was hit, and the login and
    // lookup after it follow. The size is asserted first because the next line indexes the array.
    ASSERT_GE(journal.size(), 3);
    EXPECT_EQ(journal[1][QStringLiteral("outcome")].toString(), QString::fromLatin1(fault.Outcome));
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultSwitchTest,
                         ::testing::Combine(::testing::Values(TServerKind::InProcess,
                                                              TServerKind::HttpBinary,
                                                              TServerKind::HttpSoap),
                                            ::testing::ValuesIn(kFaultCases)),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // dashes of the switch names are replaced: "cut-short" ends the name
                             // as "cut_short".
                             std::string name =
                                 std::string(ServerKindName(std::get<0>(info.param))) + "_" +
                                 std::get<1>(info.param).Name;
                             for (char& ch : name)
                                 if (ch == '-')
                                     ch = '_';
                             return name;
                         });

// The switches of a failing transport (no answer, a trickle, a captive portal's page, a reset),
// over each kind of server: over HTTP each call ends in the channel's own words; the in-process
// library, which has no connection, fails the call or hands the reply over whole.
struct TransportCase {
    const char* Name;
    const char* Outcome;
    // A null text marks the case that has no end of its own: the test then starts a thread that
    // cancels the call, and expects the cancel message.
    const char* HttpText; // after "The server 127.0.0.1 "
    // Read for the in-process server only. It is false for the trickle, where the reply arrives
    // whole and the call succeeds.
    bool InProcessFails;
};

void PrintTo(const TransportCase& fault, std::ostream* os) {
    *os << fault.Name;
}

// The "2 seconds" in the trickle text comes from TransferFloorSeconds in ShortFloorSite below;
// change one and the other has to follow.
const TransportCase kTransportCases[] = {
    {"hold", "hold", nullptr, true},
    {"trickle", "reply trickle", "did not answer within 2 seconds.", false},
    {"html-page", "html-page", "answered with a web page instead of a message (HTTP 200).", true},
    {"reset-mid-body", "reply reset-mid-body",
     "closed the connection before its answer was complete.", true},
};

// The site settings the server reads, with a transfer floor of two seconds for the client.
class ShortFloorSite {
public:
    // The current settings file is read before the environment variable is changed, so the copy
    // starts from the settings in force. The checks are EXPECT and not ASSERT because a fatal
    // assertion returns from its function, which a constructor does not allow.
    ShortFloorSite() {
        QFile source(SiteSettings::FilePath());
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        QFile file(dir_.filePath(QStringLiteral("site.conf")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(source.readAll() + "\n[Network]\nTransferFloorBytes=1024\n"
                                      "TransferFloorSeconds=2\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // Kept for the destructor, which treats an empty value like an unset variable.
        previous_ = qgetenv("SELFIX_SITE_CONFIG");
        qputenv("SELFIX_SITE_CONFIG", file.fileName().toUtf8());
    }
    // The destructor body runs before the members are destroyed, so the variable stops naming the
    // temporary file before dir_ removes it.
    ~ShortFloorSite() {
        if (previous_.isEmpty())
            qunsetenv("SELFIX_SITE_CONFIG");
        else
            qputenv("SELFIX_SITE_CONFIG", previous_);
    }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
};

class TransportFaultTest : public ::testing::TestWithParam<std::tuple<TServerKind, TransportCase>> {
protected:
    void SetUp() override {
        server_ = &SharedServer(std::get<0>(GetParam()));
        server_->Reset();
        FreeServiceObjects();
        // The cancel request is raised through a static call and belongs to no client, so one left
        // over from elsewhere must be cleared before this test makes its own calls.
        ROCallWait::ClearCancelRequest();
    }
    void TearDown() override { FreeServiceObjects(); }
    TServerUnderTest* server_ = nullptr;
};

// Logs in, arms the switch for one call, makes that call and compares its failure text with the
// table. In the hold case over HTTP a second thread ends the call.
TEST_P(TransportFaultTest, EndsTheCallItHitsClearlyAndTheNextCallWorks) {
    const bool http = std::get<0>(GetParam()) != TServerKind::InProcess;
    const TransportCase& fault = std::get<1>(GetParam());
    // Constructed before the client's first call and alive to the end of the test, so the short
    // floor applies to all of the calls made here.
    ShortFloorSite site;
    TClient client(server_->Location());
    const QString sessionId = client.SessionId();
    server_->Fault(QString::fromLatin1(fault.Name), 1);
    // A server that holds the call is given up on by the user, once it holds it.
    std::atomic<bool> called{false};
    std::thread canceller;
    if (http && !fault.HttpText)
        canceller = std::thread([&] {
            // While the switch is armed, the status lists it under its name. Once the call has
            // reached the server the name is gone, and only then is the cancel requested; asked
            // for earlier, it could end the call before the server holds it.
            while (!called && server_->Control(QStringLiteral("status"))[QStringLiteral("faults")]
                                  .toObject()
                                  .contains(QString::fromLatin1(fault.Name)))
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ROCallWait::RequestCancel();
        });
    // Stays empty when the call succeeds, and the comparisons below read it that way.
    QString failure;
    try {
        EXPECT_EQ(client.GetUserId(sessionId), 5001);
    } catch (const Exception& e) {
        failure = e.Message();
    }
    called = true;
    // The join has to come before the cancel request is cleared. In the other order the thread
    // could raise its request after the clearing, and it would still stand when the next call is
    // made.
    if (canceller.joinable())
        canceller.join();
    ROCallWait::ClearCancelRequest();
    if (!http)
        EXPECT_EQ(!failure.isEmpty(), fault.InProcessFails) << failure.toStdString();
    else if (fault.HttpText)
        EXPECT_EQ(failure, QStringLiteral("The server 127.0.0.1 ") + fault.HttpText);
    else
        EXPECT_EQ(failure, QStringLiteral("Cancelled by the user."));
    EXPECT_EQ(
        server_->Control(QStringLiteral("status"))[QStringLiteral("faults")].toObject().size(), 0);
    // Uses the session from before the fault: a broken transport ends the call but must not cost
    // the user the login.
    EXPECT_EQ(client.GetUserId(sessionId), 5001);
    const QJsonArray journal = server_->Journal();
    // The login, the call that was hit and the call after it make three entries; the one that was
    // hit is again entry 1.
    ASSERT_GE(journal.size(), 3);
    EXPECT_EQ(journal[1][QStringLiteral("outcome")].toString(), QString::fromLatin1(fault.Outcome));
}

INSTANTIATE_TEST_SUITE_P(Faults, TransportFaultTest,
                         ::testing::Combine(::testing::Values(TServerKind::InProcess,
                                                              TServerKind::HttpBinary,
                                                              TServerKind::HttpSoap),
                                            ::testing::ValuesIn(kTransportCases)),
                         [](const auto& info) {
                             std::string name =
                                 std::string(ServerKindName(std::get<0>(info.param))) + "_" +
                                 std::get<1>(info.param).Name;
                             for (char& ch : name)
                                 if (ch == '-')
                                     ch = '_';
                             return name;
                         });

// Posts with a plain HTTP client instead of a service proxy, because this endpoint is not part of
// the user service. The address comes from the server's status.
TEST(TestServerProcess, TheTranslationServiceMeetsTheTransportSwitchesToo) {
    TServerUnderTest& server = SharedServer(TServerKind::HttpBinary);
    server.Reset();
    const QString base =
        server.Control(QStringLiteral("status"))[QStringLiteral("downloadBase")].toString();
    httplib::Client http(base.toStdString());
    for (const char* name : {"html-page", "close-connection"}) {
        SCOPED_TRACE(name);
        server.Fault(QString::fromLatin1(name), 1);
        const auto answer = http.Post("/Translation/Translate.asmx", "<nothing/>", "text/xml");
        // Only the web page gives an answer that can be inspected. For the closed connection the
        // test checks just that the switch was used up.
        if (QByteArray(name) == "html-page") {
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->status, 200);
            EXPECT_EQ(answer->get_header_value("Content-Type"), "text/html; charset=utf-8");
        }
        EXPECT_EQ(
            server.Control(QStringLiteral("status"))[QStringLiteral("faults")].toObject().size(),
            0);
    }
    // Served again as the service answers: a fault of its own for a request it cannot read.
    const auto answer = http.Post("/Translation/Translate.asmx", "<nothing/>", "text/xml");
    ASSERT_TRUE(answer);
    // SOAP 1.1 over HTTP sends a fault with status 500, so this is the service's own answer and
    // not the web page, which came with 200.
    EXPECT_EQ(answer->status, 500);
}

// Starts a server of its own, because the switch has to be armed at start-up. "garbage=1" gives
// the switch and its count: the first login fails and the second one succeeds.
TEST(TestServerProcess, FaultArmedOnTheCommandLineHitsTheFirstCalls) {
    auto server = StartHttpServer(true, {QStringLiteral("--fault"), QStringLiteral("garbage=1")});
    FreeServiceObjects();
    TClient client(server->Location());
    ExpectClearFailure([&] { client.SessionId(); });
    EXPECT_FALSE(client.SessionId().isEmpty());
    FreeServiceObjects();
}

// Follows one session id through its life: valid, expired, taken up again by ReLogin under the
// same id, and refused for good after the log-off.
TEST(TestServerProcess, ExpiredSessionsAreRefused) {
    TServerUnderTest& server = SharedServer(TServerKind::HttpBinary);
    server.Reset();
    FreeServiceObjects();
    TClient client(server.Location());
    const QString sessionId = client.SessionId();
    EXPECT_EQ(client.GetUserId(sessionId), 5001);
    server.ExpireSessions();
    EXPECT_THROW(client.GetUserId(sessionId), ovInvalidSession);
    EXPECT_TRUE(client.Service()->ReLogin(sessionId, QString::fromLatin1(kInstaller),
                                          QString::fromLatin1(kInstallerPassword)));
    EXPECT_EQ(client.GetUserId(sessionId), 5001);
    EXPECT_TRUE(client.Service()->Logoff(sessionId));
    EXPECT_THROW(client.GetUserId(sessionId), ovInvalidSession);
    FreeServiceObjects();
}

TEST(TestServerProcess, ReLoginTakesBackOnlySessionIdsOfTheServersForm) {
    TServerUnderTest& server = SharedServer(TServerKind::InProcess);
    server.Reset();
    FreeServiceObjects();
    TClient client(server.Location());
    const QString user = QString::fromLatin1(kInstaller);
    const QString password = QString::fromLatin1(kInstallerPassword);
    for (const QString& id :
         {QString(), QStringLiteral("not a session"), QString(100000, QLatin1Char('x')),
          QStringLiteral("{00000000-0000-0000-0000-000000000000}")}) {
        // Cuts the id to 40 characters, since one of them is 100000 characters long and would
        // flood the failure output.
        SCOPED_TRACE(id.left(40).toStdString());
        EXPECT_FALSE(client.Service()->ReLogin(id, user, password));
    }
    // No login has been made since the reset, so a count of zero shows that none of the refused
    // ids was registered as a session.
    EXPECT_EQ(server.Control(QStringLiteral("status"))[QStringLiteral("sessions")].toInt(), 0);
    // This id was never handed out by the server. ReLogin still accepts it because it has the form
    // of a UUID, with or without braces, and the lookup then works under it.
    const QString unbraced = QUuid::createUuid().toString(QUuid::WithoutBraces);
    EXPECT_TRUE(client.Service()->ReLogin(unbraced, user, password));
    EXPECT_EQ(client.GetUserId(unbraced), 5001);
    FreeServiceObjects();
}

TEST(TestServerProcess, ReLoginNeverHandsAnotherUsersLiveSessionOver) {
    TServerUnderTest& server = SharedServer(TServerKind::InProcess);
    server.Reset();
    FreeServiceObjects();
    TClient client(server.Location());
    const QString installerSession = client.SessionId();
    // The id is live and the password is right for its user, but the session belongs to someone
    // else. The refusal must leave the session working, and its owner can still log in to it
    // again.
    EXPECT_FALSE(client.Service()->ReLogin(installerSession, QString::fromLatin1(kAdmin),
                                           QString::fromLatin1(kAdminPassword)));
    EXPECT_EQ(client.GetUserId(installerSession), 5001);
    EXPECT_TRUE(client.Service()->ReLogin(installerSession, QString::fromLatin1(kInstaller),
                                          QString::fromLatin1(kInstallerPassword)));
    FreeServiceObjects();
}

TEST(TestServerProcess, UsersOfOtherCompaniesNeedAnAdministrator) {
    TServerUnderTest& server = SharedServer(TServerKind::InProcess);
    server.Reset();
    FreeServiceObjects();
    TClient client(server.Location());
    std::unique_ptr<ovUser6> user;
    // A failed login inside this expression would throw a plain Exception, which does not satisfy
    // the check, so only the refusal of the lookup itself passes.
    EXPECT_THROW(client.Service()->GetUser6(client.SessionId(), 6101, user),
                 ovInsufficientPrivileges);

    // Built by hand because TClient::Login is fixed to the installer account. The same lookup of
    // user 6101 that was refused above must succeed for the administrator.
    ovLoginInfo5 request;
    request.SetApplicationID(QString::fromLatin1(kAppId));
    request.SetUsername(QString::fromLatin1(kAdmin));
    request.SetPassword(QString::fromLatin1(kAdminPassword));
    std::unique_ptr<ovLoginResult19> result;
    ASSERT_TRUE(client.Service()->Login25(&request, result));
    client.Service()->GetUser6(result->GetSessionId(), 6101, user);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->GetUsername(), QStringLiteral("kpatel"));
    EXPECT_EQ(user->GetCompanyID(), 2210);
    EXPECT_TRUE(user->GetPassword().isEmpty()); // passwords never leave the server
    FreeServiceObjects();
}

// Covers an unknown switch, an unknown request and a count that is not a number. The last line
// shows that the server still answers after refusing them.
TEST(TestServerProcess, ControlRequestErrorsAreClear) {
    TServerUnderTest& server = SharedServer(TServerKind::HttpBinary);
    EXPECT_THROW(server.Control(QStringLiteral("fault?name=no-such-switch")), Exception);
    EXPECT_THROW(server.Control(QStringLiteral("no-such-request")), Exception);
    EXPECT_THROW(server.Control(QStringLiteral("fault?name=garbage&count=x")), Exception);
    EXPECT_TRUE(server.Control(QStringLiteral("status"))[QStringLiteral("ok")].toBool());
}

} // namespace
