#pragma once

// The vehicle selection tree: make, model, year, body type, trim and chassis (one chassis is one
// vehicle). Every level is empty until loaded; a load asks the vehicle service for that level
// only, or for the level and the first entry's chain below it (the "down" loads that fill the
// first choice of every box of a selection view in one call), or, for a make's models, for the
// whole subtree in flat browse rows. A load that fails leaves the level as it was; one that
// succeeds replaces it.

#include "model/ovOwnedList.h"
#include "model/ovServiceCalls.h"

#include <QString>

class ovIntegerArray;
class ovStringArray;
class ovSteeringSideArray;
class ovVehicleBodyTypeArray;
class ovVehicleModelArray;

// The path from the top of the tree to one list: the ids of the nodes above it.
struct TovVehicleKey {
    int MakeId = 0;
    int ModelId = 0;
    int Year = 0;
    int BodyTypeId = 0;
    QString Trim;
};

// The levels a "down" load brings below the node it starts from; each level is missing (null)
// when the service left it out.
struct TovDownLevels {
    ovVehicleModelArray* Models = nullptr;
    ovIntegerArray* Years = nullptr;
    ovVehicleBodyTypeArray* BodyTypes = nullptr;
    ovStringArray* Trims = nullptr;
    ovSteeringSideArray* SteeringSides = nullptr;
};

class TovChassis {
public:
    int VehicleId = 0;
    bool RightHandDrive = false;
    // "m/d/yyyy" texts; known only from the browse rows, empty otherwise.
    QString CreateDate;
    QString UpdateDate;
};

class TovChassisList : public TovOwnedList<TovChassis> {
public:
    TovChassisList(TovSessionRef session, TovVehicleKey key)
        : session_(std::move(session)), key_(std::move(key)) {}

    // "GetVehicleSteeringSides" for the trim.
    void Load();
    void LoadFrom(const ovSteeringSideArray* sides);

    const TovVehicleKey& Key() const { return key_; }

private:
    TovSessionRef session_;
    TovVehicleKey key_;
};

class TovTrim {
public:
    TovTrim(const TovSessionRef& session, const TovVehicleKey& parent, const QString& name);
    // May be empty: a vehicle without trim level.
    QString GetName() const { return name_; }
    TovChassisList& Chassis() { return chassis_; }
    const TovChassisList& Chassis() const { return chassis_; }

private:
    QString name_;
    TovChassisList chassis_;
};

class TovTrimList : public TovOwnedList<TovTrim> {
public:
    TovTrimList(TovSessionRef session, TovVehicleKey key)
        : session_(std::move(session)), key_(std::move(key)) {}

    // "GetVehicleTrims3": the trims only.
    void Load();
    // "GetVehicleTrimsDown": the trims and the first trim's chassis.
    void LoadDown();
    void LoadDownFrom(const TovDownLevels& levels);
    TovTrim* FindTrim(const QString& name) const;

    const TovVehicleKey& Key() const { return key_; }

private:
    TovSessionRef session_;
    TovVehicleKey key_;
};

class TovBodyType {
public:
    TovBodyType(const TovSessionRef& session, const TovVehicleKey& parent, int bodyTypeId,
                const QString& name);
    int BodyTypeID = 0;
    QString GetName() const { return name_; }
    TovTrimList& Trims() { return trims_; }
    const TovTrimList& Trims() const { return trims_; }

private:
    QString name_;
    TovTrimList trims_;
};

class TovBodyTypeList : public TovOwnedList<TovBodyType> {
public:
    TovBodyTypeList(TovSessionRef session, TovVehicleKey key)
        : session_(std::move(session)), key_(std::move(key)) {}

    // "GetVehicleBodyTypesDown2": the body types, the first one's trims, the first trim's chassis.
    void LoadDown();
    void LoadDownFrom(const TovDownLevels& levels);
    TovBodyType* FindBodyType(int bodyTypeId) const;

    const TovVehicleKey& Key() const { return key_; }

private:
    TovSessionRef session_;
    TovVehicleKey key_;
};

class TovYear {
public:
    TovYear(const TovSessionRef& session, const TovVehicleKey& parent, int year);
    int Year = 0;
    TovBodyTypeList& BodyTypes() { return bodyTypes_; }
    const TovBodyTypeList& BodyTypes() const { return bodyTypes_; }

private:
    TovBodyTypeList bodyTypes_;
};

class TovYearList : public TovOwnedList<TovYear> {
public:
    TovYearList(TovSessionRef session, TovVehicleKey key)
        : session_(std::move(session)), key_(std::move(key)) {}

    // "GetVehicleYearsDown2": the years and the first year's chain.
    void LoadDown();
    void LoadDownFrom(const TovDownLevels& levels);
    TovYear* FindYear(int year) const;

    const TovVehicleKey& Key() const { return key_; }

private:
    TovSessionRef session_;
    TovVehicleKey key_;
};

class TovModel {
public:
    TovModel(const TovSessionRef& session, const TovVehicleKey& parent, int modelId,
             const QString& name, bool hasVehicles);
    int ModelID = 0;
    bool HasVehicles = false;
    QString GetName() const { return name_; }
    TovYearList& Years() { return years_; }
    const TovYearList& Years() const { return years_; }

private:
    QString name_;
    TovYearList years_;
};

class TovModelList : public TovOwnedList<TovModel> {
public:
    TovModelList(TovSessionRef session, TovVehicleKey key)
        : session_(std::move(session)), key_(std::move(key)) {}

    // "GetVehicleBrowse4": the make's whole subtree, grouped from one row per vehicle.
    void Load();
    // "GetVehicleModelsDown3": the models and the first model's chain.
    void LoadDown();
    void LoadDownFrom(const TovDownLevels& levels);
    TovModel* FindModel(int modelId) const;

    const TovVehicleKey& Key() const { return key_; }

private:
    TovSessionRef session_;
    TovVehicleKey key_;
};

class TovMake {
public:
    TovMake(const TovSessionRef& session, int makeId, const QString& name, bool hasVehicles);
    int MakeID = 0;
    bool HasVehicles = false;
    // The name upper-cased, without surrounding blanks.
    QString GetName() const { return name_.trimmed().toUpper(); }
    TovModelList& Models() { return models_; }
    const TovModelList& Models() const { return models_; }
    // Free for the views to mark what they did with the make; 0 until set.
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

private:
    QString name_;
    TovModelList models_;
    int tag_ = 0;
};

class TovMakeList : public TovOwnedList<TovMake> {
public:
    explicit TovMakeList(TovSessionRef session) : session_(std::move(session)) {}

    // "GetVehicleMakes3" under the busy cursor: the makes only.
    void Load();
    // "GetVehicleMakesDown3": the makes and the first make's chain down to the chassis.
    void LoadDown();
    TovMake* FindMake(int makeId) const;

private:
    TovSessionRef session_;
};

class TovVehicleList {
public:
    TovVehicleList();
    TovVehicleList(const TovVehicleList&) = delete;
    TovVehicleList& operator=(const TovVehicleList&) = delete;

    void SetSessionManager(TovSessionManager* manager) { session_->Manager = manager; }
    TovMakeList& Makes() { return makes_; }
    const TovMakeList& Makes() const { return makes_; }

private:
    TovSessionRef session_;
    TovMakeList makes_;
};
