/*
 * Describes the test records, arrays, enumeration and exceptions to the remoting layer through
 * static tables. A field table gives each member's name, type and offset, and a ClassInfo joins
 * that table to a class name, a factory and, for derived records, a parent. The getters pass a
 * field's position in its table to ObjectAt, so the order of the rows is part of the code's
 * meaning. RegisterFixtures must run before the classes are looked up in the registry.
 */
#include "Fixtures.h"

#include "platform/remoting/Registry.h"

#include <cstddef>

namespace {
// No numbers are stored beside the names, so only the position ties a name to a value. The length
// is repeated by hand in tColor_EnumInfo.
const char* const kColorValues[] = {"clRed", "clGreen", "clBlue"};
} // namespace

// The tables name the members by offsetof, which records, having a virtual table, allow with a
// warning that does not apply to their single-inheritance layout.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

const TROFieldInfo tVehicleMake::kFieldTable[] = {
    {"MakeID", {TROTypeKind::Integer}, offsetof(tVehicleMake, MakeID_)},
    {"Make", {TROTypeKind::String}, offsetof(tVehicleMake, Make_)},
};
// Covers a wide range of field kinds in one record. Row positions count from 0, which puts Tags at
// 5 and Counts at 10, the numbers used by GetTags and GetCounts. A row added above either one
// shifts it, so the getter and the FieldCount of 11 must change along with the table. Array rows
// name the class of the array, and the enumeration row leaves that place null and names its value
// list instead.
const TROFieldInfo tProduct::kFieldTable[] = {
    {"MSRPPrice", {TROTypeKind::Double}, offsetof(tProduct, MSRPPrice_)},
    {"Manufacturer", {TROTypeKind::String}, offsetof(tProduct, Manufacturer_)},
    {"MAPPrice", {TROTypeKind::Currency}, offsetof(tProduct, MAPPrice_)},
    {"ManufacturerID", {TROTypeKind::Integer}, offsetof(tProduct, ManufacturerID_)},
    {"Picture", {TROTypeKind::Binary}, offsetof(tProduct, Picture_)},
    {"Tags", {TROTypeKind::Array, &tStringArray::ClassInfo}, offsetof(tProduct, Tags_)},
    {"Color", {TROTypeKind::Enumeration, nullptr, &tColor_EnumInfo}, offsetof(tProduct, Color_)},
    {"Updated", {TROTypeKind::DateTime}, offsetof(tProduct, Updated_)},
    {"Big", {TROTypeKind::Int64}, offsetof(tProduct, Big_)},
    {"Wide", {TROTypeKind::WideString}, offsetof(tProduct, Wide_)},
    {"Counts", {TROTypeKind::Array, &tIntegerArray::ClassInfo}, offsetof(tProduct, Counts_)},
};
// Make is row 2, the index GetMake relies on.
const TROFieldInfo tVehicle::kFieldTable[] = {
    {"VehicleID", {TROTypeKind::Integer}, offsetof(tVehicle, VehicleID_)},
    {"Publish", {TROTypeKind::Boolean}, offsetof(tVehicle, Publish_)},
    {"Make", {TROTypeKind::Record, &tVehicleMake::ClassInfo}, offsetof(tVehicle, Make_)},
    {"Trim", {TROTypeKind::String}, offsetof(tVehicle, Trim_)},
    {"Year", {TROTypeKind::Integer}, offsetof(tVehicle, Year_)},
};
// Only the field that tVehicle2 adds is listed. Those of tVehicle are reached through Parent in
// the ClassInfo, and repeating them here would describe them twice.
const TROFieldInfo tVehicle2::kFieldTable[] = {
    {"RightHandDrive", {TROTypeKind::Boolean}, offsetof(tVehicle2, RightHandDrive_)}};
const TROFieldInfo tVehicle3::kFieldTable[] = {
    {"DefaultTrimLevel", {TROTypeKind::Boolean}, offsetof(tVehicle3, DefaultTrimLevel_)}};
// Has a VehicleID like tVehicle, but its ClassInfo names no parent, so the two are unrelated to
// the remoting layer in spite of the equal field.
const TROFieldInfo tOther::kFieldTable[] = {
    {"VehicleID", {TROTypeKind::Integer}, offsetof(tOther, VehicleID_)}};
// Child refers to the class itself, so nodes can nest to any depth. The row needs only the address
// of ClassInfo, which is valid although the object is defined further down.
const TROFieldInfo tNode::kFieldTable[] = {
    {"Value", {TROTypeKind::Integer}, offsetof(tNode, Value_)},
    {"Child", {TROTypeKind::Record, &tNode::ClassInfo}, offsetof(tNode, Child_)},
};
const TROFieldInfo tBulkFields::kFieldTable[] = {
    {"Code", {TROTypeKind::Integer}, offsetof(tBulkFields, Code_)},
    {"Errors", {TROTypeKind::Array, &tStringArray::ClassInfo}, offsetof(tBulkFields, Errors_)},
};

#pragma GCC diagnostic pop

const TROEnumInfo tColor_EnumInfo = {"tColor", kColorValues, 3};

// FieldCount is written by hand here and in the other records and must equal the rows of the
// table: too large would lead a reader past its end, too small would hide the last fields.
const TROClassInfo tVehicleMake::ClassInfo = {.Name = "tVehicleMake",
                                              .Create = &TROCreate<tVehicleMake>,
                                              .Fields = kFieldTable,
                                              .FieldCount = 2,
                                              .Size = sizeof(tVehicleMake)};
// Arrays have no field table; members left out of the initializer are zero or take their defaults.
// ItemKind says what the elements are.
const TROClassInfo tStringArray::ClassInfo = {
    .Name = "tStringArray", .Create = &TROCreate<tStringArray>, .ItemKind = TROItemKind::String};
const TROClassInfo tIntegerArray::ClassInfo = {
    .Name = "tIntegerArray", .Create = &TROCreate<tIntegerArray>, .ItemKind = TROItemKind::Integer};
const TROClassInfo tProduct::ClassInfo = {.Name = "tProduct",
                                          .Create = &TROCreate<tProduct>,
                                          .Fields = kFieldTable,
                                          .FieldCount = 11,
                                          .Size = sizeof(tProduct)};
const TROClassInfo tVehicle::ClassInfo = {.Name = "tVehicle",
                                          .Create = &TROCreate<tVehicle>,
                                          .Fields = kFieldTable,
                                          .FieldCount = 5,
                                          .Size = sizeof(tVehicle)};
// FieldCount counts the own row only. With Parent followed, a tVehicle2 has 5 + 1 = 6 fields.
const TROClassInfo tVehicle2::ClassInfo = {.Name = "tVehicle2",
                                           .Parent = &tVehicle::ClassInfo,
                                           .Create = &TROCreate<tVehicle2>,
                                           .Fields = kFieldTable,
                                           .FieldCount = 1,
                                           .Size = sizeof(tVehicle2)};
// The chain goes through tVehicle2 to tVehicle, which makes 1 + 1 + 5 = 7 fields in all.
const TROClassInfo tVehicle3::ClassInfo = {.Name = "tVehicle3",
                                           .Parent = &tVehicle2::ClassInfo,
                                           .Create = &TROCreate<tVehicle3>,
                                           .Fields = kFieldTable,
                                           .FieldCount = 1,
                                           .Size = sizeof(tVehicle3)};
const TROClassInfo tOther::ClassInfo = {.Name = "tOther",
                                        .Create = &TROCreate<tOther>,
                                        .Fields = kFieldTable,
                                        .FieldCount = 1,
                                        .Size = sizeof(tOther)};
const TROClassInfo tNode::ClassInfo = {.Name = "tNode",
                                       .Create = &TROCreate<tNode>,
                                       .Fields = kFieldTable,
                                       .FieldCount = 2,
                                       .Size = sizeof(tNode)};
// Elements that are records need ItemClass as well, since the kind alone does not say which
// record.
const TROClassInfo tVehicleArray::ClassInfo = {.Name = "tVehicleArray",
                                               .Create = &TROCreate<tVehicleArray>,
                                               .ItemKind = TROItemKind::Record,
                                               .ItemClass = &tVehicle::ClassInfo};
const TROClassInfo tVehicle2Array::ClassInfo = {.Name = "tVehicle2Array",
                                                .Create = &TROCreate<tVehicle2Array>,
                                                .ItemKind = TROItemKind::Record,
                                                .ItemClass = &tVehicle2::ClassInfo};
// The name differs from the C++ type on purpose of matching: it equals the one in
// tBulkException::ClassInfo, so the fields and the exception share one name. RegisterFixtures
// registers that name as an exception only and leaves this record out.
const TROClassInfo tBulkFields::ClassInfo = {.Name = "tBulkException",
                                             .Create = &TROCreate<tBulkFields>,
                                             .Fields = kFieldTable,
                                             .FieldCount = 2,
                                             .Size = sizeof(tBulkFields)};
// An exception class is described by its name and a factory alone, without a field table.
const TROExceptionClassInfo tInvalidSession::ClassInfo = {"tInvalidSession",
                                                          &TROCreateException<tInvalidSession>};
const TROExceptionClassInfo tBulkException::ClassInfo = {"tBulkException",
                                                         &TROCreateException<tBulkException>};

// Uses the object already held and otherwise asks ObjectAt for row 5, Tags. static_cast checks
// nothing, so an index that no longer fits the table would hand out an object of another class
// under this type.
tStringArray* tProduct::GetTags() {
    return static_cast<tStringArray*>(Tags_ ? Tags_.get() : ObjectAt(5));
}
// Row 10 is Counts, the last row of the table.
tIntegerArray* tProduct::GetCounts() {
    return static_cast<tIntegerArray*>(Counts_ ? Counts_.get() : ObjectAt(10));
}
tVehicleMake* tVehicle::GetMake() {
    return static_cast<tVehicleMake*>(Make_ ? Make_.get() : ObjectAt(2));
}
// Unlike GetMake, this does not turn to ObjectAt: a vehicle without a make gives null, and the
// const object is left as it is. Use it to find out whether a make is present.
tVehicleMake* tVehicle::MakeOrNull() const {
    return static_cast<tVehicleMake*>(Make_.get());
}
// Row 1 is Child, after Value at 0.
tNode* tNode::GetChild() {
    return static_cast<tNode*>(Child_ ? Child_.get() : ObjectAt(1));
}
tStringArray* tBulkFields::GetErrors() {
    return static_cast<tStringArray*>(Errors_ ? Errors_.get() : ObjectAt(1));
}

// The infos are static objects passed by reference, so they stay valid for as long as the program
// runs. Test fixtures call this before each test, so it has to bear being repeated. A new record
// or array class must be added to the list here as well as to the tables.
void RegisterFixtures() {
    for (const TROClassInfo* c :
         {&tVehicleMake::ClassInfo, &tProduct::ClassInfo, &tVehicle::ClassInfo,
          &tVehicle2::ClassInfo, &tVehicle3::ClassInfo, &tOther::ClassInfo, &tNode::ClassInfo,
          &tStringArray::ClassInfo, &tIntegerArray::ClassInfo, &tVehicleArray::ClassInfo,
          &tVehicle2Array::ClassInfo})
        RegisterROClass(*c);
    // Exceptions and enumerations have registration calls of their own, separate from the records
    // and arrays above.
    RegisterExceptionClass(tInvalidSession::ClassInfo);
    RegisterExceptionClass(tBulkException::ClassInfo);
    RegisterROEnum(tColor_EnumInfo);
}
