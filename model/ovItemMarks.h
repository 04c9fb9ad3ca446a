#pragma once

#include <utility>
#include <vector>

// Fetches a category's item list (documents, products) the first time it is shown in full. The
// displayed vehicle's items may already stand in the list, marked with the vehicle's id: the
// fetch replaces every item, so the marks are put back on the items with the same ids. `markOf`
// reads an item's mark (-1: none); `load` fetches the list. Nothing when the list is loaded.
template <class TList, class TMarkOf, class TLoad>
void LoadKeepingVehicleMarks(TList& list, TMarkOf markOf, TLoad load) {
    if (list.Loaded())
        return;
    std::vector<std::pair<int, int>> marks;
    for (int i = 0; i < list.GetCount(); ++i) {
        const auto& item = *list.GetItems(i);
        if (const int mark = markOf(item); mark != -1)
            marks.emplace_back(item.Id(), mark);
    }
    load();
    list.SetLoaded(true);
    for (const auto& [id, mark] : marks)
        if (const int index = list.IndexOf(id); index >= 0)
            list.GetItems(index)->SetVehicleId(mark);
}
