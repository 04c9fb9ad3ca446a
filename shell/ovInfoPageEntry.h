#pragma once

// What the main window asks of the "Vehicle Information" page when another vehicle is displayed.
// The page implements it; the shell finds the page by its class name "TInfoPage".
class IovInfoPageEntry {
public:
    virtual ~IovInfoPageEntry() = default;
    // The attribute sheet abandons the edit it has open.
    virtual void CancelAttributeEditing() = 0;
    // The displayed vehicle's topics are about to go: the Community sheet lets go of them and of
    // their posts.
    virtual void ReleaseVehicleTopics() = 0;
};
