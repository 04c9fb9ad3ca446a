#pragma once

// The download of an update package: the package into a temporary file beside its target, its
// detached signature, and the check of the one against the other; the target appears only when
// the whole package arrived and its signature verifies. Asynchronous under the hood, with the
// calling thread's events processed while it runs, so that the user can stop it.

#include "platform/base/Exception.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// A download that failed or a package that did not verify; the text says which and why.
class EUpdateDownloadError : public Exception {
public:
    using Exception::Exception;
};

class TovUpdateDownload : public QObject {
    Q_OBJECT
public:
    explicit TovUpdateDownload(QObject* parent = nullptr);
    ~TovUpdateDownload() override;

    // The package at `url` into `targetFile`, then its signature at the address followed by
    // ".sig". True when the package is in place and verified; false when Disconnect stopped it.
    // Raises EUpdateDownloadError for a failed transfer, a server error, a package larger than
    // the cap, fewer bytes than announced, a missing or malformed signature, a package whose
    // signature does not verify, or a target that cannot be written. In every outcome but true
    // the target does not exist afterwards.
    bool Download(const QUrl& url, const QString& targetFile);
    // Stops a running download; nothing happens when none runs.
    void Disconnect();

    // The signature of the last package that verified.
    const QByteArray& Signature() const { return signature_; }

    // The most a package may have, whether its size is announced or not.
    qint64 SizeCap = qint64(256) * 1024 * 1024;
    // A transfer ends with an error when no data moves for this long.
    int IdleTimeoutMs = 30000;

    // Whether the file's content is the package the signature was made for.
    static bool FileVerifies(const QString& fileName, const QByteArray& signature);

signals:
    // The package's announced size (0 when it comes without one), the bytes received so far,
    // and the end of the package's transfer.
    void WorkBegin(qint64 expected);
    void Work(qint64 received);
    void WorkEnd();

private:
    // Fetches the address; each piece goes to `sink` (false stops with the error text it set).
    // Answers false when stopped by Disconnect.
    bool Fetch(const QUrl& url, qint64 cap, bool package, QByteArray* memory,
               const std::function<bool(const QByteArray& bytes, QString& error)>& sink);

    std::unique_ptr<QNetworkAccessManager> network_;
    QNetworkReply* reply_ = nullptr;
    bool cancelled_ = false;
    QByteArray signature_;
};
