#include "platform/remoting/Array.h"

#include "platform/remoting/Exceptions.h"
#include "platform/remoting/Serializer.h"

namespace {

TROPersistent* CellObject(const TROValue& cell) {
    return std::get<std::unique_ptr<TROPersistent>>(cell).get();
}

} // namespace

TROArray::TROArray(const TROClassInfo* info) : TROComplexType(info) {}

TROArray::~TROArray() {
    TROArray::Clear();
}

TROType TROArray::GetItemType() const {
    switch (Info()->ItemKind) {
    case TROItemKind::String:
        return {TROTypeKind::String};
    case TROItemKind::Integer:
        return {TROTypeKind::Integer};
    default:
        return {TROTypeKind::Record, Info()->ItemClass};
    }
}

void TROArray::CheckIndex(int index) const {
    if (index < 0 || index >= count_)
        throw EROException(QStringLiteral("Array index out of bounds (%1).").arg(index));
}

TROValue& TROArray::CellAt(int index) {
    CheckIndex(index);
    return cells_[index];
}

const TROValue& TROArray::CellAt(int index) const {
    CheckIndex(index);
    return cells_[index];
}

void TROArray::Grow() {
    const int capacity = Capacity();
    int grown;
    if (capacity > 64)
        grown = capacity + capacity / 4;
    else if (capacity > 8)
        grown = capacity + 16;
    else
        grown = capacity + 4;
    const TROTypeKind kind = GetItemType().Kind;
    cells_.reserve(grown);
    while (Capacity() < grown)
        cells_.push_back(InitialValue(kind));
}

int TROArray::AppendCell(TROValue value) {
    const int index = count_;
    if (count_ == Capacity())
        Grow();
    cells_[index] = std::move(value);
    ++count_;
    return index;
}

void TROArray::Delete(int index) {
    if (index < 0 || index >= count_)
        throw EROException(QStringLiteral("Invalid index %1").arg(index));
    cells_.erase(cells_.begin() + index);
    // The storage shrinks to fit the remaining items.
    cells_.resize(count_ - 1);
    cells_.shrink_to_fit();
    --count_;
}

void TROArray::Resize(int newCount) {
    if (newCount == count_)
        return;
    if (newCount < 0)
        throw EROException(QStringLiteral("Array index out of bounds (%1).").arg(newCount));
    const TROType itemType = GetItemType();
    for (int i = count_ - 1; i >= newCount; --i)
        cells_[i] = InitialValue(itemType.Kind);
    const int oldCount = count_;
    cells_.resize(newCount);
    cells_.shrink_to_fit();
    for (int i = oldCount; i < newCount; ++i) {
        cells_[i] = InitialValue(itemType.Kind);
        if (itemType.Kind == TROTypeKind::Record)
            cells_[i] = std::unique_ptr<TROPersistent>(itemType.Class->Create());
    }
    count_ = newCount;
}

void TROArray::ResizeForRead(int count) {
    Clear();
    if (count < 0)
        throw EROException(QStringLiteral("Array index out of bounds (%1).").arg(count));
    const TROTypeKind kind = GetItemType().Kind;
    cells_.reserve(count);
    for (int i = 0; i < count; ++i)
        cells_.push_back(InitialValue(kind));
    count_ = count;
}

void TROArray::Clear() {
    if (GetItemType().Kind == TROTypeKind::Record)
        for (int i = 0; i < count_; ++i)
            std::get<std::unique_ptr<TROPersistent>>(cells_[i]).reset();
    cells_.clear();
    cells_.shrink_to_fit();
    count_ = 0;
}

int TROArray::FindItem(const QString&, const QVariant&, int, int) const {
    return -1;
}

void TROArray::Assign(const TROPersistent* source) {
    const auto* array = dynamic_cast<const TROArray*>(source);
    if (array == this)
        return;
    if (array && array->Info()->InheritsFrom(Info())) {
        Clear();
        if (GetItemType().Kind == TROTypeKind::Record) {
            for (int i = 0; i < array->count_; ++i) {
                const TROPersistent* item = CellObject(array->cells_[i]);
                std::unique_ptr<TROPersistent> copy;
                if (item) {
                    copy = item->NewInstance();
                    copy->Assign(item);
                }
                AppendCell(std::move(copy));
            }
        } else {
            Resize(array->count_);
            for (int i = 0; i < array->count_; ++i)
                std::visit(
                    [&](const auto& v) {
                        using T = std::decay_t<decltype(v)>;
                        if constexpr (!std::is_same_v<T, std::unique_ptr<TROPersistent>>)
                            cells_[i] = v;
                    },
                    array->cells_[i]);
        }
        return;
    }
    const auto* other = dynamic_cast<const TROComplexType*>(source);
    if (!other || (!other->Info()->InheritsFrom(Info()) && !Info()->InheritsFrom(other->Info())))
        AssignError(source);
}

void TROArray::ReadComplex(TROSerializer& serializer) {
    serializer.ReadItems(*this);
}

void TROArray::WriteComplex(TROSerializer& serializer) {
    serializer.WriteItems(*this);
}

QString TROStringArray::Items(int index) const {
    return std::get<QString>(CellAt(index));
}
void TROStringArray::SetItems(int index, const QString& value) {
    CellAt(index) = value;
}
int TROStringArray::Add(const QString& value) {
    return AppendCell(value);
}

std::int32_t TROIntegerArray::Items(int index) const {
    return static_cast<std::int32_t>(std::get<std::int64_t>(CellAt(index)));
}
void TROIntegerArray::SetItems(int index, std::int32_t value) {
    CellAt(index) = std::int64_t(value);
}
int TROIntegerArray::Add(std::int32_t value) {
    return AppendCell(std::int64_t(value));
}

TROComplexType* TRORecordArray::ItemAt(int index) const {
    return static_cast<TROComplexType*>(CellObject(CellAt(index)));
}

void TRORecordArray::SetItemAt(int index, std::unique_ptr<TROComplexType> item) {
    auto& holder = std::get<std::unique_ptr<TROPersistent>>(CellAt(index));
    if (holder.get() == item.get()) {
        (void)item.release(); // already ours
        return;
    }
    holder = std::move(item);
}

int TRORecordArray::AddItem(std::unique_ptr<TROComplexType> item) {
    return AppendCell(std::unique_ptr<TROPersistent>(std::move(item)));
}

TROComplexType* TRORecordArray::AddNew() {
    auto item = GetItemClass()->Create();
    TROComplexType* raw = item.get();
    AddItem(std::move(item));
    return raw;
}

int TRORecordArray::FindItem(const QString& fieldName, const QVariant& value, int startIndex,
                             int options) const {
    for (int i = std::max(startIndex, 0); i < Count(); ++i) {
        const TROComplexType* item = ItemAt(i);
        if (!item)
            continue;
        const int field = item->Info()->Layout().IndexOf(fieldName);
        if (field < 0)
            throw EROException(QStringLiteral("Unknown field \"%1\" in class %2")
                                   .arg(fieldName, item->ClassName()));
        const QVariant mine = item->FieldValue(field);
        const bool equal = (options & 1)
                               ? mine.toString().compare(value.toString(), Qt::CaseInsensitive) == 0
                               : mine == value;
        if (equal)
            return i;
    }
    return -1;
}
