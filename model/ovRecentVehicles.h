#pragma once

// The recently displayed vehicles, oldest first: a caption for the menus and the vehicle id.
// Displaying a vehicle moves its caption to the end and keeps the list at its limit.

#include <QString>

#include <vector>

struct TovRecentVehicle {
    QString Caption;
    int VehicleId = 0;
};

class TovRecentVehicles {
public:
    static constexpr int kLimit = 20;

    int GetCount() const { return static_cast<int>(items_.size()); }
    const TovRecentVehicle& GetItems(int index) const;
    void Clear() { items_.clear(); }
    // As stored: no entry is dropped (a list written by hand may hold more than the limit).
    void Append(const QString& caption, int vehicleId);
    // Drops the entry with the same caption (letter case aside), appends this one and drops the
    // oldest entries beyond the limit.
    void AddDisplayed(const QString& caption, int vehicleId);

private:
    std::vector<TovRecentVehicle> items_;
};
