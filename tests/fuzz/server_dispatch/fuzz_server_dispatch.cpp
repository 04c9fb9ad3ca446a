// The test server's request handling, fed what its HTTP front end and its in-process entry hand
// it. The first byte chooses:
//   bit 0: a SOAP request (else binary);
//   bit 1: the rest is wrapped validly in the server's envelope first, so the request reaches the
//          dispatch of the services (else it is taken as it came off the wire);
//   bit 2: the rest is a control request text instead.
// Scripted faults and the journal are cleared after each input: a delay armed by one must not
// slow the next, and a journal that only grows would look like a leak to every input.

#include "tests/fuzz/Seeds.h"
#include "tests/fuzz/ServiceReplies.h"

#include "platform/base/Exception.h"
#include "platform/remoting/BinMessage.h"
#include "platform/remoting/Envelope.h"
#include "platform/remoting/SOAPMessage.h"
#include "testserver/tsTestServer.h"

namespace {

TTestServer& Server() {
    static TTestServer server(TTestServerOptions{QStringLiteral(SELFIX_TESTSERVER_DATA_DIR),
                                                 FuzzEnvelopePassword(), 1200});
    return server;
}

void WriteSeeds(const QString& folder) {
    const TMessageMaker makers[] = {[] { return std::make_unique<TROBinMessage>(); },
                                    [] { return std::make_unique<TROSOAPMessage>(); }};
    for (int i = 0; i < ServiceReplyCount(); i += 3) {
        for (int soap = 0; soap < 2; ++soap) {
            const QByteArray request = SampleServiceRequest(makers[soap], i);
            if (!request.isEmpty())
                WriteSeed(folder,
                          QStringLiteral("request-%1-%2.seed").arg(i).arg(soap ? "soap" : "bin"),
                          QByteArray(1, char(2 | soap)) + request);
        }
    }
    for (const char* control : {"status", "journal", "fault?name=garbage&count=1", "clear-faults",
                                "expire-sessions", "fault?name=nil-entries&count=-1&ms=5"})
        WriteSeed(
            folder,
            QStringLiteral("control-%1.seed").arg(QString::fromLatin1(control).section(u'?', 0, 0)),
            QByteArray(1, char(4)) + control);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteSeedsWhenAsked(&WriteSeeds);
    Server();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    try {
        if (data[0] & 4) {
            Server().Control(QString::fromUtf8(rest));
        } else {
            const TMessageFormat format =
                (data[0] & 1) ? TMessageFormat::Soap : TMessageFormat::Binary;
            Server().Handle((data[0] & 2) ? FuzzEnvelope()->Wrap(rest) : rest, format);
        }
    } catch (const Exception&) {
    }
    Server().Faults().Clear();
    Server().Journal().Clear();
    return 0;
}
