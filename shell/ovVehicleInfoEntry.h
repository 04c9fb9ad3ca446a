#pragma once

// The vehicle information page as the shell calls it: the vehicle categories frame opens the page
// through the main window and then brings it in line with its trees; the display of another
// vehicle first abandons an open edit of the attribute sheet. The page implements it.

class IovVehicleInfoEntry {
public:
    virtual ~IovVehicleInfoEntry() = default;
    // Shows what the vehicle categories frame's selected node stands for.
    virtual void ShowSelectedCategory() = 0;
    // The attribute sheet closes its in-place editor without taking its value.
    virtual void CancelAttributeEditing() = 0;
};
