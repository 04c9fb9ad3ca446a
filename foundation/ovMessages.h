#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The in-process message hub through which pages and frames tell one another about changes.
// Delivery is synchronous, on the broadcasting thread, in order of registration.

// Message ids. Data is a pointer to an object the sender owns, valid only while the broadcast runs.
inline constexpr int ovmSelectedVehicleChanged = 10; // ovVehicle2*: the newly selected vehicle
inline constexpr int ovmMakeVehiclesLoaded = 11;     // the make's entry of the vehicle tree
inline constexpr int ovmForumPostEdited = 12;        // TovThread*: the edited post
inline constexpr int ovmForumReplyPosted = 13;       // TovThread*: the new post
inline constexpr int ovmForumTopicCreated = 14;      // TForumTopicChange*: topic and first post
inline constexpr int ovmInstallCreated = 120;        // TInstallChange*: project folder, name, text
inline constexpr int ovmInstallDeleted = 130;        // TInstallChange*: the deleted folder
inline constexpr int ovmInstallChanged = 140;        // TInstallChange*: folder, new name, text
inline constexpr int ovmInstallImageAdded = 150;     // TInstallChange*: the image file
inline constexpr int ovmInstallImageRemoved = 160;   // TInstallChange*: the removed image file
inline constexpr int ovmInstallImageChanged = 170;   // TInstallChange*: new path, name, text

class TovMessageReceiver;

// Data carries a pointer of the exact class the id names (e.g. `ovVehicle2*`), or nothing.
using TovMessageHandler =
    std::function<void(int msgId, const std::any& data, TovMessageReceiver* sender)>;

// The object of class T that a message carries, or nullptr when it carries another class.
template <class T> T* MessageData(const std::any& data) {
    T* const* object = std::any_cast<T*>(&data);
    return object != nullptr ? *object : nullptr;
}

class TovMessageDispatcher {
public:
    TovMessageDispatcher();
    // Clears itself out of its receivers' lists; the receivers live on.
    ~TovMessageDispatcher();
    TovMessageDispatcher(const TovMessageDispatcher&) = delete;
    TovMessageDispatcher& operator=(const TovMessageDispatcher&) = delete;

    // A second registration changes nothing; unregistering an unknown receiver is ignored.
    void Register(TovMessageReceiver* receiver);
    void Unregister(TovMessageReceiver* receiver);
    // Calls every receiver registered when the broadcast began and still registered at its
    // turn, except sender. A handler's exception ends the broadcast and reaches the caller.
    void Broadcast(int msgId, const std::any& data, TovMessageReceiver* sender);

    int Count() const { return int(receivers_.size()); }
    bool IsRegistered(const TovMessageReceiver* receiver) const;

private:
    // The serial tells a receiver registered anew at a freed one's address from the freed one.
    struct TEntry {
        TovMessageReceiver* Receiver;
        std::uint64_t Serial;
    };
    bool StillRegistered(const TEntry& entry) const;

    std::vector<TEntry> receivers_;
    std::uint64_t nextSerial_ = 0;
    std::shared_ptr<bool> alive_;
};

class TovMessageReceiver {
public:
    TovMessageReceiver();
    // Unregisters itself from every hub it is registered with.
    virtual ~TovMessageReceiver();
    TovMessageReceiver(const TovMessageReceiver&) = delete;
    TovMessageReceiver& operator=(const TovMessageReceiver&) = delete;

    // Calls OnMessage when it is set. The handler may free this receiver.
    virtual void ReceiveMessage(int msgId, const std::any& data, TovMessageReceiver* sender);

    // Kept in step by the hub's Register, Unregister and destructor.
    void AddDispatcher(TovMessageDispatcher* dispatcher);
    void RemoveDispatcher(TovMessageDispatcher* dispatcher);
    const std::vector<TovMessageDispatcher*>& Dispatchers() const { return dispatchers_; }

    TovMessageHandler OnMessage;

private:
    std::vector<TovMessageDispatcher*> dispatchers_;
};
