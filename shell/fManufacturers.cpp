#include "shell/fManufacturers.h"

#include "foundation/controls/cxCloseButton.h"
#include "foundation/kpfBusyCursor.h"
#include "model/ovManufacturers.h"
#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridPopupMenu.h"
#include "platform/widgets/cxGridSetup.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxSearchBox.h"
#include "platform/widgets/dxReportLink.h"
#include "shell/fManufacturerCard.h"
#include "shell/ovPrinting.h"
#include "shell/uListPageParts.h"
#include "shell/uOutsideLinks.h"
#include "shell/uWatermarks.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kWatermarkImage = 18;
constexpr int kManufacturerImage = 77;
const QString kStoreName = QStringLiteral("Manufacturers");
const QString kReportTitle = QStringLiteral("Manufacturer Browse");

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

bool ManufacturerListed(const TovManufacturer& manufacturer, const QString& searchText) {
    if (manufacturer.Address1.trimmed().isEmpty())
        return false;
    return searchText.isEmpty() ||
           manufacturer.Manufacturer.contains(searchText, Qt::CaseInsensitive);
}

TManufacturersPage::TManufacturersPage(QWidget* tabSheet, TPageServices services)
    : TBasePage(tabSheet), services_(std::move(services)) {
    setObjectName(QStringLiteral("ManufacturersPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    searchPanel_ = new TSearchPanel(this);
    searchPanel_->SetImages(services_.Images16);
    SearchBox()->Edit()->setProperty("HelpContext", kHelpContext);
    column->addWidget(searchPanel_);
    connect(SearchBox(), &TcxSearchBox::SearchRequested, this, [this] { RunSearch(); });
    connect(SearchBox(), &TcxSearchBox::CancelRequested, this, [this] { CancelSearch(); });

    grid_ = new TcxGrid(this);
    grid_->setObjectName(QStringLiteral("ManufacturersGrid"));
    grid_->SetBorderVisible(false);
    column->addWidget(grid_, 1);
    view_ = grid_->ActiveView();
    view_->setObjectName(QStringLiteral("ManufacturersView"));
    view_->DataController()->SetFieldCount(FieldCount);
    for (int field = 0; field < FieldCount; ++field) {
        TcxGridColumn* made = view_->CreateColumn(QString::fromLatin1(kColumns[field].Name));
        made->SetCaption(QString::fromLatin1(kColumns[field].Caption));
        made->SetField(field);
        made->SetVisible(kColumns[field].Visible);
        made->SetAllowEditing(false);
        columns_[field] = made;
    }
    columns_[ManufacturerIdField]->SetVisibleForCustomization(false);
    view_->SetCellSelect(false);
    view_->SetColumnAutoWidth(true);
    view_->SetGridLines(glHorizontal);
    view_->SetGroupByBox(false);
    view_->SetGroupRowStyle(grsOffice11);
    SetupGridView(*view_, false);
    view_->SetIncSearch(true);
    view_->SetIncSearchColumn(columns_[ManufacturerField]);
    menu_ = GetGridPopupMenu(grid_);
    view_->OnCustomDrawCell = [this](QPainter& painter, const TcxGridCellDrawInfo& info) {
        return ManufacturerColumnCustomDrawCell(painter, info);
    };
    connect(view_, &TcxGridTableView::FocusedRecordChanged, this,
            [this](int, int record) { FocusedRecordChanged(record); });

    headerPanel_ = new TDetailsHeader(QStringLiteral("Manufacturer Details"), this);
    headerPanel_->SetImages(services_.Images16);
    column->addWidget(headerPanel_);
    connect(headerPanel_->CloseButton(), &TcxCloseButton::OnClick, this,
            [this] { CloseButtonClick(); });

    detailsPanel_ = new QWidget(this);
    detailsPanel_->setObjectName(QStringLiteral("DetailsPanel"));
    detailsPanel_->setAutoFillBackground(true);
    detailsPanel_->setBackgroundRole(QPalette::Base);
    auto* details = new QHBoxLayout(detailsPanel_);
    details->setContentsMargins(8, 8, 8, 8);
    card_ = new TManufacturerCard(detailsPanel_);
    card_->SetLinkColor(services_.HyperlinkColor);
    details->addWidget(card_, 0, Qt::AlignLeft | Qt::AlignTop);
    details->addStretch(1);
    column->addWidget(detailsPanel_);
    connect(card_, &TManufacturerCard::WebsiteClicked, this,
            [this](const QString& site) { OpenLink(WebLinkAddress(site)); });
    connect(card_, &TManufacturerCard::EmailClicked, this,
            [this](const QString& mail) { OpenLink(MailLinkAddress(mail)); });
    HideDetails();

    link_ = std::make_unique<TdxGridReportLink>();
    link_->setObjectName(QStringLiteral("ManufacturerBrowseLink"));
    link_->SetComponent(grid_);

    ApplyLookAndFeel();
}

TManufacturersPage::~TManufacturersPage() = default;

TcxSearchBox* TManufacturersPage::SearchBox() const {
    return searchPanel_->SearchBox();
}

QString TManufacturersPage::SearchText() const {
    return SearchBox()->SearchText();
}

void TManufacturersPage::FillGrid(TovManufacturerList& list) {
    {
        BusyCursorGuard busy;
        // A failing load leaves the grid as it was.
        if (!list.Loaded()) {
            list.LoadAll();
            list.SetLoaded(true);
        }
        TViewUpdateGuard update(*view_);
        TcxGridDataController& data = *view_->DataController();
        data.SetRecordCount(0);
        const QString search = SearchText();
        for (const auto& item : list) {
            const TovManufacturer& m = *item;
            if (!ManufacturerListed(m, search))
                continue;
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
    FocusFirstGridRecord(*view_);
    FocusedRecordChanged(view_->FocusedRecordIndex());
    UpdateWatermark();
}

void TManufacturersPage::PageActivated() {
    TBasePage::PageActivated();
    UpdateWatermark();
}

void TManufacturersPage::ApplyOptions() {
    TBasePage::ApplyOptions();
    const bool advanced = AdvancedGrids(services_);
    ApplyAdvancedGridOptions(*view_, advanced);
    if (menu_)
        menu_->SetUseBuiltInPopupMenus(advanced);
}

void TManufacturersPage::LoadLayout() {
    TBasePage::LoadLayout();
    LoadPageLayout(services_, *view_, kStoreName);
}

void TManufacturersPage::SaveLayout() {
    TBasePage::SaveLayout();
    SavePageLayout(services_, *view_, kStoreName);
}

void TManufacturersPage::ApplyLookAndFeel() {
    TBasePage::ApplyLookAndFeel();
    searchPanel_->FitHeight();
    headerPanel_->FitHeight();
}

void TManufacturersPage::Print() {
    TBasePage::Print();
    link_->SetReportTitle(kReportTitle);
    link_->SetDocumentCaption(kReportTitle);
    link_->SetDocumentDescription(kReportTitle);
    link_->SetDocumentCreator(TovPrintingServices::kDocumentCreator);
    if (services_.PreviewReport)
        services_.PreviewReport(*link_, true, false);
}

bool TManufacturersPage::CanPrint() {
    return CanEditContent(services_) && bool(services_.PreviewReport);
}

void TManufacturersPage::RefreshPage() {
    if (services_.Manufacturers)
        FillGrid(*services_.Manufacturers);
}

void TManufacturersPage::Copy() {
    if (view_->hasFocus())
        view_->CopyToClipboard();
    else
        TBasePage::Copy();
}

bool TManufacturersPage::CanCopy() {
    return view_->hasFocus() || TBasePage::CanCopy();
}

void TManufacturersPage::Search() {
    TBasePage::Search();
    SearchBox()->Edit()->setFocus(Qt::OtherFocusReason);
}

void TManufacturersPage::UpdateWatermark() {
    SetGridWatermark(*grid_, WatermarkPicture(kWatermarkImage));
}

void TManufacturersPage::RunSearch() {
    RunReported(services_, [this] {
        RefreshPage();
        SearchBox()->ShowSearchResult(view_->RecordCount() > 0);
    });
}

void TManufacturersPage::CancelSearch() {
    RunReported(services_, [this] { RefreshPage(); });
}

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
    const int id = view_->DataController()->Value(record, ManufacturerIdField).toInt();
    const int index = services_.Manufacturers ? services_.Manufacturers->IndexOf(id) : -1;
    if (index < 0) {
        HideDetails();
        return;
    }
    card_->ShowManufacturer(*services_.Manufacturers->GetItems(index));
    headerPanel_->show();
    detailsPanel_->show();
}

void TManufacturersPage::HideDetails() {
    headerPanel_->hide();
    detailsPanel_->hide();
}

bool TManufacturersPage::ManufacturerColumnCustomDrawCell(QPainter& painter,
                                                          const TcxGridCellDrawInfo& info) {
    if (info.Column == columns_[ManufacturerField])
        return DrawListNameCell(painter, info, *view_, services_.Images16, kManufacturerImage,
                                SearchText());
    return DrawListCell(painter, info, *view_);
}

void TManufacturersPage::OpenLink(const QString& address) {
    // The desktop's errors are not the user's concern here.
    if (!address.isEmpty() && services_.OpenUrl)
        services_.OpenUrl(address);
}
