#pragma once

// What a download shows while it runs: the cancellable progress dialog of the shell, opened only
// for a download larger than its caller's threshold. The model calls it; the shell implements it
// over its progress dialog and tests fake it.

#include <QString>
#include <QtGlobal>

class IovDownloadProgress {
public:
    virtual ~IovDownloadProgress() = default;
    // Opens the dialog for the file; totalBytes is -1 when the server did not announce the size.
    virtual void BeginDownload(const QString& fileName, qint64 totalBytes) = 0;
    // Moves the dialog on; false when the user cancelled.
    virtual bool DownloadProgress(qint64 receivedBytes, qint64 totalBytes) = 0;
    // Closes the dialog, also after a failure or a cancel.
    virtual void EndDownload() = 0;
};
