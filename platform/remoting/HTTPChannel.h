#pragma once

// The HTTP channel: one blocking libcurl POST per dispatch, on the calling thread. Besides the
// connect timeout every call has a transfer floor and an overall deadline, from the site
// settings file ("Network/TransferFloorBytes" in "Network/TransferFloorSeconds",
// "Network/CallTimeoutSeconds"): a call that moves fewer bytes than the floor in its time has
// stalled, so a reply trickled a few bytes at a time ends within the floor's seconds, while any
// line a user has still carries the largest reply within the deadline. A call that has not ended
// after a second hands the waiting to the program's wait (ROCallWait) between its steps. The
// channel's own failures name what failed in plain words, with the library's text as detail.

#include "platform/remoting/Channel.h"

class TROWinInetHTTPChannel : public TROTransportChannel {
public:
    TROWinInetHTTPChannel();
    ~TROWinInetHTTPChannel() override;

    const QString& TargetURL() const { return targetUrl_; }
    // Empty, or an http:// or https:// address with a host; anything else raises
    // "Invalid URL format".
    void SetTargetURL(const QString& url);

    static constexpr long kConnectTimeoutSeconds = 60;
    static constexpr long kDefaultFloorBytes = 1024;
    static constexpr long kDefaultFloorSeconds = 30;
    // The largest reply (64 MiB) takes about nine minutes at 1 Mbit/s.
    static constexpr long kDefaultCallTimeoutSeconds = 1800;

    // The site settings of the channel (each raises for a value that is no whole number above
    // 0): the overall deadline of one call, and the transfer floor.
    long CallTimeoutSeconds() const { return callTimeoutSeconds_; }
    long FloorBytes() const { return floorBytes_; }
    long FloorSeconds() const { return floorSeconds_; }

protected:
    QByteArray IntDispatch(const QByteArray& request, const QString& contentType) override;
    QString FailedReplyText() const override;
    QString FailedReplyDetail() const override;

private:
    // The host the messages name: the target's host.
    QString Host() const;

    QString targetUrl_;
    long callTimeoutSeconds_ = kDefaultCallTimeoutSeconds;
    long floorBytes_ = kDefaultFloorBytes;
    long floorSeconds_ = kDefaultFloorSeconds;
    long lastStatus_ = 0;
    QString lastReason_;
    QString lastContentType_;
    void* curl_ = nullptr; // CURL*, kept between calls
};
