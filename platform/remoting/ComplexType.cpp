/*
 * Reaches a record's members by offset: the class layout lists the fields of the whole inheritance
 * chain, FieldAt checks an index against that list, and Member<T> reinterprets the bytes at the
 * field's offset as T. That cast checks nothing, so the switches and kind tests here must pick the
 * type the member was declared with. Object fields are unique_ptr members that may be null;
 * ObjectAt fills them on demand, and copying, field-by-field reading and writing rely on that.
 * Whole-number and object accessors go through WholeAt, SetWholeAt and ObjectMember, which test
 * the kind before touching memory.
 */
#include "platform/remoting/ComplexType.h"

#include "platform/base/Exception.h"
#include "platform/remoting/Array.h"
#include "platform/remoting/RecordBlocks.h"
#include "platform/remoting/Serializer.h"

#include <memory>

namespace {

using Object = std::unique_ptr<TROPersistent>;

// Both kinds are held in a double member, so one accessor pair serves them.
bool IsFloatKind(TROTypeKind kind) {
    return kind == TROTypeKind::Double || kind == TROTypeKind::DateTime;
}

bool IsTextKind(TROTypeKind kind) {
    return kind == TROTypeKind::String || kind == TROTypeKind::WideString;
}

// Being noreturn, it lets callers go straight on to the member access after a failed kind test,
// and lets WholeAt end its default case without a value.
[[noreturn]] void WrongKind(const TROClassInfo* info, const TROFieldInfo& field, const char* what) {
    throw Exception(QStringLiteral("Field %1 of class %2 holds no %3")
                        .arg(QString::fromUtf8(field.Name), QString::fromUtf8(info->Name),
                             QString::fromUtf8(what)));
}

} // namespace

// Derived records inherit this operator, so `size` is that of the class being created, not of this
// base.
void* TROComplexType::operator new(std::size_t size) {
    return TRORecordBlocks::Allocate(size);
}

void TROComplexType::operator delete(void* block) noexcept {
    TRORecordBlocks::Free(block);
}

TROComplexType::~TROComplexType() = default;

QString TROComplexType::ClassName() const {
    return QString::fromUtf8(info_->Name);
}

// A class table without a factory raises here instead of calling a null pointer.
std::unique_ptr<TROPersistent> TROComplexType::NewInstance() const {
    if (!info_->Create)
        throw Exception(QStringLiteral("Class %1 cannot be created").arg(ClassName()));
    return info_->Create();
}

// The index counts inherited fields first: with two inherited fields and three of its own, a class
// accepts 0 to 4, and its first own field is 2.
const TROFieldInfo& TROComplexType::FieldAt(int index) const {
    const TROClassLayout& layout = info_->Layout();
    if (index < 0 || index >= static_cast<int>(layout.Fields.size()))
        throw Exception(QStringLiteral("Field index %1 out of range in class %2")
                            .arg(index)
                            .arg(QString::fromUtf8(info_->Name)));
    return *layout.Fields[index];
}

void TROComplexType::Assign(const TROPersistent* source) {
    // The cast also yields null for a null source, so that goes to AssignError too.
    const auto* other = dynamic_cast<const TROComplexType*>(source);
    if (!other)
        AssignError(source);
    if (other == this)
        return;
    const TROClassLayout& layout = info_->Layout();
    // Walks this record's levels and stops at the first one the source does not share. If two
    // sibling classes share a base with fields 0 and 1, assigning one to the other copies just
    // those two and leaves the target's own fields as they were. Extra fields of a more derived
    // source are ignored.
    for (size_t level = 0; level < layout.Levels.size(); ++level) {
        if (!other->info_->InheritsFrom(layout.Levels[level]))
            break;
        CopyLevel(*other, static_cast<int>(level));
    }
}

void TROComplexType::CopyLevel(const TROComplexType& source, int level) {
    const TROClassLayout& layout = info_->Layout();
    // The level's fields are contiguous in the full list: a start of 2 and a FieldCount of 3 copy
    // fields 2, 3 and 4.
    const int begin = layout.LevelStart[level];
    const int end = begin + layout.Levels[level]->FieldCount;
    for (int i = begin; i < end; ++i) {
        // Both records are of this level's class or below it, so the member lies at the same
        // place in both.
        const TROFieldInfo& field = *layout.Fields[i];
        switch (field.Type.Kind) {
        case TROTypeKind::String:
        case TROTypeKind::WideString:
            Member<QString>(field) = source.Member<QString>(field);
            break;
        case TROTypeKind::Integer:
            Member<std::int32_t>(field) = source.Member<std::int32_t>(field);
            break;
        case TROTypeKind::Int64:
        case TROTypeKind::Currency:
            Member<std::int64_t>(field) = source.Member<std::int64_t>(field);
            break;
        case TROTypeKind::Double:
        case TROTypeKind::DateTime:
            Member<double>(field) = source.Member<double>(field);
            break;
        case TROTypeKind::Boolean:
            Member<bool>(field) = source.Member<bool>(field);
            break;
        case TROTypeKind::Enumeration:
            Member<std::uint8_t>(field) = source.Member<std::uint8_t>(field);
            break;
        case TROTypeKind::Binary:
        case TROTypeKind::Record:
        case TROTypeKind::Array:
            // Copies into the target's own object, which ObjectAt creates when absent, so the two
            // records never share one and pointers to an existing target object stay valid. A
            // newly created object is of the declared class, even if the source holds a derived
            // one. A null source field empties the target's.
            if (const TROPersistent* theirs = source.Member<Object>(field).get())
                ObjectAt(i)->Assign(theirs);
            else
                Member<Object>(field).reset();
            break;
        }
    }
}

void TROComplexType::ReadComplex(TROSerializer& serializer) {
    const TROClassLayout& layout = info_->Layout();
    // A serializer without strict order takes the whole record in one call; otherwise the fields
    // are read one by one in layout order, the order in which WriteComplex writes them.
    if (!serializer.IsStrictOrder()) {
        serializer.ReadFields(*this);
        return;
    }
    for (int i = 0; i < static_cast<int>(layout.Fields.size()); ++i)
        ReadField(serializer, i);
}

void TROComplexType::WriteComplex(TROSerializer& serializer) {
    const TROClassLayout& layout = info_->Layout();
    if (!serializer.IsStrictOrder()) {
        serializer.WriteFields(*this);
        return;
    }
    // Each level is announced before its fields, even when it has none. For levels of two and
    // three fields the sequence is: announce the base, write 0 and 1, announce the derived class,
    // write 2 to 4.
    for (size_t level = 0; level < layout.Levels.size(); ++level) {
        serializer.AnnounceClass(*layout.Levels[level]);
        const int begin = layout.LevelStart[level];
        const int end = begin + layout.Levels[level]->FieldCount;
        for (int i = begin; i < end; ++i)
            WriteField(serializer, i);
    }
}

void TROComplexType::ReadField(TROSerializer& s, int index) {
    const TROClassLayout& layout = info_->Layout();
    const TROFieldInfo& field = *layout.Fields[index];
    const QString& name = layout.Names[index];
    switch (field.Type.Kind) {
    case TROTypeKind::String:
        s.ReadUTF8String(name, Member<QString>(field), -1);
        break;
    case TROTypeKind::WideString:
        s.ReadWideString(name, Member<QString>(field), -1);
        break;
    case TROTypeKind::Integer:
        s.ReadInteger(name, Member<std::int32_t>(field), -1);
        break;
    case TROTypeKind::Int64:
        s.ReadInt64(name, Member<std::int64_t>(field), -1);
        break;
    case TROTypeKind::Currency:
        s.ReadCurrency(name, Member<std::int64_t>(field), -1);
        break;
    case TROTypeKind::Boolean: {
        // The serializer fills an int, so a local stands in for the bool member. It starts with
        // the current value, which survives if the serializer leaves it alone; any non-zero result
        // becomes true.
        int v = Member<bool>(field) ? 1 : 0;
        s.ReadEnumerated(name, nullptr, v, -1);
        Member<bool>(field) = v != 0;
        break;
    }
    case TROTypeKind::Enumeration: {
        // Same detour as for Boolean: the member is a single byte and cannot be bound to the int
        // reference.
        int v = Member<std::uint8_t>(field);
        s.ReadEnumerated(name, field.Type.Enum, v, -1);
        Member<std::uint8_t>(field) = static_cast<std::uint8_t>(v);
        break;
    }
    case TROTypeKind::Double:
        s.ReadDouble(name, Member<double>(field), -1);
        break;
    case TROTypeKind::DateTime:
        s.ReadDateTime(name, Member<double>(field), -1);
        break;
    case TROTypeKind::Binary:
        // Called for its side effect: the holder passed to the serializer on the next line is then
        // not null. The record and array cases do the same.
        ObjectAt(index);
        s.ReadBinary(name, Member<Object>(field), -1);
        break;
    case TROTypeKind::Record:
        ObjectAt(index);
        s.ReadStruct(name, DeclaredClass(field.Type, name), Member<Object>(field), -1);
        break;
    case TROTypeKind::Array:
        ObjectAt(index);
        s.ReadArray(name, DeclaredClass(field.Type, name), Member<Object>(field), -1);
        break;
    }
}

// Not const, because writing an object field may create the object. After a write, StoredObjectAt
// returns an empty object where it returned null before.
void TROComplexType::WriteField(TROSerializer& s, int index) {
    const TROClassLayout& layout = info_->Layout();
    const TROFieldInfo& field = *layout.Fields[index];
    const QString& name = layout.Names[index];
    switch (field.Type.Kind) {
    case TROTypeKind::String:
        s.WriteUTF8String(name, Member<QString>(field), -1);
        break;
    case TROTypeKind::WideString:
        s.WriteWideString(name, Member<QString>(field), -1);
        break;
    case TROTypeKind::Integer:
        s.WriteInteger(name, Member<std::int32_t>(field), -1);
        break;
    case TROTypeKind::Int64:
        s.WriteInt64(name, Member<std::int64_t>(field), -1);
        break;
    case TROTypeKind::Currency:
        s.WriteCurrency(name, Member<std::int64_t>(field), -1);
        break;
    case TROTypeKind::Boolean:
        // Passes no enumeration info and the ordinals 0 and 1, matching what ReadField expects for
        // a Boolean.
        s.WriteEnumerated(name, nullptr, Member<bool>(field) ? 1 : 0, -1);
        break;
    case TROTypeKind::Enumeration:
        s.WriteEnumerated(name, field.Type.Enum, Member<std::uint8_t>(field), -1);
        break;
    case TROTypeKind::Double:
        s.WriteDouble(name, Member<double>(field), -1);
        break;
    case TROTypeKind::DateTime:
        s.WriteDateTime(name, Member<double>(field), -1);
        break;
    // Writing goes through the getter, which creates an absent object.
    case TROTypeKind::Binary:
        // The casts here and below give null when the field holds an object of an unrelated class,
        // since SetObjectAt does not check the class it is given.
        s.WriteBinary(name, dynamic_cast<const TROBinaryMemoryStream*>(ObjectAt(index)), -1);
        break;
    case TROTypeKind::Record:
        s.WriteStruct(name, DeclaredClass(field.Type, name),
                      dynamic_cast<const TROComplexType*>(ObjectAt(index)), -1);
        break;
    case TROTypeKind::Array:
        s.WriteArray(name, DeclaredClass(field.Type, name),
                     dynamic_cast<const TROArray*>(ObjectAt(index)), -1);
        break;
    }
}

QString TROComplexType::StringAt(int index) const {
    const TROFieldInfo& field = FieldAt(index);
    if (!IsTextKind(field.Type.Kind))
        WrongKind(info_, field, "text");
    return Member<QString>(field);
}

void TROComplexType::SetStringAt(int index, const QString& value) {
    const TROFieldInfo& field = FieldAt(index);
    if (!IsTextKind(field.Type.Kind))
        WrongKind(info_, field, "text");
    Member<QString>(field) = value;
}

// Widens whatever the member holds to 64 bits. Currency comes back as the stored integer, without
// scaling.
std::int64_t TROComplexType::WholeAt(int index) const {
    const TROFieldInfo& field = FieldAt(index);
    switch (field.Type.Kind) {
    case TROTypeKind::Integer:
        return Member<std::int32_t>(field);
    case TROTypeKind::Int64:
    case TROTypeKind::Currency:
        return Member<std::int64_t>(field);
    case TROTypeKind::Boolean:
        return Member<bool>(field) ? 1 : 0;
    case TROTypeKind::Enumeration:
        return Member<std::uint8_t>(field);
    default:
        WrongKind(info_, field, "whole number");
    }
}

// Narrower members are set by a plain cast with no range check, so the caller must pass a value
// that fits: 300 stored in an Enumeration field becomes 44, its low eight bits. For a Boolean any
// non-zero value counts as true.
void TROComplexType::SetWholeAt(int index, std::int64_t value) {
    const TROFieldInfo& field = FieldAt(index);
    switch (field.Type.Kind) {
    case TROTypeKind::Integer:
        Member<std::int32_t>(field) = static_cast<std::int32_t>(value);
        break;
    case TROTypeKind::Int64:
    case TROTypeKind::Currency:
        Member<std::int64_t>(field) = value;
        break;
    case TROTypeKind::Boolean:
        Member<bool>(field) = value != 0;
        break;
    case TROTypeKind::Enumeration:
        Member<std::uint8_t>(field) = static_cast<std::uint8_t>(value);
        break;
    default:
        WrongKind(info_, field, "whole number");
    }
}

// Works on Int64 and Currency fields as well, but then keeps just the low 32 bits: 4294967301
// reads as 5.
std::int32_t TROComplexType::IntegerAt(int index) const {
    return static_cast<std::int32_t>(WholeAt(index));
}
void TROComplexType::SetIntegerAt(int index, std::int32_t value) {
    SetWholeAt(index, value);
}
std::int64_t TROComplexType::Int64At(int index) const {
    return WholeAt(index);
}
void TROComplexType::SetInt64At(int index, std::int64_t value) {
    SetWholeAt(index, value);
}
// Accepts any whole-number field, so an Integer holding 7 reads as true; SetBooleanAt would store
// 1 there.
bool TROComplexType::BooleanAt(int index) const {
    return WholeAt(index) != 0;
}
void TROComplexType::SetBooleanAt(int index, bool value) {
    SetWholeAt(index, value ? 1 : 0);
}
int TROComplexType::EnumAt(int index) const {
    return static_cast<int>(WholeAt(index));
}
void TROComplexType::SetEnumAt(int index, int ordinal) {
    SetWholeAt(index, ordinal);
}

// A whole-number field is refused, not converted; the caller has to know the field's kind.
double TROComplexType::DoubleAt(int index) const {
    const TROFieldInfo& field = FieldAt(index);
    if (!IsFloatKind(field.Type.Kind))
        WrongKind(info_, field, "floating-point number");
    return Member<double>(field);
}

void TROComplexType::SetDoubleAt(int index, double value) {
    const TROFieldInfo& field = FieldAt(index);
    if (!IsFloatKind(field.Type.Kind))
        WrongKind(info_, field, "floating-point number");
    Member<double>(field) = value;
}

// Returns the holder itself, so callers can fill, replace or empty it. The const_cast lets the
// const StoredObjectAt share this check with the methods that change the field.
std::unique_ptr<TROPersistent>& TROComplexType::ObjectMember(int index) const {
    const TROFieldInfo& field = FieldAt(index);
    if (!IsObjectKind(field.Type.Kind))
        WrongKind(info_, field, "object");
    return const_cast<TROComplexType*>(this)->Member<Object>(field);
}

TROPersistent* TROComplexType::ObjectAt(int index) {
    // A reference to the member, so assigning to it below stores the new object in the record. If
    // creation raises, the field stays null.
    Object& holder = ObjectMember(index);
    if (!holder) {
        // Indexed directly because ObjectMember has already checked the range.
        const TROFieldInfo& field = *info_->Layout().Fields[index];
        if (field.Type.Kind == TROTypeKind::Binary) {
            holder = std::make_unique<TROBinaryMemoryStream>();
        } else {
            // Covers a field with no declared class and a class without a factory.
            if (!field.Type.Class || !field.Type.Class->Create)
                throw Exception(QStringLiteral("Field %1 of class %2 has no creatable class")
                                    .arg(QString::fromUtf8(field.Name), ClassName()));
            holder = field.Type.Class->Create();
        }
    }
    return holder.get();
}

// Creates nothing, so it can tell an absent object from an empty one, which ObjectAt cannot.
TROPersistent* TROComplexType::StoredObjectAt(int index) const {
    return ObjectMember(index).get();
}

void TROComplexType::SetObjectAt(int index, std::unique_ptr<TROPersistent> value) {
    Object& holder = ObjectMember(index);
    // Given the object the field already holds, two unique_ptrs own it; without the release,
    // `value` would delete it on return and leave the field dangling. Two nulls also end here,
    // harmlessly. A null value for a filled field frees the stored object.
    if (holder.get() == value.get()) {
        (void)value.release(); // already ours
        return;
    }
    holder = std::move(value);
}

std::unique_ptr<TROPersistent> TROComplexType::TakeObjectAt(int index) {
    // Moving out leaves the field null, so the caller owns the object and the next ObjectAt
    // creates a fresh one.
    return std::move(ObjectMember(index));
}

QVariant TROComplexType::FieldValue(int index) const {
    const TROFieldInfo& field = FieldAt(index);
    switch (field.Type.Kind) {
    case TROTypeKind::String:
    case TROTypeKind::WideString:
        return Member<QString>(field);
    case TROTypeKind::Integer:
        return Member<std::int32_t>(field);
    case TROTypeKind::Enumeration:
        return static_cast<int>(Member<std::uint8_t>(field));
    case TROTypeKind::Int64:
    case TROTypeKind::Currency:
        // The cast picks a type QVariant knows: std::int64_t is long on some platforms, not long
        // long. Currency is again the unscaled integer.
        return static_cast<qlonglong>(Member<std::int64_t>(field));
    case TROTypeKind::Boolean:
        return Member<bool>(field);
    case TROTypeKind::Double:
    case TROTypeKind::DateTime:
        return Member<double>(field);
    // Object kinds give an invalid QVariant, whether or not an object is stored.
    default:
        return {};
    }
}

// The field's kind decides which alternative is taken out: QString for text, double for floats,
// the owning pointer for objects and a 64-bit integer for the rest, Boolean and Enumeration
// included. A value holding another alternative makes std::get throw before the field is changed.
void TROComplexType::SetValueAt(int index, TROValue value) {
    const TROFieldInfo& field = FieldAt(index);
    if (IsTextKind(field.Type.Kind))
        SetStringAt(index, std::get<QString>(value));
    else if (IsFloatKind(field.Type.Kind))
        SetDoubleAt(index, std::get<double>(value));
    else if (IsObjectKind(field.Type.Kind))
        SetObjectAt(index, std::move(std::get<Object>(value)));
    else
        SetWholeAt(index, std::get<std::int64_t>(value));
}
