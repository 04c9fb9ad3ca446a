#pragma once

#include <QString>

#include <vector>

// The vehicles displayed last, oldest first, each a caption and its vehicle id. The registry keeps
// them under "RecentVehicles\", one string value per vehicle: name the id in decimal, data the
// caption.
class TovRecentVehicles {
public:
    struct Entry {
        QString Caption;
        int VehicleId = 0;
    };

    static constexpr int kCapacity = 20;

    int Count() const { return int(entries_.size()); }
    const Entry& Item(int index) const { return entries_.at(size_t(index)); }
    const std::vector<Entry>& Entries() const { return entries_; }
    void Clear() { entries_.clear(); }

    // Drops an entry with the same caption (letter case ignored), appends this one and drops the
    // oldest until at most kCapacity remain.
    void Add(const QString& caption, int vehicleId);

    // From the key below HKEY_CURRENT_USER, in the order the registry lists the values; a value
    // whose name is no whole number is skipped. A key that does not exist changes nothing; more
    // than kCapacity entries all load.
    void Load(const QString& keyPath);
    // Replaces the key's values with the entries, in list order.
    void Save(const QString& keyPath) const;

private:
    std::vector<Entry> entries_;
};
