/*
 * Decides which sub-categories and documents a list shows, finds a vehicle's documents by name,
 * and settles row order and pictures. The listing functions return pointers to the category's own
 * objects, whereas a search fills a result list with copies. Both walk the category tree
 * recursively and change nothing in it.
 */
#include "pages/documents/uDocumentRules.h"

#include "model/ovDocumentStructure.h"

namespace {

constexpr int kDocumentImage = 35;
constexpr int kCategoryImage = 37;
constexpr int kOpenCategoryImage = 38;

// The term must already be in upper case, as only the name is converted here. An empty term
// matches every document of the vehicle.
void SearchCategory(const TovDocumentCategory& category, int vehicleId, const QString& term,
                    TovDocumentSearchResults& results) {
    for (const auto& document : category.Documents())
        if (document->VehicleId() == vehicleId && document->DocumentName().toUpper().contains(term))
            results.Add()->Assign(*document);
    for (int i = 0; i < category.Categories().GetCount(); ++i)
        SearchCategory(*category.Categories().Items(i), vehicleId, term, results);
}

} // namespace

bool HoldsVehicleDocument(const TovDocumentCategory& category, int vehicleId) {
    // Own documents are tried before the recursion, and the first match ends the walk.
    for (const auto& document : category.Documents())
        if (document->VehicleId() == vehicleId)
            return true;
    for (int i = 0; i < category.Categories().GetCount(); ++i)
        if (HoldsVehicleDocument(*category.Categories().Items(i), vehicleId))
            return true;
    return false;
}

std::vector<TovDocumentCategory*> ListedSubCategories(const TovDocumentCategory& category,
                                                      int vehicleFilter) {
    std::vector<TovDocumentCategory*> listed;
    for (int i = 0; i < category.Categories().GetCount(); ++i) {
        TovDocumentCategory* sub = category.Categories().Items(i);
        // The filter is tested first, so listing everything never walks the subtrees.
        if (vehicleFilter == kAllDocuments || HoldsVehicleDocument(*sub, vehicleFilter))
            listed.push_back(sub);
    }
    return listed;
}

std::vector<TovDocument*> ListedDocuments(const TovDocumentCategory& category, int vehicleFilter) {
    std::vector<TovDocument*> listed;
    for (const auto& document : category.Documents())
        if (vehicleFilter == kAllDocuments || document->VehicleId() == vehicleFilter)
            listed.push_back(document.get());
    return listed;
}

std::unique_ptr<TovDocumentSearchResults>
SearchVehicleDocuments(const TovDocumentCategoryList& categories, int vehicleId,
                       const QString& term) {
    auto results = std::make_unique<TovDocumentSearchResults>();
    // Converted once for the whole walk. Unlike the listings, kAllDocuments has no special meaning
    // here: -1 would match only documents marked -1.
    const QString upper = term.toUpper();
    for (int i = 0; i < categories.GetCount(); ++i)
        SearchCategory(*categories.Items(i), vehicleId, upper, *results);
    return results;
}

int CompareDocumentRows(bool categoryA, bool categoryB, bool searchResults, int ordinary) {
    // With a category as A and a document as B the result is -1 even if the ordinary comparison
    // gave 1; two rows of one kind keep the ordinary result.
    if (!searchResults && categoryA != categoryB)
        return categoryA ? -1 : 1;
    return ordinary;
}

int DocumentNameImage(bool category, bool focused) {
    if (!category)
        return kDocumentImage;
    return focused ? kOpenCategoryImage : kCategoryImage;
}
