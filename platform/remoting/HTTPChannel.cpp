#include "platform/remoting/HTTPChannel.h"

#include "platform/base/SiteSettings.h"
#include "platform/remoting/Exceptions.h"

#include <QUrl>

#include <curl/curl.h>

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

long SiteCallTimeout() {
    const QString key = QStringLiteral("Network/CallTimeoutSeconds");
    const QString text = SiteSettings::ValueOr(
        key, QString::number(TROWinInetHTTPChannel::kDefaultCallTimeoutSeconds));
    bool ok = false;
    const long seconds = text.trimmed().toLong(&ok);
    if (!ok || seconds <= 0)
        throw EROException(
            QStringLiteral("The site settings value \"%1\" must be a whole number of "
                           "seconds above 0, not \"%2\".")
                .arg(key, text));
    return seconds;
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

} // namespace

TROWinInetHTTPChannel::TROWinInetHTTPChannel() : callTimeoutSeconds_(SiteCallTimeout()) {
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
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kNoDataTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, callTimeoutSeconds_);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxReplySize));
    // A kept-alive connection that the server drops without answering makes the library send the
    // same POST again on a new connection, so a request could run twice on the server with the
    // caller none the wiser. One connection per call keeps every repetition in our hands.
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);

    lastStatus_ = 0;
    lastReason_.clear();
    const auto started = std::chrono::steady_clock::now();
    const CURLcode rc = curl_easy_perform(curl);
    const auto elapsed = std::chrono::steady_clock::now() - started;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The handle outlives this call and may still report an error later (closing a connection,
    // being cleaned up): it must not keep pointers to this call's buffers.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);

    if (reply.TooLarge || rc == CURLE_FILESIZE_EXCEEDED)
        throw EROException(QStringLiteral("The reply is larger than 64 MiB."));
    // The library ends the call at the deadline; a time-out well before it is a connect or a
    // no-data time-out, reported with the library's own words below.
    if (rc == CURLE_OPERATION_TIMEDOUT &&
        elapsed >= std::chrono::seconds(callTimeoutSeconds_) - std::chrono::milliseconds(500))
        throw EROException(
            QStringLiteral("The server at %1 did not complete its answer within %2 seconds.")
                .arg(targetUrl_)
                .arg(callTimeoutSeconds_));
    if (rc != CURLE_OK) {
        const QString detail =
            errorText[0] ? QString::fromUtf8(errorText) : QString::fromUtf8(curl_easy_strerror(rc));
        throw EROException(QStringLiteral("The request to %1 failed: %2").arg(targetUrl_, detail));
    }
    lastStatus_ = status;
    lastReason_ = reply.Reason;
    // A server error comes back as an exception message, with status 500 from some servers.
    if ((status < 200 || status >= 300) && status != 500)
        throw EROException(FailedReplyText());
    return reply.Data;
}

QString TROWinInetHTTPChannel::FailedReplyText() const {
    if (lastStatus_ >= 200 && lastStatus_ < 300)
        return {};
    const QString reason =
        lastReason_.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(lastReason_);
    return QStringLiteral("The server at %1 answered with HTTP status %2%3 instead of a message.")
        .arg(targetUrl_)
        .arg(lastStatus_)
        .arg(reason);
}
