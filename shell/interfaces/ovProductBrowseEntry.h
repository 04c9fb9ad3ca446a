#pragma once

class TovProductCategory;

// What the navigation bar's product tree calls on the "Product Browse" page: the category's
// sub-categories and products, of the vehicle with the id (-1: of every vehicle). The page
// implements it; the shell finds the page by its class name "TProductsPage".
class IovProductBrowseEntry {
public:
    virtual ~IovProductBrowseEntry() = default;
    virtual void ShowCategory(TovProductCategory& category, int vehicleId) = 0;
};
