#include "platform/remoting/DLLChannel.h"

#include "platform/remoting/DLLEntry.h"
#include "platform/remoting/Exceptions.h"

#include <dlfcn.h>

TRODLLChannel::TRODLLChannel() = default;

TRODLLChannel::~TRODLLChannel() {
    Unload();
}

void TRODLLChannel::SetDLLName(const QString& name) {
    if (name != dllName_)
        Unload();
    dllName_ = name;
}

void TRODLLChannel::Unload() {
    if (handle_)
        dlclose(handle_);
    handle_ = dispatch_ = free_ = nullptr;
}

void TRODLLChannel::Load() {
    if (handle_)
        return;
    if (dllName_.isEmpty())
        throw EROException(QStringLiteral("No library is set for the in-process channel."));
    // dlopen searches the library path for a name without a slash; the name means the file in
    // the current folder, the one whose existence made this an in-process location.
    const QByteArray path =
        (dllName_.contains(QLatin1Char('/')) ? dllName_ : QStringLiteral("./") + dllName_)
            .toLocal8Bit();
    void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = dlerror();
        throw EROException(QStringLiteral("The service library %1 could not be loaded: %2")
                               .arg(dllName_, QString::fromLocal8Bit(error ? error : "")));
    }
    void* dispatch = dlsym(handle, SELFIX_DISPATCH_SYMBOL);
    void* release = dlsym(handle, SELFIX_FREE_REPLY_SYMBOL);
    if (!dispatch || !release) {
        dlclose(handle);
        throw EROException(
            QStringLiteral("The service library %1 does not export the service entry points.")
                .arg(dllName_));
    }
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
    const bool tooLarge = replySize > static_cast<size_t>(kMaxReplySize);
    if (reply && !tooLarge)
        data = QByteArray(reinterpret_cast<const char*>(reply), static_cast<qsizetype>(replySize));
    if (reply)
        release(reply);
    if (tooLarge)
        throw EROException(QStringLiteral("The reply is larger than 64 MiB."));
    if (rc != 0)
        throw EROException(QStringLiteral("The service library %1 failed: %2")
                               .arg(dllName_, QString::fromUtf8(data.left(1024))));
    return data;
}
