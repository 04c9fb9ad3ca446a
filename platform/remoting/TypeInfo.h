#pragma once

// Static descriptions of wire types. Generated record, array and enumeration classes only emit
// these tables; the runtime copies, reads and writes values by walking them. A record keeps each
// field in a member of the field's own type (FieldMember below); the table gives where it lies.

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

class TROComplexType;
class TROPersistent;
struct TROClassInfo;
struct TROClassLayout;

// The kind of one value on the wire.
enum class TROTypeKind : std::uint8_t {
    String,      // QString, 8-bit (UTF-8) text on the wire
    WideString,  // QString, UTF-16 text on the wire
    Integer,     // 32-bit signed
    Int64,       // 64-bit signed
    Double,      // IEEE-754 double
    Currency,    // 64-bit count of ten-thousandths (Currency)
    Boolean,     // false / true
    DateTime,    // TDateTime (double days since 1899-12-30)
    Enumeration, // ordinal of one of the enumeration's values
    Binary,      // owned TROBinaryMemoryStream
    Record,      // owned nested record (TROComplexType)
    Array,       // owned nested array (TROArray)
};

// True for the kinds whose values are owned objects (Binary, Record, Array).
constexpr bool IsObjectKind(TROTypeKind kind) {
    return kind == TROTypeKind::Binary || kind == TROTypeKind::Record || kind == TROTypeKind::Array;
}

// An enumeration: its name and its value names in ordinal order.
struct TROEnumInfo {
    const char* Name;
    const char* const* Values;
    int Count;
};

// A value's type: the kind, plus the declared class of a record or array, or the enumeration.
struct TROType {
    TROTypeKind Kind = TROTypeKind::Integer;
    const TROClassInfo* Class = nullptr;
    const TROEnumInfo* Enum = nullptr;
};

// One field a record class declares: its wire name (exact case), type, and the offset of its
// member from the start of the record (offsetof of the class that declares it).
struct TROFieldInfo {
    const char* Name;
    TROType Type;
    std::uint32_t Offset = 0;
};

// The C++ type of the member that holds a field of each kind.
template <TROTypeKind Kind> struct TROFieldMember;
template <> struct TROFieldMember<TROTypeKind::String> { using Type = QString; };
template <> struct TROFieldMember<TROTypeKind::WideString> { using Type = QString; };
template <> struct TROFieldMember<TROTypeKind::Integer> { using Type = std::int32_t; };
template <> struct TROFieldMember<TROTypeKind::Int64> { using Type = std::int64_t; };
template <> struct TROFieldMember<TROTypeKind::Double> { using Type = double; };
template <> struct TROFieldMember<TROTypeKind::Currency> { using Type = std::int64_t; };
template <> struct TROFieldMember<TROTypeKind::Boolean> { using Type = bool; };
template <> struct TROFieldMember<TROTypeKind::DateTime> { using Type = double; };
// The ordinal; every enumeration has fewer than 256 values (one byte on the wire).
template <> struct TROFieldMember<TROTypeKind::Enumeration> { using Type = std::uint8_t; };
template <> struct TROFieldMember<TROTypeKind::Binary> {
    using Type = std::unique_ptr<TROPersistent>;
};
template <> struct TROFieldMember<TROTypeKind::Record> {
    using Type = std::unique_ptr<TROPersistent>;
};
template <> struct TROFieldMember<TROTypeKind::Array> {
    using Type = std::unique_ptr<TROPersistent>;
};
template <TROTypeKind Kind> using TROFieldMemberT = typename TROFieldMember<Kind>::Type;

// What an array holds.
enum class TROItemKind : std::uint8_t { None, String, Integer, Record };

// The description of one record or array class. `Parent` is the record it derives from, or null
// when it derives from the record base directly. `Fields` lists only the fields the class adds, in
// declaration order. Arrays set `ItemKind` (and `ItemClass` for record items) and have no fields.
// `Size` is sizeof the class, against which the runtime checks the fields' offsets once.
// Instances are static constants; the runtime computes the derived layout once, on first use.
struct TROClassInfo {
    const char* Name;
    const TROClassInfo* Parent = nullptr;
    std::unique_ptr<TROComplexType> (*Create)() = nullptr;
    const TROFieldInfo* Fields = nullptr;
    int FieldCount = 0;
    TROItemKind ItemKind = TROItemKind::None;
    const TROClassInfo* ItemClass = nullptr;
    std::uint32_t Size = 0;

    // Filled by the runtime on first use; never set by generated code.
    mutable std::atomic<const TROClassLayout*> Layout_{nullptr};

    bool IsArray() const { return ItemKind != TROItemKind::None; }
    // True when this class is `other` or derives from it.
    bool InheritsFrom(const TROClassInfo* other) const;
    // The full field list, level offsets and binary order of this class.
    const TROClassLayout& Layout() const {
        if (const TROClassLayout* layout = Layout_.load(std::memory_order_acquire))
            return *layout;
        return MakeLayout();
    }
    // Computes the layout on first use.
    const TROClassLayout& MakeLayout() const;
};

// A value of any kind, as a call argument or a top-level value holds it. Integer, Int64, Currency,
// Boolean and Enumeration values are held as int64; Double and DateTime as double; texts as
// QString; objects as an owning pointer (empty when absent).
using TROValue = std::variant<std::int64_t, double, QString, std::unique_ptr<TROPersistent>>;

// One field in binary order, as the binary message walks it: the kind, where its member lies,
// its index in the full field list and its table entry.
struct TROFieldStep {
    TROTypeKind Kind;
    std::uint32_t Offset;
    int Index;
    const TROFieldInfo* Field;
};

// The derived facts of a record class, computed once from its table and its ancestors'.
struct TROClassLayout {
    // Every field, inherited ones first, in declaration order; field index i of the record
    // accessors is Fields[i].
    std::vector<const TROFieldInfo*> Fields;
    // The field names as QString, in the same order (made once, not per value written).
    std::vector<QString> Names;
    // The classes from the root level down to the class itself, with the field index at which
    // each level's own fields start.
    std::vector<const TROClassInfo*> Levels;
    std::vector<int> LevelStart;
    // Field indices in binary order: names compared as ASCII upper-case text, a name before the
    // longer names it begins.
    std::vector<int> BinaryOrder;
    // The same order as the binary message walks it.
    std::vector<TROFieldStep> BinarySteps;
    // The byte count of the class name (UTF-8), as the binary message writes it.
    std::uint32_t NameSize = 0;

    // The index of the field named `name` (exact case first, then ignoring case), or -1.
    int IndexOf(const QString& name) const;
};

// Compares two field names the way the binary order does; negative, zero or positive.
int CompareFieldNames(const char* a, const char* b);

// The empty value of a kind: 0, 0.0, empty text or no object.
TROValue InitialValue(TROTypeKind kind);
