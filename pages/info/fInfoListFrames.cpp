/*
 * Fits the general document and product lists into the vehicle page. Both classes work alike: the
 * base class does the listing, and the overrides add a layout store, a test before the watermark
 * is updated, and category rows that act through a callback in the page services.
 */
#include "pages/info/fInfoListFrames.h"

#include "shell/pagebase/ovPageServices.h"

namespace {

const QString kDocumentsStore = QStringLiteral("VehicleDocuments");
const QString kProductsStore = QStringLiteral("VehicleProducts");

} // namespace

// The services are moved into the base class, so later code has to use Services(), not the emptied
// parameter.
TDocumentsInfoFrame::TDocumentsInfoFrame(QWidget* parent, TPageServices services)
    : TDocumentsBase(parent, std::move(services)) {
    setObjectName(QStringLiteral("DocumentsInfoFrame"));
    ApplyLookAndFeel();
}

void TDocumentsInfoFrame::LoadLayout() {
    TDocumentsBase::LoadLayout();
    // Comes after the base layout, so this sheet's stored layout is applied last; SaveLayout
    // writes to the same store.
    LoadPageLayout(Services(), *DocumentsView(), kDocumentsStore);
}

void TDocumentsInfoFrame::SaveLayout() {
    TDocumentsBase::SaveLayout();
    SavePageLayout(Services(), *DocumentsView(), kDocumentsStore);
}

void TDocumentsInfoFrame::DocumentsGridResize() {
    // An unset callback counts as shown; otherwise a resize of a hidden sheet does no watermark
    // work.
    if (!IsSheetShown || IsSheetShown())
        UpdateWatermark();
}

// Hands the category to the page instead of opening it in this list; without the callback nothing
// happens.
void TDocumentsInfoFrame::OpenSubCategory(TovDocumentCategory& category) {
    if (Services().SelectVehicleDocumentCategory)
        Services().SelectVehicleDocumentCategory(category);
}

TProductsInfoFrame::TProductsInfoFrame(QWidget* parent, TPageServices services)
    : TProductsBase(parent, std::move(services)) {
    setObjectName(QStringLiteral("ProductsInfoFrame"));
    ApplyLookAndFeel();
}

void TProductsInfoFrame::LoadLayout() {
    TProductsBase::LoadLayout();
    LoadPageLayout(Services(), *ProductsView(), kProductsStore);
}

void TProductsInfoFrame::SaveLayout() {
    TProductsBase::SaveLayout();
    SavePageLayout(Services(), *ProductsView(), kProductsStore);
}

// Follows the same rule as the documents sheet: only a callback that answers false holds the
// update back.
void TProductsInfoFrame::ProductsGridResize() {
    if (!IsSheetShown || IsSheetShown())
        UpdateWatermark();
}

void TProductsInfoFrame::OpenSubCategory(TovProductCategory& category) {
    if (Services().SelectVehicleProductCategory)
        Services().SelectVehicleProductCategory(category);
}
