#pragma once

// The rules of the product lists, apart from their grids: which products and categories show for
// the user's manufacturer choices and the universal-products setting, the search within the
// displayed vehicle's products, the order of rows and the texts the rows show.

#include "model/ovManufacturerRank.h"

#include <QString>

#include <memory>
#include <vector>

class TkpfSettings;
class TovCustomProductList;
class TovProduct;
class TovProductCategory;
class TovProductCategoryList;
class TovProductSearchResults;
class ovIntegerIntegerArrayArray;

// The vehicle id that lists the products of every vehicle.
constexpr int kAllProducts = -1;

// The manufacturer's rank setting "<id>", -1 when not ranked.
int ManufacturerRank(TkpfSettings* rankSettings, int manufacturerId);
// The order of two manufacturers by rank, -1, 0 or 1: ranked before unranked, the lower rank
// first, equal ranks by name with letter case.
int CompareManufacturerRanks(int rankA, const QString& nameA, int rankB, const QString& nameB);

// What a product list shows, for one vehicle id (kAllProducts: the whole catalogue).
class TovProductFilter {
public:
    // The manufacturer tables are the structure's (kAllProducts) or the vehicle's; null ones
    // name no manufacturer.
    TovProductFilter(TkpfSettings* rankSettings, bool showUniversal, int vehicleId,
                     const ovIntegerIntegerArrayArray* nonUniversalTable,
                     const ovIntegerIntegerArrayArray* allTable);

    int VehicleId() const { return vehicleId_; }
    bool ManufacturerShown(int manufacturerId) const;
    // Of a shown manufacturer; a universal one only while universal products are on; for a
    // vehicle only one listed for it.
    bool ProductShown(const TovProduct& product) const;
    // One of the category's own products shows, or one of a sub-category at any depth.
    bool HasShownProducts(const TovProductCategory& category) const;
    // The table's entry for the category names a shown manufacturer, or that of a sub-category
    // at any depth; for a vehicle a category with shown products counts at once.
    bool HasShownManufacturer(const TovProductCategory& category,
                              const ovIntegerIntegerArrayArray* table) const;
    // With shown products, or a shown manufacturer in the non-universal table, or (only while
    // universal products are on) in the table of every manufacturer.
    bool CategoryShown(const TovProductCategory& category) const;

    std::vector<TovProductCategory*> ShownSubCategories(const TovProductCategory& category) const;
    std::vector<TovProduct*> ShownProducts(const TovCustomProductList& products) const;

private:
    TkpfSettings* ranks_;
    bool showUniversal_;
    int vehicleId_;
    const ovIntegerIntegerArrayArray* nonUniversal_;
    const ovIntegerIntegerArrayArray* all_;
};

// The manufacturer ids of a table's entry for the category (the first entry with its id), empty
// when the table has none.
std::vector<int> TableManufacturers(const ovIntegerIntegerArrayArray* table, int categoryId);

// A copy of every product of the vehicle whose part number or description holds the text (ASCII
// letters compared without case), over the categories and their sub-categories in order.
std::unique_ptr<TovProductSearchResults>
SearchVehicleProducts(const TovProductCategoryList& categories, int vehicleId, const QString& text);

// The order of two rows by one sort column, for ascending order: outside search results a
// category row comes before a product row; between two products in the Manufacturer column the
// manufacturers' ranks decide; otherwise the ordinary comparison holds.
int CompareProductRows(bool categoryA, bool categoryB, bool searchResults, bool manufacturerColumn,
                       int rankA, const QString& manufacturerA, int rankB,
                       const QString& manufacturerB, int ordinary);

// "Category for distinguishing " + the lower-case singular of the name + " products".
QString CategoryDescription(const QString& categoryName);
// The product's description, or "No description available at this time" when it is empty.
QString ProductDescription(const TovProduct& product);
// The picture of a name cell in the 16-pixel list: a product 45; a category 37, or 38 while its
// cell has the focus.
int ProductNameImage(bool category, bool focused);
// The text with its ASCII letters in lower case, every other character as it is.
QString AsciiLower(const QString& text);
