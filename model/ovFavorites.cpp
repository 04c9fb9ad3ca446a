/*
 * Loads and saves two lists of favourites, each as the values of one registry key. Load keeps the
 * values of the fitting type with usable data, and Save empties the key and writes the whole list
 * back in one batch. Both kinds of favourite pass a new name through their owning list, which
 * keeps it distinct; two equal names would end up as one registry value.
 */
#include "model/ovFavorites.h"

#include "foundation/kpfSettings.h"
#include "platform/registry/RegistryHive.h"

namespace {

// Tries the plain name first, then counts up from 2. With "Truck" and "Truck (2)" held by others,
// "truck" becomes "truck (3)". Skipping `self` lets a favourite be given its present name again
// without gaining a number.
template <class TList, class TItem, class TName>
QString DistinctIn(const TList& items, const QString& name, const TItem* self, TName nameOf) {
    const auto taken = [&](const QString& candidate) {
        for (const auto& item : items)
            if (item.get() != self && TRegistryHive::SameName(nameOf(*item), candidate))
                return true;
        return false;
    };
    if (!taken(name))
        return name;
    // Ends without a limit because the list is finite and each candidate differs: some number is
    // free.
    for (int n = 2;; ++n) {
        // The number is added to the whole requested name, so a taken "Truck (2)" becomes "Truck
        // (2) (2)".
        const QString candidate = QStringLiteral("%1 (%2)").arg(name).arg(n);
        if (!taken(candidate))
            return candidate;
    }
}

// Opens the list's key for writing and empties it, as part of the registry's batch, so that the
// list's new values replace the old ones in one change of the file; false when it cannot be
// opened.
bool OpenEmptied(TRegistry& registry, HKEY root, const QString& path) {
    registry.SetRootKey(root);
    if (!registry.OpenKey(path, true))
        return false;
    // Reached after a successful open, so a key that cannot be opened loses nothing.
    DeleteRegistryValues(registry);
    return true;
}

} // namespace

// ---- vehicles ----

void TovVehicleFavorite::SetName(const QString& name) {
    name_ = owner_.DistinctName(name, this);
}

void TovVehicleFavoriteList::Load() {
    // Comes before the key is opened, so that a missing key leaves no favourites of an earlier
    // load.
    Clear();
    TRegistry registry;
    registry.SetRootKey(rootKey_);
    if (!registry.OpenKeyReadOnly(path_))
        return;
    for (const QString& name : registry.GetValueNames()) {
        // The type is checked before the value is read as an integer.
        if (registry.GetDataType(name) != rdInteger)
            continue;
        const int vehicleId = registry.ReadInteger(name);
        if (vehicleId <= 0)
            continue;
        TovVehicleFavorite* favorite = Add();
        favorite->SetName(name);
        favorite->SetVehicleId(vehicleId);
    }
}

void TovVehicleFavoriteList::Save() const {
    TRegistry registry;
    // The batch has to exist before the key is emptied, or the deletion would not be part of it.
    TRegistryBatch batch(registry);
    if (!OpenEmptied(registry, rootKey_, path_))
        return;
    // Values that Load skipped are not in the list and so are gone from the key after a save. A
    // favourite still at vehicle id 0 is written, but the next Load skips it.
    for (const auto& favorite : items_)
        registry.WriteInteger(favorite->Name(), favorite->VehicleId());
    batch.Apply();
}

// The list owns the favourite; the pointer is good until Remove, Clear or Load. The favourite
// keeps a reference to this list, which is why the list cannot be copied.
TovVehicleFavorite* TovVehicleFavoriteList::Add() {
    return items_.Append(std::make_unique<TovVehicleFavorite>(*this));
}

// Looks for the very object, not for an equal name or id; one that is not in the list is ignored.
void TovVehicleFavoriteList::Remove(TovVehicleFavorite* favorite) {
    const int index = items_.IndexOfItem(favorite);
    if (index >= 0)
        items_.Delete(index);
}

int TovVehicleFavoriteList::IndexOf(int vehicleId) const {
    for (int i = 0; i < GetCount(); ++i)
        if (GetItems(i)->VehicleId() == vehicleId)
            return i;
    return -1;
}

QString TovVehicleFavoriteList::DistinctName(const QString& name,
                                             const TovVehicleFavorite* self) const {
    return DistinctIn(items_, name, self, [](const TovVehicleFavorite& f) { return f.Name(); });
}

// ---- categories ----

void TovCategoryFavorite::SetCaption(const QString& caption) {
    caption_ = owner_.DistinctName(caption, this);
}

void TovCategoryFavoriteList::Load() {
    items_.Clear();
    TRegistry registry;
    registry.SetRootKey(rootKey_);
    if (!registry.OpenKeyReadOnly(path_))
        return;
    for (const QString& name : registry.GetValueNames()) {
        if (registry.GetDataType(name) != rdString)
            continue;
        const QString key = registry.ReadString(name);
        if (key.isEmpty())
            continue;
        TovCategoryFavorite* favorite = Add();
        favorite->SetCaption(name);
        favorite->SetKey(key);
    }
}

void TovCategoryFavoriteList::Save() const {
    TRegistry registry;
    TRegistryBatch batch(registry);
    if (!OpenEmptied(registry, rootKey_, path_))
        return;
    for (const auto& favorite : items_)
        registry.WriteString(favorite->Caption(), favorite->Key());
    // Must follow the last write, since it applies the deletion and the new values together.
    batch.Apply();
}

TovCategoryFavorite* TovCategoryFavoriteList::Add() {
    return items_.Append(std::make_unique<TovCategoryFavorite>(*this));
}

void TovCategoryFavoriteList::Remove(TovCategoryFavorite* favorite) {
    const int index = items_.IndexOfItem(favorite);
    if (index >= 0)
        items_.Delete(index);
}

// Compares captions alone; two favourites may carry the same node key.
QString TovCategoryFavoriteList::DistinctName(const QString& caption,
                                              const TovCategoryFavorite* self) const {
    return DistinctIn(items_, caption, self,
                      [](const TovCategoryFavorite& f) { return f.Caption(); });
}
