#pragma once

#include "platform/base/Exception.h"

#include <QStringList>

#include <functional>

// Errors of the file and operating-system layer, with the texts the program has always shown.

// A file could not be opened: "Cannot open file "%s". %s" (the second text is the system's reason).
class EFOpenError : public Exception {
public:
    using Exception::Exception;
    static EFOpenError ForFile(const QString& fileName, const QString& reason);
};

// A file could not be created or written: "Cannot create file "%s". %s".
class EFCreateError : public Exception {
public:
    using Exception::Exception;
    static EFCreateError ForFile(const QString& fileName, const QString& reason);
};

// An operating-system error with its code: "System Error.  Code: %d.\n%s".
class EOSError : public Exception {
public:
    EOSError(int code, const QString& reason);
    int ErrorCode() const noexcept { return code_; }

private:
    int code_;
};

// A number outside the range of the type it is read into: "Range check error".
class ERangeError : public Exception {
public:
    ERangeError();
};

// Runs a save from where no exception may leave (a destructor, the shut-down): a failure is
// written to the warning log and kept, naming what was being saved, and the caller goes on.
void SaveReportingFailure(const char* what, const std::function<void()>& save) noexcept;
// The failures SaveReportingFailure kept since the last call, one line each ("Saving the vehicle
// favourites failed: <reason>"), oldest first; the program tells them to the user once.
QStringList TakeSaveFailures() noexcept;
