/*
 * Keeps one login session with a remote user service and renews it when the server reports it
 * invalid. Login stores the result and the credentials; GetSessionId hands out the id and hooks
 * ChannelFailure to the channel, so a failed request comes back here. ChannelFailure then has
 * Relogin send the stored credentials and asks the channel to repeat the request. Flags for a
 * running, a refused and a recent re-login keep this from looping.
 */
#include "services/users/ovSessionManager.h"

#include "foundation/kpfStringFuncs.h"
#include "foundation/kpfUtils.h"
#include "platform/remoting/Channel.h"
#include "platform/remoting/Exceptions.h"
#include "platform/remoting/Message.h"
#include "services/common/kpfROFuncs.h"

#include <QUuid>

#include <ctime>

namespace {

bool IsHexDigit(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

} // namespace

// The 38 characters are 2 braces, 32 hex digits and 4 dashes; with the opening brace at 0, the
// dashes fall at 9, 14, 19 and 24. The shape is checked first because QUuid::fromString answers
// bad text with a null id, not an error.
QUuid StringToGuid(const QString& text) {
    bool ok =
        text.size() == 38 && text.front() == QLatin1Char('{') && text.back() == QLatin1Char('}');
    for (int i = 1; ok && i < 37; ++i) {
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        ok = dash ? text[i] == QLatin1Char('-') : IsHexDigit(text[i]);
    }
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid GUID value").arg(text));
    return QUuid::fromString(text);
}

std::uint32_t GetTickCount32() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Computed in 64 bits and cut to 32 only at the end, so the count wraps cleanly, after about
    // 49.7 days.
    const std::uint64_t ms =
        std::uint64_t(now.tv_sec) * 1000u + std::uint64_t(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

bool IsSessionInvalidMessage(const QString& text) {
    // Only a to z change; QString::toUpper would also turn a sharp s into SS and so match more
    // texts.
    QString upper = text;
    for (QChar& c : upper)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return upper.contains(QLatin1String("SESSION IS INVALID"));
}

TovSessionManager::TovSessionManager(TickSource tickCount)
    : tickCount_(tickCount ? std::move(tickCount) : TickSource(&GetTickCount32)),
      self_(std::make_shared<TovSessionManager*>(this)) {
    Reset();
}

TovSessionManager::~TovSessionManager() = default;

void TovSessionManager::SetLocation(const QString& location) {
    location_ = location;
}

void TovSessionManager::CheckLocation() const {
    // QString::trimmed drops blanks and control characters alike.
    if (location_.trimmed().isEmpty())
        throw Exception(QStringLiteral("No location specified"));
}

void TovSessionManager::InstallFailureHandler(TROTransportChannel& channel) {
    std::weak_ptr<TovSessionManager*> weak = self_;
    channel.OnFailure = [weak](TROTransportChannel* sender, Exception& error, bool& retry) {
        if (auto self = weak.lock())
            (*self)->ChannelFailure(sender, error, retry);
    };
}

QString TovSessionManager::GetSessionId() {
    // Runs first because the handler may log in or change the location, and both the channel and
    // the id are read afterwards.
    if (OnSessionNeeded)
        OnSessionNeeded(*this);
    InstallFailureHandler(*GetServiceChannel(location_));
    return loginResult_->GetSessionId();
}

bool TovSessionManager::Login(const QString& applicationId, const QString& username,
                              const QString& password) {
    CheckLocation();
    const auto channel = GetServiceChannel(location_);
    const auto message = GetServiceMessage(location_);
    const auto service = CoovUserServices::Create(message, channel);

    auto request = std::make_unique<ovLoginInfo5>();
    request->SetUsername(username);
    request->SetPassword(password);
    request->SetApplicationID(applicationId);
    request->SetApplicationVersion(GetFileVersionText(GetAppFileName()));

    std::unique_ptr<ovLoginResult19> result;
    // A True without the result carries no session: that is no login either.
    if (!service->Login25(request.get(), result) || !result)
        throw Exception(QStringLiteral("Invalid login for user ") + username);

    // The session id is checked before anything of the session changes, so a reply with an id
    // that is no GUID leaves the old session whole.
    const QString sessionId = result->GetSessionId();
    const bool hasSessionId = !sessionId.trimmed().isEmpty();
    QUuid clientId;
    if (hasSessionId)
        clientId = StringToGuid(AddGuidBraces(sessionId));

    loginResult_->Assign(result.get());
    if (hasSessionId)
        message->ClientID = clientId;
    username_ = username;
    password_ = password;
    loggedIn_ = true;
    reloginRefused_ = false;
    return true;
}

bool TovSessionManager::Logout() {
    if (!loggedIn_)
        return false;
    CheckLocation();
    const auto service =
        CoovUserServices::Create(GetServiceMessage(location_), GetServiceChannel(location_));
    // Only a true answer reaches Reset: after a refusal or an exception the session still counts
    // as logged in.
    const bool answer = service->Logoff(loginResult_->GetSessionId());
    if (answer)
        Reset();
    return answer;
}

bool TovSessionManager::Relogin() {
    if (!loggedIn_)
        return true;
    // Copied before GetSessionId, whose OnSessionNeeded handler may call Reset or Login and so
    // change the members.
    const QString username = username_;
    const QString password = password_;
    const auto service =
        CoovUserServices::Create(GetServiceMessage(location_), GetServiceChannel(location_));
    const QString sessionId = GetSessionId();
    return service->ReLogin(sessionId, username, password);
}

void TovSessionManager::ChannelFailure(TROTransportChannel* sender, Exception& anException,
                                       bool& aRetry) {
    // A failure of the ReLogin request itself goes back to the re-login, which passes it on.
    if (inRelogin_)
        return;
    // The unsigned difference survives the wrap of the tick count: a re-login at 4294967000 and a
    // failure at 704 are 1000 ms apart, inside the window. At exactly 5000 ms the window is
    // closed.
    if (retrying_)
        retrying_ = static_cast<std::uint32_t>(tickCount_() - lastReloginTime_) < kReloginWindowMs;
    if (!loggedIn_)
        return;
    const bool sessionFailure = dynamic_cast<EROSessionNotFound*>(&anException) != nullptr ||
                                IsSessionInvalidMessage(anException.Message());
    if (!sessionFailure)
        return;
    // Once the server has refused the stored credentials, asking again could only lock the
    // account: the failure goes to the caller until the user logs in anew.
    if (reloginRefused_)
        return;
    if (retrying_) {
        // Passing one failure on closes the window, so the next failing call may start a re-login
        // even within the 5000 ms.
        retrying_ = false;
        return;
    }
    // One re-login per call: a repetition that fails again, however late, is the caller's.
    if (sender != nullptr && sender->RetryCount() > 0)
        return;
    bool accepted = false;
    {
        // Clears the flag even when Relogin throws; left set, it would block later re-logins. Such
        // an exception leaves reloginRefused_ false, so a lost connection does not count as a
        // refusal.
        struct Guard {
            bool& flag;
            explicit Guard(bool& f) : flag(f) { flag = true; }
            ~Guard() { flag = false; }
        } guard(inRelogin_);
        accepted = Relogin();
    }
    if (!accepted) {
        reloginRefused_ = true;
        throw Exception(QStringLiteral("Invalid login for user ") + username_);
    }
    aRetry = true;
    retrying_ = true;
    lastReloginTime_ = tickCount_();
}

// Destroys the old result object, so a pointer taken earlier from LoginResult() dangles.
// reloginRefused_ keeps its value, yet LoginRefused answers false because it also requires
// loggedIn_.
void TovSessionManager::Reset() {
    loggedIn_ = false;
    loginResult_ = std::make_unique<ovLoginResult19>();
    password_.clear();
    username_.clear();
}
