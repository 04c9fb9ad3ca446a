#include "platform/remoting/ComplexType.h"

#include "platform/base/Exception.h"
#include "platform/remoting/RecordBlocks.h"
#include "platform/remoting/Serializer.h"

#include <cstring>
#include <memory>

namespace {

const TROFieldInfo& FieldOf(const TROClassInfo* info, int index) {
    const TROClassLayout& layout = info->Layout();
    if (index < 0 || index >= static_cast<int>(layout.Fields.size()))
        throw Exception(QStringLiteral("Field index %1 out of range in class %2")
                            .arg(index)
                            .arg(QString::fromUtf8(info->Name)));
    return *layout.Fields[index];
}

} // namespace

namespace {

// The slots that TROComplexType::operator new placed behind a record, for its constructor.
struct PendingSlots {
    const void* Record = nullptr;
    TROValue* Slots = nullptr;
    std::size_t Count = 0;
};
thread_local PendingSlots pending;

constexpr std::size_t SlotOffset(std::size_t recordSize) {
    return (recordSize + alignof(TROValue) - 1) / alignof(TROValue) * alignof(TROValue);
}

} // namespace

void* TROComplexType::operator new(std::size_t size) {
    return TRORecordBlocks::Allocate(size);
}

void* TROComplexType::operator new(std::size_t size, SlotSpace space) {
    const std::size_t count = space.Info.Layout().Fields.size();
    void* block = TRORecordBlocks::Allocate(SlotOffset(size) + count * sizeof(TROValue));
    pending = {block, reinterpret_cast<TROValue*>(static_cast<char*>(block) + SlotOffset(size)),
               count};
    return block;
}

void TROComplexType::operator delete(void* block) noexcept {
    TRORecordBlocks::Free(block);
}

void TROComplexType::operator delete(void* block, SlotSpace) noexcept {
    pending = {};
    TRORecordBlocks::Free(block);
}

TROComplexType::TROComplexType(const TROClassInfo* info) : info_(info) {
    const TROClassLayout& layout = info_->Layout();
    const std::size_t count = layout.Fields.size();
    // The base constructor is the first to run after the allocation, so the slots waiting are
    // this record's when they were placed at its address; anything else allocates its own.
    if (pending.Record == this && pending.Count >= count) {
        slots_ = pending.Slots;
    } else if (count > 0) {
        slots_ = static_cast<TROValue*>(::operator new(count * sizeof(TROValue)));
        slotsApart_ = true;
    }
    pending = {};
    slotCount_ = static_cast<int>(count);
    if (count > 0)
        std::memcpy(static_cast<void*>(slots_), layout.InitialSlots.data(),
                    count * sizeof(TROValue));
}

TROComplexType::~TROComplexType() {
    std::destroy_n(slots_, slotCount_);
    if (slotsApart_)
        ::operator delete(slots_);
}

QString TROComplexType::ClassName() const {
    return QString::fromUtf8(info_->Name);
}

std::unique_ptr<TROPersistent> TROComplexType::NewInstance() const {
    if (!info_->Create)
        throw Exception(QStringLiteral("Class %1 cannot be created").arg(ClassName()));
    return info_->Create();
}

void TROComplexType::Assign(const TROPersistent* source) {
    const auto* other = dynamic_cast<const TROComplexType*>(source);
    if (!other)
        AssignError(source);
    if (other == this)
        return;
    const TROClassLayout& layout = info_->Layout();
    for (size_t level = 0; level < layout.Levels.size(); ++level) {
        if (!other->info_->InheritsFrom(layout.Levels[level]))
            break;
        CopyLevel(*other, static_cast<int>(level));
    }
}

void TROComplexType::CopyLevel(const TROComplexType& source, int level) {
    const TROClassLayout& layout = info_->Layout();
    const int begin = layout.LevelStart[level];
    const int end = begin + layout.Levels[level]->FieldCount;
    for (int i = begin; i < end; ++i) {
        if (!IsObjectKind(layout.Fields[i]->Type.Kind)) {
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (!std::is_same_v<T, std::unique_ptr<TROPersistent>>)
                        slots_[i] = v;
                },
                source.slots_[i]);
            continue;
        }
        const TROPersistent* theirs = source.StoredObjectAt(i);
        if (theirs)
            ObjectAt(i)->Assign(theirs);
        else
            std::get<std::unique_ptr<TROPersistent>>(slots_[i]).reset();
    }
}

void TROComplexType::ReadComplex(TROSerializer& serializer) {
    const TROClassLayout& layout = info_->Layout();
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
    for (size_t level = 0; level < layout.Levels.size(); ++level) {
        serializer.AnnounceClass(*layout.Levels[level]);
        const int begin = layout.LevelStart[level];
        const int end = begin + layout.Levels[level]->FieldCount;
        for (int i = begin; i < end; ++i)
            WriteField(serializer, i);
    }
}

void TROComplexType::ReadField(TROSerializer& serializer, int index) {
    const TROClassLayout& layout = info_->Layout();
    const TROFieldInfo& field = *layout.Fields[index];
    if (IsObjectKind(field.Type.Kind))
        ObjectAt(index);
    ReadValue(serializer, layout.Names[index], field.Type, slots_[index], -1);
}

void TROComplexType::WriteField(TROSerializer& serializer, int index) {
    const TROClassLayout& layout = info_->Layout();
    const TROFieldInfo& field = *layout.Fields[index];
    if (IsObjectKind(field.Type.Kind))
        ObjectAt(index);
    WriteValue(serializer, layout.Names[index], field.Type, slots_[index], -1);
}

TROValue& TROComplexType::SlotAt(int index) {
    FieldOf(info_, index);
    return slots_[index];
}

const TROValue& TROComplexType::SlotAt(int index) const {
    FieldOf(info_, index);
    return slots_[index];
}

QString TROComplexType::StringAt(int index) const {
    return std::get<QString>(SlotAt(index));
}
void TROComplexType::SetStringAt(int index, const QString& value) {
    SlotAt(index) = value;
}
std::int32_t TROComplexType::IntegerAt(int index) const {
    return static_cast<std::int32_t>(std::get<std::int64_t>(SlotAt(index)));
}
void TROComplexType::SetIntegerAt(int index, std::int32_t value) {
    SlotAt(index) = std::int64_t(value);
}
std::int64_t TROComplexType::Int64At(int index) const {
    return std::get<std::int64_t>(SlotAt(index));
}
void TROComplexType::SetInt64At(int index, std::int64_t value) {
    SlotAt(index) = value;
}
double TROComplexType::DoubleAt(int index) const {
    return std::get<double>(SlotAt(index));
}
void TROComplexType::SetDoubleAt(int index, double value) {
    SlotAt(index) = value;
}
bool TROComplexType::BooleanAt(int index) const {
    return std::get<std::int64_t>(SlotAt(index)) != 0;
}
void TROComplexType::SetBooleanAt(int index, bool value) {
    SlotAt(index) = std::int64_t(value ? 1 : 0);
}
int TROComplexType::EnumAt(int index) const {
    return static_cast<int>(std::get<std::int64_t>(SlotAt(index)));
}
void TROComplexType::SetEnumAt(int index, int ordinal) {
    SlotAt(index) = std::int64_t(ordinal);
}

TROPersistent* TROComplexType::ObjectAt(int index) {
    const TROFieldInfo& field = FieldOf(info_, index);
    auto& holder = std::get<std::unique_ptr<TROPersistent>>(slots_[index]);
    if (!holder) {
        if (field.Type.Kind == TROTypeKind::Binary) {
            holder = std::make_unique<TROBinaryMemoryStream>();
        } else {
            if (!field.Type.Class || !field.Type.Class->Create)
                throw Exception(QStringLiteral("Field %1 of class %2 has no creatable class")
                                    .arg(QString::fromUtf8(field.Name), ClassName()));
            holder = field.Type.Class->Create();
        }
    }
    return holder.get();
}

TROPersistent* TROComplexType::StoredObjectAt(int index) const {
    return std::get<std::unique_ptr<TROPersistent>>(SlotAt(index)).get();
}

void TROComplexType::SetObjectAt(int index, std::unique_ptr<TROPersistent> value) {
    auto& holder = std::get<std::unique_ptr<TROPersistent>>(SlotAt(index));
    if (holder.get() == value.get()) {
        (void)value.release(); // already ours
        return;
    }
    holder = std::move(value);
}

std::unique_ptr<TROPersistent> TROComplexType::TakeObjectAt(int index) {
    return std::move(std::get<std::unique_ptr<TROPersistent>>(SlotAt(index)));
}

QVariant TROComplexType::FieldValue(int index) const {
    const TROFieldInfo& field = FieldOf(info_, index);
    const TROValue& slot = slots_[index];
    switch (field.Type.Kind) {
    case TROTypeKind::String:
    case TROTypeKind::WideString:
        return std::get<QString>(slot);
    case TROTypeKind::Integer:
    case TROTypeKind::Enumeration:
        return static_cast<int>(std::get<std::int64_t>(slot));
    case TROTypeKind::Int64:
    case TROTypeKind::Currency:
        return static_cast<qlonglong>(std::get<std::int64_t>(slot));
    case TROTypeKind::Boolean:
        return std::get<std::int64_t>(slot) != 0;
    case TROTypeKind::Double:
    case TROTypeKind::DateTime:
        return std::get<double>(slot);
    default:
        return {};
    }
}
