#include "foundation/kpfErrors.h"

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
