/*
 * Keeps a list of entries and a cursor into it that is -1 while the list is empty; Add cuts the
 * list behind the cursor, while Back and Forward only move the cursor and stop at either end.
 */
#include "foundation/kpfHistory.h"

#include "platform/base/Exception.h"

#include <algorithm>

THistoryItem* TkpfHistory::Add() {
    // With three entries and the cursor at 0, keep is 1 and the last two entries are freed, so
    // pointers to them die; an empty list gives -1 + 1 = 0.
    const int keep = std::clamp(currentIndex_ + 1, 0, GetCount());
    items_.erase(items_.begin() + keep, items_.end());
    items_.push_back(std::make_unique<THistoryItem>());
    currentIndex_ = GetCount() - 1;
    return items_.back().get();
}

bool TkpfHistory::CanBack() const {
    return GetCount() > 0 && currentIndex_ > 0;
}

bool TkpfHistory::CanForward() const {
    return GetCount() > 0 && currentIndex_ < GetCount() - 1;
}

int TkpfHistory::Back() {
    if (GetCount() == 0)
        currentIndex_ = -1;
    else if (currentIndex_ > 0)
        --currentIndex_;
    return currentIndex_;
}

int TkpfHistory::Forward() {
    if (GetCount() == 0)
        currentIndex_ = -1;
    else if (currentIndex_ < GetCount() - 1)
        ++currentIndex_;
    return currentIndex_;
}

THistoryItem* TkpfHistory::GetItem(int index) const {
    if (index < 0 || index >= GetCount())
        throw EListError::IndexOutOfBounds(index);
    return items_[size_t(index)].get();
}

int TkpfHistory::SetCurrentIndex(int index) {
    // An index off the list would let Back and Forward wander off it and make the next Add free
    // entries it must keep.
    if (index < 0 || index >= GetCount())
        throw EListError::IndexOutOfBounds(index);
    currentIndex_ = index;
    return index;
}
