#include "platform/remoting/HTTPChannel.h"

#include "platform/base/SiteSettings.h"
#include "platform/remoting/CallWait.h"
#include "platform/remoting/Exceptions.h"

#include <QScopeGuard>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <chrono>

namespace {

struct ReplyBuffer {
    QByteArray Data;
    bool TooLarge = false;
    QString Reason; // of the last status line
};

// Keeps the reason phrase of each status line ("HTTP/1.1 500 Internal Server Error").
size_t CollectHeader(char* data, size_t size, size_t count, void* user) {
    const size_t bytes = size * count;
    const QByteArray line = QByteArray(data, qsizetype(bytes)).trimmed();
    if (line.startsWith("HTTP/")) {
        const QList<QByteArray> parts = line.split(' ');
        static_cast<ReplyBuffer*>(user)->Reason =
            parts.size() > 2 ? QString::fromLatin1(line.mid(parts[0].size() + parts[1].size() + 2))
                             : QString();
    }
    return bytes;
}

// A whole number above 0 from the site settings, `fallback` when the file does not set it.
long SiteNumber(const QString& key, long fallback, const char* unit) {
    const QString text = SiteSettings::ValueOr(key, QString::number(fallback));
    bool ok = false;
    const long value = text.trimmed().toLong(&ok);
    if (!ok || value <= 0)
        throw EROException(
            QStringLiteral("The site settings value \"%1\" must be a whole number of "
                           "%2 above 0, not \"%3\".")
                .arg(key, QLatin1String(unit), text));
    return value;
}

size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* reply = static_cast<ReplyBuffer*>(user);
    const size_t bytes = size * count;
    if (reply->Data.size() + static_cast<qsizetype>(bytes) > kMaxReplySize) {
        reply->TooLarge = true;
        return 0; // aborts the transfer
    }
    reply->Data.append(data, static_cast<qsizetype>(bytes));
    return bytes;
}

void InitCurl() {
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    if (!done)
        throw EROException(QStringLiteral("The HTTP library could not be initialised."));
}

// The library's transfer on the calling thread, step by step: after kWaitAfterMs the program's
// wait runs between the steps, and a request to stop ends the transfer. Answers the library's
// result; `cancelled` when the transfer was stopped.
CURLcode PerformWaiting(CURL* easy, const QString& operation, bool& cancelled) {
    using namespace std::chrono;
    cancelled = false;
    CURLM* multi = curl_multi_init();
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    const auto cleanup = qScopeGuard([multi, easy] {
        curl_multi_remove_handle(multi, easy);
        curl_multi_cleanup(multi);
    });
    if (curl_multi_add_handle(multi, easy) != CURLM_OK)
        return CURLE_FAILED_INIT;
    const auto started = steady_clock::now();
    IROCallWait* wait = nullptr;
    const auto endWait = qScopeGuard([&wait] {
        if (wait)
            wait->EndWait();
    });
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            return CURLE_FAILED_INIT;
        if (running == 0)
            break;
        if (ROCallWait::CancelRequested()) {
            cancelled = true;
            return CURLE_ABORTED_BY_CALLBACK;
        }
        const auto waited = duration_cast<milliseconds>(steady_clock::now() - started);
        if (!wait && waited.count() >= ROCallWait::kWaitAfterMs && ROCallWait::Wait()) {
            IROCallWait* programWait = ROCallWait::Wait();
            programWait->BeginWait(operation);
            wait = programWait;
        }
        if (wait && wait->WaitStep()) {
            cancelled = true;
            return CURLE_ABORTED_BY_CALLBACK;
        }
        // Short steps while the wait paints; before it, a step ends at the latest when the wait
        // is due, and often enough for a request to stop.
        const int step =
            wait ? 30 : int(std::clamp<qint64>(ROCallWait::kWaitAfterMs - waited.count(), 1, 100));
        curl_multi_poll(multi, nullptr, 0, step, nullptr);
    }
    int left = 0;
    while (CURLMsg* done = curl_multi_info_read(multi, &left))
        if (done->msg == CURLMSG_DONE && done->easy_handle == easy)
            return done->data.result;
    return CURLE_FAILED_INIT;
}

// The library's words on a failed transfer.
QString TransportText(CURLcode rc, const char* errorText) {
    return errorText[0] ? QString::fromUtf8(errorText) : QString::fromUtf8(curl_easy_strerror(rc));
}

// A failure of the channel's own: plain words, the library's as detail.
EROException ChannelFailure(const QString& text, const QString& detail) {
    EROException failure(text);
    failure.SetDetail(detail);
    return failure;
}

bool IsWebPage(const QString& contentType) {
    const QString type = contentType.section(QLatin1Char(';'), 0, 0).trimmed();
    return type.compare(QLatin1String("text/html"), Qt::CaseInsensitive) == 0 ||
           type.compare(QLatin1String("application/xhtml+xml"), Qt::CaseInsensitive) == 0;
}

} // namespace

TROWinInetHTTPChannel::TROWinInetHTTPChannel()
    : callTimeoutSeconds_(SiteNumber(QStringLiteral("Network/CallTimeoutSeconds"),
                                     kDefaultCallTimeoutSeconds, "seconds")),
      floorBytes_(
          SiteNumber(QStringLiteral("Network/TransferFloorBytes"), kDefaultFloorBytes, "bytes")),
      floorSeconds_(SiteNumber(QStringLiteral("Network/TransferFloorSeconds"), kDefaultFloorSeconds,
                               "seconds")) {
    InitCurl();
}

TROWinInetHTTPChannel::~TROWinInetHTTPChannel() {
    if (curl_)
        curl_easy_cleanup(static_cast<CURL*>(curl_));
}

void TROWinInetHTTPChannel::SetTargetURL(const QString& url) {
    if (!url.isEmpty()) {
        const QUrl parsed(url, QUrl::StrictMode);
        const QString scheme = parsed.scheme().toLower();
        if (!parsed.isValid() ||
            (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
            parsed.host().isEmpty())
            throw EROException(QStringLiteral("Invalid URL format"));
    }
    targetUrl_ = url;
}

QByteArray TROWinInetHTTPChannel::IntDispatch(const QByteArray& request,
                                              const QString& contentType) {
    if (targetUrl_.isEmpty())
        throw EROException(QStringLiteral("No target URL is set for the HTTP channel."));
    if (!curl_)
        curl_ = curl_easy_init();
    CURL* curl = static_cast<CURL*>(curl_);
    if (!curl)
        throw EROException(QStringLiteral("The HTTP library could not be initialised."));
    curl_easy_reset(curl);

    const QByteArray url = targetUrl_.toUtf8();
    const QByteArray typeHeader = "Content-Type: " + contentType.toUtf8();
    curl_slist* headers = curl_slist_append(nullptr, typeHeader.constData());
    headers = curl_slist_append(headers, "Expect:");
    for (const QByteArray& line : RequestHeaders())
        if (!line.contains('\r') && !line.contains('\n'))
            headers = curl_slist_append(headers, line.constData());
    ReplyBuffer reply;
    char errorText[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CollectHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // The handle outlives this call and may still report an error later (closing a connection,
    // being cleaned up): it must not keep pointers to this call's buffers, however the call ends.
    const auto release = qScopeGuard([curl, headers] {
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
        curl_slist_free_all(headers);
    });
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    // The floor as the library measures it: the average rate of the floor's bytes in its time.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT,
                     (floorBytes_ + floorSeconds_ - 1) / floorSeconds_);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, floorSeconds_);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, callTimeoutSeconds_);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxReplySize));
    // A kept-alive connection that the server drops without answering makes the library send the
    // same POST again on a new connection, so a request could run twice on the server with the
    // caller none the wiser. One connection per call keeps every repetition in our hands.
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);

    lastStatus_ = 0;
    lastReason_.clear();
    lastContentType_.clear();
    const auto started = std::chrono::steady_clock::now();
    bool cancelled = false;
    const CURLcode rc = PerformWaiting(curl, CurrentOperation(), cancelled);
    const auto elapsed = std::chrono::steady_clock::now() - started;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    const char* type = nullptr;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
    const QString replyType = type ? QString::fromLatin1(type) : QString();
    long localPort = 0;
    curl_easy_getinfo(curl, CURLINFO_LOCAL_PORT, &localPort);
    const QString detail = TransportText(rc, errorText);

    if (cancelled)
        throw EROCallCancelled();
    if (reply.TooLarge || rc == CURLE_FILESIZE_EXCEEDED)
        throw EROException(QStringLiteral("The reply is larger than 64 MiB."));
    // The library ends the call at the deadline; a time-out well before it is the floor's, or the
    // connect time-out's when no connection was made.
    if (rc == CURLE_OPERATION_TIMEDOUT) {
        if (elapsed >= std::chrono::seconds(callTimeoutSeconds_) - std::chrono::milliseconds(500))
            throw ChannelFailure(
                QStringLiteral("The server at %1 did not complete its answer within %2 seconds.")
                    .arg(targetUrl_)
                    .arg(callTimeoutSeconds_),
                detail);
        throw ChannelFailure(QStringLiteral("The server %1 did not answer within %2 seconds.")
                                 .arg(Host())
                                 .arg(localPort > 0 ? floorSeconds_ : kConnectTimeoutSeconds),
                             detail);
    }
    if (rc == CURLE_PARTIAL_FILE || rc == CURLE_GOT_NOTHING || rc == CURLE_RECV_ERROR ||
        rc == CURLE_SEND_ERROR)
        throw ChannelFailure(
            QStringLiteral("The server %1 closed the connection before its answer was complete.")
                .arg(Host()),
            detail);
    if (rc != CURLE_OK)
        throw EROException(QStringLiteral("The request to %1 failed: %2").arg(targetUrl_, detail));
    lastStatus_ = status;
    lastReason_ = reply.Reason;
    lastContentType_ = replyType;
    // A server error comes back as an exception message, with status 500 from some servers.
    if ((status < 200 || status >= 300) && status != 500)
        throw ChannelFailure(FailedReplyText(), FailedReplyDetail());
    return reply.Data;
}

QString TROWinInetHTTPChannel::Host() const {
    const QString host = QUrl(targetUrl_).host();
    return host.isEmpty() ? targetUrl_ : host;
}

QString TROWinInetHTTPChannel::FailedReplyText() const {
    // A captive portal or a proxy answers with its own page, often with status 200.
    if (lastStatus_ >= 200 && lastStatus_ < 300)
        return IsWebPage(lastContentType_)
                   ? QStringLiteral("The server %1 answered with a web page instead of a message "
                                    "(HTTP %2).")
                         .arg(Host())
                         .arg(lastStatus_)
                   : QString();
    const QString reason =
        lastReason_.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(lastReason_);
    return QStringLiteral("The server at %1 answered with HTTP status %2%3 instead of a message.")
        .arg(targetUrl_)
        .arg(lastStatus_)
        .arg(reason);
}

QString TROWinInetHTTPChannel::FailedReplyDetail() const {
    QString detail = QStringLiteral("HTTP %1").arg(lastStatus_);
    if (!lastReason_.isEmpty())
        detail += QLatin1Char(' ') + lastReason_;
    if (!lastContentType_.isEmpty())
        detail += QStringLiteral(", Content-Type: ") + lastContentType_;
    return detail;
}
