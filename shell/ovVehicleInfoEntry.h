#pragma once

class TVehicleCategoriesFrame;

// What the navigation bar's vehicle categories tree calls on the "Vehicle Information" page once
// it has opened it: the page shows what the frame's selection names (the selected node of its
// category tree, else of its common installs tree). The page implements it; the shell finds the
// page by its class name "TInfoPage".
class IovVehicleInfoEntry {
public:
    virtual ~IovVehicleInfoEntry() = default;
    virtual void ShowSelectedCategory(TVehicleCategoriesFrame& frame) = 0;
};
