// The test service as an in-process service library.

#include "TestService.h"

#include "platform/remoting/BinMessage.h"
#include "platform/remoting/DLLEntry.h"
#include "platform/remoting/DLLReply.h"

#include <cstdlib>

// Exports a plain C entry point that runs a request through one shared dispatcher and passes the
// reply out in a buffer the caller must give back to SelfixFreeReply; a std::exception becomes its
// own text with result 1.
extern "C" __attribute__((visibility("default"))) int SelfixDispatch(const unsigned char* request,
                                                                     size_t requestSize,
                                                                     unsigned char** reply,
                                                                     size_t* replySize) {
    try {
        // Built by the first call and kept for later ones; if the set-up throws, the next call
        // tries it again.
        static TROServerDispatcher dispatcher = [] {
            RegisterFixtures();
            TROServerDispatcher d;
            RegisterTestService(d);
            return d;
        }();
        TROBinMessage message;
        const QByteArray bytes(reinterpret_cast<const char*>(request),
                               static_cast<qsizetype>(requestSize));
        *reply = CopyReply(dispatcher.Dispatch(message, bytes), replySize);
        return *reply ? 0 : 1;
    } catch (const std::exception& e) {
        *reply = CopyReply(QByteArray(e.what()), replySize);
        return 1;
    }
}

extern "C" __attribute__((visibility("default"))) void SelfixFreeReply(unsigned char* reply) {
    std::free(reply);
}
