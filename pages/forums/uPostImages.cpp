/*
 * Delivers post pictures in two ways: Request returns cached bytes at once, or starts a download
 * whose result arrives later through Loaded. Each running reply carries its own state, the body so
 * far and the address asked for, as properties, while pending_ keeps one reply per address. The
 * size cap is tested on the cached file, on the announced length, while data arrives and at the
 * end. Finished is the single exit of a fetch, also after Abandon.
 */
#include "pages/forums/uPostImages.h"

#include "BuildConfig.h"
#include "foundation/ovDiskCache.h"
#include "platform/base/Exception.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// The reply's body so far, kept on the reply while it runs.
const char* const kBodyProperty = "PostImageBody";

// Lookup and Store must build the same key, so both use this one encoded form, in which a blank in
// the path is "%20".
QString CacheKey(const QUrl& url) {
    return url.toString(QUrl::FullyEncoded);
}

} // namespace

TPostImageLoader::TPostImageLoader(QNetworkAccessManager& network, TovDiskCache* cache,
                                   QObject* parent)
    : QObject(parent), network_(network), cache_(cache) {}

TPostImageLoader::~TPostImageLoader() {
    for (const QPointer<QNetworkReply>& reply : std::as_const(pending_))
        if (reply) {
            // Disconnecting comes first because abort emits finished, and Finished would then
            // remove entries from pending_ during this loop and emit Loaded from an object being
            // destroyed.
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
}

bool TPostImageLoader::IsFetchable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QByteArray TPostImageLoader::Request(const QUrl& url) {
    if (!IsFetchable(url))
        return {};
    if (cache_) {
        const QString local = cache_->Lookup(CacheKey(url));
        if (!local.isEmpty()) {
            QFile file(local);
            // A cached file over the cap, unreadable or empty counts as not cached, and the
            // picture is fetched again.
            if (file.size() <= sizeCap_ && file.open(QIODevice::ReadOnly)) {
                QByteArray bytes = file.readAll();
                if (!bytes.isEmpty())
                    return bytes;
            }
        }
    }
    // The fetch already running answers this request too, with its one Loaded.
    if (pending_.contains(url))
        return {};
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/html, */*");
    request.setRawHeader("User-Agent", SELFIX_USER_AGENT);
    // Redirects are followed, except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(timeoutMs_);
    QNetworkReply* reply = network_.get(request);
    reply->setProperty(kBodyProperty, QByteArray());
    pending_.insert(url, reply);
    reply->setProperty("PostImageUrl", url);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        // Stops a large picture before its body arrives. A server may leave the length out, so
        // readyRead counts the bytes as well.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > sizeCap_)
            Abandon(reply);
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        QByteArray body = reply->property(kBodyProperty).toByteArray();
        body += reply->readAll();
        // A body of exactly the cap passes; with the default, 8388608 bytes are kept and one more
        // ends the fetch. The return keeps the dropped body from being written back to the reply.
        if (body.size() > sizeCap_) {
            Abandon(reply);
            return;
        }
        reply->setProperty(kBodyProperty, body);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { Finished(reply); });
    return {};
}

void TPostImageLoader::Abandon(QNetworkReply* reply) {
    reply->setProperty(kBodyProperty, QByteArray());
    // Set before abort, which emits finished, so that Finished already sees the mark and reports
    // no picture.
    reply->setProperty("PostImageAbandoned", true);
    reply->abort();
}

void TPostImageLoader::Finished(QNetworkReply* reply) {
    reply->deleteLater();
    // The address asked for, not reply->url(), which differs after a redirect; pending_, the cache
    // and the receivers of Loaded know the picture by this one.
    const QUrl url = reply->property("PostImageUrl").toUrl();
    pending_.remove(url);
    QByteArray bytes;
    // Tests the address the reply ended at, which Request could not know.
    const bool redirectedSafely = IsFetchable(reply->url());
    if (reply->error() == QNetworkReply::NoError && redirectedSafely &&
        !reply->property("PostImageAbandoned").toBool()) {
        // Adds what arrived after the last readyRead, so the total is held against the cap once
        // more.
        bytes = reply->property(kBodyProperty).toByteArray() + reply->readAll();
        if (bytes.size() > sizeCap_)
            bytes.clear();
    }
    if (!bytes.isEmpty() && cache_) {
        try {
            cache_->Store(CacheKey(url), bytes);
        } catch (const Exception&) {
            // A picture the cache cannot keep is not shown either.
            bytes.clear();
        }
    }
    emit Loaded(url, bytes);
}
