/*
 * Keeps six boxes in step, each listing the children of the node chosen in the box above.
 * FillLevel and LevelChanged call each other: filling a level chooses its first entry, and a
 * changed level fills the next, until the chassis is reached or a level has no entries.
 * ShowVehicle uses the same chain but replaces those first entries with the ones that name a given
 * vehicle. The update flag silences only the final OnSelectionComplete; lists are loaded and
 * filled all the same.
 */
#include "shell/uVehicleChooser.h"

#include "foundation/kpfBusyCursor.h"
#include "foundation/ovMessages.h"
#include "model/dmApplication.h"
#include "model/ovVehicleList.h"
#include "services/common/ovCommon_Intf.h"
#include "shell/uVehicleCombo.h"

#include <any>

// AddEntries and ExpectedText both use this, so the text looked for is built just like the text
// listed.
QString ChassisText(bool rightHandDrive) {
    return rightHandDrive ? QStringLiteral("RIGHT HAND DRIVE") : QStringLiteral("LEFT HAND DRIVE");
}

QString ShownName(const QString& name) {
    return name.trimmed().toUpper();
}

void PublishSelectedVehicle(TApplicationData& data, ovVehicle2& vehicle,
                            TovMessageReceiver* sender) {
    // The selected vehicle is assigned before the broadcast, so a receiver that reads it from the
    // application data finds the new one.
    data.GetSelectedVehicle().Assign(&vehicle);
    // The message carries a pointer to the caller's object, not a copy. The vehicle bar passes a
    // local variable, so a receiver must not keep the pointer.
    data.GetMessageDispatcher().Broadcast(ovmSelectedVehicleChanged, std::any(&vehicle), sender);
}

TVehicleChooser::TVehicleChooser(TovVehicleList& tree, const TBoxes& boxes, TOptions options,
                                 QObject* parent)
    : QObject(parent), tree_(tree), boxes_(boxes), options_(options) {
    for (int i = 0; i < vlCount; ++i) {
        const auto level = TVehicleLevel(i);
        connect(Box(level), &TVehicleComboBox::ValueChanged, this, [this, level] {
            // A choice of the user's: what fails is the application's to show, and the levels
            // below stay empty.
            Guarded(Errors, [this, level] { LevelChanged(level); });
        });
    }
}

void TVehicleChooser::FillMakes() {
    FillLevel(vlMake);
}

void TVehicleChooser::ClearFrom(TVehicleLevel level) {
    for (int i = level; i < vlCount; ++i)
        Box(TVehicleLevel(i))->Clear();
}

void TVehicleChooser::FillLevel(TVehicleLevel level) {
    BusyCursorGuard busy;
    // Clearing comes before the test and the loading: if nothing is chosen above, or a load
    // throws, this level and those below are left empty and not with old nodes.
    ClearFrom(level);
    TVehicleComboBox* above = level == vlMake ? nullptr : Box(TVehicleLevel(level - 1));
    if (above && !above->HasChoice())
        return;
    AddEntries(level);
    TVehicleComboBox* box = Box(level);
    // This is also told for a level with no entries; it is not told when the level above has no
    // choice.
    if (OnLevelFilled)
        OnLevelFilled(level, box->EntryCount());
    if (box->EntryCount() == 0)
        return;
    box->ChooseFirst();
    // Carries the chain on. From vlBodyType it runs through FillLevel for vlTrim and vlChassis,
    // and LevelChanged for vlChassis then reports the completed selection.
    LevelChanged(level);
}

// The level above must have a choice, because its chosen node is used untested; FillLevel sees to
// that. A count of 0 is taken as not loaded, so a list that is truly empty is requested again each
// time.
void TVehicleChooser::AddEntries(TVehicleLevel level) {
    TVehicleComboBox* box = Box(level);
    TVehicleComboBox* above = level == vlMake ? nullptr : Box(TVehicleLevel(level - 1));
    // A list already filled (by an earlier choice, by a load of the levels above or by the browse
    // page) is not asked for again.
    switch (level) {
    case vlMake: {
        TovMakeList& makes = tree_.Makes();
        if (makes.GetCount() == 0)
            makes.LoadDown();
        for (const auto& make : makes)
            if (make->HasVehicles)
                box->AddEntry(ShownName(make->GetName()), make.get());
        break;
    }
    case vlModel: {
        TovModelList& models = above->Chosen<TovMake>()->Models();
        if (models.GetCount() == 0)
            models.LoadDown();
        for (const auto& model : models)
            if (model->HasVehicles)
                box->AddEntry(ShownName(model->GetName()), model.get());
        break;
    }
    case vlYear: {
        TovYearList& years = above->Chosen<TovModel>()->Years();
        if (years.GetCount() == 0)
            years.LoadDown();
        for (const auto& year : years)
            box->AddEntry(QString::number(year->Year), year.get());
        break;
    }
    case vlBodyType: {
        TovBodyTypeList& bodyTypes = above->Chosen<TovYear>()->BodyTypes();
        if (bodyTypes.GetCount() == 0)
            bodyTypes.LoadDown();
        for (const auto& bodyType : bodyTypes)
            box->AddEntry(ShownName(bodyType->GetName()), bodyType.get());
        break;
    }
    case vlTrim: {
        TovTrimList& trims = above->Chosen<TovBodyType>()->Trims();
        if (trims.GetCount() == 0) {
            // Loading down brings the first trim's chassis along, so the chassis level that
            // follows normally needs no request of its own.
            if (options_.TrimsWithChassis)
                trims.LoadDown();
            else
                trims.Load();
        }
        for (const auto& trim : trims)
            box->AddEntry(ShownName(trim->GetName()), trim.get());
        break;
    }
    case vlChassis: {
        TovChassisList& chassis = above->Chosen<TovTrim>()->Chassis();
        if (chassis.GetCount() == 0)
            chassis.Load();
        for (const auto& side : chassis)
            box->AddEntry(ChassisText(side->RightHandDrive), side.get());
        break;
    }
    case vlCount:
        break;
    }
}

void TVehicleChooser::LevelChanged(TVehicleLevel level) {
    if (level < vlChassis) {
        FillLevel(TVehicleLevel(level + 1));
        return;
    }
    // Only a change of the chassis gets this far; a change higher up arrives here through the
    // chain, once and at its end.
    if (!updating_ && IsSelectionComplete() && OnSelectionComplete)
        OnSelectionComplete();
}

QString TVehicleChooser::ExpectedText(TVehicleLevel level, ovVehicle2& vehicle) const {
    switch (level) {
    case vlMake:
        return vehicle.GetMake()->GetMake();
    case vlModel:
        return vehicle.GetModel()->GetModel();
    case vlYear:
        return QString::number(vehicle.GetYear());
    case vlBodyType:
        return vehicle.GetBodyType()->GetBodyType();
    case vlTrim:
        return vehicle.GetTrim();
    case vlChassis:
        return ChassisText(vehicle.GetRightHandDrive());
    case vlCount:
        break;
    }
    return {};
}

// Works from the top down, because a box lists the right entries only after the level above it has
// been settled.
void TVehicleChooser::ShowVehicle(ovVehicle2& vehicle) {
    for (int i = 0; i < vlCount; ++i) {
        const auto level = TVehicleLevel(i);
        TVehicleComboBox* box = Box(level);
        const int entry = box->FindEntry(ExpectedText(level, vehicle));
        if (entry < 0) {
            if (options_.KeepLevelsOnMismatch)
                return;
            box->ChooseNone();
            // A mismatch at vlYear (2) empties the levels from 3 on. At vlChassis (5) the start is
            // vlCount, and ClearFrom then does nothing.
            ClearFrom(TVehicleLevel(level + 1 < vlCount ? level + 1 : vlCount));
            return;
        }
        // A level already on the entry keeps the levels below it as they are.
        const bool below = level < vlChassis && Box(TVehicleLevel(level + 1))->EntryCount() > 0;
        // For a vehicle that differs only in its chassis, the five upper levels are passed over
        // and nothing is loaded again. A matching level with an empty box below it is chosen once
        // more, so that the chain fills what is missing.
        if (entry == box->currentIndex() && (below || level == vlChassis))
            continue;
        box->ChooseText(box->itemText(entry));
        // This puts first entries into the levels below; the next rounds of the loop replace them
        // where the vehicle differs.
        LevelChanged(level);
    }
}

bool TVehicleChooser::MakeReloaded(const void* make) {
    // The make is compared by address only and never read through this pointer. Null is refused
    // first, so a message without a make cannot count as a match.
    if (make == nullptr || Box(vlMake)->ChosenNode() != make)
        return false;
    FillLevel(vlModel);
    return true;
}

bool TVehicleChooser::IsSelectionComplete() const {
    for (const TVehicleComboBox* box : boxes_)
        if (!box->HasChoice())
            return false;
    return true;
}

void TVehicleChooser::BuildVehicle(ovVehicle2& vehicle) const {
    const auto* make = Box(vlMake)->Chosen<TovMake>();
    const auto* model = Box(vlModel)->Chosen<TovModel>();
    const auto* year = Box(vlYear)->Chosen<TovYear>();
    const auto* bodyType = Box(vlBodyType)->Chosen<TovBodyType>();
    const auto* trim = Box(vlTrim)->Chosen<TovTrim>();
    const auto* chassis = Box(vlChassis)->Chosen<TovChassis>();
    vehicle.GetMake()->SetMakeID(make->MakeID);
    // Names are stored as the boxes show them, so ExpectedText later yields the listed text when
    // another chooser shows this vehicle.
    vehicle.GetMake()->SetMake(ShownName(make->GetName()));
    vehicle.GetModel()->SetModelID(model->ModelID);
    vehicle.GetModel()->SetModel(ShownName(model->GetName()));
    vehicle.SetYear(year->Year);
    vehicle.GetBodyType()->SetBodyTypeID(bodyType->BodyTypeID);
    vehicle.GetBodyType()->SetBodyType(ShownName(bodyType->GetName()));
    vehicle.SetTrim(ShownName(trim->GetName()));
    vehicle.SetRightHandDrive(chassis->RightHandDrive);
    // The vehicle's id comes from the chassis node, since only the last level settles which
    // vehicle it is.
    vehicle.SetVehicleID(chassis->VehicleId);
}
