/*
 * Walks records, arrays and single values and hands each piece to a serializer's typed read or
 * write calls, so the wire format stays out of this code. Records go field by field through their
 * own ReadField and WriteField, arrays go cell by cell, and WriteValue and ReadValue pick the call
 * from a value's declared type. Writing and reading mirror each other in order and in choice of
 * call, so a change to one side needs the same change on the other.
 */
#include "platform/remoting/Serializer.h"

#include "platform/remoting/Array.h"
#include "platform/remoting/Exceptions.h"

TROSerializer::~TROSerializer() = default;

// Fields are visited in the layout's BinaryOrder, whose entries are the field indexes given to
// ReadField. With BinaryOrder 2, 0, 1, field 2 is read first. WriteFields follows the same list,
// which keeps formats that depend on position in step.
void TROSerializer::ReadFields(TROComplexType& record) {
    for (int i : record.Info()->Layout().BinaryOrder)
        record.ReadField(*this, i);
}

void TROSerializer::WriteFields(TROComplexType& record) {
    for (int i : record.Info()->Layout().BinaryOrder)
        record.WriteField(*this, i);
}

// Fills cells that already exist: the loops run to Count() and add nothing, so the array must have
// its final size before this call. An empty array reads nothing.
void TROSerializer::ReadItems(TROArray& array) {
    switch (array.Cells()) {
    case TROArray::CellKind::Text:
        for (int i = 0; i < array.Count(); ++i)
            ReadUTF8String(ItemElementName(array, i), array.TextCells()[i], i);
        break;
    case TROArray::CellKind::Integer:
        for (int i = 0; i < array.Count(); ++i)
            ReadInteger(ItemElementName(array, i), array.IntegerCells()[i], i);
        break;
    case TROArray::CellKind::Record: {
        // The class is looked up inside the loop, so an array without a declared item class raises
        // only if it has at least one item.
        const TROType itemType = array.GetItemType();
        for (int i = 0; i < array.Count(); ++i) {
            const QString name = ItemElementName(array, i);
            // The cell's owning pointer is passed by reference, which lets the serializer put a
            // new object in it.
            ReadStruct(name, DeclaredClass(itemType, name), array.RecordCells()[i], i);
        }
        break;
    }
    }
}

void TROSerializer::WriteItems(TROArray& array) {
    switch (array.Cells()) {
    case TROArray::CellKind::Text:
        for (int i = 0; i < array.Count(); ++i)
            WriteUTF8String(ItemElementName(array, i), array.TextCells()[i], i);
        break;
    case TROArray::CellKind::Integer:
        for (int i = 0; i < array.Count(); ++i)
            WriteInteger(ItemElementName(array, i), array.IntegerCells()[i], i);
        break;
    case TROArray::CellKind::Record: {
        const TROType itemType = array.GetItemType();
        for (int i = 0; i < array.Count(); ++i) {
            const QString name = ItemElementName(array, i);
            // The cast gives null for an empty cell and also for an object that is not a
            // TROComplexType; both reach WriteStruct as a null pointer.
            WriteStruct(name, DeclaredClass(itemType, name),
                        dynamic_cast<const TROComplexType*>(array.RecordCells()[i].get()), i);
        }
        break;
    }
    }
}

// Turns a missing class into an exception that names the value, so callers can use the result as a
// reference without a null check. It runs while the arguments are evaluated, before the serializer
// call starts.
const TROClassInfo& DeclaredClass(const TROType& type, const QString& name) {
    if (!type.Class)
        throw EROException(QStringLiteral("No class declared for value \"%1\"").arg(name));
    return *type.Class;
}

// The variant must hold the alternative that belongs to type.Kind, or std::get throws
// std::bad_variant_access. The switch has no default, so a kind without a case would be skipped
// silently; a new kind needs a case here and in ReadValue.
void WriteValue(TROSerializer& s, const QString& name, const TROType& type, const TROValue& value,
                int index) {
    switch (type.Kind) {
    case TROTypeKind::String:
        s.WriteUTF8String(name, std::get<QString>(value), index);
        break;
    case TROTypeKind::WideString:
        s.WriteWideString(name, std::get<QString>(value), index);
        break;
    case TROTypeKind::Integer:
        // Integers are kept as 64 bits in the variant and narrowed here, so 4294967297 would go
        // out as 1.
        s.WriteInteger(name, static_cast<std::int32_t>(std::get<std::int64_t>(value)), index);
        break;
    case TROTypeKind::Int64:
        s.WriteInt64(name, std::get<std::int64_t>(value), index);
        break;
    case TROTypeKind::Currency:
        s.WriteCurrency(name, std::get<std::int64_t>(value), index);
        break;
    case TROTypeKind::Boolean:
        // A null enum description marks a Boolean. Any nonzero value is written as ordinal 1, so 5
        // goes out as 1.
        s.WriteEnumerated(name, nullptr, std::get<std::int64_t>(value) ? 1 : 0, index);
        break;
    case TROTypeKind::Enumeration:
        s.WriteEnumerated(name, type.Enum, static_cast<int>(std::get<std::int64_t>(value)), index);
        break;
    case TROTypeKind::Double:
        s.WriteDouble(name, std::get<double>(value), index);
        break;
    case TROTypeKind::DateTime:
        s.WriteDateTime(name, std::get<double>(value), index);
        break;
    case TROTypeKind::Binary:
        s.WriteBinary(name,
                      dynamic_cast<const TROBinaryMemoryStream*>(
                          std::get<std::unique_ptr<TROPersistent>>(value).get()),
                      index);
        break;
    case TROTypeKind::Record:
        s.WriteStruct(name, DeclaredClass(type, name),
                      dynamic_cast<const TROComplexType*>(
                          std::get<std::unique_ptr<TROPersistent>>(value).get()),
                      index);
        break;
    case TROTypeKind::Array:
        s.WriteArray(
            name, DeclaredClass(type, name),
            dynamic_cast<const TROArray*>(std::get<std::unique_ptr<TROPersistent>>(value).get()),
            index);
        break;
    }
}

// Reads in place, so the variant must already hold the right alternative for type.Kind, even
// before the first read.
void ReadValue(TROSerializer& s, const QString& name, const TROType& type, TROValue& value,
               int index) {
    switch (type.Kind) {
    case TROTypeKind::String:
        s.ReadUTF8String(name, std::get<QString>(value), index);
        break;
    case TROTypeKind::WideString:
        s.ReadWideString(name, std::get<QString>(value), index);
        break;
    case TROTypeKind::Integer: {
        // ReadInteger needs a 32-bit reference, hence the local copy. It starts from the old
        // value, and the variant is assigned only after the call, so an exception leaves it
        // unchanged.
        auto v = static_cast<std::int32_t>(std::get<std::int64_t>(value));
        s.ReadInteger(name, v, index);
        value = std::int64_t(v);
        break;
    }
    case TROTypeKind::Int64:
        s.ReadInt64(name, std::get<std::int64_t>(value), index);
        break;
    case TROTypeKind::Currency:
        s.ReadCurrency(name, std::get<std::int64_t>(value), index);
        break;
    case TROTypeKind::Boolean:
    case TROTypeKind::Enumeration: {
        int v = static_cast<int>(std::get<std::int64_t>(value));
        s.ReadEnumerated(name, type.Kind == TROTypeKind::Boolean ? nullptr : type.Enum, v, index);
        value = std::int64_t(v);
        break;
    }
    case TROTypeKind::Double:
        s.ReadDouble(name, std::get<double>(value), index);
        break;
    case TROTypeKind::DateTime:
        s.ReadDateTime(name, std::get<double>(value), index);
        break;
    case TROTypeKind::Binary:
        s.ReadBinary(name, std::get<std::unique_ptr<TROPersistent>>(value), index);
        break;
    case TROTypeKind::Record:
        s.ReadStruct(name, DeclaredClass(type, name),
                     std::get<std::unique_ptr<TROPersistent>>(value), index);
        break;
    case TROTypeKind::Array:
        s.ReadArray(name, DeclaredClass(type, name),
                    std::get<std::unique_ptr<TROPersistent>>(value), index);
        break;
    }
}
