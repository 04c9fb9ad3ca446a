#include "Fixtures.h"

#include "platform/remoting/Registry.h"

namespace {
const char* const kColorValues[] = {"clRed", "clGreen", "clBlue"};

const TROFieldInfo kMakeFields[] = {
    {"MakeID", {TROTypeKind::Integer}},
    {"Make", {TROTypeKind::String}},
};
const TROFieldInfo kProductFields[] = {
    {"MSRPPrice", {TROTypeKind::Double}},
    {"Manufacturer", {TROTypeKind::String}},
    {"MAPPrice", {TROTypeKind::Currency}},
    {"ManufacturerID", {TROTypeKind::Integer}},
    {"Picture", {TROTypeKind::Binary}},
    {"Tags", {TROTypeKind::Array, &tStringArray::ClassInfo}},
    {"Color", {TROTypeKind::Enumeration, nullptr, &tColor_EnumInfo}},
    {"Updated", {TROTypeKind::DateTime}},
    {"Big", {TROTypeKind::Int64}},
    {"Wide", {TROTypeKind::WideString}},
    {"Counts", {TROTypeKind::Array, &tIntegerArray::ClassInfo}},
};
const TROFieldInfo kVehicleFields[] = {
    {"VehicleID", {TROTypeKind::Integer}},
    {"Publish", {TROTypeKind::Boolean}},
    {"Make", {TROTypeKind::Record, &tVehicleMake::ClassInfo}},
    {"Trim", {TROTypeKind::String}},
    {"Year", {TROTypeKind::Integer}},
};
const TROFieldInfo kVehicle2Fields[] = {{"RightHandDrive", {TROTypeKind::Boolean}}};
const TROFieldInfo kVehicle3Fields[] = {{"DefaultTrimLevel", {TROTypeKind::Boolean}}};
const TROFieldInfo kOtherFields[] = {{"VehicleID", {TROTypeKind::Integer}}};
const TROFieldInfo kNodeFields[] = {
    {"Value", {TROTypeKind::Integer}},
    {"Child", {TROTypeKind::Record, &tNode::ClassInfo}},
};
const TROFieldInfo kBulkFields[] = {
    {"Code", {TROTypeKind::Integer}},
    {"Errors", {TROTypeKind::Array, &tStringArray::ClassInfo}},
};
} // namespace

const TROEnumInfo tColor_EnumInfo = {"tColor", kColorValues, 3};

const TROClassInfo tVehicleMake::ClassInfo = {.Name = "tVehicleMake",
                                              .Create = &TROCreate<tVehicleMake>,
                                              .Fields = kMakeFields,
                                              .FieldCount = 2};
const TROClassInfo tStringArray::ClassInfo = {
    .Name = "tStringArray", .Create = &TROCreate<tStringArray>, .ItemKind = TROItemKind::String};
const TROClassInfo tIntegerArray::ClassInfo = {
    .Name = "tIntegerArray", .Create = &TROCreate<tIntegerArray>, .ItemKind = TROItemKind::Integer};
const TROClassInfo tProduct::ClassInfo = {
    .Name = "tProduct", .Create = &TROCreate<tProduct>, .Fields = kProductFields, .FieldCount = 11};
const TROClassInfo tVehicle::ClassInfo = {
    .Name = "tVehicle", .Create = &TROCreate<tVehicle>, .Fields = kVehicleFields, .FieldCount = 5};
const TROClassInfo tVehicle2::ClassInfo = {.Name = "tVehicle2",
                                           .Parent = &tVehicle::ClassInfo,
                                           .Create = &TROCreate<tVehicle2>,
                                           .Fields = kVehicle2Fields,
                                           .FieldCount = 1};
const TROClassInfo tVehicle3::ClassInfo = {.Name = "tVehicle3",
                                           .Parent = &tVehicle2::ClassInfo,
                                           .Create = &TROCreate<tVehicle3>,
                                           .Fields = kVehicle3Fields,
                                           .FieldCount = 1};
const TROClassInfo tOther::ClassInfo = {
    .Name = "tOther", .Create = &TROCreate<tOther>, .Fields = kOtherFields, .FieldCount = 1};
const TROClassInfo tNode::ClassInfo = {
    .Name = "tNode", .Create = &TROCreate<tNode>, .Fields = kNodeFields, .FieldCount = 2};
const TROClassInfo tVehicleArray::ClassInfo = {.Name = "tVehicleArray",
                                               .Create = &TROCreate<tVehicleArray>,
                                               .ItemKind = TROItemKind::Record,
                                               .ItemClass = &tVehicle::ClassInfo};
const TROClassInfo tVehicle2Array::ClassInfo = {.Name = "tVehicle2Array",
                                                .Create = &TROCreate<tVehicle2Array>,
                                                .ItemKind = TROItemKind::Record,
                                                .ItemClass = &tVehicle2::ClassInfo};
const TROClassInfo tBulkException::FieldsInfo = {
    .Name = "tBulkException", .Fields = kBulkFields, .FieldCount = 2};
const TROExceptionClassInfo tInvalidSession::ClassInfo = {"tInvalidSession",
                                                          &TROCreateException<tInvalidSession>};
const TROExceptionClassInfo tBulkException::ClassInfo = {"tBulkException",
                                                         &TROCreateException<tBulkException>};

void RegisterFixtures() {
    for (const TROClassInfo* c :
         {&tVehicleMake::ClassInfo, &tProduct::ClassInfo, &tVehicle::ClassInfo,
          &tVehicle2::ClassInfo, &tVehicle3::ClassInfo, &tOther::ClassInfo, &tNode::ClassInfo,
          &tStringArray::ClassInfo, &tIntegerArray::ClassInfo, &tVehicleArray::ClassInfo,
          &tVehicle2Array::ClassInfo})
        RegisterROClass(*c);
    RegisterExceptionClass(tInvalidSession::ClassInfo);
    RegisterExceptionClass(tBulkException::ClassInfo);
    RegisterROEnum(tColor_EnumInfo);
}
