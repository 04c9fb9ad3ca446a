#pragma once

// The HTTP channel: one blocking libcurl POST per dispatch, on the calling thread. Besides the
// connect and no-data timeouts every call has an overall deadline, "Network/CallTimeoutSeconds"
// of the site settings file: a reply trickled a few bytes at a time cannot hold the program.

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
    static constexpr long kNoDataTimeoutSeconds = 30;
    // The largest reply (64 MiB) takes about nine minutes at 1 Mbit/s.
    static constexpr long kDefaultCallTimeoutSeconds = 1800;

    // The overall deadline of one call, from the site settings (raises for a value that is no
    // whole number of seconds above 0).
    long CallTimeoutSeconds() const { return callTimeoutSeconds_; }

protected:
    QByteArray IntDispatch(const QByteArray& request, const QString& contentType) override;
    QString FailedReplyText() const override;

private:
    QString targetUrl_;
    long callTimeoutSeconds_ = kDefaultCallTimeoutSeconds;
    long lastStatus_ = 0;
    QString lastReason_;
    void* curl_ = nullptr; // CURL*, kept between calls for connection reuse
};
