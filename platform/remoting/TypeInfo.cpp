/*
 * Turns the static class tables into the layouts that records and serializers walk. The first
 * Layout() call on a class lands in MakeLayout, where BuildLayout follows the parent chain, checks
 * the declared fields and works out the binary order. The result is published through the class's
 * atomic Layout_ pointer and owned by gLayouts. A wrong table raises before anything is published,
 * so the next use of that class checks it again.
 */
#include "platform/remoting/TypeInfo.h"

#include "platform/base/Exception.h"
#include "platform/remoting/ComplexType.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Independent of the locale; bytes of multi-byte UTF-8 characters pass through unchanged.
char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Every layout this copy of the runtime built, freed when it goes: a service library that is
// unloaded takes its tables along, and would leave their layouts behind.
struct LayoutStore {
    // Guards the list alone; readers reach a layout through the atomic Layout_ without taking it.
    std::mutex Mutex;
    std::vector<std::unique_ptr<const TROClassLayout>> Layouts;
};
LayoutStore gLayouts;

[[noreturn]] void BadTable(const TROClassInfo& cls, const char* field, const char* problem) {
    throw Exception(QStringLiteral("The table of class %1 is wrong: field %2 %3.")
                        .arg(QString::fromUtf8(cls.Name), QString::fromUtf8(field),
                             QString::fromUtf8(problem)));
}

struct MemberShape {
    std::size_t Size;
    std::size_t Align;
};

template <TROTypeKind Kind> constexpr MemberShape ShapeOf() {
    return {sizeof(TROFieldMemberT<Kind>), alignof(TROFieldMemberT<Kind>)};
}

// By kind, in the order of TROTypeKind.
constexpr MemberShape kMemberShapes[] = {
    ShapeOf<TROTypeKind::String>(),      ShapeOf<TROTypeKind::WideString>(),
    ShapeOf<TROTypeKind::Integer>(),     ShapeOf<TROTypeKind::Int64>(),
    ShapeOf<TROTypeKind::Double>(),      ShapeOf<TROTypeKind::Currency>(),
    ShapeOf<TROTypeKind::Boolean>(),     ShapeOf<TROTypeKind::DateTime>(),
    ShapeOf<TROTypeKind::Enumeration>(), ShapeOf<TROTypeKind::Binary>(),
    ShapeOf<TROTypeKind::Record>(),      ShapeOf<TROTypeKind::Array>(),
};
static_assert(std::size(kMemberShapes) == std::size_t(TROTypeKind::Array) + 1);

// The members must lie inside the class, behind the record base, and be aligned for their type;
// a table that said otherwise would have the runtime read and write outside the record.
void CheckField(const TROClassInfo& level, const TROFieldInfo& field) {
    // Must come first, because the kind indexes kMemberShapes below.
    if (std::size_t(field.Type.Kind) >= std::size(kMemberShapes))
        BadTable(level, field.Name, "has an unknown kind");
    const auto [size, align] = kMemberShapes[std::size_t(field.Type.Kind)];
    if (field.Offset < sizeof(TROComplexType) || field.Offset % align != 0)
        BadTable(level, field.Name, "has a misplaced member");
    // A table that leaves Size at 0 fails with its first field. An Int64 at offset 40 needs a Size
    // of at least 48.
    if (level.Size == 0 || field.Offset + size > level.Size)
        BadTable(level, field.Name, "lies outside its class");
    // 256 values still pass, as ordinals 0 to 255 fit the std::uint8_t member. A field without an
    // enumeration table is not checked here.
    if (field.Type.Kind == TROTypeKind::Enumeration && field.Type.Enum &&
        field.Type.Enum->Count > 256)
        BadTable(level, field.Name, "has more values than one byte holds");
}

TROClassLayout* BuildLayout(const TROClassInfo& cls) {
    auto layout = std::make_unique<TROClassLayout>();
    layout->NameSize = static_cast<std::uint32_t>(std::strlen(cls.Name));
    std::vector<const TROClassInfo*> chain;
    for (const TROClassInfo* c = &cls; c; c = c->Parent)
        chain.push_back(c);
    // Collected from the class up to its root, so it is turned round: inherited fields come first
    // and keep the same index in every derived class.
    std::reverse(chain.begin(), chain.end());
    for (const TROClassInfo* level : chain) {
        layout->Levels.push_back(level);
        // A root with 2 fields and a child with 3 give starts 0 and 2, and field indices 0 to 4.
        layout->LevelStart.push_back(static_cast<int>(layout->Fields.size()));
        for (int i = 0; i < level->FieldCount; ++i) {
            CheckField(*level, level->Fields[i]);
            layout->Fields.push_back(&level->Fields[i]);
            layout->Names.push_back(QString::fromUtf8(level->Fields[i].Name));
        }
    }
    layout->BinaryOrder.resize(layout->Fields.size());
    for (size_t i = 0; i < layout->Fields.size(); ++i)
        layout->BinaryOrder[i] = static_cast<int>(i);
    // Stable, so names that differ only in case stay in declaration order, inherited ones first.
    // Fields declared as b, A, ab give the order 1, 2, 0.
    std::stable_sort(layout->BinaryOrder.begin(), layout->BinaryOrder.end(), [&](int a, int b) {
        return CompareFieldNames(layout->Fields[a]->Name, layout->Fields[b]->Name) < 0;
    });
    for (int i : layout->BinaryOrder) {
        const TROFieldInfo* field = layout->Fields[i];
        layout->BinarySteps.push_back({field->Type.Kind, field->Offset, i, field});
    }
    return layout.release();
}

} // namespace

// Bytes compare as unsigned, so non-ASCII ones sort after ASCII on every platform. The terminating
// null is the lowest byte, which puts "ID" before "Id1".
int CompareFieldNames(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const unsigned char ca = static_cast<unsigned char>(UpperAscii(*a));
        const unsigned char cb = static_cast<unsigned char>(UpperAscii(*b));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

// Compares table addresses, not names; a null `other` gives false.
bool TROClassInfo::InheritsFrom(const TROClassInfo* other) const {
    for (const TROClassInfo* c = this; c; c = c->Parent)
        if (c == other)
            return true;
    return false;
}

const TROClassLayout& TROClassInfo::MakeLayout() const {
    // Layouts live as long as the tables they describe; a thread that loses the race frees its
    // copy.
    std::unique_ptr<TROClassLayout> built(BuildLayout(*this));
    const TROClassLayout* expected = nullptr;
    // On failure the exchange puts the winner's pointer into `expected`. On success its release
    // half pairs with the acquire load in Layout(), so other threads see a finished layout.
    if (!Layout_.compare_exchange_strong(expected, built.get(), std::memory_order_acq_rel))
        return *expected;
    std::lock_guard lock(gLayouts.Mutex);
    gLayouts.Layouts.push_back(std::move(built));
    // `built` is empty after the move, so the layout is reached through the list while the lock is
    // held. The reference outlives it, since a growing list moves the pointers and not the
    // layouts.
    return *gLayouts.Layouts.back();
}

// Two passes, so an exact match further down beats an earlier one that differs in case: with
// fields "id" and "ID", "ID" gives 1 and "Id" gives 0.
int TROClassLayout::IndexOf(const QString& name) const {
    const QByteArray utf8 = name.toUtf8();
    for (size_t i = 0; i < Fields.size(); ++i)
        if (utf8 == Fields[i]->Name)
            return static_cast<int>(i);
    for (size_t i = 0; i < Fields.size(); ++i)
        if (CompareFieldNames(utf8.constData(), Fields[i]->Name) == 0)
            return static_cast<int>(i);
    return -1;
}

// The alternative chosen here must be the one TROValue documents for the kind, as 0.0 and an int64
// 0 are different alternatives.
TROValue InitialValue(TROTypeKind kind) {
    switch (kind) {
    case TROTypeKind::String:
    case TROTypeKind::WideString:
        return QString();
    case TROTypeKind::Double:
    case TROTypeKind::DateTime:
        return 0.0;
    case TROTypeKind::Binary:
    case TROTypeKind::Record:
    case TROTypeKind::Array:
        return std::unique_ptr<TROPersistent>();
    default:
        return std::int64_t(0);
    }
}
