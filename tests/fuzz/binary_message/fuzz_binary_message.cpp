// Reads arbitrary bytes as a binary reply: header, compression, records, arrays, exceptions.

#include "tests/fuzz/FixtureReply.h"

#include "platform/base/Exception.h"
#include "platform/remoting/BinMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TROBinMessage message;
    try {
        TROSerializer& s = ReadFixtureReply(message, data, size);
        QString text;
        s.ReadWideString("Text", text, -1);
    } catch (const Exception&) {
    }
    return 0;
}
