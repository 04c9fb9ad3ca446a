/*
 * Fills a tree of nested lists from vehicle service replies. Each node gives its child list a path
 * key extended by its own id, so a list can ask the service without looking upwards. A plain load
 * builds one level, except that a model list builds its subtree from flat rows. A down load passes
 * several arrays as one TovDownLevels from list to list, each taking its own array and handing the
 * rest to its first entry. Every load calls the service before clearing its list, so an exception
 * from the call leaves the old entries in place.
 */
#include "model/ovVehicleList.h"

#include "foundation/kpfBusyCursor.h"
#include "services/vehicles/ovVehicles_Intf.h"

namespace {

std::shared_ptr<IovVehicleServices> Vehicles(TovSessionManager& session) {
    return NewServiceProxy<CoovVehicleServices>(session);
}

// Linear search shared by the Find methods: the first match wins and null means no match. The list
// keeps ownership, so the pointer is good only until the entry is removed or the list cleared.
template <class TList, class TFind> auto* FindIn(const TList& list, TFind matches) {
    for (const auto& item : list)
        if (matches(*item))
            return item.get();
    // The cast gives this return the same pointer type as the one in the loop; a bare nullptr
    // would not fit the deduced return type.
    return static_cast<decltype(list.GetItems(0))>(nullptr);
}

} // namespace

// ---- chassis ----

void TovChassisList::Load() {
    TovSessionManager& session = LinkedSession(session_);
    std::unique_ptr<ovSteeringSideArray> sides;
    // The key already holds all five parts here, because the owning TovTrim put its name into it
    // on construction.
    Vehicles(session)->GetVehicleSteeringSides(session.GetSessionId(), key_.MakeId, key_.ModelId,
                                               key_.Year, key_.BodyTypeId, key_.Trim, sides);
    LoadFrom(sides.get());
}

// Also the last step of a down load. A null array leaves the list empty, and each non-null side
// becomes one chassis, so a trim sold with left and right steering gets two.
void TovChassisList::LoadFrom(const ovSteeringSideArray* sides) {
    Clear();
    if (!sides)
        return;
    for (int i = 0; i < sides->Count(); ++i) {
        const ovSteeringSide* side = sides->Items(i);
        if (!side)
            continue;
        auto chassis = std::make_unique<TovChassis>();
        chassis->VehicleId = side->GetVehicleId();
        chassis->RightHandDrive = side->GetRightHandDrive();
        Append(std::move(chassis));
    }
}

// ---- trims ----

namespace {

// Takes the parent's key by value, so the parent stays unchanged, and sets the one field chosen by
// the member pointer. With a parent of MakeId 5, Below(parent, &TovVehicleKey::ModelId, 12) gives
// MakeId 5 and ModelId 12, with the deeper levels still 0 or empty.
TovVehicleKey Below(TovVehicleKey key, int TovVehicleKey::*field, int value) {
    key.*field = value;
    return key;
}

} // namespace

TovTrim::TovTrim(const TovSessionRef& session, const TovVehicleKey& parent, const QString& name)
    : name_(name), chassis_(session, [&] {
          // Below sets only int fields, so the trim text is put into a copy of the key here,
          // inside the initializer, because chassis_ takes its key on construction.
          TovVehicleKey key = parent;
          key.Trim = name;
          return key;
      }()) {}

void TovTrimList::Load() {
    TovSessionManager& session = LinkedSession(session_);
    std::unique_ptr<ovStringArray> trims;
    Vehicles(session)->GetVehicleTrims3(session.GetSessionId(), key_.MakeId, key_.ModelId,
                                        key_.Year, key_.BodyTypeId, trims);
    // SteeringSides stays null, so LoadDownFrom adds the trims and leaves the chassis of each one
    // empty.
    TovDownLevels levels;
    levels.Trims = trims.get();
    LoadDownFrom(levels);
}

void TovTrimList::LoadDown() {
    TovSessionManager& session = LinkedSession(session_);
    std::unique_ptr<ovStringArray> trims;
    std::unique_ptr<ovSteeringSideArray> sides;
    Vehicles(session)->GetVehicleTrimsDown(session.GetSessionId(), key_.MakeId, key_.ModelId,
                                           key_.Year, key_.BodyTypeId, trims, sides);
    // The levels only borrow the arrays. The unique_ptrs above own them and must live until
    // LoadDownFrom returns.
    TovDownLevels levels;
    levels.Trims = trims.get();
    levels.SteeringSides = sides.get();
    LoadDownFrom(levels);
}

// Clearing comes before the null test, so a missing array empties the list instead of keeping
// entries of an earlier load.
void TovTrimList::LoadDownFrom(const TovDownLevels& levels) {
    Clear();
    if (!levels.Trims)
        return;
    for (int i = 0; i < levels.Trims->Count(); ++i)
        Append(std::make_unique<TovTrim>(session_, key_, levels.Trims->Items(i)));
    // The reply carries the sides of the first trim only; the other trims keep an empty chassis
    // list until their own load.
    if (GetCount() > 0 && levels.SteeringSides)
        GetItems(0)->Chassis().LoadFrom(levels.SteeringSides);
}

TovTrim* TovTrimList::FindTrim(const QString& name) const {
    return FindIn(*this, [&](const TovTrim& trim) { return trim.GetName() == name; });
}

// ---- body types ----

TovBodyType::TovBodyType(const TovSessionRef& session, const TovVehicleKey& parent, int bodyTypeId,
                         const QString& name)
    : BodyTypeID(bodyTypeId), name_(name),
      trims_(session, Below(parent, &TovVehicleKey::BodyTypeId, bodyTypeId)) {}

// Three levels come back in one reply: with body types A and B, only A receives the trims, and
// only A's first trim receives the chassis.
void TovBodyTypeList::LoadDown() {
    TovSessionManager& session = LinkedSession(session_);
    std::unique_ptr<ovVehicleBodyTypeArray> bodyTypes;
    std::unique_ptr<ovStringArray> trims;
    std::unique_ptr<ovSteeringSideArray> sides;
    Vehicles(session)->GetVehicleBodyTypesDown2(session.GetSessionId(), key_.MakeId, key_.ModelId,
                                                key_.Year, bodyTypes, trims, sides);
    TovDownLevels levels;
    levels.BodyTypes = bodyTypes.get();
    levels.Trims = trims.get();
    levels.SteeringSides = sides.get();
    LoadDownFrom(levels);
}

void TovBodyTypeList::LoadDownFrom(const TovDownLevels& levels) {
    Clear();
    if (!levels.BodyTypes)
        return;
    for (int i = 0; i < levels.BodyTypes->Count(); ++i) {
        const ovVehicleBodyType* bodyType = levels.BodyTypes->Items(i);
        if (bodyType)
            Append(std::make_unique<TovBodyType>(session_, key_, bodyType->GetBodyTypeID(),
                                                 bodyType->GetBodyType()));
    }
    // The same levels go down unchanged, since each list reads just its own field. If the trims
    // are missing, the chain stops there with an empty trim list.
    if (GetCount() > 0)
        GetItems(0)->Trims().LoadDownFrom(levels);
}

TovBodyType* TovBodyTypeList::FindBodyType(int bodyTypeId) const {
    return FindIn(*this, [&](const TovBodyType& b) { return b.BodyTypeID == bodyTypeId; });
}

// ---- years ----

TovYear::TovYear(const TovSessionRef& session, const TovVehicleKey& parent, int year)
    : Year(year), bodyTypes_(session, Below(parent, &TovVehicleKey::Year, year)) {}

void TovYearList::LoadDown() {
    TovSessionManager& session = LinkedSession(session_);
    std::unique_ptr<ovIntegerArray> years;
    std::unique_ptr<ovVehicleBodyTypeArray> bodyTypes;
    std::unique_ptr<ovStringArray> trims;
    std::unique_ptr<ovSteeringSideArray> sides;
    Vehicles(session)->GetVehicleYearsDown2(session.GetSessionId(), key_.MakeId, key_.ModelId,
                                            years, bodyTypes, trims, sides);
    TovDownLevels levels;
    levels.Years = years.get();
    levels.BodyTypes = bodyTypes.get();
    levels.Trims = trims.get();
    levels.SteeringSides = sides.get();
    LoadDownFrom(levels);
}

void TovYearList::LoadDownFrom(const TovDownLevels& levels) {
    Clear();
    if (!levels.Years)
        return;
    for (int i = 0; i < levels.Years->Count(); ++i)
        Append(std::make_unique<TovYear>(session_, key_, levels.Years->Items(i)));
    // Without a first year there is no node to hold the lower arrays, so they are dropped with the
    // reply.
    if (GetCount() > 0)
        GetItems(0)->BodyTypes().LoadDownFrom(levels);
}

TovYear* TovYearList::FindYear(int year) const {
    return FindIn(*this, [&](const TovYear& y) { return y.Year == year; });
}

// ---- models ----

TovModel::TovModel(const TovSessionRef& session, const TovVehicleKey& parent, int modelId,
                   const QString& name, bool hasVehicles)
    : ModelID(modelId), HasVehicles(hasVehicles), name_(name),
      years_(session, Below(parent, &TovVehicleKey::ModelId, modelId)) {}

void TovModelList::Load() {
    TovSessionManager& session = LinkedSession(session_);
    std::unique_ptr<ovVehicleBrowse5Array> rows;
    Vehicles(session)->GetVehicleBrowse4(session.GetSessionId(), key_.MakeId, rows);
    // Clearing waits until the reply is in, and a null reply then leaves the make without models.
    Clear();
    if (!rows)
        return;
    // The rows come grouped, but each level is matched by its key rather than by position, so
    // that a row out of place joins its group instead of opening a second one.
    for (int i = 0; i < rows->Count(); ++i) {
        // Each row is one vehicle with its full path. Two rows for model 3, 2010, body type 1,
        // trim "LX" with vehicles 100 and 101 make one node at each level and two chassis under
        // the one trim.
        ovVehicleBrowse5* row = rows->Items(i);
        if (!row)
            continue;
        TovModel* model = FindModel(row->GetModelId());
        // The rows carry no HasVehicles flag; true follows from the row itself, which names a
        // vehicle of this model.
        if (!model)
            model = Append(std::make_unique<TovModel>(session_, key_, row->GetModelId(),
                                                      row->GetModel(), true));
        TovYearList& years = model->Years();
        TovYear* year = years.FindYear(row->GetYear());
        // years.Key() already includes this model's id, so the new year's own lists get the
        // complete path. Passing key_ instead would lose the model.
        if (!year)
            year = years.Append(std::make_unique<TovYear>(session_, years.Key(), row->GetYear()));
        TovBodyTypeList& bodyTypes = year->BodyTypes();
        TovBodyType* bodyType = bodyTypes.FindBodyType(row->GetBodyTypeId());
        if (!bodyType)
            bodyType = bodyTypes.Append(std::make_unique<TovBodyType>(
                session_, bodyTypes.Key(), row->GetBodyTypeId(), row->GetBodyType()));
        TovTrimList& trims = bodyType->Trims();
        // Trims have no id and are matched by exact, case-sensitive text. Rows without a trim
        // level share one trim with an empty name.
        TovTrim* trim = trims.FindTrim(row->GetTrim());
        if (!trim)
            trim = trims.Append(std::make_unique<TovTrim>(session_, trims.Key(), row->GetTrim()));
        // The chassis is added without a search, so a vehicle id that came twice would appear
        // twice.
        auto chassis = std::make_unique<TovChassis>();
        chassis->VehicleId = row->GetVehicleID();
        chassis->RightHandDrive = row->GetRightHandDrive();
        chassis->CreateDate = row->GetCreateDate();
        chassis->UpdateDate = row->GetUpdateDate();
        trim->Chassis().Append(std::move(chassis));
    }
}

void TovModelList::LoadDown() {
    TovSessionManager& session = LinkedSession(session_);
    std::unique_ptr<ovVehicleModelArray> models;
    std::unique_ptr<ovIntegerArray> years;
    std::unique_ptr<ovVehicleBodyTypeArray> bodyTypes;
    std::unique_ptr<ovStringArray> trims;
    std::unique_ptr<ovSteeringSideArray> sides;
    Vehicles(session)->GetVehicleModelsDown3(session.GetSessionId(), key_.MakeId, models, years,
                                             bodyTypes, trims, sides);
    // The braces fill TovDownLevels in the order of its fields, from Models down to SteeringSides.
    LoadDownFrom({models.get(), years.get(), bodyTypes.get(), trims.get(), sides.get()});
}

void TovModelList::LoadDownFrom(const TovDownLevels& levels) {
    Clear();
    if (!levels.Models)
        return;
    for (int i = 0; i < levels.Models->Count(); ++i) {
        const ovVehicleModel* model = levels.Models->Items(i);
        if (model)
            Append(std::make_unique<TovModel>(session_, key_, model->GetModelID(),
                                              model->GetModel(), model->GetHasVehicles()));
    }
    if (GetCount() > 0)
        GetItems(0)->Years().LoadDownFrom(levels);
}

TovModel* TovModelList::FindModel(int modelId) const {
    return FindIn(*this, [&](const TovModel& m) { return m.ModelID == modelId; });
}

// ---- makes ----

TovMake::TovMake(const TovSessionRef& session, int makeId, const QString& name, bool hasVehicles)
    : MakeID(makeId), HasVehicles(hasVehicles), name_(name),
      models_(session, Below(TovVehicleKey(), &TovVehicleKey::MakeId, makeId)) {}

namespace {

// Makes have no field in TovDownLevels, so both make loads share this step. Clearing the list
// discards the whole tree below it, so node pointers taken earlier must not be used afterwards.
void FillMakes(TovMakeList& list, const TovSessionRef& session, const ovVehicleMakeArray* makes) {
    list.Clear();
    if (!makes)
        return;
    for (int i = 0; i < makes->Count(); ++i) {
        const ovVehicleMake* make = makes->Items(i);
        if (make)
            list.Append(std::make_unique<TovMake>(session, make->GetMakeID(), make->GetMake(),
                                                  make->GetHasVehicles()));
    }
}

} // namespace

void TovMakeList::Load() {
    // Declared first, so the guard's scope spans both the call and the filling of the list.
    BusyCursorGuard busy;
    TovSessionManager& session = LinkedSession(session_);
    std::unique_ptr<ovVehicleMakeArray> makes;
    Vehicles(session)->GetVehicleMakes3(session.GetSessionId(), makes);
    FillMakes(*this, session_, makes.get());
}

void TovMakeList::LoadDown() {
    TovSessionManager& session = LinkedSession(session_);
    std::unique_ptr<ovVehicleMakeArray> makes;
    std::unique_ptr<ovVehicleModelArray> models;
    std::unique_ptr<ovIntegerArray> years;
    std::unique_ptr<ovVehicleBodyTypeArray> bodyTypes;
    std::unique_ptr<ovStringArray> trims;
    std::unique_ptr<ovSteeringSideArray> sides;
    Vehicles(session)->GetVehicleMakesDown3(session.GetSessionId(), makes, models, years, bodyTypes,
                                            trims, sides);
    FillMakes(*this, session_, makes.get());
    // FillMakes has to run first: the first make it created takes the remaining arrays, and with
    // no makes they are unused.
    if (GetCount() > 0)
        GetItems(0)->Models().LoadDownFrom(
            {models.get(), years.get(), bodyTypes.get(), trims.get(), sides.get()});
}

TovMake* TovMakeList::FindMake(int makeId) const {
    return FindIn(*this, [&](const TovMake& m) { return m.MakeID == makeId; });
}

// session_ is declared before makes_ and so exists when makes_ takes it. The manager itself is set
// later, through SetSessionManager, and must be there before the first load.
TovVehicleList::TovVehicleList() : session_(NewSessionRef()), makes_(session_) {}
