// The login driver and the call log of the application data module.

#include "model/dmApplication.h"

#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfSettings.h"
#include "foundation/kpfStringFuncs.h"
#include "foundation/kpfTextCase.h"
#include "model/ovAppShell.h"
#include "platform/registry/Registry.h"
#include "platform/remoting/Message.h"
#include "services/common/kpfROFuncs.h"
#include "services/users/ovServerChoice.h"
#include "services/users/ovSessionManager.h"

#include <QScopeGuard>

#include <algorithm>

namespace {

// The location the settings choose: the built-in service unless "DefaultService" is off and
// "ServiceLoc" names another.
QString SavedServiceLocation(TkpfSettings& settings) {
    const QString location = settings.ReadString(QStringLiteral("ServiceLoc"), QString()).trimmed();
    // A missing "DefaultService" reads as true, so fresh settings give the built-in service. With
    // it off, a "ServiceLoc" of blanks only is trimmed to empty and gives the built-in service
    // too.
    const bool builtIn =
        settings.ReadBool(QStringLiteral("DefaultService"), true) || location.isEmpty();
    return builtIn ? ServerChoice::BuiltInServiceLocation() : location;
}

} // namespace

// Returns no result: a cancelled dialog or a failed login shows only in the session's LoggedIn,
// which EnsureLoggedIn reads afterwards.
void TApplicationData::LoginToService() {
    TovSessionManager& session = GetSessionManager();
    if (destroying_)
        return;
    if (session.LoggedIn()) {
        // After the server refused the stored credentials, every call would fail "Session is
        // invalid": the next one asks the user to log in again, as a manual reconnect does, and
        // goes on with whatever the dialog leaves (a cancelled one changes nothing).
        if (session.LoginRefused() && !inLoginDialog_) {
            inLoginDialog_ = true;
            // The guard clears the flag even when the dialog throws; left set, it would keep later
            // refusals from ever asking the user again.
            const auto done = qScopeGuard([this] { inLoginDialog_ = false; });
            shell_.ShowLoginDialog();
        }
        return;
    }
    TkpfSettings& settings = GetSettings();
    ServerChoice::NormalizeServiceLocation(settings);
    // The reset switches "LocalService" off, so this runs once, and it may replace "LastUser" and
    // "LastPassword". Both must therefore be read after it.
    if (settings.ReadBool(QStringLiteral("LocalService"), false))
        ResetToDefaultService();
    // A location set by the login dialog or by a reconnect stays.
    if (session.Location().trimmed().isEmpty())
        session.SetLocation(SavedServiceLocation(settings));
    const QString user = settings.ReadString(QStringLiteral("LastUser"), QString()).trimmed();
    const QString password =
        DecryptString(settings.ReadString(QStringLiteral("LastPassword"), QString()).trimmed());
    // Hooked before Login so that the login call itself reaches the call log.
    HookCallLog(GetServiceMessage(session.Location()));
    if (!user.isEmpty() && !password.isEmpty()) {
        shell_.SetSplashProgressText(QStringLiteral("Logging in to web service..."));
        // Any failure (no server, a refused account) leads to the login dialog below.
        try {
            session.Login(ServerChoice::ApplicationId(), user, password);
        } catch (const std::exception&) {
        }
    }
    // Covers both a login that failed and one skipped because the user or password was empty.
    if (!session.LoggedIn())
        shell_.ShowLoginDialog();
}

bool TApplicationData::EnsureLoggedIn() {
    BusyCursorGuard busy;
    LoginToService();
    return GetSessionManager().LoggedIn();
}

void TApplicationData::ReconnectToService() {
    // Must come first: LoginToService returns early while the session still counts as logged in.
    Logoff();
    TkpfSettings& settings = GetSettings();
    ServerChoice::NormalizeServiceLocation(settings);
    // Set here because LoginToService keeps any location that is not blank, and would stay with
    // the previous one.
    GetSessionManager().SetLocation(SavedServiceLocation(settings));
    LoginToService();
}

void TApplicationData::ResetToDefaultService() {
    TkpfSettings& settings = GetSettings();
    // Both switches are written before the registry is searched, so they hold even when no stored
    // user is found; the early returns below then leave "LastUser" and "LastPassword" as they
    // were.
    settings.WriteBool(QStringLiteral("DefaultService"), true);
    settings.WriteBool(QStringLiteral("LocalService"), false);
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (!registry.OpenKeyReadOnly(
            QStringLiteral("%1Servers\\%2\\").arg(SettingsKey(), ServerChoice::BuiltInServerName)))
        return;
    const QStringList users = registry.GetKeyNames();
    if (users.isEmpty())
        return;
    // Each user has a subkey named after the user, opened relative to the server key above; the
    // first one listed is taken.
    if (!registry.OpenKeyReadOnly(users.first()))
        return;
    settings.WriteString(QStringLiteral("LastUser"), users.first());
    const QString password = DecryptString(RegReadString(registry, QStringLiteral("Password"), {}));
    // Encrypted again because LoginToService decrypts "LastPassword" when it reads it.
    settings.WriteString(QStringLiteral("LastPassword"), EncryptString(password));
}

void TApplicationData::Logoff() {
    // Tests the member itself, since GetSessionManager would create a session manager merely to
    // log off.
    if (!sessionManager_ || !sessionManager_->LoggedIn())
        return;
    try {
        sessionManager_->Logout();
    } catch (const std::exception&) {
        // Leaving is never held up by a server that is gone.
    }
}

void TApplicationData::HookCallLog(const std::shared_ptr<TROMessage>& message) {
    if (!message)
        return;
    // The message may outlive this module, so its handlers hold only a weak token. Once self_ is
    // gone, lock() yields null and the event is ignored; a strong copy would keep the token alive
    // with a dangling pointer inside.
    std::weak_ptr<TApplicationData*> weak = self_;
    message->OnInitializeMessage = [weak](TROMessage&, const QString& interfaceName,
                                          const QString& operationName) {
        if (auto self = weak.lock())
            (*self)->LogMessageStart(interfaceName, operationName);
    };
    message->OnWriteToStream = [weak](TROMessage&, const QByteArray& data) {
        if (auto self = weak.lock())
            (*self)->LogMessageRequestSize(int(data.size()));
    };
    message->OnReadFromStream = [weak](TROMessage&, const QByteArray& data) {
        if (auto self = weak.lock())
            (*self)->LogMessageEnd(int(data.size()));
    };
    // Hooking a message again replaces its handlers but must not list it twice. An expired entry
    // locks to null and so never matches.
    const bool known =
        std::any_of(hookedMessages_.begin(), hookedMessages_.end(),
                    [&message](const std::weak_ptr<TROMessage>& m) { return m.lock() == message; });
    if (!known)
        hookedMessages_.push_back(message);
}

void TApplicationData::UnhookCallLog() {
    // The list holds weak references, so it keeps no message alive, and those already freed are
    // skipped.
    for (const std::weak_ptr<TROMessage>& weak : hookedMessages_) {
        if (const auto message = weak.lock()) {
            message->OnInitializeMessage = nullptr;
            message->OnWriteToStream = nullptr;
            message->OnReadFromStream = nullptr;
        }
    }
    hookedMessages_.clear();
}

// The hooked messages share one callTimer_, which carries a call from its start through the
// request size to the reply.
void TApplicationData::LogMessageStart(const QString& interfaceName, const QString& messageName) {
    callTimer_.Start(interfaceName, messageName);
}

void TApplicationData::LogMessageRequestSize(int bytes) {
    callTimer_.RequestSize(bytes);
}

void TApplicationData::LogMessageEnd(int replyBytes) {
    callTimer_.End(replyBytes);
}

void TApplicationData::LogMethodCall(const QString& name, int size, int duration) {
    // Calls that end while the module is shutting down are dropped.
    if (!destroying_)
        callLog_.Add(name, size, duration);
}
