#include "model/ovRecentVehicles.h"

#include "platform/base/Exception.h"

#include <algorithm>

const TovRecentVehicle& TovRecentVehicles::GetItems(int index) const {
    if (index < 0 || index >= GetCount())
        throw EListError::IndexOutOfBounds(index);
    return items_[static_cast<size_t>(index)];
}

void TovRecentVehicles::Append(const QString& caption, int vehicleId) {
    items_.push_back({caption, vehicleId});
}

void TovRecentVehicles::AddDisplayed(const QString& caption, int vehicleId) {
    const auto same = std::find_if(items_.begin(), items_.end(), [&](const TovRecentVehicle& e) {
        return e.Caption.compare(caption, Qt::CaseInsensitive) == 0;
    });
    if (same != items_.end())
        items_.erase(same);
    Append(caption, vehicleId);
    if (GetCount() > kLimit)
        items_.erase(items_.begin(), items_.begin() + (GetCount() - kLimit));
}
