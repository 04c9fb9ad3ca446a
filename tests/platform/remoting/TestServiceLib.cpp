// The test service as an in-process service library.

#include "TestService.h"

#include "platform/remoting/BinMessage.h"
#include "platform/remoting/DLLEntry.h"

#include <cstdlib>
#include <cstring>

namespace {
unsigned char* Copy(const QByteArray& bytes, size_t* size) {
    auto* out = static_cast<unsigned char*>(std::malloc(bytes.size() ? bytes.size() : 1));
    if (out)
        std::memcpy(out, bytes.constData(), bytes.size());
    *size = out ? bytes.size() : 0;
    return out;
}
} // namespace

extern "C" __attribute__((visibility("default"))) int SelfixDispatch(const unsigned char* request,
                                                                     size_t requestSize,
                                                                     unsigned char** reply,
                                                                     size_t* replySize) {
    try {
        static TROServerDispatcher dispatcher = [] {
            RegisterFixtures();
            TROServerDispatcher d;
            RegisterTestService(d);
            return d;
        }();
        TROBinMessage message;
        const QByteArray bytes(reinterpret_cast<const char*>(request),
                               static_cast<qsizetype>(requestSize));
        *reply = Copy(dispatcher.Dispatch(message, bytes), replySize);
        return *reply ? 0 : 1;
    } catch (const std::exception& e) {
        *reply = Copy(QByteArray(e.what()), replySize);
        return 1;
    }
}

extern "C" __attribute__((visibility("default"))) void SelfixFreeReply(unsigned char* reply) {
    std::free(reply);
}
