#pragma once

// The vehicle information page as the vehicle categories frame calls it: the frame opens the page
// through the main window and then brings it in line with its trees. The page implements it; the
// shell finds the page by its class name "TInfoPage".

class IovVehicleInfoEntry {
public:
    virtual ~IovVehicleInfoEntry() = default;
    // Shows what the vehicle categories frame's selected node stands for.
    virtual void ShowSelectedCategory() = 0;
};
