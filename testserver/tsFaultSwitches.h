#pragma once

// Faults a test can script on the server. Each switch is armed for a number of requests (-1: every
// request until it is cleared); a request that a switch applies to uses up one of its count, so a
// fault armed once hits one request and the next request is served normally again.

#include <QString>
#include <QStringList>

#include <map>
#include <mutex>

enum class TFault {
    InvalidSession,     // answer "Session is invalid" instead of serving a session's request
    RefuseLogins,       // answer False to a login or re-login, whatever the credentials
    MalformedSessionId, // hand out a session id that is no GUID text
    Delay,              // wait before answering
    CutShort,           // send only part of the reply
    Garbage,            // answer bytes that are no message
    CloseConnection,    // close the connection without answering
    SlowDownload,       // send a download of the site in small pieces with pauses between
    EmptyLogin,         // answer True to a login but send no login result with it
    NilEntries,         // every record array of the reply holds a missing entry first
    ShortDownload,      // announce a download's whole size, then close after half of it
    BadSignature,       // send a detached signature (".sig") of the site with one byte changed
    Hold,               // read the request and never answer, until the client goes
    Trickle,            // send the reply two bytes a second
    HtmlPage,           // answer a web page with status 200, as a captive portal does
    ResetMidBody,       // send half the reply, then reset the connection
};

class TFaultSwitches {
public:
    // Arms `fault` for `count` requests (-1: until cleared; 0: off).
    void Arm(TFault fault, int count);
    void Clear();
    // Uses up one count of `fault` when it is armed; true when it applies to this request.
    bool Take(TFault fault);
    int Remaining(TFault fault) const;

    int DelayMs() const;
    void SetDelayMs(int ms);

    // Switch names as the command line and the control requests spell them.
    static bool FromName(const QString& name, TFault& fault);
    static QString Name(TFault fault);
    static QStringList Names();

private:
    mutable std::mutex mutex_;
    std::map<TFault, int> remaining_;
    int delayMs_ = 2000;
};
