#pragma once

// The list that owns its nodes, under every content model: items in the order added, freed with
// the list or when removed.

#include "platform/base/Exception.h"

#include <memory>
#include <utility>
#include <vector>

template <class T> class TovOwnedList {
public:
    TovOwnedList() = default;
    TovOwnedList(const TovOwnedList&) = delete;
    TovOwnedList& operator=(const TovOwnedList&) = delete;

    int GetCount() const { return static_cast<int>(items_.size()); }
    // Raises the list-index error for an index outside 0 .. Count - 1.
    T* GetItems(int index) const {
        if (index < 0 || index >= GetCount())
            throw EListError::IndexOutOfBounds(index);
        return items_[static_cast<size_t>(index)].get();
    }
    // The index of the item, -1 when the list does not hold it.
    int IndexOfItem(const T* item) const {
        for (int i = 0; i < GetCount(); ++i)
            if (items_[static_cast<size_t>(i)].get() == item)
                return i;
        return -1;
    }
    void Clear() { items_.clear(); }
    // Frees item index; raises the list-index error outside 0 .. Count - 1.
    void Delete(int index) {
        GetItems(index);
        items_.erase(items_.begin() + index);
    }
    T* Append(std::unique_ptr<T> item) {
        items_.push_back(std::move(item));
        return items_.back().get();
    }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::unique_ptr<T>> items_;
};
