// The test service as an in-process service library: the in-process channel loads it with dlopen
// and hands it the request bytes; it answers through the generated invoker, in the message kind
// the request came in.

#include "tests/tools/wiregen/TestService.h"

#include "platform/remoting/BinMessage.h"
#include "platform/remoting/DLLEntry.h"
#include "platform/remoting/DLLReply.h"
#include "platform/remoting/SOAPMessage.h"

#include <cstdlib>

namespace {

const TROServerDispatcher& Dispatcher() {
    static const std::unique_ptr<TROServerDispatcher> dispatcher = [] {
        auto d = std::make_unique<TROServerDispatcher>();
        TwgTestServices_Invoker::Register(*d, std::make_shared<TestService>());
        return d;
    }();
    return *dispatcher;
}

std::unique_ptr<TROMessage> MessageFor(const QByteArray& request) {
    if (request.startsWith(QByteArray(kBinMessageMagic, sizeof kBinMessageMagic)))
        return std::make_unique<TROBinMessage>();
    return std::make_unique<TROSOAPMessage>();
}

} // namespace

extern "C" __attribute__((visibility("default"))) int SelfixDispatch(const unsigned char* request,
                                                                     size_t requestSize,
                                                                     unsigned char** reply,
                                                                     size_t* replySize) {
    try {
        const QByteArray in(reinterpret_cast<const char*>(request),
                            static_cast<qsizetype>(requestSize));
        std::unique_ptr<TROMessage> message = MessageFor(in);
        *reply = CopyReply(Dispatcher().Dispatch(*message, in), replySize);
        return *reply ? 0 : 1;
    } catch (const std::exception& e) {
        *reply = CopyReply(QByteArray(e.what()), replySize);
        return 1;
    }
}

extern "C" __attribute__((visibility("default"))) void SelfixFreeReply(unsigned char* reply) {
    std::free(reply);
}
