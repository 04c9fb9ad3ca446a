#pragma once

// The user's favourites, each list kept as the values of one registry key: the favourite
// vehicles (value name = the favourite's name, integer data = the vehicle id) and the favourite
// categories of one category tree (value name = the caption, string data = the node key). The
// names are the value names, so no two favourites of a list may share one: a favourite added or
// renamed to a name the list already holds (letter case aside, as the registry compares) gets the
// name with " (2)", " (3)" ... appended instead.

#include "model/ovOwnedList.h"
#include "platform/registry/Registry.h"

#include <QString>

class TovVehicleFavoriteList;

class TovVehicleFavorite {
public:
    explicit TovVehicleFavorite(TovVehicleFavoriteList& owner) : owner_(owner) {}
    const QString& Name() const { return name_; }
    int VehicleId() const { return vehicleId_; }
    // The name, made distinct within the list.
    void SetName(const QString& name);
    void SetVehicleId(int vehicleId) { vehicleId_ = vehicleId; }

private:
    TovVehicleFavoriteList& owner_;
    QString name_;
    int vehicleId_ = 0;
};

class TovVehicleFavoriteList {
public:
    TovVehicleFavoriteList() = default;
    TovVehicleFavoriteList(const TovVehicleFavoriteList&) = delete;
    TovVehicleFavoriteList& operator=(const TovVehicleFavoriteList&) = delete;

    void SetRootKey(HKEY root) { rootKey_ = root; }
    void SetPath(const QString& path) { path_ = path; }

    // Replaces the list with one favourite per integer value above 0 of the key, in the order
    // the registry lists them; a key that does not exist gives an empty list.
    void Load();
    // Opens or creates the key, deletes all its values and writes one value per favourite, all in
    // one change of the registry file.
    void Save() const;

    // A new favourite with no name and vehicle id 0, appended.
    TovVehicleFavorite* Add();
    void Remove(TovVehicleFavorite* favorite);
    void Clear() { items_.Clear(); }
    int GetCount() const { return items_.GetCount(); }
    TovVehicleFavorite* GetItems(int index) const { return items_.GetItems(index); }
    // The index of the first favourite of the vehicle, -1 when it is none.
    int IndexOf(int vehicleId) const;
    // `name`, or the first of "name (2)", "name (3)" ... that no favourite but `self` holds.
    QString DistinctName(const QString& name, const TovVehicleFavorite* self) const;

private:
    HKEY rootKey_ = HKEY_CURRENT_USER;
    QString path_;
    TovOwnedList<TovVehicleFavorite> items_;
};

class TovCategoryFavoriteList;

class TovCategoryFavorite {
public:
    explicit TovCategoryFavorite(TovCategoryFavoriteList& owner) : owner_(owner) {}
    // The node key of the category tree ("D;12" and the like).
    const QString& Key() const { return key_; }
    const QString& Caption() const { return caption_; }
    void SetKey(const QString& key) { key_ = key; }
    // The caption, made distinct within the list.
    void SetCaption(const QString& caption);

private:
    TovCategoryFavoriteList& owner_;
    QString key_;
    QString caption_;
};

class TovCategoryFavoriteList {
public:
    TovCategoryFavoriteList() = default;
    TovCategoryFavoriteList(const TovCategoryFavoriteList&) = delete;
    TovCategoryFavoriteList& operator=(const TovCategoryFavoriteList&) = delete;

    void SetRootKey(HKEY root) { rootKey_ = root; }
    void SetPath(const QString& path) { path_ = path; }

    // Replaces the list with one favourite per value with non-empty string data, in the order
    // the registry lists them; a key that does not exist gives an empty list.
    void Load();
    // Opens or creates the key, deletes all its values and writes one value per favourite, all in
    // one change of the registry file.
    void Save() const;

    // A new empty favourite, appended.
    TovCategoryFavorite* Add();
    void Remove(TovCategoryFavorite* favorite);
    int GetCount() const { return items_.GetCount(); }
    TovCategoryFavorite* GetItems(int index) const { return items_.GetItems(index); }
    // `caption`, or the first of "caption (2)", "caption (3)" ... that no favourite but `self`
    // holds.
    QString DistinctName(const QString& caption, const TovCategoryFavorite* self) const;

private:
    HKEY rootKey_ = HKEY_CURRENT_USER;
    QString path_;
    TovOwnedList<TovCategoryFavorite> items_;
};
