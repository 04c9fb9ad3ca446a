/*
 * Checks the registries that find classes, exceptions, enumerations and proxy factories by name or
 * id. They are shared by the whole program, so the tests clear or put back entries as they go.
 */
#include "Fixtures.h"

#include "platform/remoting/BinMessage.h"
#include "platform/remoting/Proxy.h"
#include "platform/remoting/Registry.h"

#include <gtest/gtest.h>

namespace {

// Differs from the name of tVehicle in case alone, so both compete for the same lookup, but it
// creates a tOther.
const TROClassInfo kShadow = {.Name = "TVEHICLE", .Create = &TROCreate<tOther>};

// Serves as an address to register; it is not called, because CreateProxy runs after the id has
// been removed.
std::shared_ptr<TROProxy> MakeProxy(std::shared_ptr<TROMessage>,
                                    std::shared_ptr<TROTransportChannel>) {
    return nullptr;
}

TEST(RegistryTest, LookupsIgnoreCaseAndTheFirstEntryWins) {
    RegisterFixtures();
    RegisterFixtures(); // a second start-up adds nothing
    RegisterROClass(kShadow);
    EXPECT_EQ(FindROClass("tvehicle"), &tVehicle::ClassInfo);
    // Removing the winner uncovers the entry registered after it, so the later one was kept and
    // not discarded.
    UnregisterROClass(tVehicle::ClassInfo);
    EXPECT_EQ(FindROClass("tVehicle"), &kShadow);
    UnregisterROClass(kShadow);
    EXPECT_EQ(FindROClass("tVehicle"), nullptr);
    // Puts tVehicle back for whatever looks it up next.
    RegisterROClass(tVehicle::ClassInfo);
    EXPECT_EQ(FindExceptionClass("TINVALIDSESSION"), &tInvalidSession::ClassInfo);
    EXPECT_NE(FindExceptionClass("erosessionexpired"), nullptr);
    EXPECT_EQ(FindROEnum("TCOLOR"), &tColor_EnumInfo);
}

TEST(RegistryTest, EnumerationValuesMapToWireNamesOnce) {
    RegisterROEnum(tColor_EnumInfo);
    // Starts from no mappings, so the count of 3 after two passes proves that the second pass
    // added nothing.
    RemoveROEnumMappings("tColor");
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < tColor_EnumInfo.Count; ++i)
            AddROEnumMapping("tColor", tColor_EnumInfo.Values[i], tColor_EnumInfo.Values[i]);
    EXPECT_EQ(ROEnumMappingCount("tColor"), 3);
    AddROEnumMapping("tColor", "clBlue", "blue");
    EXPECT_EQ(ROEnumWireName(tColor_EnumInfo, 1), "clGreen");
    EXPECT_EQ(ROEnumOrdinalOfWireName(tColor_EnumInfo, "clGreen"), 1);
    EXPECT_EQ(ROEnumOrdinalOfWireName(tColor_EnumInfo, "purple"), -1);
    RemoveROEnumMappings("tColor");
    EXPECT_EQ(ROEnumMappingCount("tColor"), 0);
    // With the mappings gone, a value's own name serves as its wire name.
    EXPECT_EQ(ROEnumWireName(tColor_EnumInfo, 2), "clBlue");
}

TEST(RegistryTest, ProxyClassesRegisterOncePerInterface) {
    const QString id = "{11111111-2222-3333-4444-555555555555}";
    RegisterProxyClass(id, &MakeProxy);
    RegisterProxyClass(id.toLower(), &MakeProxy);
    EXPECT_TRUE(IsProxyClassRegistered(id.toLower()));
    UnregisterProxyClass(id);
    UnregisterProxyClass(id);
    EXPECT_FALSE(IsProxyClassRegistered(id));
    try {
        CreateProxy(id, nullptr, nullptr);
        FAIL();
    } catch (const EROException& e) {
        EXPECT_EQ(e.Message(), "Unknown proxy interface \"" + id + "\"");
    }
}

} // namespace
