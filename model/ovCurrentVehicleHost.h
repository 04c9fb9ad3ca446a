#pragma once

// What the current vehicle takes from the application data module: the shared objects it reads
// and changes. The module creates each on first request and owns it.

#include <QString>

class IovPrompter;
class TkpfHistory;
class TkpfSettings;
class TovManufacturerList;
class TovMessageDispatcher;
class TovSessionManager;
class TovStructures;
class TovVehicleFavoriteList;
class ovVehicle2;

class IovCurrentVehicleHost {
public:
    virtual ~IovCurrentVehicleHost() = default;
    virtual TovSessionManager& SessionManager() = 0;
    virtual TkpfSettings& Settings() = 0;
    virtual TovMessageDispatcher& MessageDispatcher() = 0;
    virtual TkpfHistory& History() = 0;
    // The recent-vehicle list takes a displayed vehicle: an entry with the same caption (letter
    // case aside) goes, this one is appended, and the oldest go beyond the list's limit.
    virtual void AddRecentVehicle(const QString& caption, int vehicleId) = 0;
    // The vehicle the selection views write and message 10 carries.
    virtual ovVehicle2& SelectedVehicle() = 0;
    virtual TovStructures& Structures() = 0;
    virtual TovVehicleFavoriteList& VehicleFavorites() = 0;
    // The manufacturers known so far; a display adds those of the vehicle's products.
    virtual TovManufacturerList& Manufacturers() = 0;
    // The message boxes.
    virtual IovPrompter& Prompter() = 0;
};
