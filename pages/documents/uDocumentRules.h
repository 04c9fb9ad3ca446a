#pragma once

// The rules of the document lists, apart from their grids: which sub-categories and documents a
// category lists for a vehicle filter, the search within the displayed vehicle's documents, the
// order of a category row against a document row and the pictures of the name cells.

#include <QString>

#include <memory>
#include <vector>

class TovDocument;
class TovDocumentCategory;
class TovDocumentCategoryList;
class TovDocumentSearchResults;

// The filter that lists every document.
constexpr int kAllDocuments = -1;

// Whether the category, or a sub-category at any depth, holds a document whose vehicle mark is
// the vehicle id.
bool HoldsVehicleDocument(const TovDocumentCategory& category, int vehicleId);
// The sub-categories the list shows, in list order: all of them for kAllDocuments, else those
// holding a document of the vehicle somewhere below.
std::vector<TovDocumentCategory*> ListedSubCategories(const TovDocumentCategory& category,
                                                      int vehicleFilter);
// The category's own documents the list shows, in list order: all for kAllDocuments, else those
// whose vehicle mark is the filter.
std::vector<TovDocument*> ListedDocuments(const TovDocumentCategory& category, int vehicleFilter);

// A copy of every document of the vehicle whose name holds the term (letter case ignored),
// walking the categories in order and in each its own documents before its sub-categories.
std::unique_ptr<TovDocumentSearchResults>
SearchVehicleDocuments(const TovDocumentCategoryList& categories, int vehicleId,
                       const QString& term);

// The order of two rows by one sort column, for ascending order (the grid turns it round for a
// descending one): outside search results a category row comes before a document row; otherwise
// the ordinary comparison holds.
int CompareDocumentRows(bool categoryA, bool categoryB, bool searchResults, int ordinary);

// The picture of a name cell in the 16-pixel list: a document 35; a category 37, or 38 while its
// cell has the focus.
int DocumentNameImage(bool category, bool focused);
