// Reads arbitrary bytes as a binary reply: header, compression, records, arrays, exceptions; first
// as the hand-written test records, then as the reply type of the four service schemas that the
// first two bytes choose.

#include "tests/fuzz/FixtureReply.h"
#include "tests/fuzz/ServiceReplies.h"

#include "platform/base/Exception.h"
#include "platform/remoting/BinMessage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteServiceSeedsWhenAsked([] { return std::make_unique<TROBinMessage>(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        TROBinMessage message;
        TROSerializer& s = ReadFixtureReply(message, data, size);
        QString text;
        s.ReadWideString("Text", text, -1);
    } catch (const Exception&) {
    }
    try {
        TROBinMessage message;
        ReadServiceReply(message, data, size);
    } catch (const Exception&) {
    }
    return 0;
}
