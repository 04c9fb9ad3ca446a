#pragma once

// One file fetched over HTTP into a local file: asynchronous under the hood, with the calling
// (main) thread's events processed while it runs. The file appears complete or not at all: the
// bytes go to a temporary file beside the target, renamed into place when the transfer ended
// well. Larger downloads show the cancellable progress dialog.

#include "platform/base/Exception.h"

#include <QString>
#include <QUrl>

class IovDownloadProgress;
class QNetworkAccessManager;

// A download that failed: "The file "%1" could not be downloaded. %2" (the second text the reason).
class EDownloadError : public Exception {
public:
    using Exception::Exception;
};

struct TovDownloadRequest {
    QUrl Url;
    QString TargetFile;
    // The dialog opens once the announced size, or the bytes received, exceed this.
    qint64 ProgressAbove = 524288;
    // A larger file is refused.
    qint64 SizeCap = qint64(256) * 1024 * 1024;
    // The transfer ends with an error when no data moves for this long.
    int IdleTimeoutMs = 30000;
    IovDownloadProgress* Progress = nullptr;
};

enum class TovDownloadResult { Done, NotFound, Cancelled };

// Raises EDownloadError for a failed transfer, a server error, a file over the cap or a target
// that cannot be written; the target is left as it was in every outcome but Done.
TovDownloadResult DownloadFile(QNetworkAccessManager& network, const TovDownloadRequest& request);
