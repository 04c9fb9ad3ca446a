/*
 * Decides which categories and products a product list shows, finds a vehicle's products by text,
 * and orders and words the rows. A filter holds borrowed rank settings and manufacturer tables
 * with one vehicle id. CategoryShown looks for shown products first and then at the tables; both
 * searches go down through the sub-categories and come to the same manufacturer test. The filter
 * keeps no results, so every question walks the tree again. Search and row comparison stand apart
 * from the filter and use none of its state.
 */
#include "pages/products/uProductRules.h"

#include "foundation/kpfSettings.h"
#include "foundation/kpfStringFuncs.h"
#include "model/ovManufacturerRank.h"
#include "model/ovProductStructure.h"
#include "services/common/ovCommon_Intf.h"

namespace {

constexpr int kProductImage = 45;
constexpr int kCategoryImage = 37;
constexpr int kOpenCategoryImage = 38;

// The text must arrive in lower case, since just the product's side is lowered here. The vehicle
// id is compared for equality, so kAllProducts is no wildcard in a search. An empty text is
// contained in every string and so matches all products of the vehicle.
void SearchCategories(const TovProductCategoryList& categories, int vehicleId,
                      const QString& lowerText, TovProductSearchResults& results) {
    categories.ForEachCategory([&](const TovProductCategory& category) {
        for (const auto& product : category.Products()) {
            if (product->VehicleId != vehicleId)
                continue;
            if (AsciiLower(product->PartNumber).contains(lowerText) ||
                AsciiLower(product->Description).contains(lowerText))
                results.Add()->Assign(*product);
        }
    });
}

} // namespace

int ManufacturerRank(TkpfSettings* rankSettings, int manufacturerId) {
    // Missing settings and a missing entry both give -1, so callers need not tell them apart.
    // Manufacturer 12 is read under the key "12".
    return rankSettings ? rankSettings->ReadInteger(QString::number(manufacturerId), -1) : -1;
}

int CompareManufacturerRanks(int rankA, const QString& nameA, int rankB, const QString& nameB) {
    // RankedBefore is asked both ways round; when neither name comes before the other the two are
    // equal, which gives a sort the 0 it needs.
    const TovRankedName a{rankA, nameA}, b{rankB, nameB};
    if (RankedBefore(a, b))
        return -1;
    if (RankedBefore(b, a))
        return 1;
    return 0;
}

// The settings and both tables are kept as pointers, not copied, so they must outlive the filter.
TovProductFilter::TovProductFilter(TkpfSettings* rankSettings, bool showUniversal, int vehicleId,
                                   const ovIntegerIntegerArrayArray* nonUniversalTable,
                                   const ovIntegerIntegerArrayArray* allTable)
    : ranks_(rankSettings), showUniversal_(showUniversal), vehicleId_(vehicleId),
      nonUniversal_(nonUniversalTable), all_(allTable) {}

bool TovProductFilter::ManufacturerShown(int manufacturerId) const {
    // The leading :: is needed: without it the name finds this member, which takes one argument
    // and hides the free function.
    return ::ManufacturerShown(ranks_, manufacturerId);
}

bool TovProductFilter::ProductShown(const TovProduct& product) const {
    if (!ManufacturerShown(product.ManufacturerID))
        return false;
    if (product.Universal && !showUniversal_)
        return false;
    return vehicleId_ == kAllProducts || product.VehicleId == vehicleId_;
}

bool TovProductFilter::HasShownProducts(const TovProductCategory& category) const {
    for (int i = 0; i < category.Categories().GetCount(); ++i)
        if (HasShownProducts(*category.Categories().Items(i)))
            return true;
    for (const auto& product : category.Products())
        if (ProductShown(*product))
            return true;
    return false;
}

bool TovProductFilter::HasShownManufacturer(const TovProductCategory& category,
                                            const ovIntegerIntegerArrayArray* table) const {
    // For a vehicle, a shown product settles the question before the table is read. With
    // kAllProducts this step is skipped and the answer rests on the table alone.
    if (vehicleId_ != kAllProducts && HasShownProducts(category))
        return true;
    for (int id : TableManufacturers(table, category.CategoryId()))
        if (ManufacturerShown(id))
            return true;
    for (int i = 0; i < category.Categories().GetCount(); ++i)
        if (HasShownManufacturer(*category.Categories().Items(i), table))
            return true;
    return false;
}

bool TovProductFilter::CategoryShown(const TovProductCategory& category) const {
    // The tests run from left to right and stop at the first success. A category without shown
    // products whose one shown manufacturer stands just in all_ appears while universal products
    // are on and disappears when they are off.
    return HasShownProducts(category) || HasShownManufacturer(category, nonUniversal_) ||
           (showUniversal_ && HasShownManufacturer(category, all_));
}

// The result points at the category's own sub-categories in their stored order and owns none of
// them, so it must not be used after the category is gone.
std::vector<TovProductCategory*>
TovProductFilter::ShownSubCategories(const TovProductCategory& category) const {
    std::vector<TovProductCategory*> shown;
    for (int i = 0; i < category.Categories().GetCount(); ++i)
        if (TovProductCategory* sub = category.Categories().Items(i); CategoryShown(*sub))
            shown.push_back(sub);
    return shown;
}

std::vector<TovProduct*>
TovProductFilter::ShownProducts(const TovCustomProductList& products) const {
    // These are borrowed pointers too: the list keeps ownership, and removing a product from it
    // may leave an entry here dangling.
    std::vector<TovProduct*> shown;
    for (const auto& product : products)
        if (ProductShown(*product))
            shown.push_back(product.get());
    return shown;
}

std::vector<int> TableManufacturers(const ovIntegerIntegerArrayArray* table, int categoryId) {
    std::vector<int> ids;
    if (!table)
        return ids;
    for (int i = 0; i < table->Count(); ++i) {
        ovIntegerIntegerArray* entry = table->Items(i);
        if (!entry || entry->GetId() != categoryId)
            continue;
        const ovIntegerArray* items = entry->GetItems();
        // An entry without an item array yields no ids, the same as a category the table lacks.
        for (int j = 0; items && j < items->Count(); ++j)
            ids.push_back(items->Items(j));
        // Later entries with the same id are ignored: with 7: {3} followed by 7: {4}, category 7
        // gives {3}.
        break;
    }
    return ids;
}

std::unique_ptr<TovProductSearchResults>
SearchVehicleProducts(const TovProductCategoryList& categories, int vehicleId,
                      const QString& text) {
    auto results = std::make_unique<TovProductSearchResults>();
    // The text is lowered once here, not again for every product.
    SearchCategories(categories, vehicleId, AsciiLower(text), *results);
    return results;
}

int CompareProductRows(bool categoryA, bool categoryB, bool searchResults, bool manufacturerColumn,
                       int rankA, const QString& manufacturerA, int rankB,
                       const QString& manufacturerB, int ordinary) {
    // This rule comes before the column rules, so a category stays ahead of a product whatever the
    // ordinary comparison says. Two categories pass on to the ordinary result, even in the
    // Manufacturer column.
    if (!searchResults && categoryA != categoryB)
        return categoryA ? -1 : 1;
    if (manufacturerColumn && !categoryA && !categoryB)
        return CompareManufacturerRanks(rankA, manufacturerA, rankB, manufacturerB);
    return ordinary;
}

QString CategoryDescription(const QString& categoryName) {
    // The singular is formed before the letters are lowered, so PluralToSingular sees the name in
    // its own letter case.
    return QStringLiteral("Category for distinguishing ") +
           AsciiLower(PluralToSingular(categoryName)) + QStringLiteral(" products");
}

QString ProductDescription(const TovProduct& product) {
    return product.Description.isEmpty() ? QStringLiteral("No description available at this time")
                                         : product.Description;
}

int ProductNameImage(bool category, bool focused) {
    if (!category)
        return kProductImage;
    return focused ? kOpenCategoryImage : kCategoryImage;
}

QString AsciiLower(const QString& text) {
    QString lower = text;
    // Works on a copy, leaving the caller's text alone. 'A' (65) becomes 'a' (97) by adding 32,
    // while a letter such as 'É' stays as it is, which QString::toLower would change.
    for (QChar& c : lower)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return lower;
}
