#pragma once

// What the document and the product structures share: a persistable tree of categories (each
// category holds its sub-categories and a list of items, documents or products, loaded on
// demand), and the item lists themselves, which are never persisted.

#include "model/ovOwnedList.h"
#include "model/ovXLists.h"

// A list of the items of one category, or of a search. TItem has Id().
template <class TItem> class TovCustomItemList : public TovOwnedList<TItem> {
public:
    // A new empty item, appended.
    TItem* Add() { return this->Append(std::make_unique<TItem>()); }
    // The index of the item with the id, -1 when absent.
    int IndexOf(int id) const {
        for (int i = 0; i < this->GetCount(); ++i)
            if (this->GetItems(i)->Id() == id)
                return i;
        return -1;
    }
    bool Loaded() const { return loaded_; }
    void SetLoaded(bool loaded) { loaded_ = loaded; }

private:
    bool loaded_ = false;
};

// Whether the category, or a category at any depth below it, answers true to flag.
template <class TCategory>
bool AnyCategoryBelow(const TCategory& category, bool (TCategory::*flag)() const) {
    if ((category.*flag)())
        return true;
    for (int i = 0; i < category.Categories().GetCount(); ++i)
        if (AnyCategoryBelow(*category.Categories().Items(i), flag))
            return true;
    return false;
}

// A category list. TCategory has Categories() (a list of this class), CategoryId() and
// LoadFrom(record).
template <class TCategory> class TovCategoryTree : public TovLinkedXList<TCategory> {
public:
    using TovLinkedXList<TCategory>::TovLinkedXList;

    // A new empty category, appended.
    TCategory* Add() { return this->AddItem(); }

    // The category with the id in this list or any list below it, depth first; null when absent.
    TCategory* FindCategory(int categoryId) const {
        for (int i = 0; i < this->GetCount(); ++i) {
            TCategory* category = this->Items(i);
            if (category->CategoryId() == categoryId)
                return category;
            if (TCategory* below = category->Categories().FindCategory(categoryId))
                return below;
        }
        return nullptr;
    }

    // Replaces the categories with the records' tree.
    template <class TArray> void LoadFrom(TArray* records) {
        this->Clear();
        ForEachRecord(records, [&](auto& record) { this->AddItem()->LoadFrom(record); });
    }

    // Calls visit for every category of the tree, parents before their sub-categories.
    template <class F> void ForEachCategory(F&& visit) const {
        for (int i = 0; i < this->GetCount(); ++i) {
            TCategory& category = *this->Items(i);
            visit(category);
            category.Categories().ForEachCategory(visit);
        }
    }

    // Deletes every category, from the last to the first, in which keep(category) is false, and
    // prunes the sub-categories of the ones that stay in the same way.
    template <class F> void Prune(F&& keep) {
        for (int i = this->GetCount() - 1; i >= 0; --i) {
            TCategory& category = *this->Items(i);
            if (keep(category))
                category.Categories().Prune(keep);
            else
                this->Delete(i);
        }
    }
};
