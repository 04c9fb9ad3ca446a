/*
 * Declares a handler whose public methods override the generated service interface and whose
 * private methods walk the selection tree. Inputs arrive as values or const pointers, while reply
 * objects are created by the handler and handed over through unique_ptr references, so the caller
 * owns them afterwards. The catalogue, the accounts and the record filler are held for the
 * handler's lifetime, and a separate function supplies the entry by which a registry can install
 * the service.
 */
#pragma once

// The vehicle service ("ovVehicleServices") over the demo catalogue: the selection tree, the
// browse rows, one vehicle's values in one call, the structure load, single vehicle lookups,
// the two value writes and the updated-data counts. The operations that no client calls answer
// the not-implemented error of the generated handler base.

#include "services/vehicles/ovVehicles_Invk.h"
#include "testserver/tsCatalogueRecords.h"
#include "testserver/tsServiceAccounts.h"
#include "testserver/tsServiceRegistry.h"
#include "testserver/tsVehicleCatalogue.h"

#include <memory>

// Keeps no state about a session or a selection between calls: each operation gets the session id
// and all parent ids again. What the two setters change goes into the catalogue, where later reads
// find it.
class TVehicleServiceHandler : public TovVehicleServices_Handler {
public:
    TVehicleServiceHandler(TCatalogueRef catalogue, std::shared_ptr<TServiceAccounts> accounts);

    void GetCompanyVehicleId(const QString& SessionId, std::int32_t CompanyId,
                             const QString& CorrelatedId, std::int32_t& VehicleId) override;
    // Request may be null and is then treated as a default-constructed request. Structures is set
    // in either case.
    void GetMultipleStructures4(const QString& SessionId, const ovStructureRequest3* Request,
                                std::unique_ptr<ovStructureResult4>& Structures) override;
    bool GetUpdatedDataCounts(const QString& SessionID,
                              std::unique_ptr<ovDataCounts>& DataCounts) override;
    // Returns false for an unknown id without touching Vehicle, so the result has to be checked
    // before the pointer is used.
    bool GetVehicle(const QString& SessionID, std::int32_t VehicleID,
                    std::unique_ptr<ovVehicle>& Vehicle) override;
    void GetVehicleBodyTypesDown2(const QString& SessionId, std::int32_t MakeId,
                                  std::int32_t ModelId, std::int32_t Year,
                                  std::unique_ptr<ovVehicleBodyTypeArray>& BodyTypes,
                                  std::unique_ptr<ovStringArray>& Trims,
                                  std::unique_ptr<ovSteeringSideArray>& SteeringSides) override;
    void GetVehicleBrowse4(const QString& SessionId, std::int32_t MakeId,
                           std::unique_ptr<ovVehicleBrowse5Array>& VehicleBrowse) override;
    void GetVehicleMakes3(const QString& SessionId,
                          std::unique_ptr<ovVehicleMakeArray>& Makes) override;
    // Returns the whole tree for a first display. Models belong to the first make, years to the
    // first model, and so on down to the steering sides of the first trim.
    void GetVehicleMakesDown3(const QString& SessionId, std::unique_ptr<ovVehicleMakeArray>& Makes,
                              std::unique_ptr<ovVehicleModelArray>& Models,
                              std::unique_ptr<ovIntegerArray>& Years,
                              std::unique_ptr<ovVehicleBodyTypeArray>& BodyTypes,
                              std::unique_ptr<ovStringArray>& Trims,
                              std::unique_ptr<ovSteeringSideArray>& SteeringSides) override;
    void GetVehicleModelsDown3(const QString& SessionId, std::int32_t MakeId,
                               std::unique_ptr<ovVehicleModelArray>& Models,
                               std::unique_ptr<ovIntegerArray>& Years,
                               std::unique_ptr<ovVehicleBodyTypeArray>& BodyTypes,
                               std::unique_ptr<ovStringArray>& Trims,
                               std::unique_ptr<ovSteeringSideArray>& SteeringSides) override;
    // The steering side entries carry the vehicle ids, so this is the call that ends a selection
    // made step by step.
    void GetVehicleSteeringSides(const QString& SessionId, std::int32_t MakeId,
                                 std::int32_t ModelId, std::int32_t Year, std::int32_t BodyTypeId,
                                 const QString& Trim,
                                 std::unique_ptr<ovSteeringSideArray>& SteeringSides) override;
    void GetVehicleTrims3(const QString& SessionId, std::int32_t MakeId, std::int32_t ModelId,
                          std::int32_t Year, std::int32_t BodyTypeId,
                          std::unique_ptr<ovStringArray>& Trims) override;
    void GetVehicleTrimsDown(const QString& SessionId, std::int32_t MakeId, std::int32_t ModelId,
                             std::int32_t Year, std::int32_t BodyTypeId,
                             std::unique_ptr<ovStringArray>& Trims,
                             std::unique_ptr<ovSteeringSideArray>& SteeringSides) override;
    // An unknown vehicle is no error here: Values is still created and its parts stay empty.
    void GetVehicleValues14(const QString& SessionId, const ovVehicleRequest9* Request,
                            std::unique_ptr<ovVehicleResult12>& Values) override;
    void GetVehicleYearsDown2(const QString& SessionId, std::int32_t MakeId, std::int32_t ModelId,
                              std::unique_ptr<ovIntegerArray>& Years,
                              std::unique_ptr<ovVehicleBodyTypeArray>& BodyTypes,
                              std::unique_ptr<ovStringArray>& Trims,
                              std::unique_ptr<ovSteeringSideArray>& SteeringSides) override;
    // Both setters throw ovInsufficientPrivileges when the user lacks the right, and return false
    // when the vehicle or the attribute is unknown.
    bool SetAttributeValue(const QString& SessionID, std::int32_t VehicleID,
                           std::int32_t AttributeID, const QString& Value) override;
    bool SetLocalAttributeValue(const QString& SessionID, std::int32_t VehicleID,
                                std::int32_t AttributeID, const QString& Value) override;

private:
    // The levels below one node, each filled only while the one above it has an entry; the
    // first entry of each level is the parent of the next.
    struct TLevels {
        // Set by FillFromModel alone; it stays null when the walk starts at a lower level. In
        // general a member is non-null only at or below the level where the walk began, so a
        // caller must move out just those.
        std::unique_ptr<ovIntegerArray> Years;
        std::unique_ptr<ovVehicleBodyTypeArray> BodyTypes;
        std::unique_ptr<ovStringArray> Trims;
        std::unique_ptr<ovSteeringSideArray> SteeringSides;
    };
    // Each of these four methods creates its own level and passes the first entry to the next
    // method. When its level is empty it creates the lower ones as empty arrays itself.
    void FillFromModel(int makeId, int modelId, TLevels& levels) const;
    void FillFromYear(int makeId, int modelId, int year, TLevels& levels) const;
    void FillFromBodyType(int makeId, int modelId, int year, int bodyTypeId, TLevels& levels) const;
    void FillFromTrim(int makeId, int modelId, int year, int bodyTypeId, const QString& trim,
                      TLevels& levels) const;
    // Stands outside the chain because the models are not part of TLevels: GetVehicleModelsDown3
    // returns them beside it and takes the first one as the starting point.
    std::unique_ptr<ovVehicleModelArray> ModelsOf(int makeId) const;

    // Has to stay declared before records_, which the constructor builds from this member.
    TCatalogueRef catalogue_;
    // Resolves session ids to users, whose company and rights steer the value operations, and
    // supplies company names.
    std::shared_ptr<TServiceAccounts> accounts_;
    TCatalogueRecords records_;
};

// This declaration is enough for naming the return type below; defining or calling the function
// needs the complete type.
struct TServiceEntry;

// The registry entry of the vehicle service.
TServiceEntry VehicleServiceEntry();
