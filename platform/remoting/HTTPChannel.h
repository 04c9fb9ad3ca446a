#pragma once

// The HTTP channel: one blocking libcurl POST per dispatch, on the calling thread.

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

protected:
    QByteArray IntDispatch(const QByteArray& request, const QString& contentType) override;
    QString FailedReplyText() const override;

private:
    QString targetUrl_;
    long lastStatus_ = 0;
    QString lastReason_;
    void* curl_ = nullptr; // CURL*, kept between calls for connection reuse
};
