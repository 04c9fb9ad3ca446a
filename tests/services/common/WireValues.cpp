/*
 * Fills records and arrays with values worked out from a seed and compares two such objects in
 * depth. Everything goes by the class layout and the field index, so a new record class needs no
 * code here, while a new field kind does. `FillRecord` and `FillArray` call each other to go down
 * into nested objects, with `depth` as the limit, and `SameValue` and `SameField` do the same for
 * the comparison. Filling creates nested objects through `ObjectAt`; comparing reads the slots
 * through `StoredObjectAt`, so that looking at an absent object leaves it absent.
 */
#include "tests/services/common/WireValues.h"

namespace {

// True when the object holds nothing beyond what a new one would. An array is judged by its count
// alone, so one that holds a single empty record is not empty.
bool IsEmpty(TROPersistent* object) {
    if (!object)
        return true;
    if (auto* stream = dynamic_cast<TROBinaryMemoryStream*>(object))
        return stream->Size() == 0;
    if (auto* array = dynamic_cast<TROArray*>(object))
        return array->Count() == 0;
    // Neither a stream nor an array, so it has to be a record; the cast relies on there being no
    // other kind of object.
    auto* record = static_cast<TROComplexType*>(object);
    const TROClassLayout& layout = record->Info()->Layout();
    // Plain fields are compared with a new instance instead of with zero, so a field that starts
    // with another default still counts as empty.
    const std::unique_ptr<TROComplexType> fresh = record->Info()->Create();
    for (int i = 0; i < static_cast<int>(layout.Fields.size()); ++i) {
        if (IsObjectKind(layout.Fields[i]->Type.Kind)) {
            if (!IsEmpty(record->StoredObjectAt(i)))
                return false;
        } else if (record->FieldValue(i) != fresh->FieldValue(i)) {
            return false;
        }
    }
    return true;
}

} // namespace

void FillRecord(TROComplexType& record, int seed, int depth) {
    const TROClassLayout& layout = record.Info()->Layout();
    for (int i = 0; i < static_cast<int>(layout.Fields.size()); ++i) {
        const TROFieldInfo& field = *layout.Fields[i];
        const QString name = QString::fromUtf8(field.Name);
        switch (field.Type.Kind) {
        case TROTypeKind::String:
            record.SetStringAt(i, QStringLiteral("%1 %2").arg(name).arg(seed));
            break;
        case TROTypeKind::WideString:
            // The two characters take two and three bytes in UTF-8, so a text cut to one byte per
            // character, or written with the wrong length, does not come back equal.
            record.SetStringAt(i, QStringLiteral("%1 \u00e9\u4e2d %2").arg(name).arg(seed));
            break;
        case TROTypeKind::Integer:
            // The index is part of the number, so two fields swapped on the way are noticed: seed
            // 1 gives 1001 at index 0 and 1002 at index 1.
            record.SetIntegerAt(i, seed * 1000 + i + 1);
            break;
        case TROTypeKind::Int64:
            // Seed 1 gives 68719476736 plus the index part, which does not fit in 32 bits. The
            // seed is widened before the shift, because shifting a 32-bit int by 36 is undefined.
            record.SetInt64At(i, (std::int64_t(seed) << 36) + i + 1);
            break;
        case TROTypeKind::Currency:
            // Seed 1 at index 2 gives 1021234. The last four digits are not zero, so losing any of
            // them shows.
            record.SetInt64At(i, seed * 1000000 + i * 10000 + 1234);
            break;
        case TROTypeKind::Double:
            // Halves, like the quarters used for dates below, are exact in binary, so the
            // comparison needs no tolerance.
            record.SetDoubleAt(i, seed * 10.0 + i + 0.5);
            break;
        case TROTypeKind::DateTime:
            record.SetDoubleAt(i, 40000 + seed * 100 + i + 0.25);
            break;
        case TROTypeKind::Boolean:
            // Only odd or even counts, so two seeds that are to differ here need one of each, such
            // as 1 and 2.
            record.SetBooleanAt(i, seed % 2 == 1);
            break;
        case TROTypeKind::Enumeration:
            // Never the first value, which a new record already holds.
            record.SetEnumAt(
                i, field.Type.Enum->Count > 1 ? 1 + (seed + i) % (field.Type.Enum->Count - 1) : 0);
            break;
        case TROTypeKind::Binary:
            static_cast<TROBinaryMemoryStream*>(record.ObjectAt(i))
                ->SetData(QStringLiteral("bytes %1 %2").arg(name).arg(seed).toUtf8());
            break;
        case TROTypeKind::Record:
            if (depth > 0)
                FillRecord(*static_cast<TROComplexType*>(record.ObjectAt(i)), seed + 1, depth - 1);
            break;
        case TROTypeKind::Array:
            // At depth 0 the slot is not touched. This also ends the recursion for a class that
            // contains itself, such as `ovProductCategory4` with its `Categories`.
            if (depth > 0)
                FillArray(*static_cast<TROArray*>(record.ObjectAt(i)), seed + 1, depth - 1);
            break;
        }
    }
}

void FillArray(TROArray& array, int seed, int depth) {
    for (int n = 0; n < 2; ++n) {
        switch (array.Info()->ItemKind) {
        case TROItemKind::String:
            static_cast<TROStringArray&>(array).Add(QStringLiteral("item %1 %2").arg(n).arg(seed));
            break;
        case TROItemKind::Integer:
            static_cast<TROIntegerArray&>(array).Add(seed * 100 + n);
            break;
        case TROItemKind::Record:
            // The items get different seeds, so a swapped order is noticed. `depth` is passed on
            // unchanged because the step from the record into its array has already taken one off.
            FillRecord(*static_cast<TRORecordArray&>(array).AddNew(), seed + n, depth);
            break;
        case TROItemKind::None:
            break;
        }
    }
}

// The kind is taken from `a` alone, so `b` must have a field of the same kind at that index.
bool SameField(TROComplexType& a, TROComplexType& b, int index) {
    if (IsObjectKind(a.Info()->Layout().Fields[index]->Type.Kind))
        return SameValue(a.StoredObjectAt(index), b.StoredObjectAt(index));
    return a.FieldValue(index) == b.FieldValue(index);
}

bool SameValue(TROPersistent* a, TROPersistent* b) {
    // If only one is absent, the other decides: it has to be empty too.
    if (!a || !b)
        return IsEmpty(a) && IsEmpty(b);
    // Has to come before the casts below: only `a` is tested for its type, and `b` is cast to the
    // same one.
    if (a->ClassName() != b->ClassName())
        return false;
    if (auto* stream = dynamic_cast<TROBinaryMemoryStream*>(a))
        return stream->Data() == static_cast<TROBinaryMemoryStream*>(b)->Data();
    if (auto* array = dynamic_cast<TROArray*>(a)) {
        auto* other = static_cast<TROArray*>(b);
        if (array->Count() != other->Count())
            return false;
        for (int i = 0; i < array->Count(); ++i) {
            switch (array->Info()->ItemKind) {
            case TROItemKind::String:
                if (static_cast<TROStringArray*>(array)->Items(i) !=
                    static_cast<TROStringArray*>(other)->Items(i))
                    return false;
                break;
            case TROItemKind::Integer:
                if (static_cast<TROIntegerArray*>(array)->Items(i) !=
                    static_cast<TROIntegerArray*>(other)->Items(i))
                    return false;
                break;
            default:
                if (!SameValue(static_cast<TRORecordArray*>(array)->ItemAt(i),
                               static_cast<TRORecordArray*>(other)->ItemAt(i)))
                    return false;
            }
        }
        return true;
    }
    auto* ra = static_cast<TROComplexType*>(a);
    auto* rb = static_cast<TROComplexType*>(b);
    for (int i = 0; i < static_cast<int>(ra->Info()->Layout().Fields.size()); ++i)
        if (!SameField(*ra, *rb, i))
            return false;
    return true;
}
