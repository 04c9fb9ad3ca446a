/*
 * Lists manufacturers in a grid and shows the focused one as a card with its own header below.
 * FillGrid loads the list if it is not loaded yet, copies the manufacturers that pass
 * ManufacturerListed into rows and focuses the first row. Searching and cancelling a search both
 * run that same fill again, which reads the search text afresh. The card is filled from the list
 * rather than from the grid: the hidden id column links a row back to its manufacturer.
 */
#include "shell/fManufacturers.h"

#include "foundation/controls/cxCloseButton.h"
#include "foundation/kpfBusyCursor.h"
#include "model/ovManufacturers.h"
#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridSetup.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxSearchBox.h"
#include "shell/fManufacturerCard.h"
#include "shell/uListPageParts.h"
#include "shell/uOutsideLinks.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kManufacturerImage = 77;
const QString kStoreName = QStringLiteral("Manufacturers");
constexpr TListPage::TListSpec kListSpec = {"ManufacturersGrid",
                                            "ManufacturersView",
                                            TManufacturersPage::FieldCount,
                                            18,
                                            "Manufacturer Browse",
                                            "ManufacturerBrowseLink",
                                            false};

// A row's place in kColumns is its field number, which the constructor uses to index both this
// table and columns_. A row out of place would put one field's caption over another's values.
struct ColumnRow {
    const char* Name;
    const char* Caption;
    bool Visible;
};

// In field order.
constexpr ColumnRow kColumns[TManufacturersPage::FieldCount] = {
    {"ManufacturerIdColumn", "Manufacturer Id", false},
    {"ManufacturerColumn", "Manufacturer", true},
    {"Address1Column", "Address", false},
    {"Address2Column", "Address", false},
    {"CityColumn", "City", true},
    {"RegionColumn", "Region", false},
    {"PostalCodeColumn", "Postal Code", false},
    {"CountryColumn", "Country", false},
    {"PhoneColumn", "Phone Number", true},
    {"FaxColumn", "Fax Number", false},
    {"WebsiteColumn", "Website", true},
    {"EmailColumn", "Email", true},
};

} // namespace

// A blank first address line keeps a manufacturer out of the list whatever the search. The search
// looks at the name alone, anywhere in it: "me" finds "Acme", but a matching city does not count.
bool ManufacturerListed(const TovManufacturer& manufacturer, const QString& searchText) {
    if (manufacturer.Address1.trimmed().isEmpty())
        return false;
    return searchText.isEmpty() ||
           manufacturer.Manufacturer.contains(searchText, Qt::CaseInsensitive);
}

TManufacturersPage::TManufacturersPage(QWidget* tabSheet, TPageServices services)
    : TListPage(tabSheet, std::move(services), kListSpec) {
    setObjectName(QStringLiteral("ManufacturersPage"));
    SearchBox()->Edit()->setProperty("HelpContext", kHelpContext);
    connect(SearchBox(), &TcxSearchBox::SearchRequested, this, [this] { RunSearch(); });
    connect(SearchBox(), &TcxSearchBox::CancelRequested, this, [this] { CancelSearch(); });

    // The grid has the stretch, so it takes up the room of the details whenever they are hidden.
    PageColumn()->addWidget(Grid(), 1);
    for (int field = 0; field < FieldCount; ++field) {
        columns_[field] = AddColumn(field, kColumns[field].Name, kColumns[field].Caption);
        columns_[field]->SetVisible(kColumns[field].Visible);
    }
    // The id stays out of the user's column choice too: it is there for ShowDetails to read.
    columns_[ManufacturerIdField]->SetVisibleForCustomization(false);
    View()->SetIncSearchColumn(columns_[ManufacturerField]);
    View()->OnCustomDrawCell = [this](QPainter& painter, const TcxGridCellDrawInfo& info) {
        return ManufacturerColumnCustomDrawCell(painter, info);
    };
    connect(View(), &TcxGridTableView::FocusedRecordChanged, this,
            [this](int, int record) { FocusedRecordChanged(record); });

    headerPanel_ = new TDetailsHeader(QStringLiteral("Manufacturer Details"), this);
    headerPanel_->SetImages(Services().Images16);
    PageColumn()->addWidget(headerPanel_);
    connect(headerPanel_->CloseButton(), &TcxCloseButton::OnClick, this,
            [this] { CloseButtonClick(); });

    detailsPanel_ = new QWidget(this);
    detailsPanel_->setObjectName(QStringLiteral("DetailsPanel"));
    detailsPanel_->setAutoFillBackground(true);
    detailsPanel_->setBackgroundRole(QPalette::Base);
    auto* details = new QHBoxLayout(detailsPanel_);
    details->setContentsMargins(8, 8, 8, 8);
    card_ = new TManufacturerCard(detailsPanel_);
    card_->SetLinkColor(Services().HyperlinkColor);
    details->addWidget(card_, 0, Qt::AlignLeft | Qt::AlignTop);
    details->addStretch(1);
    PageColumn()->addWidget(detailsPanel_);
    connect(card_, &TManufacturerCard::WebsiteClicked, this,
            [this](const QString& site) { OpenLink(WebLinkAddress(site)); });
    connect(card_, &TManufacturerCard::EmailClicked, this,
            [this](const QString& mail) { OpenLink(MailLinkAddress(mail)); });
    // These two come last, as they use headerPanel_ and detailsPanel_ built above.
    HideDetails();
    ApplyLookAndFeel();
}

TManufacturersPage::~TManufacturersPage() = default;

void TManufacturersPage::FillGrid(TovManufacturerList& list) {
    {
        BusyCursorGuard busy;
        // A failing load leaves the grid as it was.
        if (!list.Loaded()) {
            // If LoadAll throws, the list is not marked as loaded and the next fill tries again.
            list.LoadAll();
            list.SetLoaded(true);
        }
        TViewUpdateGuard update(*View());
        TcxGridDataController& data = *View()->DataController();
        data.SetRecordCount(0);
        const QString search = SearchText();
        for (const auto& item : list) {
            const TovManufacturer& m = *item;
            if (!ManufacturerListed(m, search))
                continue;
            // Rows are appended one by one, so skipped manufacturers leave no gap: if the second
            // of three is skipped, the third lands in row 1. A row number is therefore no index
            // into the list.
            const int row = data.RecordCount();
            data.SetRecordCount(row + 1);
            data.SetValue(row, ManufacturerIdField, m.ManufacturerID);
            data.SetValue(row, ManufacturerField, m.Manufacturer);
            data.SetValue(row, Address1Field, m.Address1);
            data.SetValue(row, Address2Field, m.Address2);
            data.SetValue(row, CityField, m.City);
            data.SetValue(row, RegionField, m.Region);
            data.SetValue(row, PostalCodeField, m.PostalCode);
            data.SetValue(row, CountryField, m.Country);
            data.SetValue(row, PhoneField, m.Phone);
            data.SetValue(row, FaxField, m.Fax);
            data.SetValue(row, WebsiteField, m.Website);
            data.SetValue(row, EmailField, m.Email);
        }
    }
    FocusFirstGridRecord(*View());
    // Called directly because the focused index can be 0 both before and after a fill while the
    // manufacturer behind it has changed.
    FocusedRecordChanged(View()->FocusedRecordIndex());
    UpdateWatermark();
}

void TManufacturersPage::LoadLayout() {
    TListPage::LoadLayout();
    LoadPageLayout(Services(), *View(), kStoreName);
}

void TManufacturersPage::SaveLayout() {
    TListPage::SaveLayout();
    SavePageLayout(Services(), *View(), kStoreName);
}

void TManufacturersPage::ApplyLookAndFeel() {
    TListPage::ApplyLookAndFeel();
    headerPanel_->FitHeight();
}

void TManufacturersPage::RefreshPage() {
    // Without a list the grid keeps what it has.
    if (Services().Manufacturers)
        FillGrid(*Services().Manufacturers);
}

void TManufacturersPage::RunSearch() {
    // Loading may throw inside the refresh; the search box is then told no result, as the
    // exception skips that line.
    Guarded(Services().Errors, [this] {
        RefreshPage();
        SearchBox()->ShowSearchResult(View()->RecordCount() > 0);
    });
}

void TManufacturersPage::CancelSearch() {
    Guarded(Services().Errors, [this] { RefreshPage(); });
}

// The details stay closed only until another record gets the focus or a new fill focuses a row.
void TManufacturersPage::CloseButtonClick() {
    HideDetails();
}

void TManufacturersPage::FocusedRecordChanged(int record) {
    if (record >= 0)
        ShowDetails(record);
    else
        HideDetails();
}

void TManufacturersPage::ShowDetails(int record) {
    const int id = View()->DataController()->Value(record, ManufacturerIdField).toInt();
    // A missing list and an id that is not in it end alike: the index is negative and the details
    // close, instead of leaving the previous manufacturer's card on view.
    const int index = Services().Manufacturers ? Services().Manufacturers->IndexOf(id) : -1;
    if (index < 0) {
        HideDetails();
        return;
    }
    card_->ShowManufacturer(*Services().Manufacturers->GetItems(index));
    headerPanel_->show();
    detailsPanel_->show();
}

void TManufacturersPage::HideDetails() {
    headerPanel_->hide();
    detailsPanel_->hide();
}

bool TManufacturersPage::ManufacturerColumnCustomDrawCell(QPainter& painter,
                                                          const TcxGridCellDrawInfo& info) {
    // The name column alone is drawn with an image and is given the search text.
    if (info.Column == columns_[ManufacturerField])
        return DrawListNameCell(painter, info, *View(), Services().Images16, kManufacturerImage,
                                SearchText());
    return DrawListCell(painter, info, *View());
}

void TManufacturersPage::OpenLink(const QString& address) {
    // The desktop's errors are not the user's concern here.
    if (!address.isEmpty() && Services().OpenUrl)
        Services().OpenUrl(address);
}
