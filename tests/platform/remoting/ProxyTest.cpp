/*
 * Runs whole calls through a proxy, a message and a loopback channel to a dispatcher in the same
 * process, once with binary and once with SOAP messages. A test prepares failures or event
 * handlers, makes a call, and then looks at the values returned, the exception raised and the
 * requests the channel recorded. The proxy, the test and nested calls share one message and
 * channel, so several tests also check that a call leaves nothing behind on them.
 */
#include "Loopback.h"

#include <gtest/gtest.h>

namespace {

class ProxyTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        RegisterFixtures();
        // The channel and the message must be chosen by the same parameter, because the server
        // side reads requests with the kind of message the channel was told to use.
        channel = std::make_shared<LoopbackChannel>(GetParam());
        if (GetParam())
            message = std::make_shared<TROSOAPMessage>();
        else
            message = std::make_shared<TROBinMessage>();
        proxy = std::make_unique<tTestService_Proxy>(message, channel);
    }

    // Nothing of the call is left on the message: no attributes, no request, no reply.
    void ExpectCleanMessage() {
        EXPECT_FALSE(message->HasAttributes(channel.get()));
        // The cast gives null for a serializer that is not stream based, and the buffers are then
        // not checked.
        if (auto* bin = dynamic_cast<TROStreamSerializer*>(&message->Serializer())) {
            EXPECT_TRUE(bin->Output().isEmpty());
            EXPECT_EQ(bin->Remaining(), 0);
        }
    }

    std::shared_ptr<LoopbackChannel> channel;
    std::shared_ptr<TROMessage> message;
    std::unique_ptr<tTestService_Proxy> proxy;
};

TEST_P(ProxyTest, InAndInOutValuesGoOutAndComeBack) {
    QStringList seen;
    message->OnInitializeMessage = [&](TROMessage&, const QString& i, const QString& o) {
        seen << i + "." + o;
    };
    std::int32_t number = 41;
    auto list = std::make_unique<tVehicleArray>();
    list->Add()->SetVehicleID(2);
    // A null item has to survive the trip in its place: the server answers it with a record whose
    // VehicleID is -1, while the 2 before it comes back as 20.
    list->Add(nullptr);
    EXPECT_EQ(proxy->Echo("hi", number, list), "echo: hi");
    EXPECT_EQ(number, 42);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Items(0)->VehicleID(), 20);
    EXPECT_EQ(list->Items(1)->VehicleID(), -1);
    // One entry only: the server works with a message object of its own, which does not have this
    // handler.
    EXPECT_EQ(seen, QStringList({"tTestService.Echo"}));
    ExpectCleanMessage();
}

TEST_P(ProxyTest, StreamEventsSeeTheBytesSentAndReceived) {
    QList<qsizetype> written, read;
    message->OnWriteToStream = [&](TROMessage&, const QByteArray& data) { written << data.size(); };
    message->OnReadFromStream = [&](TROMessage&, const QByteArray& data) { read << data.size(); };
    proxy->Many(10);
    ASSERT_EQ(written.size(), 1);
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(written[0], channel->Requests[0].size());
    // The request carries little more than a number, while the reply brings the ten records asked
    // for.
    EXPECT_GT(read[0], written[0]);
}

TEST_P(ProxyTest, AnEmptyInOutArrayIsSentEmpty) {
    std::int32_t number = 0;
    std::unique_ptr<tVehicleArray> list;
    // The null pointer goes out as an array without items, and the reply puts a real, empty array
    // in its place.
    proxy->Echo("", number, list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Count(), 0);
}

TEST_P(ProxyTest, OutRecordIsANewObjectOfTheClassTheReplyNames) {
    auto held = std::make_unique<tVehicle2>();
    EXPECT_TRUE(proxy->GetVehicle(held));
    // The variable is declared as tVehicle2, but the object is made from the class named in the
    // reply, which may be a descendant. The object held before is replaced, not filled.
    auto* v3 = dynamic_cast<tVehicle3*>(held.get());
    ASSERT_NE(v3, nullptr);
    EXPECT_EQ(v3->VehicleID(), 77);
    EXPECT_TRUE(v3->DefaultTrimLevel());
}

TEST_P(ProxyTest, AFailedCallNullsObjectOutsAndCleansUp) {
    auto held = std::make_unique<tVehicle2>();
    channel->FailSends = 1;
    EXPECT_THROW(proxy->GetVehicle(held), EROException);
    // The old object is gone even though no reply came, so the caller cannot take it for a result.
    EXPECT_EQ(held, nullptr);
    ExpectCleanMessage();
}

TEST_P(ProxyTest, ServerErrorsArriveAsTheRegisteredClassWithThePrefixedText) {
    try {
        proxy->Fail(1);
        FAIL();
    } catch (const tInvalidSession& e) {
        EXPECT_EQ(e.Message(), "An exception was raised on the server: Session expired");
    }
    ExpectCleanMessage();
    try {
        proxy->Fail(3);
        FAIL();
    } catch (const EROUnregisteredServerException& e) {
        EXPECT_EQ(e.Message(), "An exception was raised on the server: Only the server knows");
        EXPECT_EQ(e.ServerClassName(), "tServerOnly");
    }
    try {
        proxy->Fail(4);
        FAIL();
    } catch (tBulkException& e) {
        EXPECT_EQ(e.Code(), 3);
        ASSERT_EQ(e.GetErrors()->Count(), 1);
        EXPECT_EQ(e.GetErrors()->Items(0), "a@example.com");
    }
    EXPECT_THROW(proxy->Fail(5), EROUnregisteredServerException);
}

TEST_P(ProxyTest, AFailingFirstStepDoesNothingElse) {
    // Two names but one value: the mismatch is accepted here and raised by the next call, before
    // anything is sent.
    proxy->SetCallAttributes({"a", "b"}, {"1"});
    std::int32_t number = 0;
    std::unique_ptr<tVehicleArray> list;
    EXPECT_THROW(proxy->Echo("x", number, list), EROException);
    EXPECT_TRUE(channel->Requests.isEmpty());
}

TEST_P(ProxyTest, ARetryResendsTheSameBytesAndTheCallerSeesOnlyTheNewReply) {
    int failures = 0;
    channel->OnFailure = [&](TROTransportChannel* sender, Exception& e, bool& retry) {
        EXPECT_EQ(sender, channel.get());
        EXPECT_EQ(e.Message(), "Connection reset");
        // The handler learns how often this request was sent again already.
        EXPECT_EQ(sender->RetryCount(), failures);
        ++failures;
        retry = true;
    };
    channel->FailSends = 2;
    std::int32_t number = 1;
    std::unique_ptr<tVehicleArray> list;
    EXPECT_EQ(proxy->Echo("again", number, list), "echo: again");
    // The number went up once, from 1 to 2, because the channel throws before it reaches the
    // dispatcher on the two failed sends.
    EXPECT_EQ(number, 2);
    EXPECT_EQ(failures, 2);
    ASSERT_EQ(channel->Requests.size(), 3);
    EXPECT_EQ(channel->Requests[1], channel->Requests[0]);
    EXPECT_EQ(channel->Requests[2], channel->Requests[0]);
}

TEST_P(ProxyTest, WithoutARetryTheFailureReachesTheCaller) {
    int calls = 0;
    // Leaves the retry flag as it was given, which means no further send.
    channel->OnFailure = [&](TROTransportChannel*, Exception&, bool&) { ++calls; };
    channel->FailSends = 1;
    EXPECT_THROW(proxy->Fail(0), EROException);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(channel->Requests.size(), 1);
}

TEST_P(ProxyTest, SessionFailuresGoToOnLoginNeeded) {
    int login = 0, failure = 0;
    channel->OnFailure = [&](TROTransportChannel*, Exception&, bool&) { ++failure; };
    channel->OnLoginNeeded = [&](TROTransportChannel*, Exception& e, bool&) {
        // The server raised EROSessionNotFound, which descends from EROSessionExpired; that family
        // is what sends a failure to this handler in place of OnFailure.
        EXPECT_NE(dynamic_cast<EROSessionExpired*>(&e), nullptr);
        ++login;
    };
    EXPECT_THROW(proxy->Fail(2), EROSessionNotFound);
    EXPECT_EQ(login, 1);
    EXPECT_EQ(failure, 0);
    // The generated tInvalidSession is no member of that family.
    EXPECT_THROW(proxy->Fail(1), tInvalidSession);
    EXPECT_EQ(failure, 1);
}

TEST_P(ProxyTest, AHandlerMakesACompleteNestedCallThroughTheSameMessageAndChannel) {
    QString nested;
    channel->OnFailure = [&](TROTransportChannel*, Exception&, bool& retry) {
        tTestService_Proxy inner(message, channel);
        std::int32_t n = 100;
        std::unique_ptr<tVehicleArray> none;
        // The channel lowers FailSends before it throws, so this inner call gets through and does
        // not bring the handler up again.
        nested = inner.Echo("relogin", n, none);
        EXPECT_EQ(n, 101);
        retry = true;
    };
    channel->FailSends = 1;
    std::int32_t number = 5;
    auto list = std::make_unique<tVehicleArray>();
    list->Add()->SetVehicleID(3);
    EXPECT_EQ(proxy->Echo("outer", number, list), "echo: outer");
    EXPECT_EQ(nested, "echo: relogin");
    EXPECT_EQ(number, 6);
    EXPECT_EQ(list->Items(0)->VehicleID(), 30);
    ASSERT_EQ(channel->Requests.size(), 3);
    // The order is the failed outer request, the inner one, then the outer one again. The inner
    // call used the same message, so the outer bytes must have been kept apart to be resent
    // unchanged.
    EXPECT_EQ(channel->Requests[2], channel->Requests[0]);
    ExpectCleanMessage();
}

TEST_P(ProxyTest, AProxyKeepsTheChannelItWasCreatedWith) {
    std::weak_ptr<LoopbackChannel> weak = channel;
    channel.reset(); // as if the factory replaced its cached channel
    // The test has let go of its pointer, so the channel now lives only through the proxy's share
    // in it.
    ASSERT_FALSE(weak.expired());
    std::int32_t number = 0;
    std::unique_ptr<tVehicleArray> list;
    EXPECT_EQ(proxy->Echo("still", number, list), "echo: still");
    channel = weak.lock();
}

INSTANTIATE_TEST_SUITE_P(Messages, ProxyTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "SOAP" : "Binary"; });

} // namespace
