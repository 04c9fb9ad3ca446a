// The generated proxy and invoker talking to each other: every call goes out as binary message
// bytes through the proxy base, is dispatched by the generated invoker to a handler, and the
// reply bytes are read back by the proxy.

#include "tests/tools/wiregen/TestService.h"

#include "platform/remoting/BinMessage.h"
#include "platform/remoting/Channel.h"
#include "platform/remoting/Registry.h"

#include <gtest/gtest.h>

namespace {

// Hands the request bytes to a server dispatcher with its own message, as a server would.
class LoopbackChannel : public TROTransportChannel {
public:
    LoopbackChannel() {
        TwgTestServices_Invoker::Register(dispatcher_, std::make_shared<TestService>());
    }

protected:
    QByteArray IntDispatch(const QByteArray& request, const QString&) override {
        TROBinMessage serverMessage;
        return dispatcher_.Dispatch(serverMessage, request);
    }

private:
    TROServerDispatcher dispatcher_;
};

class ProxyInvoker : public ::testing::Test {
protected:
    std::shared_ptr<TROBinMessage> message = std::make_shared<TROBinMessage>();
    std::shared_ptr<LoopbackChannel> channel = std::make_shared<LoopbackChannel>();
    std::shared_ptr<IwgTestServices> service = CowgTestServices::Create(message, channel);
};

TEST_F(ProxyInvoker, InOutAndOutValuesAndARecordResult) {
    wgItem item;
    item.SetText(QStringLiteral("item text"));
    item.SetCount(5);
    item.GetPart()->SetName(QStringLiteral("nested"));
    item.GetParts()->Add()->SetPartID(11);
    auto numbers = std::make_unique<wgNumbers>();
    for (int n : {1, 2, 3})
        numbers->Add(n);
    std::int32_t total = -1;
    std::unique_ptr<wgWords> words;
    wgMode mode = wmOff;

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
    EXPECT_EQ(numbers->Items(0), 2);
    EXPECT_EQ(numbers->Items(2), 6);
    EXPECT_EQ(total, 6);
    ASSERT_NE(words, nullptr);
    ASSERT_EQ(words->Count(), 2);
    EXPECT_EQ(words->Items(0), QStringLiteral("S1"));
    EXPECT_EQ(words->Items(1), QStringLiteral("item text"));
    EXPECT_EQ(mode, wmOn);
}

TEST_F(ProxyInvoker, EveryScalarKindTravelsBothWays) {
    TROBinaryMemoryStream data(QByteArray("\x01\x02\x03", 3));
    std::int32_t count = 41;
    std::unique_ptr<TROBinaryMemoryStream> copy;
    const QString text = QStringLiteral("wide \u00e9\u4e2d");
    QString echoed = service->Echo(text, 45291.5, 12345678, std::int64_t(1) << 42, -0.125, true,
                                   &data, count, copy);
    EXPECT_EQ(echoed, QStringLiteral("wide \u00e9\u4e2d|45291.5|12345678|4398046511104|-0.125|1"));
    EXPECT_EQ(count, 42);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Data(), QByteArray("\x03\x02\x01", 3));
}

TEST_F(ProxyInvoker, EnumerationParameterAndResult) {
    EXPECT_EQ(service->GetMode(wmOff), wmOn);
    EXPECT_EQ(service->GetMode(wmOn), wmOff);
}

TEST_F(ProxyInvoker, ServerExceptionArrivesAsItsClassWithItsFields) {
    try {
        service->Fail(7);
        FAIL() << "no exception";
    } catch (const wgDetailedFailure& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("An exception was raised on the server: failed 7"));
        EXPECT_EQ(e.FieldValues()->GetCode(), 7);
        EXPECT_EQ(e.FieldValues()->GetHint(), QStringLiteral("seven"));
        ASSERT_EQ(e.FieldValues()->GetDetails()->Count(), 1);
        EXPECT_EQ(e.FieldValues()->GetDetails()->Items(0), QStringLiteral("detail"));
    }
}

TEST_F(ProxyInvoker, OperationWithoutHandlerAnswersNotImplemented) {
    try {
        service->notServed();
        FAIL() << "no exception";
    } catch (const EROException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("An exception was raised on the server: Operation "
                                              "\"notServed\" of interface \"wgTestServices\" is "
                                              "not implemented."));
    }
}

TEST_F(ProxyInvoker, ProxiesComeFromTheRegistryUnderTheirInterfaceIds) {
    auto proxy = CreateProxy(QString::fromUtf8(IwgTestServices::InterfaceId), message, channel);
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->GetInterfaceName(), QStringLiteral("wgTestServices"));
    auto typed = std::dynamic_pointer_cast<IwgTestServices>(proxy);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->GetMode(wmOn), wmOff);
    auto twin =
        CreateProxy(QString::fromUtf8(wgTestDAServices_Interface.InterfaceId), message, channel);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->GetInterfaceName(), QStringLiteral("wgTestDAServices"));
    EXPECT_EQ(twin->Interface().LibraryName, std::string("wgTest"));
}

} // namespace
