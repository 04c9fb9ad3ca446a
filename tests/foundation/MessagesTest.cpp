/*
 * Checks how a hub delivers a message to its registered receivers, above all when a handler
 * changes the registrations while the broadcast is still running. Listeners append "name:id" to a
 * shared log, so one comparison shows who was called and in which order. Handlers unregister or
 * free receivers, register new ones, broadcast again, throw, or free the hub itself. Hub and
 * receiver each know of the other, so the tests also look at the hub's count and the receiver's
 * dispatcher list after one side has gone.
 */
#include "foundation/ovMessages.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A listener that records what reaches it, with an optional extra action.
struct Listener {
    // The handler captures this, so a Listener must keep its address for as long as its receiver
    // can be called. The log entry comes before the action, so a call is recorded even if the
    // action throws. The action comes last because it may free the receiver, after which the
    // handler has nothing more to do.
    explicit Listener(std::string name, std::vector<std::string>* log)
        : receiver(std::make_unique<TovMessageReceiver>()) {
        receiver->OnMessage = [this, name, log](int id, const std::any&, TovMessageReceiver*) {
            log->push_back(name + ":" + std::to_string(id));
            if (action)
                action(id);
        };
    }
    // Held by pointer so that a test can free the receiver while the listener and its running
    // action live on.
    std::unique_ptr<TovMessageReceiver> receiver;
    std::function<void(int)> action;
};

class HubTest : public ::testing::Test {
protected:
    // The returned reference stays valid when the vector grows, because the vector moves the
    // pointers and not the listeners.
    Listener& Add(const std::string& name) {
        listeners.push_back(std::make_unique<Listener>(name, &log));
        hub.Register(listeners.back()->receiver.get());
        return *listeners.back();
    }
    std::vector<std::string> log;
    TovMessageDispatcher hub;
    // Declared last and so destroyed first: the receivers go while the hub and the log still
    // exist.
    std::vector<std::unique_ptr<Listener>> listeners;
};

using Log = std::vector<std::string>;

TEST_F(HubTest, EmptyHubDoesNothing) {
    hub.Broadcast(ovmSelectedVehicleChanged, {}, nullptr);
    EXPECT_EQ(hub.Count(), 0);
}

TEST_F(HubTest, DeliversInRegistrationOrderSkippingTheSender) {
    Listener& a = Add("a");
    Add("b");
    Add("c");
    hub.Register(a.receiver.get()); // a second registration changes nothing
    // A null sender excludes no one. The next broadcast names b's receiver as the sender, so b is
    // left out.
    hub.Broadcast(10, {}, nullptr);
    EXPECT_EQ(log, Log({"a:10", "b:10", "c:10"}));
    log.clear();
    hub.Broadcast(11, {}, listeners[1]->receiver.get());
    EXPECT_EQ(log, Log({"a:11", "c:11"}));
    // Registering a twice left a single link on the receiver's side as well.
    EXPECT_EQ(a.receiver->Dispatchers().size(), 1u);
}

TEST_F(HubTest, DataReachesTheHandlerAndIsCheckedByClass) {
    struct Vehicle {
        int id;
    };
    Vehicle vehicle{42};
    int seen = 0;
    bool wrongClass = true;
    TovMessageReceiver receiver;
    receiver.OnMessage = [&](int, const std::any& data, TovMessageReceiver*) {
        // The message carries a Vehicle pointer, and MessageData gives it back when asked for that
        // class.
        if (Vehicle* v = MessageData<Vehicle>(data))
            seen = v->id;
        // Asking for another class yields null instead of a misread pointer.
        wrongClass = MessageData<std::string>(data) != nullptr;
    };
    hub.Register(&receiver);
    hub.Broadcast(ovmSelectedVehicleChanged, &vehicle, nullptr);
    EXPECT_EQ(seen, 42);
    EXPECT_FALSE(wrongClass);
    // Empty data gives null for Vehicle, so seen keeps the 42 of the first message.
    hub.Broadcast(ovmForumPostEdited, {}, nullptr);
    EXPECT_EQ(seen, 42);
}

TEST_F(HubTest, ReceiverWithoutHandlerIsHarmless) {
    TovMessageReceiver silent;
    hub.Register(&silent);
    Add("a");
    hub.Broadcast(12, {}, nullptr);
    EXPECT_EQ(log, Log({"a:12"}));
}

TEST_F(HubTest, AHandlerMayBroadcastAgain) {
    Listener& a = Add("a");
    Add("b");
    // The inner broadcast runs to its end before the outer one goes on, so b gets 11 before 10.
    // Naming a as the sender of 11 keeps a from receiving its own message.
    a.action = [&](int id) {
        if (id == 10)
            hub.Broadcast(11, {}, a.receiver.get());
    };
    hub.Broadcast(10, {}, nullptr);
    EXPECT_EQ(log, Log({"a:10", "b:11", "b:10"}));
}

TEST_F(HubTest, UnregisteringTheNextOneSkipsOnlyThatOne) {
    Listener& a = Add("a");
    Add("b");
    Add("c");
    // b is removed while it is the next in line. The removal must not move the broadcast past c as
    // well.
    a.action = [&](int) { hub.Unregister(listeners[1]->receiver.get()); };
    hub.Broadcast(10, {}, nullptr);
    EXPECT_EQ(log, Log({"a:10", "c:10"}));
    EXPECT_TRUE(listeners[1]->receiver->Dispatchers().empty());
}

TEST_F(HubTest, FreeingTheNextOneDuringABroadcastSkipsIt) {
    Listener& a = Add("a");
    Add("b");
    Add("c");
    // Freeing a receiver also takes it off the hub, so the count falls from 3 to 2 with no
    // Unregister call.
    a.action = [&](int) { listeners[1]->receiver.reset(); };
    hub.Broadcast(10, {}, nullptr);
    EXPECT_EQ(log, Log({"a:10", "c:10"}));
    EXPECT_EQ(hub.Count(), 2);
}

TEST_F(HubTest, AHandlerMayUnregisterOrFreeItsOwnReceiver) {
    Add("a");
    Listener& b = Add("b");
    Add("c");
    // Message 10 makes b unregister itself and message 11 makes it free itself. In both cases the
    // receivers after it must still be reached.
    b.action = [&](int id) {
        if (id == 10)
            hub.Unregister(b.receiver.get());
        else
            b.receiver.reset();
    };
    hub.Broadcast(10, {}, nullptr);
    EXPECT_EQ(log, Log({"a:10", "b:10", "c:10"}));
    // Registering again puts b at the end, so the order for message 11 is a, c, b.
    hub.Register(b.receiver.get());
    log.clear();
    hub.Broadcast(11, {}, nullptr);
    EXPECT_EQ(log, Log({"a:11", "c:11", "b:11"}));
    EXPECT_EQ(b.receiver, nullptr);
    EXPECT_EQ(hub.Count(), 2);
}

TEST_F(HubTest, AReceiverRegisteredDuringABroadcastWaitsForTheNextOne) {
    Listener& a = Add("a");
    Listener late("late", &log);
    // late joins while 10 is being delivered and does not get it. The next broadcast is the first
    // to reach it.
    a.action = [&](int) { hub.Register(late.receiver.get()); };
    hub.Broadcast(10, {}, nullptr);
    EXPECT_EQ(log, Log({"a:10"}));
    a.action = nullptr;
    hub.Broadcast(11, {}, nullptr);
    EXPECT_EQ(log, Log({"a:10", "a:11", "late:11"}));
}

TEST_F(HubTest, AReceiverMadeAtAFreedOnesAddressDoesNotGetTheMessage) {
    // Frees the next receiver and registers new ones, which may reuse its memory.
    Listener& a = Add("a");
    Add("b");
    std::vector<std::unique_ptr<Listener>> fresh;
    a.action = [&](int) {
        listeners[1]->receiver.reset();
        for (int i = 0; i < 4; ++i) {
            // If the hub knew a receiver by its address alone, one of these could pass for the
            // freed b and "new:10" would appear in the log.
            fresh.push_back(std::make_unique<Listener>("new", &log));
            hub.Register(fresh.back()->receiver.get());
        }
    };
    hub.Broadcast(10, {}, nullptr);
    EXPECT_EQ(log, Log({"a:10"}));
}

TEST_F(HubTest, AnExceptionEndsTheBroadcast) {
    Listener& a = Add("a");
    Add("b");
    a.action = [](int) { throw std::runtime_error("handler failed"); };
    // The exception passes through Broadcast to its caller, and b, next in line, is not called.
    EXPECT_THROW(hub.Broadcast(10, {}, nullptr), std::runtime_error);
    EXPECT_EQ(log, Log({"a:10"}));
}

TEST(Hub, EitherSideMayGoFirst) {
    auto hub = std::make_unique<TovMessageDispatcher>();
    auto other = std::make_unique<TovMessageDispatcher>();
    auto receiver = std::make_unique<TovMessageReceiver>();
    hub->Register(receiver.get());
    other->Register(receiver.get());
    EXPECT_EQ(receiver->Dispatchers().size(), 2u);
    // A hub that is freed takes itself off the receiver's list, leaving the other hub as the one
    // entry.
    hub.reset();
    EXPECT_EQ(receiver->Dispatchers(), std::vector<TovMessageDispatcher*>({other.get()}));
    // Now the receiver goes first, and the remaining hub drops it, so the broadcast below finds no
    // one to call.
    receiver.reset();
    EXPECT_EQ(other->Count(), 0);
    other->Broadcast(10, {}, nullptr);

    auto lone = std::make_unique<TovMessageReceiver>();
    {
        // The hub ends with this block while the receiver lives on. Its list must be empty by
        // then, or freeing it would reach for a hub that is gone.
        TovMessageDispatcher shortLived;
        shortLived.Register(lone.get());
    }
    EXPECT_TRUE(lone->Dispatchers().empty());
    lone.reset();
}

TEST(Hub, AHandlerMayFreeTheHub) {
    auto hub = std::make_unique<TovMessageDispatcher>();
    TovMessageReceiver first;
    TovMessageReceiver second;
    int secondCalls = 0;
    // The hub is destroyed inside its own Broadcast, which must then return without using any
    // member again. The second receiver is still alive but is not called.
    first.OnMessage = [&](int, const std::any&, TovMessageReceiver*) { hub.reset(); };
    second.OnMessage = [&](int, const std::any&, TovMessageReceiver*) { ++secondCalls; };
    hub->Register(&first);
    hub->Register(&second);
    hub->Broadcast(10, {}, nullptr);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_TRUE(first.Dispatchers().empty());
    EXPECT_TRUE(second.Dispatchers().empty());
}

TEST(Hub, UnregisteringAStrangerIsIgnored) {
    TovMessageDispatcher hub;
    TovMessageReceiver receiver;
    hub.Unregister(&receiver);
    // Null is accepted by both calls and leaves the count at 0.
    hub.Unregister(nullptr);
    hub.Register(nullptr);
    EXPECT_EQ(hub.Count(), 0);
}

} // namespace
