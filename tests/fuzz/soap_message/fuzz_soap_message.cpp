// Reads arbitrary bytes as a SOAP reply: XML, faults, records, arrays and every value kind; first
// as the hand-written test records, then as the reply type of the four service schemas that the
// first two bytes choose.

#include "tests/fuzz/FixtureReply.h"
#include "tests/fuzz/ServiceReplies.h"

#include "platform/base/Exception.h"
#include "platform/remoting/SOAPMessage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteServiceSeedsWhenAsked([] { return std::make_unique<TROSOAPMessage>(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        TROSOAPMessage message;
        ReadFixtureReply(message, data, size);
    } catch (const Exception&) {
    }
    try {
        TROSOAPMessage message;
        ReadServiceReply(message, data, size);
    } catch (const Exception&) {
    }
    return 0;
}
