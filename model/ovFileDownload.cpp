/*
 * Fetches one http or https address into a file and makes the caller wait for the result. The
 * reply's signal handlers write the data, drive the progress dialog and note in shared local
 * variables why they stopped the transfer. Once the local event loop ends, those notes are checked
 * before the reply's own error, and the file is committed when every check has passed.
 */
#include "model/ovFileDownload.h"

#include "model/ovDownloadProgress.h"
#include "platform/base/SafeFiles.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace {

// Both texts go into one arg call, so a percent sign in the file name is not taken for a
// placeholder.
[[noreturn]] void Fail(const TovDownloadRequest& request, const QString& reason) {
    throw EDownloadError(QStringLiteral("The file \"%1\" could not be downloaded. %2")
                             .arg(request.Url.fileName(), reason));
}

// Keeps the progress dialog's Begin and End paired.
class TProgressShown {
public:
    explicit TProgressShown(IovDownloadProgress* progress) : progress_(progress) {}
    // Runs also when Fail throws, so an opened dialog is closed on every way out.
    ~TProgressShown() {
        if (shown_)
            progress_->EndDownload();
    }
    bool Shown() const { return shown_; }
    // The first call opens the dialog and later ones do nothing. Without a progress object shown_
    // stays false, which keeps the other methods from using the null pointer.
    void Show(const QString& fileName, qint64 total) {
        if (!shown_ && progress_) {
            progress_->BeginDownload(fileName, total);
            shown_ = true;
        }
    }
    // With no dialog open the answer is true, meaning not cancelled.
    bool Update(qint64 received, qint64 total) {
        return !shown_ || progress_->DownloadProgress(received, total);
    }

private:
    IovDownloadProgress* progress_;
    bool shown_ = false;
};

} // namespace

// The event loop inside handles other events meanwhile, so the caller's own slots may run before
// this returns.
TovDownloadResult DownloadFile(QNetworkAccessManager& network, const TovDownloadRequest& request) {
    const QString scheme = request.Url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        Fail(request, QStringLiteral("Only http and https addresses are fetched."));
    const QFileInfo target(request.TargetFile);
    if (!QDir().mkpath(target.absolutePath()))
        Fail(request, QStringLiteral("The folder \"%1\" cannot be created.")
                          .arg(QDir::toNativeSeparators(target.absolutePath())));
    // Opened before the request is sent, so a target that cannot be written fails without network
    // traffic.
    TSafeFile file(request.TargetFile);
    if (!file.open(QIODevice::WriteOnly))
        Fail(request, file.errorString());

    QNetworkRequest networkRequest(request.Url);
    networkRequest.setTransferTimeout(request.IdleTimeoutMs);
    std::unique_ptr<QNetworkReply> reply(network.get(networkRequest));

    TProgressShown progress(request.Progress);
    QString failure;
    bool cancelled = false;
    bool notFound = false;
    qint64 received = 0;
    // The first reason is kept. It is stored before abort(), which finishes the reply with an
    // error of its own.
    const auto stop = [&](const QString& reason) {
        if (failure.isEmpty() && !cancelled)
            failure = reason;
        reply->abort();
    };
    const auto tooLarge = [&] {
        return QStringLiteral("It is larger than %1 bytes.").arg(request.SizeCap);
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, [&] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status == 404 || status == 410) {
            notFound = true;
            reply->abort();
            return;
        }
        // An unannounced size counts as -1 and leaves the decision to the bytes that arrive. The
        // limits themselves are still allowed: with ProgressAbove at 524288, the dialog opens here
        // from 524289 bytes on.
        const qint64 announced =
            reply->header(QNetworkRequest::ContentLengthHeader).isValid()
                ? reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()
                : -1;
        if (announced > request.SizeCap)
            stop(tooLarge());
        else if (announced > request.ProgressAbove)
            progress.Show(request.Url.fileName(), announced);
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, [&] {
        if (notFound)
            return;
        const QByteArray bytes = reply->readAll();
        received += bytes.size();
        // Checked before the write, so the block that passes the cap does not reach the file,
        // whatever size was announced.
        if (received > request.SizeCap)
            return stop(tooLarge());
        if (file.write(bytes) != bytes.size())
            return stop(file.errorString());
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress,
                     [&](qint64 bytesReceived, qint64 bytesTotal) {
                         // Keeps a transfer that is already being stopped from opening or moving
                         // the dialog.
                         if (notFound || !failure.isEmpty() || cancelled)
                             return;
                         // Opens the dialog for a download whose size was not announced, once
                         // enough has arrived.
                         if (bytesReceived > request.ProgressAbove)
                             progress.Show(request.Url.fileName(), bytesTotal);
                         if (!progress.Update(bytesReceived, bytesTotal)) {
                             // Set before abort(), so that the result is Cancelled and not a
                             // network error.
                             cancelled = true;
                             reply->abort();
                         }
                     });
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished would not emit the signal again, and the loop would wait
    // for good.
    if (!reply->isFinished())
        loop.exec();

    // These three cases come before reply->error(), because abort() leaves an error there that
    // would hide the real reason.
    if (cancelled) {
        file.Cancel();
        return TovDownloadResult::Cancelled;
    }
    if (notFound) {
        file.Cancel();
        return TovDownloadResult::NotFound;
    }
    if (!failure.isEmpty()) {
        file.Cancel();
        Fail(request, failure);
    }
    if (reply->error() != QNetworkReply::NoError) {
        file.Cancel();
        Fail(request, reply->errorString());
    }
    // Catches answers Qt does not report as errors, such as 304; a missing status reads as 0 and
    // fails too.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) {
        file.Cancel();
        Fail(request, QStringLiteral("The server answered %1.").arg(status));
    }
    // Whatever readyRead left behind.
    const QByteArray rest = reply->readAll();
    // The remainder counts towards the same cap: with a cap of 1000, 990 bytes received and 20
    // left make 1010 and fail.
    if (received + rest.size() > request.SizeCap) {
        file.Cancel();
        Fail(request, tooLarge());
    }
    // A short write skips Commit, so an incomplete file is not committed.
    if (file.write(rest) != rest.size() || !file.Commit())
        Fail(request, file.errorString());
    return TovDownloadResult::Done;
}
