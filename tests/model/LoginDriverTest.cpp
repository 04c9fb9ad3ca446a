// The login driver against the in-process test server: which location the settings choose, the
// saved account, the login dialog as the fall-back, the one-time switch back to the built-in
// server, log-off, and the call log fed by the message's events.

#include "tests/model/ModelFixture.h"

#include "foundation/kpfSettings.h"
#include "foundation/kpfStringFuncs.h"
#include "model/dmDataAbstract.h"
#include "model/ovServiceCalls.h"
#include "platform/remoting/Message.h"
#include "services/common/kpfROFuncs.h"
#include "services/users/ovServerChoice.h"
#include "services/users/ovSessionManager.h"
#include "services/users/ovUsers_Intf.h"
#include "tests/testserver/TestServerHarness.h"

#include <QJsonArray>

namespace {

// Runs the data module of ModelFixture against the in-process server. A typical test stores the
// location and the account in the settings, triggers the login and then compares the server's
// journal with the calls it expects.
class LoginDriverTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        // The server object is shared between tests, so it is reset here; what the journal holds
        // later then belongs to the running test.
        server_ = &SharedServer(TServerKind::InProcess);
        server_->Reset();
    }

    TkpfSettings& Settings() { return Data().GetSettings(); }
    // Stores the account in the form the login driver reads: the password encrypted, but an empty
    // one as an empty string, so that it still counts as missing.
    void SaveAccount(const QString& user, const QString& password) {
        Settings().WriteString(QStringLiteral("LastUser"), user);
        Settings().WriteString(QStringLiteral("LastPassword"),
                               password.isEmpty() ? QString() : EncryptString(password));
    }
    // DefaultService has to be off, because a stored ServiceLoc is passed over while it is on.
    void UseTestServer() {
        Settings().WriteBool(QStringLiteral("DefaultService"), false);
        Settings().WriteString(QStringLiteral("ServiceLoc"), server_->Location());
    }
    // Gives the operation names in the order the server received them. Comparing the whole list
    // also catches a call too many or in the wrong order.
    QStringList Operations() {
        QStringList ops;
        for (const QJsonValue& entry : server_->Journal())
            ops << entry[QStringLiteral("operation")].toString();
        return ops;
    }

    TServerUnderTest* server_ = nullptr;
};

TEST_F(LoginDriverTest, LocationSettingsChooseTheServer) {
    const QString builtIn = ServerChoice::BuiltInServiceLocation();
    struct Case {
        const char* name;
        bool defaultService;
        QString serviceLoc;
        QString expected;
        bool normalized; // "DefaultService" true and "ServiceLoc" empty afterwards
    };
    const QString lib = server_->Location();
    // The first row is the one checked for rewritten settings: its ServiceLoc equals the built-in
    // location once blanks and case are ignored, so it is stored as DefaultService true with an
    // empty ServiceLoc. In the last row the flag outranks the stored location.
    const Case cases[] = {
        {"built-in in another case with blanks", false,
         QStringLiteral("  ") + builtIn.toUpper() + QStringLiteral(" "), builtIn, true},
        {"no other location given", false, QString(), builtIn, false},
        {"another location", false, lib, lib, false},
        {"built-in chosen over a stored location", true, lib, builtIn, false},
    };
    for (const Case& c : cases) {
        // A new shell and data module for each row keep the dialog count and the session's
        // location of one row out of the next.
        TFakeAppShell shell;
        TApplicationData data(shell, {QStringLiteral("selfix-guide")});
        data.GetSettings().WriteBool(QStringLiteral("DefaultService"), c.defaultService);
        data.GetSettings().WriteString(QStringLiteral("ServiceLoc"), c.serviceLoc);
        data.LoginToService();
        EXPECT_EQ(data.GetSessionManager().Location(), c.expected) << c.name;
        // The defaults passed to the reads differ from the expected values (false and "x"), so a
        // setting that was never written fails the check instead of passing by its default.
        if (c.normalized) {
            EXPECT_TRUE(data.GetSettings().ReadBool(QStringLiteral("DefaultService"), false));
            EXPECT_EQ(
                data.GetSettings().ReadString(QStringLiteral("ServiceLoc"), QStringLiteral("x")),
                QString());
        }
        // No saved account: straight to the login dialog.
        EXPECT_EQ(shell.LoginDialogs, 1) << c.name;
    }
    EXPECT_TRUE(Operations().isEmpty()) << "no account, no login attempt";
}

// A location already set in the session manager outranks the settings: LoginToService leaves it
// alone although UseTestServer has stored another one.
TEST_F(LoginDriverTest, ALocationSetBeforeStays) {
    UseTestServer();
    Data().GetSessionManager().SetLocation(QStringLiteral("/elsewhere/libserver.so"));
    Data().LoginToService();
    EXPECT_EQ(Data().GetSessionManager().Location(), QStringLiteral("/elsewhere/libserver.so"));
}

TEST_F(LoginDriverTest, SavedAccountLogsInWithoutTheDialog) {
    UseTestServer();
    SaveAccount(QString::fromLatin1(kInstaller), QString::fromLatin1(kInstallerPassword));
    EXPECT_TRUE(Data().EnsureLoggedIn());
    EXPECT_EQ(shell_.LoginDialogs, 0);
    EXPECT_EQ(shell_.ProgressTexts, QStringList{QStringLiteral("Logging in to web service...")});
    EXPECT_EQ(Operations(), QStringList{QStringLiteral("Login25")});
    // Logged in: asking again does nothing.
    Data().LoginToService();
    EXPECT_EQ(Operations().size(), 1);
}

TEST_F(LoginDriverTest, RefusedOrIncompleteAccountsFallBackToTheDialog) {
    struct Case {
        const char* user;
        const char* password;
        bool attempted;
    };
    // All three accounts end at the dialog, but only the complete one reaches the server: the
    // wrong password is sent and refused, whereas a missing password or user name stops the driver
    // before any Login25.
    for (const Case c : {Case{kInstaller, "wrong", true}, Case{kInstaller, "", false},
                         Case{"", kInstallerPassword, false}}) {
        server_->Reset();
        TFakeAppShell shell;
        TApplicationData data(shell, {QStringLiteral("selfix-guide")});
        data.GetSettings().WriteBool(QStringLiteral("DefaultService"), false);
        data.GetSettings().WriteString(QStringLiteral("ServiceLoc"), server_->Location());
        data.GetSettings().WriteString(QStringLiteral("LastUser"), QString::fromLatin1(c.user));
        // The first character decides: for "" it is the terminating zero, so the setting is stored
        // empty and not as an encrypted empty text.
        data.GetSettings().WriteString(QStringLiteral("LastPassword"),
                                       *c.password ? EncryptString(QString::fromLatin1(c.password))
                                                   : QString());
        // The fake dialog does nothing without an OnLoginDialog script, which amounts to a user
        // who cancels, so EnsureLoggedIn ends with false.
        EXPECT_FALSE(data.EnsureLoggedIn()) << c.user << "/" << c.password;
        EXPECT_EQ(shell.LoginDialogs, 1);
        EXPECT_EQ(Operations().contains(QStringLiteral("Login25")), c.attempted);
    }
}

TEST_F(LoginDriverTest, TheDialogsLoginCounts) {
    UseTestServer();
    // The dialog call returns nothing to its caller. The script logs in on the session itself, and
    // EnsureLoggedIn has to find that out from the session afterwards.
    shell_.OnLoginDialog = [this] {
        Data().GetSessionManager().Login(ServerChoice::ApplicationId(),
                                         QString::fromLatin1(kInstaller),
                                         QString::fromLatin1(kInstallerPassword));
    };
    EXPECT_TRUE(Data().EnsureLoggedIn());
}

// After the server refused the stored credentials at a re-login, the session is dead: the next
// call asks the user to log in again; a cancelled dialog leaves the program as it is (the call
// fails as it would have), and once the user has logged in the calls work again.
TEST_F(LoginDriverTest, AfterARefusedReloginTheNextCallAsksTheUserToLogIn) {
    UseTestServer();
    SaveAccount(QString::fromLatin1(kInstaller), QString::fromLatin1(kInstallerPassword));
    ASSERT_TRUE(Data().EnsureLoggedIn());
    TovSessionManager& session = Data().GetSessionManager();
    // Makes one complete service call and gives the user's id, or -1 if no user came back. The
    // session id is asked for on each call, so that a login made in between is picked up.
    const auto getUser = [&] {
        std::unique_ptr<ovUser6> user;
        NewServiceProxy<CoovUserServices>(session)->GetUser6(session.GetSessionId(), 5001, user);
        return user ? user->GetUserID() : -1;
    };
    // The two faults work as a pair: the first makes the server reject the session, which sets off
    // a re-login, and the second has that login refused.
    server_->Fault(QStringLiteral("invalid-session"));
    server_->Fault(QStringLiteral("refuse-logins"));
    EXPECT_THROW(getUser(), Exception);
    EXPECT_TRUE(session.LoginRefused());
    EXPECT_EQ(shell_.LoginDialogs, 0) << "the failing call itself asks nobody";

    // The user cancels the dialog: nothing changes, and the call fails as the session is dead.
    server_->ExpireSessions();
    EXPECT_THROW(getUser(), ovInvalidSession);
    EXPECT_EQ(shell_.LoginDialogs, 1);
    // LoggedIn stays true although the server no longer knows the session. The refusal is kept
    // apart from it, in LoginRefused, so code that needs a working session cannot go by LoggedIn
    // alone.
    EXPECT_TRUE(session.LoggedIn());
    EXPECT_TRUE(session.LoginRefused());

    // The user logs in: the call goes on with the new session.
    shell_.OnLoginDialog = [&] {
        session.Login(ServerChoice::ApplicationId(), QString::fromLatin1(kInstaller),
                      QString::fromLatin1(kInstallerPassword));
    };
    EXPECT_EQ(getUser(), 5001);
    EXPECT_EQ(shell_.LoginDialogs, 2);
    EXPECT_FALSE(session.LoginRefused());
    // The refusal is cleared by now, so a further call goes straight to the server and the dialog
    // count stays at 2.
    EXPECT_EQ(getUser(), 5001);
    EXPECT_EQ(shell_.LoginDialogs, 2);
}

// LocalService being true is what sets off the switch. ResetToDefaultService turns DefaultService
// on and LocalService off, so a later start finds nothing left to do.
TEST_F(LoginDriverTest, OneTimeSwitchBackToTheBuiltInServer) {
    Settings().WriteBool(QStringLiteral("LocalService"), true);
    Settings().WriteBool(QStringLiteral("DefaultService"), false);
    Settings().WriteString(QStringLiteral("LastUser"), QStringLiteral("kept"));
    Data().ResetToDefaultService();
    EXPECT_TRUE(Settings().ReadBool(QStringLiteral("DefaultService"), false));
    EXPECT_FALSE(Settings().ReadBool(QStringLiteral("LocalService"), true));
    EXPECT_EQ(Settings().ReadString(QStringLiteral("LastUser"), {}), QStringLiteral("kept"))
        << "no stored user under the built-in entry";

    // Two users are stored below the built-in server's key, each as a sub-key with a Password
    // value. The first of them is expected to become LastUser, replacing the name kept above.
    const QString entry = QLatin1Char('\\') + ServerKey();
    PutString(entry + QStringLiteral("\\jmarsh"), QStringLiteral("Password"),
              EncryptString(QStringLiteral("Amplify-77")));
    PutString(entry + QStringLiteral("\\kpatel"), QStringLiteral("Password"), QStringLiteral("x"));
    // The first switch has turned LocalService off, so it is set again here; this time
    // LoginToService has to carry out the switch by itself.
    Settings().WriteBool(QStringLiteral("LocalService"), true);
    Data().LoginToService();
    EXPECT_EQ(Settings().ReadString(QStringLiteral("LastUser"), {}), QStringLiteral("jmarsh"));
    // The setting holds the encrypted form, so it is decrypted before it is compared.
    EXPECT_EQ(DecryptString(Settings().ReadString(QStringLiteral("LastPassword"), {})),
              QStringLiteral("Amplify-77"));
    EXPECT_FALSE(Settings().ReadBool(QStringLiteral("LocalService"), true));
}

TEST_F(LoginDriverTest, TwoCallsGiveTwoRowsNewestFirst) {
    UseTestServer();
    SaveAccount(QString::fromLatin1(kInstaller), QString::fromLatin1(kInstallerPassword));
    ASSERT_TRUE(Data().EnsureLoggedIn());
    TovCallLog& log = Data().GetCallLog();
    // The login takes a row of its own, so the two calls below have to bring the log to three
    // rows, with the login pushed to the end.
    ASSERT_EQ(log.rowCount(), 1);
    EXPECT_EQ(log.Item(0).Method, QStringLiteral("ovUserServices:Login25"));

    // Two calls of the application, each through a new proxy with the session id asked for
    // right before it; the bytes of the second are measured on the wire.
    TovSessionManager& session = Data().GetSessionManager();
    const auto message = GetServiceMessage(session.Location());
    int requestBytes = 0;
    int replyBytes = 0;
    // The call log listens through these same two handlers. Each wrapper therefore keeps the
    // earlier handler and passes the call on to it; without that the log would miss the sizes.
    auto measureWrite = message->OnWriteToStream;
    auto measureRead = message->OnReadFromStream;
    message->OnWriteToStream = [&](TROMessage& m, const QByteArray& data) {
        // Each call overwrites the count, so after the loop it belongs to the second call, which
        // is row 0 of the log.
        requestBytes = int(data.size());
        measureWrite(m, data);
    };
    message->OnReadFromStream = [&](TROMessage& m, const QByteArray& data) {
        replyBytes = int(data.size());
        measureRead(m, data);
    };
    for (int i = 0; i < 2; ++i) {
        auto service = CoovUserServices::Create(message, GetServiceChannel(session.Location()));
        std::unique_ptr<ovUser6> user;
        service->GetUser6(session.GetSessionId(), 5001, user);
    }
    // The wrappers refer to local variables, while the message lives on. TearDown destroys the
    // data module, whose log-off goes through this message, so the old handlers must be back
    // before this function ends.
    message->OnWriteToStream = measureWrite;
    message->OnReadFromStream = measureRead;
    ASSERT_EQ(log.rowCount(), 3);
    EXPECT_EQ(log.Item(0).Method, QStringLiteral("ovUserServices:GetUser6"));
    EXPECT_EQ(log.Item(1).Method, QStringLiteral("ovUserServices:GetUser6"));
    EXPECT_EQ(log.Item(2).Method, QStringLiteral("ovUserServices:Login25"));
    // A row's Size counts both directions, the bytes of the request and those of the reply.
    EXPECT_EQ(log.Item(0).Size, requestBytes + replyBytes);
    EXPECT_GT(requestBytes, 0);
    // Zero is allowed, because an in-process call can begin and end at the same reading of the
    // clock.
    EXPECT_GE(log.Item(0).Duration, 0);
    EXPECT_EQ(log.data(log.index(0, TovCallLog::MethodColumn)).toString(),
              QStringLiteral("ovUserServices:GetUser6"));
}

// The remote-data module made at start-up reaches the logged-in session's location, dates its
// cache with the login's structure date and enters its calls in the same call log.
TEST_F(LoginDriverTest, TheRemoteDataModuleSharesTheSessionAndTheCallLog) {
    UseTestServer();
    SaveAccount(QString::fromLatin1(kInstaller), QString::fromLatin1(kInstallerPassword));
    // The module is made before there is a session, so it has to take up the session id and the
    // structure date after the login rather than at its creation.
    Data().DataModuleCreate();
    ASSERT_TRUE(Data().EnsureLoggedIn());
    EXPECT_GT(Data().GetCommonInstallsStructureDate(), 0);
    TDataAbstractData& tables = Data().GetDataAbstractData();
    tables.LoadCommonInstallStructure();
    EXPECT_TRUE(tables.CommonInstallLoaded());
    TovCallLog& log = Data().GetCallLog();
    // Only a lower bound, as the load may take more than one call. Whatever their number, row 0 is
    // the newest of them and the last row is the login.
    ASSERT_GE(log.rowCount(), 2);
    EXPECT_TRUE(log.Item(0).Method.startsWith(QStringLiteral("ovStructureDAServices:")))
        << log.Item(0).Method.toStdString();
    EXPECT_EQ(log.Item(log.rowCount() - 1).Method, QStringLiteral("ovUserServices:Login25"));
}

TEST(CallTimerTest, AFailedCallLeavesNoRowAndTheNextOneReplacesIt) {
    // The timer reads its clock through a lambda over this variable, so the test sets the time
    // itself and can expect an exact duration.
    std::uint32_t now = 1000;
    std::vector<std::tuple<QString, int, int>> rows;
    TovCallTimer timer([&] { return now; },
                       [&](const QString& name, int size, int duration) {
                           rows.emplace_back(name, size, duration);
                       });
    timer.End(10);
    EXPECT_TRUE(rows.empty()) << "no call pending";
    timer.Start(QStringLiteral("ovUserServices"), QStringLiteral("Login25"));
    timer.RequestSize(100);
    // The call failed before its reply: the next request replaces it.
    now = 1500;
    timer.Start(QStringLiteral("ovVehicleServices"), QStringLiteral("GetVehicle"));
    timer.RequestSize(40);
    now = 1530;
    timer.End(60);
    ASSERT_EQ(rows.size(), 1u);
    // The size is 40 + 60 = 100 and the duration 1530 - 1500 = 30. Had the failed call's 100 bytes
    // and its start at 1000 been carried over, the row would read 200 and 530.
    EXPECT_EQ(rows[0], std::make_tuple(QStringLiteral("ovVehicleServices:GetVehicle"), 100, 30));
    EXPECT_TRUE(timer.PendingCallName().isEmpty());
}

// The old session has to be logged off before the new login; the journal's order shows it, which
// the final LoggedIn check could not.
TEST_F(LoginDriverTest, ReconnectLogsOffAndLogsInAtTheChosenLocation) {
    UseTestServer();
    SaveAccount(QString::fromLatin1(kInstaller), QString::fromLatin1(kInstallerPassword));
    ASSERT_TRUE(Data().EnsureLoggedIn());
    Data().ReconnectToService();
    EXPECT_TRUE(Data().GetSessionManager().LoggedIn());
    EXPECT_EQ(Operations(), (QStringList{QStringLiteral("Login25"), QStringLiteral("Logoff"),
                                         QStringLiteral("Login25")}));
}

TEST_F(LoginDriverTest, ShutDownLogsOffAndStartsNoLogin) {
    UseTestServer();
    SaveAccount(QString::fromLatin1(kInstaller), QString::fromLatin1(kInstallerPassword));
    ASSERT_TRUE(Data().EnsureLoggedIn());
    // Only the data module ends here. The server lives on, so the log-off sent on the way out can
    // still be read from its journal.
    FreeData();
    EXPECT_EQ(Operations(), (QStringList{QStringLiteral("Login25"), QStringLiteral("Logoff")}));
    // The message outlives the module: its call-log handlers are gone with it.
    EXPECT_FALSE(GetServiceMessage(server_->Location())->OnInitializeMessage);
}

} // namespace
