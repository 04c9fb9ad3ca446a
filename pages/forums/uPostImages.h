#pragma once

// The pictures of forum posts: from the image disk cache when it has them, else fetched from
// their http or https address without blocking the program, within a time limit and a size cap,
// and stored in the cache. Any other address, a failed fetch (a missing picture, a time-out, a
// picture over the cap) or a failed store gives no picture and no message.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class TovDiskCache;

class TPostImageLoader : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kDefaultSizeCap = qint64(8) * 1024 * 1024;
    static constexpr int kDefaultTimeoutMs = 20000;

    // `cache` may be null (every picture is fetched).
    TPostImageLoader(QNetworkAccessManager& network, TovDiskCache* cache,
                     QObject* parent = nullptr);
    ~TPostImageLoader() override;

    void SetSizeCap(qint64 bytes) { sizeCap_ = bytes; }
    void SetTimeoutMs(int ms) { timeoutMs_ = ms; }

    // The picture's bytes when the cache holds them. Otherwise empty, and for an http or https
    // address a fetch starts (one per address at a time) that ends with Loaded.
    QByteArray Request(const QUrl& url);
    bool IsLoading(const QUrl& url) const { return pending_.contains(url); }

    // Whether the program fetches pictures from the address at all.
    static bool IsFetchable(const QUrl& url);

signals:
    // The fetch of the address ended; empty bytes: no picture.
    void Loaded(const QUrl& url, const QByteArray& bytes);

private:
    void Finished(QNetworkReply* reply);
    void Abandon(QNetworkReply* reply);

    QNetworkAccessManager& network_;
    TovDiskCache* cache_;
    qint64 sizeCap_ = kDefaultSizeCap;
    int timeoutMs_ = kDefaultTimeoutMs;
    QHash<QUrl, QPointer<QNetworkReply>> pending_;
};
