#include "foundation/kpfErrors.h"

#include <QtDebug>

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

void SaveReportingFailure(const char* what, const std::function<void()>& save) noexcept {
    try {
        save();
    } catch (const std::exception& error) {
        qWarning("Saving the %s failed: %s", what, error.what());
    } catch (...) {
        qWarning("Saving the %s failed.", what);
    }
}
