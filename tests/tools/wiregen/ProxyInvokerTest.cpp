// The generated proxy and invoker talking to each other: every call goes out as message bytes
// through the proxy base and the in-process channel into the test service library, whose
// generated invoker calls the handler; the reply bytes are read back by the proxy. Each case runs
// with the binary and with the SOAP message.

#include "tests/tools/wiregen/wgTest_Intf.h"

#include "platform/remoting/BinMessage.h"
#include "platform/remoting/DLLChannel.h"
#include "platform/remoting/Registry.h"
#include "platform/remoting/SOAPMessage.h"

#include <gtest/gtest.h>

namespace {

enum class Kind { Binary, Soap };

void PrintTo(Kind kind, std::ostream* os) { *os << (kind == Kind::Binary ? "binary" : "SOAP"); }

class ProxyInvoker : public ::testing::TestWithParam<Kind> {
protected:
    // The message kind has to be settled before the proxy is created, as the proxy is given both
    // message and channel. The channel already exists by then: its member initializer runs before
    // this body.
    ProxyInvoker() {
        if (GetParam() == Kind::Binary)
            message = std::make_shared<TROBinMessage>();
        else
            message = std::make_shared<TROSOAPMessage>();
        // The path of the service library comes from the build as a macro.
        channel->SetDLLName(QStringLiteral(WIREGEN_TEST_SERVER));
        service = CowgTestServices::Create(message, channel);
    }

    std::shared_ptr<TROMessage> message;
    std::shared_ptr<TRODLLChannel> channel = std::make_shared<TRODLLChannel>();
    std::shared_ptr<IwgTestServices> service;
};

// The lambda gives readable test names that end in "Binary" or "Soap" in place of an index.
INSTANTIATE_TEST_SUITE_P(Messages, ProxyInvoker, ::testing::Values(Kind::Binary, Kind::Soap),
                         [](const auto& info) {
                             return std::string(info.param == Kind::Binary ? "Binary" : "Soap");
                         });

// Sends one argument of each direction through a single call; the expected values follow from what
// the test service does with them.
TEST_P(ProxyInvoker, InOutAndOutValuesAndARecordResult) {
    wgItem item;
    item.SetText(QStringLiteral("item text"));
    item.SetCount(5);
    item.GetPart()->SetName(QStringLiteral("nested"));
    item.GetParts()->Add()->SetPartID(11);
    auto numbers = std::make_unique<wgNumbers>();
    for (int n : {1, 2, 3})
        numbers->Add(n);
    // The three receiving variables start with values the reply must not leave behind (-1, null,
    // wmOff), so an output that is never read back is noticed.
    std::int32_t total = -1;
    std::unique_ptr<wgWords> words;
    wgMode mode = wmOff;

    // The item is only lent to the call, while numbers is passed by reference and comes back
    // holding a different array.
    std::unique_ptr<wgItem2> result =
        service->Exchange(QStringLiteral("S1"), &item, numbers, wcBlue, total, words, mode);

    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetText(), QStringLiteral("item text"));
    EXPECT_EQ(result->GetCount(), 5);
    EXPECT_EQ(result->GetPart()->GetName(), QStringLiteral("nested"));
    ASSERT_EQ(result->GetParts()->Count(), 1);
    EXPECT_EQ(result->GetParts()->Items(0)->GetPartID(), 11);
    EXPECT_EQ(result->GetExtra(), QStringLiteral("S1"));
    ASSERT_NE(numbers, nullptr);
    ASSERT_EQ(numbers->Count(), 3);
    // The server doubles each number, so 1, 2, 3 return as 2, 4, 6, while the total is the sum of
    // those sent: 1 + 2 + 3 = 6.
    EXPECT_EQ(numbers->Items(0), 2);
    EXPECT_EQ(numbers->Items(2), 6);
    EXPECT_EQ(total, 6);
    ASSERT_NE(words, nullptr);
    ASSERT_EQ(words->Count(), 2);
    EXPECT_EQ(words->Items(0), QStringLiteral("S1"));
    EXPECT_EQ(words->Items(1), QStringLiteral("item text"));
    // The mode is on because the colour sent was wcBlue; another colour would leave it at wmOff,
    // its starting value.
    EXPECT_EQ(mode, wmOn);
}

TEST_P(ProxyInvoker, EveryScalarKindTravelsBothWays) {
    // The size is given explicitly, so the stream holds exactly these three bytes. They read
    // differently backwards, which makes the reversed copy recognisable.
    TROBinaryMemoryStream data(QByteArray("\x01\x02\x03", 3));
    std::int32_t count = 41;
    std::unique_ptr<TROBinaryMemoryStream> copy;
    // One character within Latin-1 and one beyond it, so a narrower text encoding on the way would
    // show.
    const QString text = QStringLiteral("wide \u00e9\u4e2d");
    // The server prints the doubles with six significant digits: 45291.5 has exactly six and so
    // appears in full. 1 shifted by 42 is 4398046511104, too large for 32 bits.
    QString echoed = service->Echo(text, 45291.5, 12345678, std::int64_t(1) << 42, -0.125, true,
                                   &data, count, copy);
    EXPECT_EQ(echoed, QStringLiteral("wide \u00e9\u4e2d|45291.5|12345678|4398046511104|-0.125|1"));
    EXPECT_EQ(count, 42);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Data(), QByteArray("\x03\x02\x01", 3));
}

// Both values are tried, since an answer that is always the same would pass one of the checks.
TEST_P(ProxyInvoker, EnumerationParameterAndResult) {
    EXPECT_EQ(service->GetMode(wmOff), wmOn);
    EXPECT_EQ(service->GetMode(wmOn), wmOff);
}

TEST_P(ProxyInvoker, ServerExceptionArrivesAsItsClassWithItsFields) {
    try {
        service->Fail(7);
        // FAIL records the failure and returns from the test; it throws nothing, so the handler
        // below cannot swallow it.
        FAIL() << "no exception";
    } catch (const wgDetailedFailure& e) {
        // The handler raised only "failed 7"; the words before it are added on the way back to the
        // caller.
        EXPECT_EQ(e.Message(), QStringLiteral("An exception was raised on the server: failed 7"));
        EXPECT_EQ(e.FieldValues()->GetCode(), 7);
        EXPECT_EQ(e.FieldValues()->GetHint(), QStringLiteral("seven"));
        ASSERT_EQ(e.FieldValues()->GetDetails()->Count(), 1);
        EXPECT_EQ(e.FieldValues()->GetDetails()->Items(0), QStringLiteral("detail"));
    }
}

// The service class leaves this operation to its generated base, so the call must come back as an
// error that names operation and interface.
TEST_P(ProxyInvoker, OperationWithoutHandlerAnswersNotImplemented) {
    try {
        service->notServed();
        FAIL() << "no exception";
    } catch (const EROException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("An exception was raised on the server: Operation "
                                              "\"notServed\" of interface \"wgTestServices\" is "
                                              "not implemented."));
    }
}

TEST_P(ProxyInvoker, ProxiesComeFromTheRegistryUnderTheirInterfaceIds) {
    auto proxy = CreateProxy(QString::fromUtf8(IwgTestServices::InterfaceId), message, channel);
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->GetInterfaceName(), QStringLiteral("wgTestServices"));
    // The registry hands out the general proxy type. The cast shares ownership with it and yields
    // null if the proxy does not implement the interface.
    auto typed = std::dynamic_pointer_cast<IwgTestServices>(proxy);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->GetMode(wmOn), wmOff);
    // The second interface has its own id and must lead to a proxy of its own, made from the same
    // message and channel.
    auto twin =
        CreateProxy(QString::fromUtf8(wgTestDAServices_Interface.InterfaceId), message, channel);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->GetInterfaceName(), QStringLiteral("wgTestDAServices"));
    EXPECT_EQ(twin->Interface().LibraryName, std::string("wgTest"));
}

} // namespace
