#pragma once

class TovDocumentCategory;

// What the navigation bar's document tree calls on the "Document Browse" page: the category's
// sub-categories and documents, of the vehicle with the id (-1: of every vehicle). The page
// implements it; the shell finds the page by its class name "TDocumentsPage".
class IovDocumentBrowseEntry {
public:
    virtual ~IovDocumentBrowseEntry() = default;
    virtual void ShowCategory(TovDocumentCategory& category, int vehicleId) = 0;
};
