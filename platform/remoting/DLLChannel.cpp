/*
 * Carries a service call into a shared library inside the same process. A call loads the library
 * if none is loaded: the file is checked, opened with dlopen and searched for its entry points,
 * which later calls reuse. A channel owns one reference to its library and drops it on a change of
 * name or on destruction. A library that exports the shutdown symbol also gets a reference in a
 * process-wide list guarded by a mutex, which keeps it loaded until the stop function shuts it
 * down and closes that reference.
 */
#include "platform/remoting/DLLChannel.h"

#include "platform/remoting/DLLEntry.h"
#include "platform/remoting/Exceptions.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <mutex>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

EROException LibraryError(const QString& path, const char* what) {
    return EROException(
        QStringLiteral("The service library \"%1\" %2").arg(path, QLatin1String(what)));
}

// Closes the descriptor when the load is over, whichever way it ends.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// The libraries with threads of their own, each with one reference of its own. Only the
// program's own calls reach it, never a thread of a library.
struct KeptLibraries {
    std::mutex Mutex;
    std::vector<void*> Handles;
};

KeptLibraries& Kept() {
    // Never destroyed: the program's end must not unload a library behind its stop.
    static auto* kept = new KeptLibraries;
    return *kept;
}

} // namespace

void KeepServiceLibrary(void* handle) {
    if (!handle)
        return;
    KeptLibraries& kept = Kept();
    {
        std::lock_guard lock(kept.Mutex);
        // dlopen returns the same handle for a library that is already open, so comparing handles
        // finds duplicates. Two channels on one library leave one entry here, and the second
        // reference falls through to dlclose below.
        if (dlsym(handle, SELFIX_SHUTDOWN_SYMBOL) &&
            std::find(kept.Handles.begin(), kept.Handles.end(), handle) == kept.Handles.end()) {
            kept.Handles.push_back(handle);
            return;
        }
    }
    // Called after the lock is released, because closing a library can run its own unload code.
    dlclose(handle);
}

void StopServiceLibraries() {
    std::vector<void*> handles;
    {
        KeptLibraries& kept = Kept();
        std::lock_guard lock(kept.Mutex);
        // The list is emptied under the lock and walked without it, so the mutex is not held while
        // a library joins its threads. A second call finds an empty list and does nothing.
        handles.swap(kept.Handles);
    }
    for (void* handle : handles) {
        // The shutdown comes before dlclose because closing the last reference unmaps the code the
        // threads are running.
        if (auto shutdown =
                reinterpret_cast<SelfixShutdownFunc>(dlsym(handle, SELFIX_SHUTDOWN_SYMBOL)))
            shutdown();
        dlclose(handle);
    }
}

TRODLLChannel::TRODLLChannel() = default;

TRODLLChannel::~TRODLLChannel() {
    Unload();
}

void TRODLLChannel::SetDLLName(const QString& name) {
    if (name != dllName_)
        Unload();
    dllName_ = name;
    path_ = name.isEmpty() ? QString() : QFileInfo(name).absoluteFilePath();
}

void TRODLLChannel::Unload() {
    if (handle_)
        dlclose(handle_);
    // The entry points are addresses inside the library, so they go together with the handle. The
    // null handle is what makes the next call load again.
    handle_ = dispatch_ = free_ = nullptr;
}

void TRODLLChannel::Load() {
    if (handle_)
        return;
    if (dllName_.isEmpty())
        throw EROException(QStringLiteral("No library is set for the in-process channel."));
    const QString resolved = QFileInfo(path_).canonicalFilePath();
    if (resolved.isEmpty())
        throw LibraryError(path_, "was not found.");
    // The checks and the load go through one open descriptor, so the file checked is the file
    // loaded even if the name is pointed elsewhere meanwhile.
    FileDescriptor file;
    file.fd = ::open(QFile::encodeName(resolved).constData(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0)
        throw LibraryError(resolved, "could not be opened.");
    if (!S_ISREG(info.st_mode))
        throw LibraryError(resolved, "is not a regular file.");
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        throw LibraryError(resolved, "belongs to another user; only libraries of your own or of "
                                     "the system administrator are loaded.");
    // Mode 0755 passes, since 0755 & 0022 is 0; mode 0775 leaves 0020, the group's write bit, and
    // is refused.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        throw LibraryError(resolved,
                           "may be changed by users other than its owner and is not loaded.");
    const QByteArray path = "/proc/self/fd/" + QByteArray::number(file.fd);
    // RTLD_NOW makes an unresolved function fail here, where it can be reported, instead of in the
    // middle of a call. RTLD_LOCAL keeps the library's symbols from resolving those of libraries
    // loaded later.
    void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = dlerror();
        throw EROException(QStringLiteral("The service library %1 could not be loaded: %2")
                               .arg(resolved, QString::fromLocal8Bit(error ? error : "")));
    }
    void* dispatch = dlsym(handle, SELFIX_DISPATCH_SYMBOL);
    void* release = dlsym(handle, SELFIX_FREE_REPLY_SYMBOL);
    if (!dispatch || !release) {
        // The handle is not in the member yet, so Unload would not release it.
        dlclose(handle);
        throw EROException(
            QStringLiteral("The service library %1 does not export the service entry points.")
                .arg(dllName_));
    }
    // A second reference through the same descriptor, for the stop at the program's end.
    KeepServiceLibrary(dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL));
    // The members are set last: a load that throws leaves the handle null, and the next call tries
    // again from the start.
    handle_ = handle;
    dispatch_ = dispatch;
    free_ = release;
}

QByteArray TRODLLChannel::IntDispatch(const QByteArray& request, const QString&) {
    Load();
    auto dispatch = reinterpret_cast<SelfixDispatchFunc>(dispatch_);
    auto release = reinterpret_cast<SelfixFreeReplyFunc>(free_);
    unsigned char* reply = nullptr;
    size_t replySize = 0;
    const int rc = dispatch(reinterpret_cast<const unsigned char*>(request.constData()),
                            static_cast<size_t>(request.size()), &reply, &replySize);
    QByteArray data;
    // The size is compared before it is cast to a signed type or used for a copy. An oversized
    // reply is not copied, but its buffer is still handed back to the library before the exception
    // is thrown.
    const bool tooLarge = replySize > static_cast<size_t>(kMaxReplySize);
    if (reply && !tooLarge)
        data = QByteArray(reinterpret_cast<const char*>(reply), static_cast<qsizetype>(replySize));
    if (reply)
        release(reply);
    if (tooLarge)
        throw EROException(QStringLiteral("The reply is larger than 64 MiB."));
    // On failure the reply bytes are the error text, cut to 1024 bytes for the message. A null
    // reply gives an empty text here, and an empty result when the call succeeded.
    if (rc != 0)
        throw EROException(QStringLiteral("The service library %1 failed: %2")
                               .arg(dllName_, QString::fromUtf8(data.left(1024))));
    return data;
}
