#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QStringList>

#include <optional>
#include <vector>

// A request to show a vehicle: by its id, or, with a company, by the number under which that
// company keeps it.
struct TShowVehicleRequest {
    int VehicleId = -1;
    int CompanyId = 0;
    bool ByLookup = false;

    bool operator==(const TShowVehicleRequest&) const = default;
};
Q_DECLARE_METATYPE(TShowVehicleRequest)

// A whole decimal integer of type int: an optional "-", 1 to 10 digits, nothing else.
std::optional<int> ParseStrictInteger(const QByteArray& text);

// The message another program sends: "<vehicle id> <company id>" in decimal, separated by one
// blank, without the line end. A company id of 0 or less asks for the vehicle by its id.
std::optional<TShowVehicleRequest> ParseShowVehicleMessage(const QByteArray& line);

// The "/ShowVehicle" switches of the command line (any letter case), in order: the argument after
// the switch is the vehicle id (-1 when it is no number); when the one after that is a number of 0
// or more, it names the company whose number the vehicle id is. A switch with nothing after it
// asks for nothing.
std::vector<TShowVehicleRequest> ShowVehicleSwitchRequests(const QStringList& arguments);
