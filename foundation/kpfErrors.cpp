#include "foundation/kpfErrors.h"

#include <QtDebug>

#include <mutex>

EFOpenError EFOpenError::ForFile(const QString& fileName, const QString& reason) {
    return EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, reason));
}

EFCreateError EFCreateError::ForFile(const QString& fileName, const QString& reason) {
    return EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason));
}

EOSError::EOSError(int code, const QString& reason)
    : Exception(QStringLiteral("System Error.  Code: %1.\n%2").arg(code).arg(reason)), code_(code) {
}

ERangeError::ERangeError() : Exception(QStringLiteral("Range check error")) {}

namespace {

// Only the main thread saves; the lock keeps a stray caller from corrupting the list.
std::mutex failuresMutex;
QStringList failures;

void KeepSaveFailure(const char* what, const QString& reason) noexcept {
    try {
        const QString line =
            reason.isEmpty()
                ? QStringLiteral("Saving the %1 failed.").arg(QLatin1String(what))
                : QStringLiteral("Saving the %1 failed: %2").arg(QLatin1String(what), reason);
        qWarning("%s", qUtf8Printable(line));
        std::lock_guard lock(failuresMutex);
        // Frames of one kind save alike and fail alike: each failure is told once.
        if (!failures.contains(line))
            failures << line;
    } catch (...) {
        // Out of memory while telling of a failure: the warning is all that can be given.
    }
}

} // namespace

void SaveReportingFailure(const char* what, const std::function<void()>& save) noexcept {
    try {
        save();
    } catch (const Exception& error) {
        KeepSaveFailure(what, error.Message());
    } catch (const std::exception& error) {
        KeepSaveFailure(what, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        KeepSaveFailure(what, QString());
    }
}

QStringList TakeSaveFailures() noexcept {
    std::lock_guard lock(failuresMutex);
    QStringList taken;
    taken.swap(failures);
    return taken;
}
