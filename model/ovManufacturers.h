#pragma once

// The product manufacturers the program knows: all of them for the options, the visible ones in
// the maker's ranking for the manufacturers page, or those of the products shown so far, fetched
// as they appear.

#include "model/ovOwnedList.h"
#include "model/ovServiceCalls.h"

#include <QString>

class ovIntegerArray;
class ovProductManufacturer;

class TovManufacturer {
public:
    void LoadFrom(const ovProductManufacturer& record);

    int ManufacturerID = 0;
    QString Manufacturer;
    QString Website;
    QString Address1;
    QString Address2;
    QString City;
    QString Region;
    QString Country;
    QString PostalCode;
    QString Phone;
    QString Fax;
    QString Email;
    bool Deleted = false;
};

class TovManufacturerList : public TovOwnedList<TovManufacturer> {
public:
    TovManufacturerList() : session_(NewSessionRef()) {}

    void SetSessionManager(TovSessionManager* manager) { session_->Manager = manager; }

    // "GetAllProductManufacturers" under the busy cursor: every manufacturer, deleted ones
    // included; the list stays empty when the service answers False.
    void LoadAll();
    // "GetVisibleProductManufacturers" under the busy cursor, in the maker's ranking.
    void LoadVisible();
    // "PopulateManufacturers" for the ids the list does not hold yet, each asked once however
    // often it is given, appended in the order the service answers; no call when it holds them
    // all.
    void Populate(const ovIntegerArray& ids);

    // The index of the manufacturer with the id, -1 when absent.
    int IndexOf(int manufacturerId) const;
    bool Loaded() const { return loaded_; }
    void SetLoaded(bool loaded) { loaded_ = loaded; }

private:
    TovSessionRef session_;
    bool loaded_ = false;
};
