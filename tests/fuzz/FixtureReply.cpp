/*
 * Parses the input into the given message, then reads four fixture objects in a fixed order and
 * returns that message's serializer, so the caller can read on from there.
 */
#include "tests/fuzz/FixtureReply.h"

#include "tests/platform/remoting/Fixtures.h"

#include "platform/remoting/Message.h"

#include <memory>

TROSerializer& ReadFixtureReply(TROMessage& message, const std::uint8_t* data, std::size_t size) {
    // The static initializer registers the fixtures on the first call only.
    static const bool registered = (RegisterFixtures(), true);
    (void)registered;
    message.ReadFromStream(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    TROSerializer& s = message.Serializer();
    std::unique_ptr<TROPersistent> vehicle, list, node, product;
    s.ReadStruct("Vehicle", tVehicle::ClassInfo, vehicle, -1);
    s.ReadArray("List", tVehicleArray::ClassInfo, list, -1);
    s.ReadStruct("Node", tNode::ClassInfo, node, -1);
    s.ReadStruct("Product", tProduct::ClassInfo, product, -1);
    return s;
}
