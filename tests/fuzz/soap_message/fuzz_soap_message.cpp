// Reads arbitrary bytes as a SOAP reply: XML, faults, records, arrays and every value kind.

#include "tests/fuzz/FixtureReply.h"

#include "platform/base/Exception.h"
#include "platform/remoting/SOAPMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TROSOAPMessage message;
    try {
        ReadFixtureReply(message, data, size);
    } catch (const Exception&) {
    }
    return 0;
}
