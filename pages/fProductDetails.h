#pragma once

// The details of the product chosen in a product list, on seven sheets: Summary, Details,
// Specifications, Features, Accessories, Images and Notes. The frame loads the full record from
// the product service and opens the product's tables in the remote-data module; a sheet with
// nothing to show hides its tab.

#include "shell/ovPageServices.h"

#include <QWidget>

#include <memory>

class QTabWidget;
class TDetailsHeader;
class TovProduct;
class TProductAccessoriesFrame;
class TProductFeaturesFrame;
class TProductImagesFrame;
class TProductInformationFrame;
class TProductNotesFrame;
class TProductSpecificationsFrame;
class TProductSummaryFrame;
class ovProduct10;

class TProductDetailsFrame : public QWidget {
    Q_OBJECT
public:
    enum Sheet { Summary, Details, Specifications, Features, Accessories, Images, Notes };

    TProductDetailsFrame(TPageServices services, QWidget* parent);
    ~TProductDetailsFrame() override;

    // Shows the product (null: none, and the frame hides). A frame that was hidden starts on
    // "Summary"; one in sight keeps its sheet. A record that cannot be fetched leaves the
    // product shown before; tables that cannot be filled leave the frame showing no product.
    // The error passes to the caller.
    void ShowProduct(const TovProduct* product);
    const TovProduct* Product() const { return product_; }
    ovProduct10* Record() const { return record_.get(); }
    // The header and the summary take the main window's font and the link colour.
    void ApplyLookAndFeel(const QFont& mainFont);

    void CloseButtonClick();
    bool SheetShown(Sheet sheet) const;
    QTabWidget* ProductPageControl() const { return pages_; }
    TDetailsHeader* HeaderPanel() const { return header_; }
    TProductSummaryFrame* SummaryFrame() const { return summary_; }
    TProductInformationFrame* InformationFrame() const { return information_; }
    TProductSpecificationsFrame* SpecificationsFrame() const { return specifications_; }
    TProductFeaturesFrame* FeaturesFrame() const { return features_; }
    TProductAccessoriesFrame* AccessoriesFrame() const { return accessories_; }
    TProductImagesFrame* ImagesFrame() const { return images_; }
    TProductNotesFrame* NotesFrame() const { return notes_; }

private:
    // The product's record from the product service; changes nothing.
    std::unique_ptr<ovProduct10> FetchRecord(const TovProduct& product);
    // The record and the product's tables in the sheets.
    void ShowRecord(const TovProduct& product, std::unique_ptr<ovProduct10> record);
    void ClearSheets();

    TPageServices services_;
    const TovProduct* product_ = nullptr;
    std::unique_ptr<ovProduct10> record_;
    TDetailsHeader* header_;
    QTabWidget* pages_;
    TProductSummaryFrame* summary_;
    TProductInformationFrame* information_;
    TProductSpecificationsFrame* specifications_;
    TProductFeaturesFrame* features_;
    TProductAccessoriesFrame* accessories_;
    TProductImagesFrame* images_;
    TProductNotesFrame* notes_;
};
