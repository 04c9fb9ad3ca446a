/*
 * Delivers messages from hubs to receivers, each side holding plain pointers to the other.
 * Registering, unregistering and both destructors update the two lists together, so either side
 * may be freed first. Broadcast walks a copy of the list and checks each entry again at its turn,
 * which lets handlers change the registrations while it runs.
 */
#include "foundation/ovMessages.h"

#include <algorithm>

TovMessageDispatcher::TovMessageDispatcher() : alive_(std::make_shared<bool>(true)) {}

// A Broadcast still running shares the flag cleared here, and returns without touching the freed
// hub.
TovMessageDispatcher::~TovMessageDispatcher() {
    *alive_ = false;
    const std::vector<TEntry> entries = std::move(receivers_);
    receivers_.clear();
    for (const TEntry& entry : entries)
        entry.Receiver->RemoveDispatcher(this);
}

bool TovMessageDispatcher::IsRegistered(const TovMessageReceiver* receiver) const {
    return std::any_of(receivers_.begin(), receivers_.end(),
                       [&](const TEntry& e) { return e.Receiver == receiver; });
}

bool TovMessageDispatcher::StillRegistered(const TEntry& entry) const {
    return std::any_of(receivers_.begin(), receivers_.end(), [&](const TEntry& e) {
        return e.Receiver == entry.Receiver && e.Serial == entry.Serial;
    });
}

void TovMessageDispatcher::Register(TovMessageReceiver* receiver) {
    if (receiver == nullptr || IsRegistered(receiver))
        return;
    // Each registration takes a fresh serial, so a receiver that leaves and comes back during a
    // broadcast no longer matches its snapshot entry and waits for the next broadcast.
    receivers_.push_back({receiver, nextSerial_++});
    receiver->AddDispatcher(this);
}

void TovMessageDispatcher::Unregister(TovMessageReceiver* receiver) {
    std::erase_if(receivers_, [&](const TEntry& e) { return e.Receiver == receiver; });
    if (receiver != nullptr)
        receiver->RemoveDispatcher(this);
}

void TovMessageDispatcher::Broadcast(int msgId, const std::any& data, TovMessageReceiver* sender) {
    const std::vector<TEntry> snapshot = receivers_;
    const std::shared_ptr<bool> alive = alive_; // a handler may free this hub
    for (const TEntry& entry : snapshot) {
        // Must come before StillRegistered, which reads the hub's own list.
        if (!*alive)
            return;
        if (entry.Receiver == sender || !StillRegistered(entry))
            continue;
        entry.Receiver->ReceiveMessage(msgId, data, sender);
    }
}

TovMessageReceiver::TovMessageReceiver() = default;

TovMessageReceiver::~TovMessageReceiver() {
    // A copy, because Unregister calls back into RemoveDispatcher, which erases from dispatchers_
    // during the loop.
    const std::vector<TovMessageDispatcher*> dispatchers = dispatchers_;
    for (TovMessageDispatcher* dispatcher : dispatchers)
        dispatcher->Unregister(this);
}

void TovMessageReceiver::ReceiveMessage(int msgId, const std::any& data,
                                        TovMessageReceiver* sender) {
    // A copy, so that a handler that frees this receiver does not destroy itself while running.
    const TovMessageHandler handler = OnMessage;
    if (handler)
        handler(msgId, data, sender);
}

void TovMessageReceiver::AddDispatcher(TovMessageDispatcher* dispatcher) {
    if (std::find(dispatchers_.begin(), dispatchers_.end(), dispatcher) == dispatchers_.end())
        dispatchers_.push_back(dispatcher);
}

void TovMessageReceiver::RemoveDispatcher(TovMessageDispatcher* dispatcher) {
    std::erase(dispatchers_, dispatcher);
}
