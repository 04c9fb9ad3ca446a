#pragma once

class TovManufacturerList;

// What the main window asks of the "Manufacturers" page: to fill its grid from a list. The page
// implements it; the shell finds the page by its class name "TManufacturersPage".
class IovManufacturersPageEntry {
public:
    virtual ~IovManufacturersPageEntry() = default;
    virtual void FillGrid(TovManufacturerList& list) = 0;
};
