/*
 * Shows one product at a time in a closable frame of tabs. ShowProduct fetches the server's record
 * first; ShowRecord then empties the sheets, opens the product's tables in the data module and
 * hands record and tables to the sheets. ClearSheets is the common way back to an empty frame: at
 * the start, between products, after a failure and before destruction. Summary and Details stay as
 * tabs throughout, while the other five appear when the product has something for them.
 */
#include "pages/products/fProductDetails.h"

#include "foundation/controls/cxCloseButton.h"
#include "foundation/kpfBusyCursor.h"
#include "model/dmDataAbstract.h"
#include "model/ovProductStructure.h"
#include "model/ovServiceCalls.h"
#include "pages/products/fProductImages.h"
#include "pages/products/fProductSheets.h"
#include "pages/products/fProductSummary.h"
#include "services/products/ovProducts_Intf.h"
#include "shell/pagebase/uListPageParts.h"

#include <QApplication>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A closed table counts as one without rows, and IsEmpty is not asked of it.
bool HasRows(const TDADataTable& table) {
    return table.Active() && !table.IsEmpty();
}

} // namespace

TProductDetailsFrame::TProductDetailsFrame(TPageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("ProductDetailsFrame"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new TDetailsHeader(QStringLiteral("Product Details"), this);
    header_->SetImages(services_.Images16);
    connect(header_->CloseButton(), &TcxCloseButton::OnClick, this, [this] { CloseButtonClick(); });
    column->addWidget(header_);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("ProductPageControl"));
    pages_->setAccessibleName(QStringLiteral("Product Details"));
    pages_->setDocumentMode(true);
    summary_ = new TProductSummaryFrame(services_, pages_);
    auto* summaryScroll = new QScrollArea(pages_);
    summaryScroll->setObjectName(QStringLiteral("SummarySheet"));
    summaryScroll->setWidgetResizable(true);
    summaryScroll->setFrameShape(QFrame::NoFrame);
    // Tab goes to the summary's links, and the sheet scrolls to the one that takes the focus.
    summaryScroll->setFocusPolicy(Qt::NoFocus);
    summaryScroll->setWidget(summary_);
    information_ = new TProductInformationFrame(services_, pages_);
    specifications_ = new TProductSpecificationsFrame(pages_);
    features_ = new TProductFeaturesFrame(pages_);
    accessories_ = new TProductAccessoriesFrame(pages_);
    // This sheet keeps a reference to the services, so it must get the member: the constructor's
    // parameter has been moved from and ends with the constructor.
    images_ = new TProductImagesFrame(services_, pages_);
    notes_ = new TProductNotesFrame(pages_);
    // The Sheet values serve as tab indexes in setCurrentIndex, setTabVisible and isTabVisible, so
    // the tabs must be added in the order of that enum.
    pages_->addTab(summaryScroll, QStringLiteral("Summary"));
    pages_->addTab(information_, QStringLiteral("Details"));
    pages_->addTab(specifications_, QStringLiteral("Specifications"));
    pages_->addTab(features_, QStringLiteral("Features"));
    pages_->addTab(accessories_, QStringLiteral("Accessories"));
    pages_->addTab(images_, QStringLiteral("Images"));
    pages_->addTab(notes_, QStringLiteral("Notes"));
    column->addWidget(pages_, 1);
    pages_->setCurrentIndex(Summary);

    // The header shows whether the focus is in the frame.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { header_->SetPaintFocused(now && isAncestorOf(now)); });
    ApplyLookAndFeel(font());
    ClearSheets();
    // ShowProduct takes a hidden frame as newly opened, so the first product starts on Summary.
    hide();
}

TProductDetailsFrame::~TProductDetailsFrame() {
    // The focus moves on while the widget part of the frame goes, when this part is gone already.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // The sheets let go of the tables before the frame goes.
    ClearSheets();
}

// The header takes the family of the main font but keeps its own size, and is fitted again because
// another family can need another height.
void TProductDetailsFrame::ApplyLookAndFeel(const QFont& mainFont) {
    QFont headerFont = header_->font();
    headerFont.setFamily(mainFont.family());
    header_->setFont(headerFont);
    header_->FitHeight();
    summary_->ApplyLookAndFeel(mainFont, services_.HyperlinkColor);
}

// Answers for the tab, not for what is in front: a sheet can be shown in this sense while the
// whole frame is hidden.
bool TProductDetailsFrame::SheetShown(Sheet sheet) const {
    return pages_->isTabVisible(sheet);
}

// Null closes the frame. A product given twice is fetched and filled again, as nothing here
// compares it with product_.
void TProductDetailsFrame::ShowProduct(const TovProduct* product) {
    if (product) {
        // The record arrives first: a failure to fetch it leaves the product shown before whole.
        std::unique_ptr<ovProduct10> record = FetchRecord(*product);
        product_ = product;
        try {
            ShowRecord(*product, std::move(record));
        } catch (...) {
            // The product's tables are the sheets' own: none goes on with tables half filled.
            product_ = nullptr;
            record_.reset();
            ClearSheets();
            hide();
            throw;
        }
    } else {
        product_ = nullptr;
    }
    // A closed frame reopens on Summary, while an open one stays on Summary or Details when the
    // next product comes. The other tabs are hidden by ClearSheets on the way, which moves the
    // selection off them.
    if (isHidden())
        pages_->setCurrentIndex(Summary);
    setVisible(product_ != nullptr);
    if (!product_)
        ClearSheets();
}

void TProductDetailsFrame::ClearSheets() {
    summary_->Clear();
    information_->Clear();
    specifications_->Clear();
    features_->ShowFeatures(nullptr);
    accessories_->ShowAccessories(nullptr, nullptr);
    images_->Clear();
    notes_->ShowNotes(nullptr);
    for (Sheet sheet : {Specifications, Features, Accessories, Images, Notes})
        pages_->setTabVisible(sheet, false);
}

// Null means that there is no session; a call that brings no record gives an empty ovProduct10, so
// the sheets still have an object to read. No member changes here, which lets ShowProduct keep the
// previous product when the call throws.
std::unique_ptr<ovProduct10> TProductDetailsFrame::FetchRecord(const TovProduct& product) {
    if (!services_.Session)
        return nullptr;
    BusyCursorGuard busy;
    auto service = NewServiceProxy<CoovProductServices>(*services_.Session);
    std::unique_ptr<ovProduct10> record;
    service->GetProduct2(services_.Session->GetSessionId(), product.ProductID, record);
    if (!record)
        record = std::make_unique<ovProduct10>();
    return record;
}

void TProductDetailsFrame::ShowRecord(const TovProduct& product,
                                      std::unique_ptr<ovProduct10> record) {
    BusyCursorGuard busy;
    // Unbinds the grids before OpenProduct changes the tables they were showing.
    ClearSheets();
    record_ = std::move(record);
    // Without a session the frame still opens, with Summary and Details empty and no other tab.
    if (!record_)
        return;
    if (services_.DataAbstract)
        services_.DataAbstract->OpenProduct(product.ProductID);

    summary_->ShowProduct(*record_);
    information_->ShowProduct(*record_);
    pages_->setTabVisible(Specifications, specifications_->ShowProduct(*record_) > 0);
    // The specifications come from the record itself, but the remaining sheets need the data
    // module's tables; without it their tabs stay hidden, as ClearSheets left them.
    if (!services_.DataAbstract)
        return;
    TDataAbstractData& data = *services_.DataAbstract;
    features_->ShowFeatures(&data.ProductFeatureValuesTable());
    pages_->setTabVisible(Features, HasRows(data.ProductFeatureValuesTable()));
    notes_->ShowNotes(&data.ProductVehicleNotesTable());
    pages_->setTabVisible(Notes, HasRows(data.ProductVehicleNotesTable()));
    // One table with rows is enough for the tab, since the sheet hides whichever of its two inner
    // tabs is empty.
    accessories_->ShowAccessories(&data.ProductAccessoriesTable(), &data.AccessoryProductsTable());
    pages_->setTabVisible(Accessories, HasRows(data.ProductAccessoriesTable()) ||
                                           HasRows(data.AccessoryProductsTable()));
    pages_->setTabVisible(Images, images_->ShowDocuments(&data.ProductDocumentsTable(),
                                                         &data.ProductDocumentDetailsTable()));
}

// The product and its sheets stay filled behind the hidden frame; the next ShowProduct replaces
// them.
void TProductDetailsFrame::CloseButtonClick() {
    hide();
}
