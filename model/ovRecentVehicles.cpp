/*
 * Keeps a short list of vehicles in memory and moves it to and from one registry key. Add alone
 * enforces the capacity and the unique captions; Load takes over what the key holds, and Save
 * writes the whole list.
 */
#include "model/ovRecentVehicles.h"

#include "platform/registry/Registry.h"

#include <algorithm>

void TovRecentVehicles::Add(const QString& caption, int vehicleId) {
    // Removing the old entry first moves a vehicle shown again to the newest end. Only captions
    // are compared, not ids.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&caption](const Entry& entry) {
                                      return entry.Caption.compare(caption, Qt::CaseInsensitive) ==
                                             0;
                                  }),
                   entries_.end());
    entries_.push_back({caption, vehicleId});
    // A loop, because Load may exceed the capacity: 23 loaded entries plus a new one drop the four
    // oldest.
    while (Count() > kCapacity)
        entries_.erase(entries_.begin());
}

void TovRecentVehicles::Load(const QString& keyPath) {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (!registry.OpenKeyReadOnly(keyPath))
        return;
    // Cleared only once the key is open, so a missing key keeps the current entries.
    entries_.clear();
    for (const QString& name : registry.GetValueNames()) {
        bool ok = false;
        const int id = name.toInt(&ok);
        if (!ok)
            continue;
        QString caption;
        try {
            caption = registry.ReadString(name);
        } catch (const ERegistryException&) {
            // A value of another type than text is no recent vehicle.
            continue;
        }
        entries_.push_back({caption, id});
    }
}

void TovRecentVehicles::Save(const QString& keyPath) const {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    // The old list goes and the new one comes in one change of the registry file.
    TRegistryBatch batch(registry);
    registry.DeleteKey(keyPath);
    if (!registry.OpenKey(keyPath, true))
        return;
    for (const Entry& entry : entries_)
        registry.WriteString(QString::number(entry.VehicleId), entry.Caption);
    batch.Apply();
}
