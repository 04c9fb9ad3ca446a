#pragma once

// Persistable lists of the structures. TXListOf (foundation) serves lists whose items need
// nothing; TovLinkedXList creates its items with the model's session link, so that nodes read
// back from a cache file can load their documents or products like nodes built from a reply.

#include "foundation/kpfXObject.h"
#include "model/ovServiceCalls.h"

#include <algorithm>
#include <memory>
#include <vector>

template <class TItem> class TovLinkedXList : public TXList {
public:
    explicit TovLinkedXList(TovSessionRef session) : session_(std::move(session)) {}

    TXObject* Add() override { return AddItem(); }
    TXObject* GetItems(int index) const override { return Items(index); }
    int GetCount() const override { return static_cast<int>(items_.size()); }
    void Clear() override { items_.clear(); }

    TItem* AddItem() {
        items_.push_back(std::make_unique<TItem>(session_));
        return items_.back().get();
    }
    // Raises the list-index error for an index outside 0 .. Count - 1.
    TItem* Items(int index) const {
        if (index < 0 || index >= GetCount())
            throw EListError::IndexOutOfBounds(index);
        return items_[static_cast<size_t>(index)].get();
    }
    // Frees the item; raises the list-index error outside 0 .. Count - 1.
    void Delete(int index) {
        Items(index);
        items_.erase(items_.begin() + index);
    }

    const TovSessionRef& Session() const { return session_; }

private:
    TovSessionRef session_;
    std::vector<std::unique_ptr<TItem>> items_;
};
