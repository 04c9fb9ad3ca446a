/*
 * Shows the page on which a vehicle is picked through a chain of combo boxes run by
 * TVehicleChooser. A completed choice goes from the chooser to PublishSelection, which builds a
 * vehicle and makes it the application's selected one. A choice made elsewhere comes back through
 * ReceiveMessage while the page is active, or through PageActivated later. Changes that code makes
 * to the boxes are wrapped in TChooserUpdate, and PublishSelection does nothing while the chooser
 * is updating, so that showing a vehicle is not taken for choosing one.
 */
#include "shell/fSelect.h"

#include "foundation/controls/ImageEx.h"
#include "foundation/controls/cxFlowPanel.h"
#include "foundation/ovMessages.h"
#include "model/dmApplication.h"
#include "model/ovVehicleList.h"
#include "services/common/ovCommon_Intf.h"
#include "shell/fMain.h"
#include "shell/uHyperlinkColor.h"
#include "shell/uLinkRow.h"
#include "shell/uVehicleCombo.h"
#include "shell/uWatermarks.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kHelpImage = 59;
constexpr int kDisplayImage = 42;
// The faint vehicle picture behind the boxes.
constexpr int kBackgroundPicture = 15;
constexpr int kComboWidth = 249;
constexpr int kBackgroundSize = 128;

const QString kHelpCaption = QStringLiteral(
    "Use the controls below to select your vehicle.  If available, use the trim level to further "
    "refine your vehicle selection.  The trim level helps to differentiate vehicles by such "
    "features as engine size and OEM audio systems.");

struct LevelRow {
    const char* Label;
    const char* LabelName;
    const char* ComboName;
};
// Indexed by TVehicleLevel: CreateControls uses the same index for the label, the box and the form
// row, so the rows must stay in the order of the levels. The object names do not follow that
// order; Label4 is the year and Label3 the body type.
constexpr LevelRow kLevelRows[vlCount] = {
    {"Vehicle Make:", "Label1", "MakeComboBox"},
    {"Model:", "Label2", "ModelComboBox"},
    {"Year:", "Label4", "YearComboBox"},
    {"Body Type:", "Label3", "BodyTypeComboBox"},
    {"Trim Level:", "TrimLevelLabel", "TrimLevelComboBox"},
    {"Chassis:", "ChassisLabel", "ChassisComboBox"},
};

} // namespace

TSelectPage::TSelectPage(QWidget* tabSheet, TMainForm& main)
    : TBasePage(tabSheet), main_(main), images128_(std::make_unique<TcxImageList>(kBackgroundSize)),
      receiver_(std::make_unique<TovMessageReceiver>()) {
    setObjectName(QStringLiteral("SelectPage"));
    CreateControls();
    // The invitation to click and the click handler come together, so the text promises help only
    // where the help command is visible.
    if (main_.IsCommandVisible(QStringLiteral("HelpAction"))) {
        helpPanel_->SetCaption(kHelpCaption + QStringLiteral("  Click here for more help."));
        connect(helpPanel_, &TcxFlowPanel::OnClick, this,
                [this] { main_.ShowHelpContext(kHelpContext); });
    }
    // The only picture in this list, hence index 0 below.
    images128_->Add(WatermarkPicture(kBackgroundPicture));
    scrollBox_->SetImages(images128_.get());
    scrollBox_->SetImageIndex(0);
    displayLabel_->SetImage(main_.GetImages16(), kDisplayImage);
    helpPanel_->SetImages(main_.GetImages32());

    // The handler is set before the receiver is registered, so no message can arrive without one.
    // It runs under the main form's guard, like other work started from outside the page.
    receiver_->OnMessage = [this](int msgId, const std::any& data, TovMessageReceiver*) {
        main_.Guarded([&] { ReceiveMessage(msgId, data); });
    };
    main_.ApplicationData().GetMessageDispatcher().Register(receiver_.get());
    for (int i = 0; i < vlCount; ++i)
        ComboBox(TVehicleLevel(i))->SetEditPopup(main_.EditPopup());
    // Comes after CreateControls has hooked up the chooser, so that this first fill already
    // reports its levels to LevelFilled.
    FillMakes();
    ApplyLookAndFeel();
}

TSelectPage::~TSelectPage() {
    // The hub must not reach the page once its boxes are going.
    receiver_.reset();
}

void TSelectPage::CreateControls() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    helpPanel_ = new TcxFlowPanel(this);
    helpPanel_->setObjectName(QStringLiteral("HelpPanel"));
    helpPanel_->SetBorders(bBottom);
    helpPanel_->SetTitle(QStringLiteral("Select a Vehicle"));
    helpPanel_->SetCaption(kHelpCaption);
    helpPanel_->SetImageIndex(kHelpImage);
    column->addWidget(helpPanel_);

    scrollBox_ = new TScrollBoxEx(this);
    scrollBox_->setObjectName(QStringLiteral("ScrollBox"));
    scrollBox_->setFrameShape(QFrame::NoFrame);
    scrollBox_->setWidgetResizable(true);
    column->addWidget(scrollBox_, 1);

    // Made without a parent; the scroll box takes ownership in setWidget below.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ScrollBoxContent"));
    content->setAutoFillBackground(false);
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(8, 12, 8, 8);
    form_ = new QFormLayout;
    form_->setHorizontalSpacing(12);
    form_->setVerticalSpacing(8);
    // The boxes do not stretch with the page but keep their own width, at least kComboWidth.
    form_->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form_->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    TVehicleChooser::TBoxes boxes{};
    // Adds one form row per level in level order, which makes the row number equal to the level;
    // LevelFilled depends on that.
    for (int i = 0; i < vlCount; ++i) {
        auto* label = new QLabel(QString::fromLatin1(kLevelRows[i].Label), content);
        label->setObjectName(QString::fromLatin1(kLevelRows[i].LabelName));
        auto* box = new TVehicleComboBox(content);
        box->setObjectName(QString::fromLatin1(kLevelRows[i].ComboName));
        box->setMinimumWidth(kComboWidth);
        box->SetFocusCursors(true);
        label->setBuddy(box);
        form_->addRow(label, box);
        labels_[size_t(i)] = label;
        boxes[size_t(i)] = box;
    }
    contentColumn->addLayout(form_);
    contentColumn->addSpacing(8);
    displayLabel_ = new TLinkRow(QStringLiteral("       Display Vehicle Information"), content);
    displayLabel_->setObjectName(QStringLiteral("DisplayLabel"));
    displayLabel_->Image()->setObjectName(QStringLiteral("DisplayImage"));
    connect(displayLabel_, &TLinkRow::Clicked, this, &TSelectPage::DisplayLabelClick);
    contentColumn->addWidget(displayLabel_, 0, Qt::AlignLeft);
    contentColumn->addStretch(1);
    scrollBox_->setWidget(content);

    TVehicleChooser::TOptions options;
    options.TrimsWithChassis = false;
    options.KeepLevelsOnMismatch = false;
    // Created after the boxes it drives and owned by the page. Its callbacks are set before
    // anything is filled.
    chooser_ = new TVehicleChooser(main_.ApplicationData().GetVehicleList(), boxes, options, this);
    chooser_->OnLevelFilled = [this](TVehicleLevel level, int entries) {
        LevelFilled(level, entries);
    };
    chooser_->OnSelectionComplete = [this] { PublishSelection(); };
    chooser_->Errors = &main_;
}

// The level doubles as the form's row number. One trim level or none hides the label and the box
// together, while two or more show them again; the other levels always stay visible.
void TSelectPage::LevelFilled(TVehicleLevel level, int entries) {
    // A trim level or a chassis that leaves no choice is not offered; the rows below move up.
    if (level == vlTrim || level == vlChassis)
        form_->setRowVisible(level, entries > 1);
}

// Brings the boxes up to date with a vehicle chosen while the page was inactive, since
// ReceiveMessage passes over such changes.
void TSelectPage::PageActivated() {
    TBasePage::PageActivated();
    ovVehicle2& selected = main_.ApplicationData().GetSelectedVehicle();
    // Until a vehicle was chosen anywhere the boxes keep the first vehicle of the tree.
    if (selected.GetVehicleID() >= 0)
        ShowVehicle(selected);
    // The focus is left alone while the application is shutting down.
    if (!main_.ApplicationData().IsDestroying())
        ComboBox(vlMake)->setFocus();
}

void TSelectPage::ApplyLookAndFeel() {
    TBasePage::ApplyLookAndFeel();
    if (displayLabel_)
        displayLabel_->SetLinkColor(ShellHyperlinkColor());
}

void TSelectPage::RefreshPage() {
    TBasePage::RefreshPage();
    FillMakes();
}

void TSelectPage::FillMakes() {
    // The guard needs a name: an unnamed temporary would be destroyed at the end of its own line,
    // before the boxes are filled.
    TChooserUpdate update(*chooser_);
    chooser_->FillMakes();
}

// Sets the boxes to a vehicle chosen elsewhere; the guard marks this as an update, not as the
// user's choice.
void TSelectPage::ShowVehicle(ovVehicle2& vehicle) {
    TChooserUpdate update(*chooser_);
    chooser_->ShowVehicle(vehicle);
}

// Publishes only a complete choice made in the boxes. Without the Updating test, a vehicle shown
// by ShowVehicle could be published again as if it had just been picked.
void TSelectPage::PublishSelection() {
    if (!chooser_->IsSelectionComplete() || chooser_->Updating())
        return;
    // A fresh vehicle is built from the boxes, so the application's selected one is not touched
    // before the publishing.
    ovVehicle2 vehicle;
    chooser_->BuildVehicle(vehicle);
    PublishSelectedVehicle(main_.ApplicationData(), vehicle, receiver_.get());
}

// Runs the main form's command by its name instead of opening the information itself.
void TSelectPage::DisplayLabelClick() {
    main_.RunCommand(QStringLiteral("DisplayInfoAction"));
}

// Handles two kinds of message and ignores the rest. The payload comes as std::any, and a changed
// vehicle is shown only when the payload yields one.
void TSelectPage::ReceiveMessage(int msgId, const std::any& data) {
    switch (msgId) {
    case ovmSelectedVehicleChanged:
        // An inactive page catches up when it is activated.
        if (main_.GetActivePage() == this)
            if (auto* vehicle = MessageData<ovVehicle2>(data))
                ShowVehicle(*vehicle);
        break;
    // Handled on an inactive page too, unlike a changed vehicle. The braces give the guard a scope
    // of its own; without them the jump to the default label would cross its initialization, which
    // C++ forbids.
    case ovmMakeVehiclesLoaded: {
        TChooserUpdate update(*chooser_);
        chooser_->MakeReloaded(MessageData<TovMake>(data));
        break;
    }
    default:
        break;
    }
}
