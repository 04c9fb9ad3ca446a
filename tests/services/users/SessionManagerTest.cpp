// The session manager against the test server, over the in-process library and over HTTP with
// binary and SOAP messages: login, the automatic re-login with its 5000 ms window, log-off, and
// failed logins that must leave the session as it was.

#include "services/users/ovSessionManager.h"

#include "platform/remoting/Channel.h"
#include "platform/remoting/Exceptions.h"
#include "platform/remoting/Message.h"
#include "services/common/kpfROFuncs.h"
#include "services/common/ovCommon_Intf.h"
#include "tests/testserver/TestServerSession.h"

#include <gtest/gtest.h>

#include <QUuid>

namespace {

// The base fixture supplies the manager, the test server and LogIn; this class adds a clock that
// moves only when a test moves it, so the re-login window is tested without waiting, and a journal
// view that shows which requests really went out.
class SessionManagerTest : public TestServerSessionTest {
protected:
    // The returned function looks at clock_ and tick_ at each reading, so a test may change either
    // of them after the manager was given its clock.
    TovSessionManager::TickSource Ticks() override {
        return [this] { return clock_ ? clock_() : tick_; };
    }

    // One call of the application: a proxy per call, the session id asked for right before it.
    std::unique_ptr<ovUser6> GetUser(std::int32_t userId = 5001) {
        const QString location = manager_->Location();
        auto service =
            CoovUserServices::Create(GetServiceMessage(location), GetServiceChannel(location));
        // Asking for the id also installs the manager's failure handler on the channel for the
        // current location. Without this step before the call, a session failure would reach the
        // caller with no re-login.
        const QString sessionId = manager_->GetSessionId();
        std::unique_ptr<ovUser6> user;
        service->GetUser6(sessionId, userId, user);
        return user;
    }

    // Lists what the server received, in order. Repeated requests and re-logins appear as entries
    // of their own, which is how the tests tell a renewed call from one that simply succeeded.
    QStringList Operations() {
        QStringList ops;
        for (const QJsonValue& entry : server_->Journal())
            ops << entry[QStringLiteral("operation")].toString();
        return ops;
    }
    QJsonObject JournalAt(int index) { return server_->Journal().at(index).toObject(); }

    // Starts well above zero and far from the wrap-around, so that only the test which sets it
    // near the end of the range meets the overflow.
    std::uint32_t tick_ = 100000;
    // When set, the clock the manager reads instead of tick_.
    std::function<std::uint32_t()> clock_;
    // Shared by the session-needed handler and the clock of one test: the handler sets it when an
    // id is asked for, and the next clock reading clears it.
    bool reloginAsked_ = false;
};

TEST_P(SessionManagerTest, LoginKeepsTheServersResultAndSetsTheClientId) {
    LogIn();
    EXPECT_TRUE(manager_->LoggedIn());
    ovLoginResult19* result = manager_->LoginResult();
    const QString sessionId = result->GetSessionId();
    const QUuid guid = QUuid::fromString(sessionId);
    ASSERT_FALSE(guid.isNull()) << sessionId.toStdString();
    EXPECT_TRUE(sessionId.startsWith(QLatin1Char('{')));
    // The client id is the same GUID as the session id; the message object shared by calls to this
    // location carries it from here on.
    EXPECT_EQ(GetServiceMessage(manager_->Location())->ClientID, guid);
    EXPECT_FALSE(result->GetCanEdit());
    EXPECT_TRUE(result->GetCanLocal());
    EXPECT_EQ(result->GetForumAuthorId(), 7311);
    EXPECT_EQ(result->GetCompanyId(), 1042);
    EXPECT_EQ(result->GetHomepagePath(), QStringLiteral("/home/harbor-line/index.html"));
    EXPECT_EQ(DateTimeToQt(result->GetStructureDates()->GetDocuments()),
              QDateTime::fromString(QStringLiteral("2026-12-14T22:40:00"), Qt::ISODate));
    ovIntegerArray* ids = result->GetVehicleSubscriptionInfo()->GetSubscribedVehicleIds();
    ASSERT_EQ(ids->Count(), 4);
    EXPECT_EQ(ids->Items(2), 100517);
    ASSERT_EQ(result->GetServices()->Count(), 5);
    EXPECT_EQ(result->GetServices()->Items(1)->GetAppServiceName(),
              QStringLiteral("Installation Documents"));
    EXPECT_EQ(result->GetServices()->Items(1)->GetPrice(), Currency(199500));
    EXPECT_TRUE(result->GetServices()->Items(4)->GetDeleted());
    EXPECT_EQ(result->GetAssocDistributorId(), QStringLiteral("DST-0417"));

    // Later requests carry the session as their client id.
    EXPECT_EQ(GetUser()->GetUsername(), QStringLiteral("installer"));
    // Entry 0 is the login, so the call just made is entry 1.
    const QJsonObject call = JournalAt(1);
    EXPECT_EQ(call[QStringLiteral("operation")].toString(), QStringLiteral("GetUser6"));
    // The journal shows the client id in upper case, while the session id keeps the spelling in
    // which it arrived.
    EXPECT_EQ(call[QStringLiteral("clientId")].toString(), sessionId.toUpper());
    EXPECT_EQ(JournalAt(0)[QStringLiteral("parameters")].toArray(),
              QJsonArray{QStringLiteral("LoginRequest")});
}

TEST_P(SessionManagerTest, WrongPasswordRaisesLoginExceptionAndChangesNothing) {
    EXPECT_THROW(manager_->Login(QString::fromLatin1(kAppId), QStringLiteral("installer"),
                                 QStringLiteral("wrong")),
                 LoginException);
    EXPECT_FALSE(manager_->LoggedIn());
    // Nobody was logged in before, so the failed attempt must leave the empty result. The second
    // half repeats the failure with a live session and another user name, where the old session
    // has to survive.
    EXPECT_TRUE(manager_->LoginResult()->GetSessionId().isEmpty());

    LogIn();
    const QString sessionId = manager_->LoginResult()->GetSessionId();
    EXPECT_THROW(manager_->Login(QString::fromLatin1(kAppId), QStringLiteral("jmarsh"),
                                 QStringLiteral("wrong")),
                 LoginException);
    EXPECT_TRUE(manager_->LoggedIn());
    EXPECT_EQ(manager_->LoginResult()->GetSessionId(), sessionId);
}

TEST_P(SessionManagerTest, InactiveAccountsAreRefused) {
    // rdelgado is inactive; tbrennan's company is.
    for (const auto& [user, password] :
         {std::pair{"rdelgado", "Crossover-3"}, std::pair{"tbrennan", "Faded-Signal8"}}) {
        try {
            manager_->Login(QString::fromLatin1(kAppId), QString::fromLatin1(user),
                            QString::fromLatin1(password));
            ADD_FAILURE() << user << " must not log in";
        } catch (const Exception& e) {
            // The text names the user but gives no reason, so it is the same for an inactive
            // account, an inactive company and a refused login.
            EXPECT_EQ(e.Message(),
                      QStringLiteral("Invalid login for user ") + QString::fromLatin1(user));
        }
    }
    EXPECT_FALSE(manager_->LoggedIn());
    // Here the account and its password are good and only the application id differs from kAppId.
    EXPECT_THROW(manager_->Login(QStringLiteral("{00000000-0000-0000-0000-000000000001}"),
                                 QString::fromLatin1(kInstaller),
                                 QString::fromLatin1(kInstallerPassword)),
                 LoginException);
}

TEST_P(SessionManagerTest, RefusedLoginLeavesTheSessionAsItWas) {
    LogIn();
    ovLoginResult19* result = manager_->LoginResult();
    const QString sessionId = result->GetSessionId();
    // The fault covers one login: the re-login at the end of this test is answered normally.
    server_->Fault(QStringLiteral("refuse-logins"));
    try {
        manager_->Login(QString::fromLatin1(kAppId), QString::fromLatin1(kAdmin),
                        QString::fromLatin1(kAdminPassword));
        FAIL() << "a refused login must raise";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid login for user jmarsh"));
    }
    EXPECT_TRUE(manager_->LoggedIn());
    // The address is compared as well as the content, because callers may hold on to the result
    // object; a failed login must neither replace it nor fill it.
    EXPECT_EQ(manager_->LoginResult(), result);
    EXPECT_EQ(result->GetSessionId(), sessionId);
    // The refused login was for an administrator, so a true value here would mean that part of the
    // other user's rights had been taken over.
    EXPECT_FALSE(result->GetCanAdmin());
    EXPECT_EQ(GetServiceMessage(manager_->Location())->ClientID, QUuid::fromString(sessionId));

    // The old credentials are still the session's: a re-login with them works.
    server_->ExpireSessions();
    EXPECT_EQ(GetUser()->GetUserID(), 5001);
    EXPECT_EQ(Operations(), (QStringList{"Login25", "Login25", "GetUser6", "ReLogin", "GetUser6"}));
}

TEST_P(SessionManagerTest, LoginAnsweredTrueWithoutAResultIsAFailedLogin) {
    // Runs the same refused login twice, first without a session and then on top of one. The
    // server's "true" is not enough: without a result object the manager must treat the login as
    // failed.
    auto expectRefused = [&] {
        try {
            manager_->Login(QString::fromLatin1(kAppId), QString::fromLatin1(kAdmin),
                            QString::fromLatin1(kAdminPassword));
            ADD_FAILURE() << "a login without its result must raise";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Invalid login for user jmarsh"));
        }
    };
    server_->Fault(QStringLiteral("empty-login"));
    expectRefused();
    EXPECT_FALSE(manager_->LoggedIn());

    LogIn();
    const QString sessionId = manager_->LoginResult()->GetSessionId();
    server_->Fault(QStringLiteral("empty-login"));
    expectRefused();
    EXPECT_TRUE(manager_->LoggedIn());
    EXPECT_EQ(manager_->LoginResult()->GetSessionId(), sessionId);
    // The company id shows that the other fields of the old result survived too, not just its
    // session id.
    EXPECT_EQ(manager_->LoginResult()->GetCompanyId(), 1042);
    EXPECT_EQ(GetUser()->GetUserID(), 5001);
}

TEST_P(SessionManagerTest, SessionIdThatIsNoGuidIsRefusedWithoutTouchingTheSession) {
    server_->Fault(QStringLiteral("malformed-session-id"));
    // The conversion to a GUID has to come before anything is stored. The company id of 0 below
    // shows that the other fields of the reply were not taken over either.
    EXPECT_THROW(LogIn(), EConvertError);
    EXPECT_FALSE(manager_->LoggedIn());
    EXPECT_TRUE(manager_->LoginResult()->GetSessionId().isEmpty());
    EXPECT_EQ(manager_->LoginResult()->GetCompanyId(), 0);

    LogIn();
    const QString sessionId = manager_->LoginResult()->GetSessionId();
    // The client id lives in the shared message and not in the manager, so it is noted separately:
    // changing it before the conversion fails would send later calls under a wrong id.
    const QUuid clientId = GetServiceMessage(manager_->Location())->ClientID;
    server_->Fault(QStringLiteral("malformed-session-id"));
    try {
        manager_->Login(QString::fromLatin1(kAppId), QString::fromLatin1(kAdmin),
                        QString::fromLatin1(kAdminPassword));
        FAIL() << "a session id that is no GUID must raise";
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("is not a valid GUID value"))) << e.what();
    }
    EXPECT_TRUE(manager_->LoggedIn());
    EXPECT_EQ(manager_->LoginResult()->GetSessionId(), sessionId);
    EXPECT_FALSE(manager_->LoginResult()->GetCanAdmin());
    EXPECT_EQ(GetServiceMessage(manager_->Location())->ClientID, clientId);
    EXPECT_EQ(GetUser()->GetUserID(), 5001);
}

TEST_P(SessionManagerTest, ExpiredSessionIsRenewedOnceAndTheSameRequestSentAgain) {
    LogIn();
    GetUser();
    // Drops the login and the first call, so that entry 0 is the request that meets the dead
    // session, entry 1 the re-login and entry 2 the repetition.
    server_->ClearJournal();
    server_->ExpireSessions();
    const QString sessionId = manager_->LoginResult()->GetSessionId();

    // Asks for another user than the first call did, so the answer must belong to the repeated
    // request and not to an earlier reply.
    EXPECT_EQ(GetUser(5002)->GetUsername(), QStringLiteral("jmarsh"));
    const QJsonArray journal = server_->Journal();
    ASSERT_EQ(journal.size(), 3);
    EXPECT_EQ(journal[0][QStringLiteral("outcome")].toString(), QStringLiteral("dead session"));
    EXPECT_EQ(journal[1][QStringLiteral("operation")].toString(), QStringLiteral("ReLogin"));
    // The old session id is sent along with the credentials, which lets the server revive that
    // session instead of opening a new one.
    EXPECT_EQ(journal[1][QStringLiteral("parameters")].toArray(),
              (QJsonArray{QStringLiteral("SessionId"), QStringLiteral("Username"),
                          QStringLiteral("Password")}));
    EXPECT_EQ(journal[2][QStringLiteral("operation")].toString(), QStringLiteral("GetUser6"));
    EXPECT_EQ(journal[2][QStringLiteral("outcome")].toString(), QStringLiteral("reply"));
    // The very same bytes (the envelope's random nonce included) went out again.
    EXPECT_EQ(journal[2][QStringLiteral("digest")], journal[0][QStringLiteral("digest")]);
    // The session keeps its id across the re-login.
    EXPECT_EQ(manager_->LoginResult()->GetSessionId(), sessionId);
}

TEST_P(SessionManagerTest, SessionFailureWithinTheWindowReachesTheCaller) {
    LogIn();
    server_->Fault(QStringLiteral("invalid-session"));
    GetUser(); // renewed and repeated
    // The clock stood at 100000 when the session was renewed, so this failure comes at 104999,
    // 4999 ms later and still inside the window of 5000. It is passed on without a re-login.
    tick_ += 4999;
    server_->Fault(QStringLiteral("invalid-session"));
    try {
        GetUser();
        FAIL() << "the second session failure must reach the caller";
    } catch (const Exception& e) {
        EXPECT_TRUE(IsSessionInvalidMessage(e.Message())) << e.what();
    }
    // That failure closed the window: the next one starts a re-login again.
    server_->Fault(QStringLiteral("invalid-session"));
    EXPECT_EQ(GetUser()->GetUserID(), 5001);
    // After the login come three entries for the renewed call, one for the call that failed inside
    // the window, and three for the call renewed after it.
    EXPECT_EQ(Operations(), (QStringList{"Login25", "GetUser6", "ReLogin", "GetUser6", "GetUser6",
                                         "GetUser6", "ReLogin", "GetUser6"}));
}

TEST_P(SessionManagerTest, RepetitionThatFailsAgainLateReachesTheCallerWithoutAnotherReLogin) {
    // Every repetition comes back "Session is invalid" only after the 5000 ms window: still one
    // re-login for the call, not one per pass for ever.
    LogIn();
    int armed = 0;
    // This handler does not log in; it only notes that an id was asked for, which happens at the
    // start of the call and again for the re-login.
    manager_->OnSessionNeeded = [&](TovSessionManager&) { reloginAsked_ = true; };
    // Each reading moves the clock 6000 ms on, past the window, and the first reading after an id
    // was asked for makes the next request fail. The limit of three lets a manager that kept
    // renewing come to an end: the call would then succeed and the test would fail, not hang.
    clock_ = [&] {
        if (reloginAsked_ && armed < 3) {
            reloginAsked_ = false;
            ++armed;
            server_->Fault(QStringLiteral("invalid-session"));
        }
        return tick_ += 6000;
    };
    server_->Fault(QStringLiteral("invalid-session"));
    try {
        GetUser();
        FAIL() << "the repetition's session failure must reach the caller";
    } catch (const Exception& e) {
        EXPECT_TRUE(IsSessionInvalidMessage(e.Message())) << e.what();
    }
    // The one ReLogin shows that elapsed time alone does not allow another: a repetition that
    // fails belongs to the same call, however late its answer comes.
    EXPECT_EQ(Operations(), (QStringList{"Login25", "GetUser6", "ReLogin", "GetUser6"}));
}

TEST_P(SessionManagerTest, RefusedReLoginEndsTheCallAndNoOtherIsTriedUntilTheNextLogin) {
    LogIn();
    server_->ExpireSessions();
    // With -1 the fault stays on for later logins too, until clear-faults is sent.
    server_->Fault(QStringLiteral("refuse-logins"), -1);
    for (int call = 0; call < 3; ++call) {
        try {
            GetUser();
            FAIL() << "a call on a dead session must fail";
        } catch (const Exception& e) {
            // The first call tries a re-login and gets its refusal. The later two get their own
            // session failure. The third matters most: an ordinary window closes with the failure
            // it lets through, so that call would try a ReLogin again if a refusal did no more
            // than open a window.
            if (call == 0)
                EXPECT_EQ(e.Message(), QStringLiteral("Invalid login for user installer"));
            else
                EXPECT_TRUE(IsSessionInvalidMessage(e.Message())) << e.what();
        }
    }
    EXPECT_EQ(Operations(),
              (QStringList{"Login25", "GetUser6", "ReLogin", "GetUser6", "GetUser6"}));
    // A refused re-login does not log the user out; the manager keeps its state and only stops
    // trying.
    EXPECT_TRUE(manager_->LoggedIn());

    // The user logs in again: a later expiry is renewed as before.
    server_->Control(QStringLiteral("clear-faults"));
    // The faults must be cleared first or this login would be refused too. Its success is what
    // allows re-logins again.
    LogIn();
    server_->ExpireSessions();
    EXPECT_EQ(GetUser()->GetUserID(), 5001);
    // Skips the five operations already checked above.
    EXPECT_EQ(Operations().mid(5), (QStringList{"Login25", "GetUser6", "ReLogin", "GetUser6"}));
}

TEST_P(SessionManagerTest, WindowEndsAfter5000MillisecondsAcrossTheTickWrapAround) {
    // The clock starts at 4294966295. Adding 5000 wraps it to 3999, and the unsigned difference of
    // the two is again 5000. A comparison of absolute ticks would take the later reading for an
    // earlier one.
    tick_ = 0xFFFFFFFFu - 1000u;
    LogIn();
    server_->Fault(QStringLiteral("invalid-session"));
    GetUser();
    tick_ += 5000; // wraps around zero
    server_->Fault(QStringLiteral("invalid-session"));
    // A difference of exactly 5000 is already outside the window, where 4999 is still inside.
    EXPECT_EQ(GetUser()->GetUserID(), 5001);
    EXPECT_EQ(Operations().count(QStringLiteral("ReLogin")), 2);
}

TEST_P(SessionManagerTest, SessionFailureOfTheReLoginItselfIsPassedOn) {
    LogIn();
    // The request and then its ReLogin both get "Session is invalid".
    server_->Fault(QStringLiteral("invalid-session"), 2);
    try {
        GetUser();
        FAIL() << "the failing re-login must reach the caller";
    } catch (const Exception& e) {
        EXPECT_TRUE(IsSessionInvalidMessage(e.Message())) << e.what();
    }
    // The re-login travels over the same channel and so meets the same failure handler. It must
    // not start a re-login of its own: the list ends at the first ReLogin, and the request is not
    // repeated.
    EXPECT_EQ(Operations(), (QStringList{"Login25", "GetUser6", "ReLogin"}));
    // No window was opened: the next session failure is renewed.
    server_->Fault(QStringLiteral("invalid-session"));
    // The clock has not moved, so this call succeeds only because the failed re-login opened no
    // window and did not stop later attempts, as a refusal does.
    EXPECT_EQ(GetUser()->GetUserID(), 5001);
}

TEST_P(SessionManagerTest, OtherFailureOfTheReLoginReachesTheCallerInstead) {
    LogIn();
    server_->ExpireSessions();
    int asked = 0;
    // The second request for the session id comes from inside the re-login, right before its
    // ReLogin goes out: that request gets garbage.
    manager_->OnSessionNeeded = [&](TovSessionManager&) {
        // The first request for the id comes from GetUser itself; arming the fault there would
        // spoil the user request instead of the re-login.
        if (++asked == 2)
            server_->Fault(QStringLiteral("garbage"));
    };
    try {
        GetUser();
        FAIL() << "the re-login's failure must reach the caller";
    } catch (const Exception& e) {
        // The caller sees why the renewal failed, not the session failure that started it.
        EXPECT_FALSE(IsSessionInvalidMessage(e.Message())) << e.what();
    }
    EXPECT_EQ(Operations(), (QStringList{"Login25", "GetUser6", "ReLogin"}));
    // No window was opened: the next session failure is renewed.
    manager_->OnSessionNeeded = nullptr;
    EXPECT_EQ(GetUser()->GetUserID(), 5001);
}

TEST_P(SessionManagerTest, SessionNotFoundOfferedAsLoginNeededIsRenewed) {
    LogIn();
    EROSessionExpired expired(QStringLiteral("Session expired"));
    bool retry = false;
    // Calls the handler directly with a text that IsSessionInvalidMessage does not match, so the
    // exception's type must decide. The handler only renews the session and sets the flag;
    // repeating the request is left to the channel, which is why the journal shows no further
    // call.
    manager_->ChannelFailure(GetServiceChannel(manager_->Location()).get(), expired, retry);
    EXPECT_TRUE(retry);
    EXPECT_EQ(Operations(), (QStringList{"Login25", "ReLogin"}));
}

TEST_P(SessionManagerTest, OtherFailuresAreNeverRepeated) {
    LogIn();
    server_->Fault(QStringLiteral("garbage"));
    EXPECT_THROW(GetUser(), Exception);
    EXPECT_THROW(GetUser(9999), EROException); // a server error that is no session failure
    EXPECT_EQ(GetUser()->GetUserID(), 5001);
    // Three calls, three requests: neither the unreadable reply nor the server's error led to a
    // second attempt or a ReLogin.
    EXPECT_EQ(Operations(), (QStringList{"Login25", "GetUser6", "GetUser6", "GetUser6"}));
}

TEST_P(SessionManagerTest, WhileLoggedOutASessionFailureIsPassedOn) {
    EXPECT_TRUE(manager_->GetSessionId().isEmpty());
    EXPECT_THROW(GetUser(), Exception);
    // Without a login there are no credentials to renew with, so the request goes out once, with
    // an empty session id, and its failure is passed on.
    EXPECT_EQ(Operations(), QStringList{"GetUser6"});
}

TEST_P(SessionManagerTest, LogoutEndsTheSession) {
    EXPECT_FALSE(manager_->Logout()); // nobody logged in: nothing is sent
    EXPECT_TRUE(Operations().isEmpty());

    LogIn();
    server_->ExpireSessions();
    EXPECT_FALSE(manager_->Logout()); // the server does not know the session: still logged in
    EXPECT_TRUE(manager_->LoggedIn());

    // The session known to the manager is dead on the server, so a fresh login is needed before a
    // log-off can succeed.
    LogIn();
    EXPECT_TRUE(manager_->Logout());
    EXPECT_FALSE(manager_->LoggedIn());
    EXPECT_TRUE(manager_->LoginResult()->GetSessionId().isEmpty());
    // Logging out clears the result but not the location, so the user can log in again without
    // setting it.
    EXPECT_EQ(manager_->Location(), server_->Location());
    const QJsonObject logoff = server_->Journal().last().toObject();
    EXPECT_EQ(logoff[QStringLiteral("operation")].toString(), QStringLiteral("Logoff"));
    EXPECT_EQ(logoff[QStringLiteral("parameters")].toArray(),
              QJsonArray{QStringLiteral("SessionID")});
    // Asks the server itself, since the manager's own state would look the same if the session had
    // been left open there.
    EXPECT_EQ(server_->Control(QStringLiteral("status"))[QStringLiteral("sessions")].toInt(), 0);
}

TEST_P(SessionManagerTest, GetSessionIdAsksTheOwnerAndInstallsTheHandler) {
    int asked = 0;
    manager_->OnSessionNeeded = [&](TovSessionManager& sender) {
        ++asked;
        // The owner is asked at each GetSessionId, not just while logged out. Without this test
        // the second call would log in again and could return another id than the first.
        if (!sender.LoggedIn())
            sender.Login(QString::fromLatin1(kAppId), QString::fromLatin1(kInstaller),
                         QString::fromLatin1(kInstallerPassword));
    };
    const QString first = manager_->GetSessionId();
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(manager_->GetSessionId(), first);
    EXPECT_EQ(asked, 2);
    // Installing the handler is part of GetSessionId, so it is there even though no service call
    // was made.
    EXPECT_TRUE(static_cast<bool>(GetServiceChannel(manager_->Location())->OnFailure));
}

// Every TEST_P above runs once for each kind of server. The last argument turns the kind into the
// suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Servers, SessionManagerTest,
                         ::testing::Values(TServerKind::InProcess, TServerKind::HttpBinary,
                                           TServerKind::HttpSoap),
                         [](const auto& info) { return std::string(ServerKindName(info.param)); });

// Cases that need no server.
TEST(SessionManager, BlankLocationIsRefusedBeforeAnythingIsSent) {
    TovSessionManager manager;
    for (const QString& location : {QString(), QStringLiteral(" \t\r\n ")}) {
        manager.SetLocation(location);
        // The location is kept exactly as given, blanks included; only Login judges it blank, and
        // raises before it needs a channel.
        EXPECT_EQ(manager.Location(), location);
        try {
            manager.Login(QString::fromLatin1(kAppId), QStringLiteral("a"), QStringLiteral("b"));
            FAIL() << "a blank location must raise";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("No location specified"));
        }
    }
    EXPECT_FALSE(manager.Logout());
}

TEST(SessionManager, HandlerFollowsTheChannelToANewLocation) {
    // GetServiceChannel hands out one channel for repeated requests of a location, so the tests
    // that look at its handler begin and end with this call to stay apart from their neighbours.
    FreeServiceObjects();
    TovSessionManager manager;
    manager.SetLocation(QStringLiteral("http://127.0.0.1:9/first/BIN"));
    EXPECT_TRUE(manager.GetSessionId().isEmpty());
    const auto first = GetServiceChannel(manager.Location());
    EXPECT_TRUE(static_cast<bool>(first->OnFailure));
    manager.SetLocation(QStringLiteral("http://127.0.0.1:9/second/BIN"));
    // Called for its side effect: changing the location alone does not promise a handler, asking
    // for the id puts it on the new channel.
    manager.GetSessionId();
    const auto second = GetServiceChannel(manager.Location());
    EXPECT_NE(first, second);
    EXPECT_TRUE(static_cast<bool>(second->OnFailure));
    FreeServiceObjects();
}

TEST(SessionManager, ChannelOutlivingTheManagerNoLongerCallsIt) {
    FreeServiceObjects();
    auto manager = std::make_unique<TovSessionManager>();
    manager->SetLocation(QStringLiteral("http://127.0.0.1:9/x/BIN"));
    manager->GetSessionId();
    // Holding the channel here keeps it alive past the manager, with the handler the manager
    // installed.
    const auto channel = GetServiceChannel(manager->Location());
    manager.reset();
    Exception error(QStringLiteral("Session is invalid"));
    bool retry = false;
    // The handler must still be callable, since an empty std::function would throw, and it must
    // notice that the manager is gone instead of reaching into it. The retry flag then stays as it
    // was passed in.
    channel->OnFailure(channel.get(), error, retry);
    EXPECT_FALSE(retry);
    FreeServiceObjects();
}

TEST(SessionManager, NewManagerIsLoggedOutWithAnEmptyResult) {
    TovSessionManager manager;
    EXPECT_FALSE(manager.LoggedIn());
    EXPECT_TRUE(manager.Location().isEmpty());
    // The result object exists before the first login, so callers may read its fields without
    // checking for null and find them empty or false.
    ASSERT_NE(manager.LoginResult(), nullptr);
    EXPECT_TRUE(manager.LoginResult()->GetSessionId().isEmpty());
    EXPECT_FALSE(manager.LoginResult()->GetCanEdit());
}

TEST(SessionManager, FailureWhileLoggedOutLeavesTheRetryFlag) {
    TovSessionManager manager;
    EROSessionExpired expired(QStringLiteral("Session expired"));
    bool retry = false;
    // The null channel is allowed here: while logged out the handler has nothing to renew and
    // leaves before it would need one.
    manager.ChannelFailure(nullptr, expired, retry);
    EXPECT_FALSE(retry);
}

struct MessageCase {
    const char* Text;
    // Whether the text counts as a session failure, the answer that decides between a re-login and
    // passing the error on.
    bool Invalid;
};

TEST(SessionManager, IsSessionInvalidMessage) {
    // The phrase may stand anywhere in the text and in any case, since a server may wrap it in a
    // longer message. It must be complete with single blanks: a doubled blank, a lost last letter
    // or no blanks at all do not match.
    const MessageCase cases[] = {
        {"Session is invalid", true},
        {"An exception was raised on the server: the session is invalid, log in again", true},
        {"SESSION IS INVALID", true},
        {"session  is invalid", false},
        {"Session is invali", false},
        {"", false},
        {"sessionisinvalid", false},
    };
    for (const MessageCase& c : cases)
        EXPECT_EQ(IsSessionInvalidMessage(QString::fromUtf8(c.Text)), c.Invalid) << c.Text;
    // Only the ASCII letters are folded.
    EXPECT_FALSE(IsSessionInvalidMessage(QStringLiteral("SESSİON IS INVALID")));
}

} // namespace
