/*
 * Puts six captioned vehicle boxes and a text button on a toolbar and connects them with the rest
 * of the application. A TVehicleChooser runs the boxes; a completed choice is published as the
 * selected vehicle, which the button's action then displays. In the other direction, the receiver
 * takes hub messages and shows a vehicle selected elsewhere, with the chooser's update flag set so
 * that it is not published again.
 */
#include "shell/uVehicleBar.h"

#include "foundation/ovMessages.h"
#include "model/dmApplication.h"
#include "model/ovVehicleList.h"
#include "services/common/ovCommon_Intf.h"
#include "shell/fMain.h"
#include "shell/uVehicleCombo.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr int kBoxWidth = 100;

struct BoxRow {
    const char* Name;
    const char* Caption;
    const char* Hint;
};
// The rows must stay in the order of TVehicleLevel: the constructor uses the row's index as the
// level for items_, captions_ and the chooser's boxes.
constexpr BoxRow kBoxes[vlCount] = {
    {"MakeEditItem", "Make:", "Vehicle make"},
    {"ModelEditItem", "Model:", "Vehicle model"},
    {"YearEditItem", "Year:", "Vehicle year"},
    {"BodyTypeEditItem", "Body Type:", "Body type"},
    {"TrimLevelEditItem", "Trim Level:", "Vehicle trim level"},
    {"ChassisEditItem", "Chassis:", "Chassis:"},
};

} // namespace

TVehicleBar::TVehicleBar(TMainForm& main, QToolBar& toolBar)
    : main_(main), toolBar_(toolBar), receiver_(std::make_unique<TovMessageReceiver>()) {
    setObjectName(QStringLiteral("VehicleBar"));
    TVehicleChooser::TBoxes boxes{};
    for (int i = 0; i < vlCount; ++i) {
        const BoxRow& row = kBoxes[i];
        // Caption and box share one holder, so hiding the holder's toolbar action hides both.
        auto* holder = new QWidget(&toolBar_);
        holder->setObjectName(QString::fromLatin1(row.Name));
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(4, 0, 2, 0);
        layout->setSpacing(4);
        auto* caption = new QLabel(QString::fromLatin1(row.Caption), holder);
        auto* box = new TVehicleComboBox(holder);
        box->setObjectName(QString::fromLatin1(row.Name) + QStringLiteral("Box"));
        box->SetDesignWidth(kBoxWidth);
        box->setToolTip(QString::fromLatin1(row.Hint));
        box->SetEditPopup(main_.EditPopup());
        caption->setBuddy(box);
        layout->addWidget(caption);
        layout->addWidget(box);
        // A widget on a QToolBar is shown and hidden through the action that addWidget returns, so
        // LevelFilled needs these kept.
        items_[size_t(i)] = toolBar_.addWidget(holder);
        captions_[size_t(i)] = caption;
        boxes[size_t(i)] = box;
    }
    toolBar_.addSeparator();
    QAction* go = main_.Action(QStringLiteral("DisplayInfoAction"));
    toolBar_.addAction(go);
    if (auto* button = qobject_cast<QToolButton*>(toolBar_.widgetForAction(go)))
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);

    TVehicleChooser::TOptions options;
    options.TrimsWithChassis = true;
    options.KeepLevelsOnMismatch = true;
    chooser_ = new TVehicleChooser(main_.ApplicationData().GetVehicleList(), boxes, options, this);
    // The handlers are set before any list is filled; the boxes get their first entries through
    // FillMakeList.
    chooser_->OnLevelFilled = [this](TVehicleLevel level, int entries) {
        LevelFilled(level, entries);
    };
    chooser_->OnSelectionComplete = [this] { SelectVehicleFromBar(); };
    chooser_->Errors = &main_;

    receiver_->OnMessage = [this](int msgId, const std::any& data, TovMessageReceiver*) {
        main_.Guarded([&] { ReceiveMessage(msgId, data); });
    };
    main_.ApplicationData().GetMessageDispatcher().Register(receiver_.get());
    // Go is always offered; with nothing selected yet it has nothing to display.
    main_.SetActionTarget(
        QStringLiteral("DisplayInfoAction"), [this] { DisplayInfo(); }, [] { return true; });
}

TVehicleBar::~TVehicleBar() {
    // The action belongs to the main window and its handler captures this bar, so it must be taken
    // away before the bar is gone.
    main_.SetActionTarget(QStringLiteral("DisplayInfoAction"), {});
}

void TVehicleBar::FillMakeList() {
    chooser_->FillMakes();
    toolBar_.update();
}

bool TVehicleBar::IsMakeListEmpty() const {
    return Box(vlMake)->EntryCount() == 0;
}

// Hides boxes that offer no choice: with one trim level and two chassis, the trim is hidden and
// the chassis shown. A hidden box keeps its chosen entry, so the selection can still be complete.
// If the chain stops before the chassis, the items keep the visibility they had.
void TVehicleBar::LevelFilled(TVehicleLevel level, int entries) {
    // Once the chassis are listed, a trim level or a chassis that leaves no choice is not shown.
    if (level != vlChassis)
        return;
    items_[vlTrim]->setVisible(Box(vlTrim)->EntryCount() >= 2);
    items_[vlChassis]->setVisible(entries >= 2);
}

void TVehicleBar::SelectVehicleFromBar() {
    // BuildVehicle uses the chosen node of every level without testing it, so an incomplete
    // selection must stop here.
    if (Suppressed() || !chooser_->IsSelectionComplete())
        return;
    ovVehicle2 vehicle;
    chooser_->BuildVehicle(vehicle);
    // Passing the bar's own receiver as sender leaves the bar out of the broadcast.
    PublishSelectedVehicle(main_.ApplicationData(), vehicle, receiver_.get());
}

void TVehicleBar::DisplayInfo() {
    TApplicationData& data = main_.ApplicationData();
    const int vehicleId = data.GetSelectedVehicle().GetVehicleID();
    // 0 is a valid id; only a negative one means that there is nothing to display.
    if (vehicleId >= 0)
        data.DisplayVehicle(vehicleId);
}

void TVehicleBar::ReceiveMessage(int msgId, const std::any& data) {
    switch (msgId) {
    case ovmSelectedVehicleChanged:
        if (auto* vehicle = MessageData<ovVehicle2>(data)) {
            // ShowVehicle runs the same chain as a user's choice. Without the flag it would end in
            // SelectVehicleFromBar and answer the broadcast with another one.
            TChooserUpdate suppressed(*chooser_);
            chooser_->ShowVehicle(*vehicle);
            toolBar_.update();
        }
        break;
    case ovmMakeVehiclesLoaded: {
        // The reload chooses first entries again down to the chassis; the flag keeps them from
        // being published as if the user had chosen them.
        TChooserUpdate suppressed(*chooser_);
        chooser_->MakeReloaded(MessageData<TovMake>(data));
        break;
    }
    default:
        break;
    }
}
