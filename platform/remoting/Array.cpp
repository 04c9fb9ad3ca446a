/*
 * Keeps an array's items in one raw buffer whose cell type follows the item kind of the class
 * info. The buffer is never resized in place: Reallocate builds a new one, moves the items over
 * and frees the old, and Grow, Resize, Delete and ResizeForRead all go through it. Every cell up
 * to the capacity is a constructed object, and those past the count are empty, so freeing goes by
 * capacity and not by count. Cell pointers go stale when the buffer is replaced, so code here
 * fetches them again after each call that may reallocate.
 */
#include "platform/remoting/Array.h"

#include "platform/remoting/Exceptions.h"
#include "platform/remoting/RecordBlocks.h"
#include "platform/remoting/Serializer.h"

#include <algorithm>
#include <memory>

namespace {

using Object = std::unique_ptr<TROPersistent>;

template <class T> T* NewCells(int capacity) {
    // Cells of an array being read come from the reader's blocks, as its records do.
    T* cells =
        static_cast<T*>(TRORecordBlocks::Allocate(sizeof(T) * static_cast<std::size_t>(capacity)));
    // Value construction gives empty texts, zeros and null record pointers; AppendCell and
    // ResizeForRead rely on this when they hand out cells as empty.
    std::uninitialized_value_construct_n(cells, capacity);
    return cells;
}

// `capacity` has to be the figure the cells were made with: NewCells constructs that many objects,
// so that many are destroyed, whether or not they hold an item.
template <class T> void DeleteCells(void* cells, int capacity) noexcept {
    std::destroy_n(static_cast<T*>(cells), capacity);
    TRORecordBlocks::Free(cells);
}

template <class T> void MoveCells(void* from, void* to, int count) {
    std::move(static_cast<T*>(from), static_cast<T*>(from) + count, static_cast<T*>(to));
}

} // namespace

TROArray::TROArray(const TROClassInfo* info) : TROComplexType(info) {}

// Freeing needs Cells() and through it Info(), which the base class still answers while this
// destructor runs.
TROArray::~TROArray() {
    TROArray::Clear();
}

// Any kind other than String and Integer means owned records. GetItemType makes the same split and
// the two must agree: a reader picks the cells by one and the item class by the other.
TROArray::CellKind TROArray::Cells() const {
    switch (Info()->ItemKind) {
    case TROItemKind::String:
        return CellKind::Text;
    case TROItemKind::Integer:
        return CellKind::Integer;
    default:
        return CellKind::Record;
    }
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

// Works on its arguments and not on cells_, because Clear has already detached the buffer when it
// calls. An array of capacity 0 has no buffer, hence the null test.
void TROArray::FreeCells(void* cells, int capacity) noexcept {
    if (!cells)
        return;
    switch (Cells()) {
    case CellKind::Text:
        DeleteCells<QString>(cells, capacity);
        break;
    case CellKind::Integer:
        DeleteCells<std::int32_t>(cells, capacity);
        break;
    case CellKind::Record: {
        // Freeing a reply's records one after the other: their blocks are given back in runs.
        TRORecordBlocks::FreeBatch batch;
        DeleteCells<Object>(cells, capacity);
        break;
    }
    }
}

// Allocating and moving come first, so a failed allocation leaves the array as it was. Sets count_
// to the items kept; a caller that wants more, such as Resize, raises it afterwards. Capacity 0
// leaves cells_ null.
void TROArray::Reallocate(int capacity) {
    void* cells = nullptr;
    const int kept = std::min(count_, capacity);
    if (capacity > 0) {
        switch (Cells()) {
        case CellKind::Text:
            cells = NewCells<QString>(capacity);
            MoveCells<QString>(cells_, cells, kept);
            break;
        case CellKind::Integer:
            cells = NewCells<std::int32_t>(capacity);
            MoveCells<std::int32_t>(cells_, cells, kept);
            break;
        case CellKind::Record:
            cells = NewCells<Object>(capacity);
            MoveCells<Object>(cells_, cells, kept);
            break;
        }
    }
    // The cells left behind hold no item once the kept ones moved out, unless the array shrinks:
    // those items are freed with the old storage.
    FreeCells(cells_, capacity_);
    cells_ = cells;
    capacity_ = capacity;
    count_ = kept;
}

// From empty the capacity goes 4, 8, 12, 28, 44, 60, 76, 95: steps of 4 up to 8, steps of 16 up to
// 64, then a quarter more each time (76 + 19 = 95).
void TROArray::Grow() {
    const int capacity = Capacity();
    int grown;
    if (capacity > 64)
        grown = capacity + capacity / 4;
    else if (capacity > 8)
        grown = capacity + 16;
    else
        grown = capacity + 4;
    const int count = count_;
    Reallocate(grown);
    count_ = count;
}

// May replace the buffer, so cell pointers fetched before the call are stale after it. The new
// cell needs no clearing, as cells past the count are empty already.
int TROArray::AppendCell() {
    if (count_ == capacity_)
        Grow();
    return count_++;
}

// Deleting index 1 of A, B, C, D rotates the cells to A, C, D, B and then moves the first three to
// a buffer of three, which frees B. Capacity then equals count, so a following append allocates
// again.
void TROArray::Delete(int index) {
    if (index < 0 || index >= count_)
        throw EROException(QStringLiteral("Invalid index %1").arg(index));
    // The items after it move down one cell; the deleted one ends in the last cell, which the
    // storage then drops as it shrinks to fit the remaining items.
    switch (Cells()) {
    case CellKind::Text:
        std::rotate(TextCells() + index, TextCells() + index + 1, TextCells() + count_);
        break;
    case CellKind::Integer:
        std::rotate(IntegerCells() + index, IntegerCells() + index + 1, IntegerCells() + count_);
        break;
    case CellKind::Record:
        std::rotate(RecordCells() + index, RecordCells() + index + 1, RecordCells() + count_);
        break;
    }
    Reallocate(count_ - 1);
}

// Growing an array of records fills the new cells with fresh objects of the item class, where
// ResizeForRead leaves them null.
void TROArray::Resize(int newCount) {
    if (newCount == count_)
        return;
    if (newCount < 0)
        throw EROException(QStringLiteral("Array index out of bounds (%1).").arg(newCount));
    const int oldCount = count_;
    // Shrinking frees the items cut off from the last one down.
    if (Cells() == CellKind::Record)
        for (int i = count_ - 1; i >= newCount; --i)
            RecordCells()[i].reset();
    Reallocate(newCount);
    if (Cells() == CellKind::Record)
        for (int i = oldCount; i < newCount; ++i)
            RecordCells()[i] = GetItemClass()->Create();
    // Raised last: if creating a record throws, the array still counts its old items, and the
    // records made so far are freed with the buffer.
    count_ = newCount;
}

void TROArray::ResizeForRead(int count) {
    Clear();
    if (count < 0)
        throw EROException(QStringLiteral("Array index out of bounds (%1).").arg(count));
    Reallocate(count);
    count_ = count;
}

// The members are reset before the buffer is freed, so the array already reads as empty while the
// destructors of its items run.
void TROArray::Clear() {
    void* cells = cells_;
    const int capacity = capacity_;
    cells_ = nullptr;
    capacity_ = count_ = 0;
    FreeCells(cells, capacity);
}

int TROArray::FindItem(const QString&, const QVariant&, int, int) const {
    return -1;
}

void TROArray::Assign(const TROPersistent* source) {
    const auto* array = dynamic_cast<const TROArray*>(source);
    // Has to come before the Clear below, which would otherwise wipe the source.
    if (array == this)
        return;
    if (array && array->Info()->InheritsFrom(Info())) {
        Clear();
        switch (Cells()) {
        case CellKind::Record:
            for (int i = 0; i < array->count_; ++i) {
                const TROPersistent* item = array->RecordCells()[i].get();
                Object copy;
                // The copy is deep, and a null item stays null. It is finished before AppendCell,
                // so a throw in Assign leaves no empty cell at the end.
                if (item) {
                    copy = item->NewInstance();
                    copy->Assign(item);
                }
                const int index = AppendCell();
                RecordCells()[index] = std::move(copy);
            }
            break;
        case CellKind::Text:
            Resize(array->count_);
            std::copy_n(array->TextCells(), count_, TextCells());
            break;
        case CellKind::Integer:
            Resize(array->count_);
            std::copy_n(array->IntegerCells(), count_, IntegerCells());
            break;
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
    CheckIndex(index);
    return TextCells()[index];
}
void TROStringArray::SetItems(int index, const QString& value) {
    CheckIndex(index);
    TextCells()[index] = value;
}
// AppendCell comes before TextCells(), since growing replaces the buffer; the other add methods
// keep the same order.
int TROStringArray::Add(const QString& value) {
    const int index = AppendCell();
    TextCells()[index] = value;
    return index;
}

std::int32_t TROIntegerArray::Items(int index) const {
    CheckIndex(index);
    return IntegerCells()[index];
}
void TROIntegerArray::SetItems(int index, std::int32_t value) {
    CheckIndex(index);
    IntegerCells()[index] = value;
}
int TROIntegerArray::Add(std::int32_t value) {
    const int index = AppendCell();
    IntegerCells()[index] = value;
    return index;
}

// Null stands for an empty cell, such as TakeItemAt leaves or an absent record in a message.
TROComplexType* TRORecordArray::ItemAt(int index) const {
    CheckIndex(index);
    return static_cast<TROComplexType*>(RecordCells()[index].get());
}

void TRORecordArray::SetItemAt(int index, std::unique_ptr<TROComplexType> item) {
    CheckIndex(index);
    Object& holder = RecordCells()[index];
    // Moving the same pointer in would delete the record and keep its dangling address, so the
    // caller's claim is dropped instead.
    if (holder.get() == item.get()) {
        (void)item.release(); // already ours
        return;
    }
    holder = std::move(item);
}

int TRORecordArray::AddItem(std::unique_ptr<TROComplexType> item) {
    const int index = AppendCell();
    RecordCells()[index] = std::move(item);
    return index;
}

// The returned pointer survives later growth, which moves the owning pointers and not the records.
TROComplexType* TRORecordArray::AddNew() {
    auto item = GetItemClass()->Create();
    TROComplexType* raw = item.get();
    AddItem(std::move(item));
    return raw;
}

std::unique_ptr<TROComplexType> TRORecordArray::TakeItemAt(int index) {
    CheckIndex(index);
    return std::unique_ptr<TROComplexType>(
        static_cast<TROComplexType*>(RecordCells()[index].release()));
}

// A negative start counts as 0 and null items are skipped. The field is looked up for each item,
// because items may be of different descendant classes; an unknown name therefore raises only once
// a non-null item is reached, and an empty array just gives -1.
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
