// The encryption envelope of every message. The first byte chooses the mode:
//   even: the rest is what came off the wire, unwrapped with a fixed password;
//   odd:  the rest (after two bytes that choose a reply type of the service schemas) is wrapped
//         validly first, so the fuzzer reaches the message and the values behind the envelope.

#include "tests/fuzz/Seeds.h"
#include "tests/fuzz/ServiceReplies.h"

#include "platform/base/Exception.h"
#include "platform/remoting/BinMessage.h"
#include "platform/remoting/Envelope.h"

namespace {

std::unique_ptr<TROMessage> PlainMessage() {
    return std::make_unique<TROBinMessage>();
}

void WriteSeeds(const QString& folder) {
    for (int i = 0; i < ServiceReplyCount(); i += 7) {
        const QByteArray reply = SampleServiceReply(&PlainMessage, i);
        QByteArray wrapped("\x01", 1);
        wrapped.append(char(i & 0xFF));
        wrapped.append(char(i >> 8));
        wrapped.append(reply);
        WriteSeed(folder, QStringLiteral("wrapped-%1.seed").arg(i), wrapped);
        WriteSeed(folder, QStringLiteral("raw-%1.seed").arg(i),
                  QByteArray("\x00", 1) + FuzzEnvelope()->Wrap(reply));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteSeedsWhenAsked(&WriteSeeds);
    RegisterServiceSchemas();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    try {
        if ((data[0] & 1) == 0) {
            FuzzEnvelope()->Unwrap(rest);
        } else if (rest.size() >= 2) {
            const QByteArray wrapped = rest.left(2) + FuzzEnvelope()->Wrap(rest.mid(2));
            TROBinMessage message;
            message.Envelopes.push_back({FuzzEnvelope()});
            ReadServiceReply(message, reinterpret_cast<const uint8_t*>(wrapped.constData()),
                             size_t(wrapped.size()));
        }
    } catch (const Exception&) {
    }
    return 0;
}
