/*
 * Shows the vehicles of one make in a read-only grid and keeps the focused row and the program's
 * selected vehicle in step. Choosing a make runs MakeComboBoxPropertiesChange and
 * LoadMakeVehicles, which fetches the make if needed, fills the records and ends in
 * PublishSelection. In the other direction a hub message or the page's activation leads to
 * ShowVehicle, which picks the make and focuses the row. Two flags keep these paths from feeding
 * each other: loading_ mutes focus changes while records are replaced, and updating_ mutes
 * PublishSelection while a selection from elsewhere is shown.
 */
#include "shell/fBrowse.h"

#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfSettings.h"
#include "foundation/ovMessages.h"
#include "model/dmApplication.h"
#include "model/ovVehicleList.h"
#include "platform/widgets/cxGraphics.h"
#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridPopupMenu.h"
#include "platform/widgets/cxGridSetup.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/dxReportLink.h"
#include "services/common/ovCommon_Intf.h"
#include "services/users/ovSessionManager.h"
#include "services/users/ovUsers_Intf.h"
#include "shell/fMain.h"
#include "shell/ovGridLayouts.h"
#include "shell/ovPrinting.h"
#include "shell/uBrowseRows.h"
#include "shell/uListPageParts.h"
#include "shell/uVehicleChooser.h"
#include "shell/uVehicleCombo.h"
#include "shell/uWatermarks.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

constexpr int kHelpButtonImage = 28;
constexpr int kHelpButtonSize = 21;
constexpr int kComboWidth = 249;
// The name under which LoadLayout and SaveLayout find the grid's store; both dereference the
// result of FindGridStore, so the store has to exist under this name.
const QString kStoreName = QStringLiteral("Vehicle");
const QString kReportTitle = QStringLiteral("Vehicle Browse");

// One grid column. Field picks the value of a record that the column shows, so the order of
// kColumns sets the order of the columns and not that of the stored values.
struct ColumnRow {
    const char* Name;
    const char* Caption;
    TBrowseField Field;
    int Width;
};
constexpr ColumnRow kColumns[] = {
    {"VehicleIdColumn", "Vehicle Id", bfVehicleId, 64},
    {"ModelColumn", "Model", bfModel, 143},
    {"YearColumn", "Year", bfYear, 86},
    {"BodyTypeColumn", "Body Type", bfBodyType, 172},
    {"TrimLevelColumn", "Trim Level", bfTrimLevel, 200},
    {"ChassisColumn", "Chassis", bfChassis, 125},
    {"CreatedColumn", "Date Created", bfCreated, 106},
    {"UpdatedColumn", "Date Modified", bfUpdated, 106},
    {"ModelIdColumn", "Model Id", bfModelId, 64},
    {"BodyTypeIdColumn", "Body Type Id", bfBodyTypeId, 64},
};

} // namespace

TBrowsePage::TBrowsePage(QWidget* tabSheet, TMainForm& main)
    : TBasePage(tabSheet), main_(main), receiver_(std::make_unique<TovMessageReceiver>()) {
    setObjectName(QStringLiteral("BrowsePage"));
    CreateControls();
    SetupGridView(*browseView_, false);
    // The rows are whole vehicles, without lines between their cells.
    browseView_->SetGridLines(glNone);
    helpButton_->setVisible(main_.IsCommandVisible(QStringLiteral("HelpAction")));
    // The handler is in place before Register below makes the receiver reachable for messages.
    receiver_->OnMessage = [this](int msgId, const std::any& data, TovMessageReceiver*) {
        main_.Guarded([&] { ReceiveMessage(msgId, data); });
    };
    makeComboBox_->SetEditPopup(main_.EditPopup());
    main_.ApplicationData().GetMessageDispatcher().Register(receiver_.get());
    FillMakes();
    ApplyLookAndFeel();
}

TBrowsePage::~TBrowsePage() {
    // OnMessage captures this page, so the receiver is dropped while the page's other members are
    // all still there.
    receiver_.reset();
}

void TBrowsePage::CreateControls() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    headerPanel_ = new TcxOfficeGizmo(this);
    headerPanel_->setObjectName(QStringLiteral("HeaderPanel"));
    headerPanel_->SetKind(gkHGradient);
    headerPanel_->SetBorders(bBottom);
    auto* headerRow = new QHBoxLayout(headerPanel_);
    headerRow->setContentsMargins(8, 0, 4, 0);
    headerRow->setSpacing(8);
    label1_ = new QLabel(QStringLiteral("Vehicle Make:"), headerPanel_);
    label1_->setObjectName(QStringLiteral("Label1"));
    makeComboBox_ = new TVehicleComboBox(headerPanel_);
    makeComboBox_->setObjectName(QStringLiteral("MakeComboBox"));
    makeComboBox_->setMinimumWidth(kComboWidth);
    label1_->setBuddy(makeComboBox_);
    helpButton_ = new TcxOfficeGizmo(headerPanel_);
    helpButton_->setObjectName(QStringLiteral("HelpButton"));
    helpButton_->SetKind(gkButton);
    helpButton_->SetImages(main_.GetImages16());
    helpButton_->SetImageIndex(kHelpButtonImage);
    helpButton_->setToolTip(QStringLiteral("Display context sensitive help"));
    helpButton_->setFixedSize(kHelpButtonSize, kHelpButtonSize);
    connect(helpButton_, &TcxOfficeGizmo::OnClick, this,
            [this] { main_.ShowHelpContext(kHelpContext); });
    headerRow->addWidget(label1_);
    headerRow->addWidget(makeComboBox_);
    headerRow->addStretch(1);
    headerRow->addWidget(helpButton_, 0, Qt::AlignVCenter);
    column->addWidget(headerPanel_);
    connect(makeComboBox_, &TVehicleComboBox::ValueChanged, this,
            [this] { main_.Guarded([this] { MakeComboBoxPropertiesChange(); }); });

    browseGrid_ = new TcxGrid(this);
    browseGrid_->setObjectName(QStringLiteral("BrowseGrid"));
    browseView_ = browseGrid_->ActiveView();
    browseView_->setObjectName(QStringLiteral("BrowseView"));
    column->addWidget(browseGrid_, 1);
    CreateColumns();
    connect(browseView_, &TcxGridTableView::FocusedRecordChanged, this, [this] {
        if (!loading_)
            main_.Guarded([this] { PublishSelection(); });
    });
    connect(browseView_, &TcxGridTableView::CellDblClick, this,
            [this] { main_.RunCommand(QStringLiteral("DisplayInfoAction")); });
    browseView_->installEventFilter(this);
    browseGrid_->installEventFilter(this);
}

void TBrowsePage::CreateColumns() {
    TcxGridTableView& view = *browseView_;
    view.DataController()->SetFieldCount(bfCount);
    for (const ColumnRow& row : kColumns) {
        TcxGridColumn* column = view.CreateColumn(QString::fromLatin1(row.Name));
        column->SetCaption(QString::fromLatin1(row.Caption));
        column->SetField(row.Field);
        column->SetWidth(row.Width);
    }
    // PublishSelection needs the ids but reads them from the records, so their columns stay hidden
    // and are kept out of the customization list.
    for (const char* hidden : {"VehicleIdColumn", "ModelIdColumn", "BodyTypeIdColumn"}) {
        TcxGridColumn* column = Column(QString::fromLatin1(hidden));
        column->SetVisible(false);
        column->SetVisibleForCustomization(false);
    }
    // Model is both the group and the first sort key; within a model the newest year comes first,
    // then body type and trim level ascending. A 2008 row of a model thus stands above its 2005
    // rows.
    TcxGridColumn* model = Column(QStringLiteral("ModelColumn"));
    model->SetGroupIndex(0);
    model->SetSortIndex(0);
    model->SetSortOrder(soAscending);
    TcxGridColumn* year = Column(QStringLiteral("YearColumn"));
    year->SetSortIndex(1);
    year->SetSortOrder(soDescending);
    year->OnGetFilterValues = [](TcxFilterValueList& values) { ReverseYearFilterValues(values); };
    TcxGridColumn* bodyType = Column(QStringLiteral("BodyTypeColumn"));
    bodyType->SetSortIndex(2);
    bodyType->SetSortOrder(soAscending);
    TcxGridColumn* trim = Column(QStringLiteral("TrimLevelColumn"));
    trim->SetSortIndex(3);
    trim->SetSortOrder(soAscending);
    // Kept as a member because LoadMakeVehicles shows or hides this column for each make; it
    // starts hidden as no make is loaded yet.
    chassisColumn_ = Column(QStringLiteral("ChassisColumn"));
    chassisColumn_->SetVisible(false);
    chassisColumn_->SetVisibleForCustomization(false);

    view.SetAllowEditing(false);
    view.SetCellSelect(false);
    view.SetColumnAutoWidth(true);
    view.SetGroupByBox(false);
    view.SetPreviewColumn(trim);
    view.SetPreviewVisible(true);
    view.SetPreviewTextColor(SysColor(cl3DDkShadow));
    view.SetIncSearch(true);
    view.SetIncSearchColumn(model);
    view.OnCustomDrawCell = [this](QPainter& painter, const TcxGridCellDrawInfo& info) {
        return BrowseViewCustomDrawCell(painter, info);
    };
}

// Looks a column up by its Name in kColumns. CreateColumns uses the result unchecked, so the names
// spelt out there must match the table.
TcxGridColumn* TBrowsePage::Column(const QString& name) const {
    return browseView_->FindColumn(name);
}

bool TBrowsePage::IsActivePage() const {
    return main_.GetActivePage() == this;
}

// ---- the page protocol ----

void TBrowsePage::PageActivated() {
    TBasePage::PageActivated();
    ovVehicle2& selected = main_.ApplicationData().GetSelectedVehicle();
    // A negative id means that there is no vehicle to show; 0 is still looked up. The page ignores
    // selection messages while it is not active, so this is where it catches up.
    if (selected.GetVehicleID() >= 0)
        ShowVehicle(selected);
    if (!main_.ApplicationData().IsDestroying())
        makeComboBox_->setFocus();
    UpdateWatermark();
}

void TBrowsePage::ApplyOptions() {
    TBasePage::ApplyOptions();
    const bool advanced =
        main_.ApplicationData().GetSettings().ReadBool(QStringLiteral("AdvancedGrids"), false);
    ApplyAdvancedGridOptions(*browseView_, advanced);
    if (TcxGridPopupMenu* menu = GetGridPopupMenu(browseGrid_))
        menu->SetUseBuiltInPopupMenus(advanced);
}

void TBrowsePage::LoadLayout() {
    TBasePage::LoadLayout();
    main_.GridLayouts().LoadGridView(*browseView_, *FindGridStore(kStoreName));
}

void TBrowsePage::SaveLayout() {
    TBasePage::SaveLayout();
    main_.GridLayouts().SaveGridView(*browseView_, *FindGridStore(kStoreName));
}

void TBrowsePage::ApplyLookAndFeel() {
    TBasePage::ApplyLookAndFeel();
    // The base call has just set the page's font, so the combo's size hint is the one for that
    // font. A hint of 21 gives a header 30 pixels high.
    if (headerPanel_)
        headerPanel_->setFixedHeight(makeComboBox_->sizeHint().height() + 9);
}

void TBrowsePage::Print() {
    TBasePage::Print();
    // The link lives on the stack and is gone when Print returns, so PreviewReport has to be done
    // with it by then.
    TdxGridReportLink link;
    link.setObjectName(QStringLiteral("VehicleBrowseLink"));
    link.SetComponent(browseGrid_);
    link.SetReportTitle(kReportTitle);
    link.SetDocumentCaption(kReportTitle);
    link.SetDocumentDescription(kReportTitle);
    link.SetDocumentCreator(TovPrintingServices::kDocumentCreator);
    main_.PrintingServices().PreviewReport(link, true, true);
}

bool TBrowsePage::CanPrint() {
    const auto* rights = main_.ApplicationData().GetSessionManager().LoginResult();
    return rights && rights->GetCanEdit();
}

void TBrowsePage::RefreshPage() {
    TBasePage::RefreshPage();
    // Fills the grid again for the chosen make. A make whose Tag is already 1 is read from the
    // tree in memory, without another fetch.
    MakeComboBoxPropertiesChange();
}

void TBrowsePage::Copy() {
    if (browseView_->hasFocus())
        browseView_->CopyToClipboard();
    else
        TBasePage::Copy();
}

bool TBrowsePage::CanCopy() {
    return browseView_->hasFocus() || TBasePage::CanCopy();
}

// ---- the makes and their vehicles ----

void TBrowsePage::FillMakes() {
    BusyCursorGuard busy;
    makeComboBox_->Clear();
    TovMakeList& makes = main_.ApplicationData().GetVehicleList().Makes();
    // Only the makes: their vehicles come with the make's own load.
    if (makes.GetCount() == 0)
        makes.Load();
    // Makes without vehicles get no entry. An entry is given a bare pointer to its make, so the
    // combo must be filled again if the list ever replaces its makes.
    for (const auto& make : makes)
        if (make->HasVehicles)
            makeComboBox_->AddEntry(ShownName(make->GetName()), make.get());
}

void TBrowsePage::MakeComboBoxPropertiesChange() {
    // Without a chosen make the rows stay as they are.
    if (auto* make = makeComboBox_->Chosen<TovMake>())
        LoadMakeVehicles(*make);
}

void TBrowsePage::LoadMakeVehicles(TovMake& make) {
    BusyCursorGuard busy;
    chassisColumn_->SetVisibleForCustomization(false);
    // Tag 0 marks a make not fetched yet. It becomes 1 only after both the load and the broadcast
    // have returned, so if either throws, the next choice of the make fetches it again.
    if (make.Tag() == 0) {
        make.Models().Load();
        main_.ApplicationData().GetMessageDispatcher().Broadcast(ovmMakeVehiclesLoaded,
                                                                 std::any(&make), receiver_.get());
        make.SetTag(1);
    }
    const TBrowseRows rows = BrowseRows(make);
    {
        // The nested scopes set the order: the view's update ends first, then the groups are
        // expanded and a row focused, and loading_ falls back to its old value before
        // PublishSelection. Both guards also undo themselves on an exception.
        QScopedValueRollback loading(loading_, true);
        {
            TViewUpdateGuard update(*browseView_);
            TcxGridDataController& data = *browseView_->DataController();
            data.SetRecordCount(0);
            data.SetRecordCount(int(rows.Records.size()));
            for (int record = 0; record < int(rows.Records.size()); ++record)
                for (int field = 0; field < bfCount; ++field)
                    data.SetValue(record, field,
                                  rows.Records[size_t(record)].Value(TBrowseField(field)));
            // The steering side is worth a column only for a make that has both.
            chassisColumn_->SetVisibleForCustomization(rows.BothSides());
            chassisColumn_->SetVisible(rows.BothSides());
        }
        browseView_->FullExpand();
        FocusFirstGridRecord(*browseView_);
    }
    PublishSelection();
    UpdateWatermark();
}

void TBrowsePage::ShowVehicle(ovVehicle2& vehicle) {
    // updating_ stops the row focused here from being published as a new selection. It does not
    // hold back the ovmMakeVehiclesLoaded message of a first fetch.
    QScopedValueRollback updating(updating_, true);
    const int entry = makeComboBox_->FindEntry(vehicle.GetMake()->GetMake());
    // Reloads only for another make or an empty grid, so a vehicle of the make already shown just
    // moves the focus. A make that is not in the list gives a negative entry, and the rows now
    // shown are searched all the same.
    if (entry >= 0 && (entry != makeComboBox_->currentIndex() || browseView_->RecordCount() == 0)) {
        makeComboBox_->ChooseText(makeComboBox_->itemText(entry));
        MakeComboBoxPropertiesChange();
    }
    const int count = browseView_->DataController()->RecordCount();
    // Stops at the first row with the vehicle's id; without a match the focus stays where it is.
    for (int record = 0; record < count; ++record)
        if (browseView_->DataController()->Value(record, bfVehicleId).toInt() ==
            vehicle.GetVehicleID()) {
            browseView_->SetFocusedRecordIndex(record);
            break;
        }
}

bool TBrowsePage::CanPublish() const {
    return makeComboBox_->HasChoice() && browseView_->FocusedRecordIndex() >= 0;
}

void TBrowsePage::PublishSelection() {
    if (!CanPublish() || updating_)
        return;
    const auto* make = makeComboBox_->Chosen<TovMake>();
    const int record = browseView_->FocusedRecordIndex();
    const TcxGridDataController& data = *browseView_->DataController();
    auto value = [&](TBrowseField field) { return data.Value(record, field); };
    ovVehicle2 vehicle;
    vehicle.GetMake()->SetMakeID(make->MakeID);
    // The shown name, the same text FillMakes gives the entry, is what ShowVehicle later looks the
    // make up by.
    vehicle.GetMake()->SetMake(ShownName(make->GetName()));
    vehicle.GetModel()->SetModelID(value(bfModelId).toInt());
    vehicle.GetModel()->SetModel(value(bfModel).toString());
    vehicle.SetYear(value(bfYear).toInt());
    vehicle.GetBodyType()->SetBodyTypeID(value(bfBodyTypeId).toInt());
    vehicle.GetBodyType()->SetBodyType(value(bfBodyType).toString());
    vehicle.SetTrim(value(bfTrimLevel).toString());
    // The record holds the chassis as text, so the steering side is read back by comparing it with
    // the right-hand text, whatever its case; a different text gives false.
    vehicle.SetRightHandDrive(
        value(bfChassis).toString().compare(ChassisText(true), Qt::CaseInsensitive) == 0);
    vehicle.SetVehicleID(value(bfVehicleId).toInt());
    PublishSelectedVehicle(main_.ApplicationData(), vehicle, receiver_.get());
}

void TBrowsePage::UpdateWatermark() {
    SetGridWatermark(*browseGrid_, WatermarkPicture(kWatermarkIndex));
}

bool TBrowsePage::BrowseViewCustomDrawCell(QPainter& painter, const TcxGridCellDrawInfo& info) {
    if (info.Record < 0)
        return false;
    // The default drawing comes first, so that the right edge lies on top of it.
    browseView_->DrawCellDefault(painter, info);
    DrawCellRightEdge(painter, info);
    return true;
}

bool TBrowsePage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == browseView_ && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Key releases made by auto-repeat are skipped, so a held Enter runs the command once. The
        // event is not consumed here and goes on to the base.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat())
            main_.RunCommand(QStringLiteral("DisplayInfoAction"));
    } else if (watched == browseGrid_ && event->type() == QEvent::Resize && IsActivePage()) {
        // A resize while another page is active is skipped; PageActivated sets the watermark
        // later.
        UpdateWatermark();
    }
    return TBasePage::eventFilter(watched, event);
}

void TBrowsePage::ReceiveMessage(int msgId, const std::any& data) {
    switch (msgId) {
    case ovmSelectedVehicleChanged:
        if (IsActivePage())
            if (auto* vehicle = MessageData<ovVehicle2>(data))
                ShowVehicle(*vehicle);
        break;
    case ovmMakeVehiclesLoaded:
        // Only the chosen make's rows are on screen, so news of other makes needs no action.
        // updating_ keeps the reload from publishing the row it focuses as a new selection.
        if (auto* make = MessageData<TovMake>(data); make && makeComboBox_->ChosenNode() == make) {
            QScopedValueRollback updating(updating_, true);
            LoadMakeVehicles(*make);
        }
        break;
    default:
        break;
    }
}
