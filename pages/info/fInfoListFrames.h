#pragma once

// The documents and products sheets of the vehicle information page: the document and product
// lists over the displayed vehicle, with layouts of their own and category rows that move the
// vehicle categories tree. The vehicle information page places them in its sheets 1 and 2 and
// calls ShowCategory with the displayed vehicle's id.

#include "pages/documents/fDocumentsBase.h"
#include "pages/products/fProductsBase.h"

#include <functional>

class TDocumentsInfoFrame : public TDocumentsBase {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 22;

    TDocumentsInfoFrame(QWidget* parent, TPageServices services);

    void LoadLayout() override;
    void SaveLayout() override;

    // Whether the vehicle information page is the active page and shows this sheet; the page
    // sets it. Until then the watermark is repainted on every resize.
    std::function<bool()> IsSheetShown;

protected:
    void DocumentsGridResize() override;
    void OpenSubCategory(TovDocumentCategory& category) override;
};

class TProductsInfoFrame : public TProductsBase {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 26;

    TProductsInfoFrame(QWidget* parent, TPageServices services);

    void LoadLayout() override;
    void SaveLayout() override;

    // As TDocumentsInfoFrame's.
    std::function<bool()> IsSheetShown;

protected:
    void ProductsGridResize() override;
    void OpenSubCategory(TovProductCategory& category) override;
};
