#pragma once

// The download site of the test server: the files under the data folder's "files/" folder,
// fetched with plain GET requests (documents, product and vehicle images, forum pictures, the
// update package and its signature, the home page). It also knows the address it is reached at,
// which replies put in front of the site paths they name, and it notes the latest downloads for
// tests to assert on.

#include <QJsonArray>
#include <QString>

#include <deque>
#include <mutex>
#include <optional>

class TDownloadSite {
public:
    explicit TDownloadSite(const QString& dataDir);

    // "http://127.0.0.1:PORT" once the site listens; empty before.
    QString Base() const;
    void SetBase(const QString& base);
    // `text` with every "{site}" replaced by Base().
    QString Expand(const QString& text) const;

    // The file a request path names ("/vehicle_documents/DOC05001.PDF"): each part of the path
    // is matched without regard to letter case, as the client keeps file names in upper case.
    // Nothing outside the site's folder is found: no "..", no empty or hidden part, no link that
    // leads out.
    std::optional<QString> Resolve(const QString& requestPath) const;
    static QString ContentType(const QString& fileName);

    // Notes one download as it ends: the path asked for, the HTTP status, the bytes sent and
    // whether the whole file went out.
    void Note(const QString& path, int status, qint64 bytes, bool complete);
    QJsonArray Downloads() const;
    void ClearDownloads();

    static constexpr int kMaxNoted = 100;
    // The pace of a slow download: this many bytes, then a pause.
    static constexpr int kSlowChunkBytes = 8 * 1024;
    static constexpr int kSlowPauseMs = 25;

private:
    QString root_; // canonical path of the site's folder
    mutable std::mutex mutex_;
    QString base_;
    std::deque<QJsonObject> downloads_;
};
