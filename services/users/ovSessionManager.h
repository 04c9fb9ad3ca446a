#pragma once

// The login session with the maker's services: the service location, the login result (session
// id and rights), log-in, log-off, and the automatic re-login when a request fails because the
// server reports the session invalid.

#include "services/users/ovUsers_Intf.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>

class Exception;
class TROTransportChannel;

// The system tick count in milliseconds; wraps around at 2^32.
std::uint32_t GetTickCount32();

// The GUID of a braced GUID text "{8-4-4-4-12 hex digits}"; raises EConvertError "'%s' is not a
// valid GUID value" otherwise.
QUuid StringToGuid(const QString& text);

// True when `text`, with the ASCII letters a to z upper-cased, contains "SESSION IS INVALID".
bool IsSessionInvalidMessage(const QString& text);

class TovSessionManager {
public:
    using TickSource = std::function<std::uint32_t()>;

    // `tickCount` replaces the system tick count (tests move time by hand).
    explicit TovSessionManager(TickSource tickCount = {});
    ~TovSessionManager();
    TovSessionManager(const TovSessionManager&) = delete;
    TovSessionManager& operator=(const TovSessionManager&) = delete;

    const QString& Location() const { return location_; }
    // Stored as given, neither trimmed nor checked.
    void SetLocation(const QString& location);
    // Raises "No location specified" when the location is blank.
    void CheckLocation() const;

    // Fires OnSessionNeeded, installs the failure handler on the location's channel and returns
    // the session id (empty while nobody is logged in).
    QString GetSessionId();
    // True, or raises: "Invalid login for user <name>" when the server refuses (or answers True
    // without a login result), or the error of the call. A failed login leaves the session as it
    // was.
    bool Login(const QString& applicationId, const QString& username, const QString& password);
    // The server's answer; false, and nothing sent, while nobody is logged in.
    bool Logout();
    // Sends ReLogin for the current session and answers the server's answer; the session's state
    // stays as it is.
    bool Relogin();
    // The failure handler of the channels (OnFailure, and OnLoginNeeded where an owner sets it).
    // A session failure starts at most one re-login per call; a re-login the server refuses
    // raises "Invalid login for user <name>", and no further automatic re-login is made until
    // the next successful Login.
    void ChannelFailure(TROTransportChannel* sender, Exception& anException, bool& aRetry);
    // Back to logged out; the location and the re-login window stay.
    void Reset();

    bool LoggedIn() const { return loggedIn_; }
    // The server refused the stored credentials at a re-login: the session is dead, and only a
    // login made anew brings it back.
    bool LoginRefused() const { return loggedIn_ && reloginRefused_; }
    // The session state; never null. Reached through the manager each time: Reset replaces it.
    ovLoginResult19* LoginResult() const { return loginResult_.get(); }

    std::function<void(TovSessionManager& sender)> OnSessionNeeded;

    // A re-login opens a window of this many milliseconds in which a further session failure is
    // passed on instead of starting another re-login.
    static constexpr std::uint32_t kReloginWindowMs = 5000;

private:
    void InstallFailureHandler(TROTransportChannel& channel);

    QString location_;
    bool loggedIn_ = false;
    QString password_;
    std::uint32_t lastReloginTime_ = 0;
    bool retrying_ = false;
    bool inRelogin_ = false;
    bool reloginRefused_ = false;
    std::unique_ptr<ovLoginResult19> loginResult_;
    QString username_;
    TickSource tickCount_;
    // Handlers installed on channels hold a weak reference to this, so a channel that outlives
    // the manager never calls into a freed object.
    std::shared_ptr<TovSessionManager*> self_;
};
