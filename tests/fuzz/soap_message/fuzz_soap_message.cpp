// Reads arbitrary bytes as a SOAP reply: XML, faults, records, arrays and every value kind.

#include "tests/platform/remoting/Fixtures.h"

#include "platform/remoting/SOAPMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (RegisterFixtures(), true);
    (void)registered;
    TROSOAPMessage message;
    try {
        message.ReadFromStream(
            QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
        TROSerializer& s = message.Serializer();
        std::unique_ptr<TROPersistent> vehicle, list, node, product;
        s.ReadStruct("Vehicle", tVehicle::ClassInfo, vehicle, -1);
        s.ReadArray("List", tVehicleArray::ClassInfo, list, -1);
        s.ReadStruct("Node", tNode::ClassInfo, node, -1);
        s.ReadStruct("Product", tProduct::ClassInfo, product, -1);
    } catch (const Exception&) {
    }
    return 0;
}
