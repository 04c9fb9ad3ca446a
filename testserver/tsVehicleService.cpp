/*
 * Answers vehicle queries and value writes from a catalogue. Each operation resolves the session
 * through accounts_ first, then reads or changes catalogue_ and builds its reply here or lets
 * records_ fill it. The operations with Down in their name share a chain of Fill methods that
 * lists one level, takes its first entry as the parent of the next level and goes on until the
 * steering sides, so one call yields a complete default selection. Replies leave through
 * unique_ptr reference parameters, and VehicleServiceEntry connects the handler to a dispatcher.
 */
#include "testserver/tsVehicleService.h"

#include "testserver/tsServiceRegistry.h"

#include <set>

// records_ is built from the member catalogue_, not from the parameter, which has been moved from
// by then. This works because members are initialised in the order of their declaration in the
// class, where catalogue_ stands before records_.
TVehicleServiceHandler::TVehicleServiceHandler(TCatalogueRef catalogue,
                                               std::shared_ptr<TServiceAccounts> accounts)
    : catalogue_(std::move(catalogue)), accounts_(std::move(accounts)), records_(catalogue_) {}

// ---- selection tree ----

std::unique_ptr<ovVehicleModelArray> TVehicleServiceHandler::ModelsOf(int makeId) const {
    // A make without models gives an empty array, never a null pointer, so GetVehicleModelsDown3
    // can ask for its Count() straight away.
    auto models = std::make_unique<ovVehicleModelArray>();
    for (const TCatalogueModel& m : catalogue_->Models(makeId)) {
        ovVehicleModel* item = AppendRecord<ovVehicleModel>(*models);
        item->SetModelID(m.Id);
        item->SetModel(m.Name);
        item->SetHasVehicles(m.HasVehicles);
    }
    return models;
}

// The last step of the chain, where a selection turns into vehicle ids. Each matching catalogue
// vehicle becomes one entry, so a trim held once with left-hand and once with right-hand drive
// gives two entries with different ids.
void TVehicleServiceHandler::FillFromTrim(int makeId, int modelId, int year, int bodyTypeId,
                                          const QString& trim, TLevels& levels) const {
    levels.SteeringSides = std::make_unique<ovSteeringSideArray>();
    for (const TCatalogueVehicle* v :
         catalogue_->Chassis(makeId, modelId, year, bodyTypeId, trim)) {
        ovSteeringSide* side = AppendRecord<ovSteeringSide>(*levels.SteeringSides);
        side->SetVehicleId(v->Id);
        side->SetRightHandDrive(v->RightHandDrive);
    }
}

// Lists all trims of the body type but descends into the first one alone. With the trims "Base"
// and "Sport" both names are returned, while the steering sides are those of "Base".
void TVehicleServiceHandler::FillFromBodyType(int makeId, int modelId, int year, int bodyTypeId,
                                              TLevels& levels) const {
    levels.Trims = std::make_unique<ovStringArray>();
    const QStringList trims = catalogue_->Trims(makeId, modelId, year, bodyTypeId);
    for (const QString& trim : trims)
        levels.Trims->Add(trim);
    // first() must not be called on an empty list, so this case ends the chain here. It still
    // creates the level below, because the callers move that pointer into their reply and would
    // otherwise hand out null.
    if (trims.isEmpty())
        levels.SteeringSides = std::make_unique<ovSteeringSideArray>();
    else
        FillFromTrim(makeId, modelId, year, bodyTypeId, trims.first(), levels);
}

// Lists the body types of the year, then continues with the first. If the catalogue returns the
// ids 7 and 3 in that order, both are listed and the trims and steering sides belong to 7: the
// catalogue's order decides the default, not the size of the id.
void TVehicleServiceHandler::FillFromYear(int makeId, int modelId, int year,
                                          TLevels& levels) const {
    levels.BodyTypes = std::make_unique<ovVehicleBodyTypeArray>();
    const std::vector<TCatalogueBodyType> bodies = catalogue_->BodyTypes(makeId, modelId, year);
    for (const TCatalogueBodyType& b : bodies) {
        ovVehicleBodyType* item = AppendRecord<ovVehicleBodyType>(*levels.BodyTypes);
        item->SetBodyTypeID(b.Id);
        item->SetBodyType(b.Name);
    }
    // With no body type there is no parent for the lower levels, so both are set to empty arrays
    // instead of being left null.
    if (bodies.empty()) {
        levels.Trims = std::make_unique<ovStringArray>();
        levels.SteeringSides = std::make_unique<ovSteeringSideArray>();
    } else {
        FillFromBodyType(makeId, modelId, year, bodies.front().Id, levels);
    }
}

// Top of the chain: lists the years and hands the first one to FillFromYear, which sets the three
// remaining levels. After this call all four members of levels are non-null, whatever the
// catalogue holds.
void TVehicleServiceHandler::FillFromModel(int makeId, int modelId, TLevels& levels) const {
    levels.Years = std::make_unique<ovIntegerArray>();
    const std::vector<int> years = catalogue_->Years(makeId, modelId);
    for (int year : years)
        levels.Years->Add(year);
    // front() on an empty vector is undefined, so a model without years gets its three lower
    // levels as empty arrays here. A new level added to TLevels needs a line in each of these
    // empty branches as well.
    if (years.empty()) {
        levels.BodyTypes = std::make_unique<ovVehicleBodyTypeArray>();
        levels.Trims = std::make_unique<ovStringArray>();
        levels.SteeringSides = std::make_unique<ovSteeringSideArray>();
    } else {
        FillFromYear(makeId, modelId, years.front(), levels);
    }
}

// Lists every make the catalogue returns, including those whose HasVehicles is false; the flag is
// passed on so that the client can tell them apart.
void TVehicleServiceHandler::GetVehicleMakes3(const QString& SessionId,
                                              std::unique_ptr<ovVehicleMakeArray>& Makes) {
    // The returned user is not needed, since the list does not depend on the company. The call
    // comes before the reply is created, so if it throws, Makes keeps what it held.
    accounts_->UserOf(SessionId);
    Makes = std::make_unique<ovVehicleMakeArray>();
    for (const TCatalogueMake& m : catalogue_->Makes()) {
        ovVehicleMake* item = AppendRecord<ovVehicleMake>(*Makes);
        item->SetMakeID(m.Id);
        item->SetMake(m.Name);
        item->SetHasVehicles(m.HasVehicles);
    }
}

// Combines two other operations: the make list first, then everything below its first make. The
// order matters, because the first make is read back from the array that GetVehicleMakes3 has just
// created. The session is resolved in both calls.
void TVehicleServiceHandler::GetVehicleMakesDown3(
    const QString& SessionId, std::unique_ptr<ovVehicleMakeArray>& Makes,
    std::unique_ptr<ovVehicleModelArray>& Models, std::unique_ptr<ovIntegerArray>& Years,
    std::unique_ptr<ovVehicleBodyTypeArray>& BodyTypes, std::unique_ptr<ovStringArray>& Trims,
    std::unique_ptr<ovSteeringSideArray>& SteeringSides) {
    GetVehicleMakes3(SessionId, Makes);
    // With no makes the id 0 is passed on. If the catalogue has no models under it, the lower
    // arrays come back empty but non-null.
    const int firstMake = Makes->Count() > 0 ? Makes->Items(0)->GetMakeID() : 0;
    GetVehicleModelsDown3(SessionId, firstMake, Models, Years, BodyTypes, Trims, SteeringSides);
}

// Returns the models of one make and the default path below the first model. Models is filled
// directly, while the four lower levels are collected in a local TLevels and moved out at the end.
void TVehicleServiceHandler::GetVehicleModelsDown3(
    const QString& SessionId, std::int32_t MakeId, std::unique_ptr<ovVehicleModelArray>& Models,
    std::unique_ptr<ovIntegerArray>& Years, std::unique_ptr<ovVehicleBodyTypeArray>& BodyTypes,
    std::unique_ptr<ovStringArray>& Trims, std::unique_ptr<ovSteeringSideArray>& SteeringSides) {
    accounts_->UserOf(SessionId);
    Models = ModelsOf(MakeId);
    TLevels levels;
    if (Models->Count() > 0) {
        FillFromModel(MakeId, Models->Items(0)->GetModelID(), levels);
    } else {
        // Without a model FillFromModel is never entered, so nothing else would create these four
        // arrays.
        levels.Years = std::make_unique<ovIntegerArray>();
        levels.BodyTypes = std::make_unique<ovVehicleBodyTypeArray>();
        levels.Trims = std::make_unique<ovStringArray>();
        levels.SteeringSides = std::make_unique<ovSteeringSideArray>();
    }
    // Moving transfers ownership to the caller's pointers and frees whatever they held before. An
    // exception in the filling above leaves these four untouched, though Models has already been
    // replaced.
    Years = std::move(levels.Years);
    BodyTypes = std::move(levels.BodyTypes);
    Trims = std::move(levels.Trims);
    SteeringSides = std::move(levels.SteeringSides);
}

// Enters the chain at a known model, for a client whose user has just changed the model. The ids
// are not checked here; a pair for which the catalogue has no years yields four empty arrays.
void TVehicleServiceHandler::GetVehicleYearsDown2(
    const QString& SessionId, std::int32_t MakeId, std::int32_t ModelId,
    std::unique_ptr<ovIntegerArray>& Years, std::unique_ptr<ovVehicleBodyTypeArray>& BodyTypes,
    std::unique_ptr<ovStringArray>& Trims, std::unique_ptr<ovSteeringSideArray>& SteeringSides) {
    accounts_->UserOf(SessionId);
    TLevels levels;
    FillFromModel(MakeId, ModelId, levels);
    Years = std::move(levels.Years);
    BodyTypes = std::move(levels.BodyTypes);
    Trims = std::move(levels.Trims);
    SteeringSides = std::move(levels.SteeringSides);
}

// Starts at a known year, so levels.Years stays null and is not moved out. The other three are set
// by FillFromYear in both of its branches.
void TVehicleServiceHandler::GetVehicleBodyTypesDown2(
    const QString& SessionId, std::int32_t MakeId, std::int32_t ModelId, std::int32_t Year,
    std::unique_ptr<ovVehicleBodyTypeArray>& BodyTypes, std::unique_ptr<ovStringArray>& Trims,
    std::unique_ptr<ovSteeringSideArray>& SteeringSides) {
    accounts_->UserOf(SessionId);
    TLevels levels;
    FillFromYear(MakeId, ModelId, Year, levels);
    BodyTypes = std::move(levels.BodyTypes);
    Trims = std::move(levels.Trims);
    SteeringSides = std::move(levels.SteeringSides);
}

// Starts at a known body type. FillFromBodyType sets only the two members moved out below; Years
// and BodyTypes stay null.
void TVehicleServiceHandler::GetVehicleTrimsDown(
    const QString& SessionId, std::int32_t MakeId, std::int32_t ModelId, std::int32_t Year,
    std::int32_t BodyTypeId, std::unique_ptr<ovStringArray>& Trims,
    std::unique_ptr<ovSteeringSideArray>& SteeringSides) {
    accounts_->UserOf(SessionId);
    TLevels levels;
    FillFromBodyType(MakeId, ModelId, Year, BodyTypeId, levels);
    Trims = std::move(levels.Trims);
    SteeringSides = std::move(levels.SteeringSides);
}

// Gives the same trim list as GetVehicleTrimsDown for the same arguments, but without choosing a
// first trim or looking up steering sides.
void TVehicleServiceHandler::GetVehicleTrims3(const QString& SessionId, std::int32_t MakeId,
                                              std::int32_t ModelId, std::int32_t Year,
                                              std::int32_t BodyTypeId,
                                              std::unique_ptr<ovStringArray>& Trims) {
    accounts_->UserOf(SessionId);
    Trims = std::make_unique<ovStringArray>();
    for (const QString& trim : catalogue_->Trims(MakeId, ModelId, Year, BodyTypeId))
        Trims->Add(trim);
}

// Here the trim comes from the caller instead of being the first of a list, so this is the way to
// reach the vehicle ids of any other trim. It runs the last step of the chain alone.
void TVehicleServiceHandler::GetVehicleSteeringSides(
    const QString& SessionId, std::int32_t MakeId, std::int32_t ModelId, std::int32_t Year,
    std::int32_t BodyTypeId, const QString& Trim,
    std::unique_ptr<ovSteeringSideArray>& SteeringSides) {
    accounts_->UserOf(SessionId);
    TLevels levels;
    FillFromTrim(MakeId, ModelId, Year, BodyTypeId, Trim, levels);
    SteeringSides = std::move(levels.SteeringSides);
}

// Returns one flat row per vehicle of the make, with names resolved next to the ids so that the
// client needs no further lookups. The model and body type lookups are dereferenced directly,
// which relies on each row's ids being present in the catalogue.
void TVehicleServiceHandler::GetVehicleBrowse4(
    const QString& SessionId, std::int32_t MakeId,
    std::unique_ptr<ovVehicleBrowse5Array>& VehicleBrowse) {
    accounts_->UserOf(SessionId);
    VehicleBrowse = std::make_unique<ovVehicleBrowse5Array>();
    // Looked up once before the loop, since all rows share the make. An unknown id gives null
    // here, and the rows then carry a null QString as their make name.
    const TCatalogueMake* make = catalogue_->FindMake(MakeId);
    for (const TCatalogueVehicle* v : catalogue_->BrowseRows(MakeId)) {
        ovVehicleBrowse5* row = AppendRecord<ovVehicleBrowse5>(*VehicleBrowse);
        row->SetVehicleID(v->Id);
        row->SetModel(catalogue_->FindModel(v->ModelId)->Name);
        row->SetYear(v->Year);
        row->SetBodyType(catalogue_->FindBodyType(v->BodyTypeId)->Name);
        row->SetTrim(v->Trim);
        row->SetModelId(v->ModelId);
        row->SetBodyTypeId(v->BodyTypeId);
        row->SetCreateDate(v->CreateDate);
        row->SetUpdateDate(v->UpdateDate);
        row->SetRightHandDrive(v->RightHandDrive);
        row->SetMake(make ? make->Name : QString());
        row->SetPublish(v->Publish);
    }
}

// ---- one vehicle ----

bool TVehicleServiceHandler::GetVehicle(const QString& SessionID, std::int32_t VehicleID,
                                        std::unique_ptr<ovVehicle>& Vehicle) {
    // An unknown id is reported by the return value and leaves Vehicle as the caller passed it.
    // GetVehicleValues14 handles the same case differently, with a result object whose parts are
    // empty.
    accounts_->UserOf(SessionID);
    const TCatalogueVehicle* vehicle = catalogue_->FindVehicle(VehicleID);
    if (!vehicle)
        return false; // no Vehicle in the reply: not found
    Vehicle = std::make_unique<ovVehicle>();
    records_.FillVehicle(*Vehicle, *vehicle);
    return true;
}

void TVehicleServiceHandler::GetCompanyVehicleId(const QString& SessionId, std::int32_t CompanyId,
                                                 const QString& CorrelatedId,
                                                 std::int32_t& VehicleId) {
    accounts_->UserOf(SessionId);
    VehicleId = catalogue_->CompanyVehicleId(CompanyId, CorrelatedId);
}

// Answers many parts of one vehicle in a single reply, each switched on by its own flag in the
// request. Values, documents and products are read once and shared by the parts that need them, so
// a flag decides what is sent rather than what is looked up for those three.
void TVehicleServiceHandler::GetVehicleValues14(const QString& SessionId,
                                                const ovVehicleRequest9* Request,
                                                std::unique_ptr<ovVehicleResult12>& Values) {
    const TServiceUser user = accounts_->UserOf(SessionId);
    // A copy, so that its AttributeIds can be read through the accessor that creates them.
    ovVehicleRequest9 request;
    // A null request leaves the default-constructed one in place, so the flags and the vehicle id
    // then have their defaults.
    if (Request)
        request.Assign(Request);
    // Created before the vehicle is looked up, so that an unknown id still gives the caller a
    // result object and not null.
    Values = std::make_unique<ovVehicleResult12>();
    const int vehicleId = request.GetVehicleId();
    const TCatalogueVehicle* vehicle = catalogue_->FindVehicle(vehicleId);
    if (!vehicle)
        return; // every part empty

    if (request.GetVehicleDetails())
        records_.FillVehicle3(*Values->GetVehicleDetails(), *vehicle);

    // Without AllAttributes only the attributes named in AttributeIds are answered.
    const auto selected = [&](const TAttributeValues& all) {
        // This copies the whole map, as the lambda returns by value; its input stays unchanged for
        // the parts that use it later.
        if (request.GetAllAttributes())
            return all;
        TAttributeValues some;
        const ovAttributeValueArray* ids = request.GetAttributeIds();
        for (int i = 0; i < ids->Count(); ++i)
            if (ids->Items(i)) {
                // Ids the vehicle has no value for are skipped without an error. With values for
                // attributes 4 and 9 and a request for 9 and 20, the answer holds 9 alone; an
                // empty id list gives an empty answer.
                const auto it = all.find(ids->Items(i)->GetAttributeID());
                if (it != all.end())
                    some.insert(*it);
            }
        return some;
    };
    // Read even when AttributeValues is not requested, because the attribute categories further
    // down are derived from the same map. The local values are those of the session user's
    // company.
    const TAttributeValues shared = catalogue_->SharedValues(vehicleId);
    const TAttributeValues local = catalogue_->LocalValues(user.CompanyId, vehicleId);
    if (request.GetAttributeValues())
        TCatalogueRecords::FillValues(*Values->GetAttributeValues(), selected(shared));
    if (request.GetLocalValues())
        TCatalogueRecords::FillValues(*Values->GetLocalValues(), selected(local));

    const std::vector<const TCatalogueDocument*> documents =
        catalogue_->VehicleDocuments(vehicleId);
    if (request.GetDocuments())
        for (const TCatalogueDocument* d : documents)
            records_.FillDocument6(*AppendRecord<ovDocument6>(*Values->GetDocuments()), *d,
                                   request.GetDocumentVehicles(), request.GetDocumentAppServices());

    // The UniversalProducts flag acts on this lookup, so it also affects the product category ids
    // and both manufacturer lists below, not just the Products part.
    const std::vector<QJsonObject> products =
        catalogue_->VehicleProducts(vehicleId, request.GetUniversalProducts());
    if (request.GetProducts())
        for (const QJsonObject& p : products)
            records_.FillProduct6(*AppendRecord<ovProduct6>(*Values->GetProducts()), p,
                                  request.GetSizedProducts());

    if (request.GetProductCategoryIds()) {
        // The set removes duplicates and sorts: products in categories 5, 2 and 5 give 2, 5. A
        // product without a numeric CategoryID counts as 0, because toInt() falls back to 0, and
        // that 0 is sent too.
        std::set<int> ids;
        for (const QJsonObject& p : products)
            ids.insert(p.value(QLatin1String("CategoryID")).toInt());
        for (int id : ids)
            Values->GetProductCategoryIds()->Add(id);
    }
    if (request.GetDocumentCategoryIds()) {
        // Works from the documents read above, so the categories can be requested without the
        // documents themselves. Each id appears once, in ascending order.
        std::set<int> ids;
        for (const TCatalogueDocument* d : documents)
            ids.insert(d->CategoryId);
        for (int id : ids)
            Values->GetDocumentCategoryIds()->Add(id);
    }
    if (request.GetAttributeCategoryIds()) {
        std::set<int> ids;
        // Takes the unfiltered shared values, so AttributeIds does not narrow the categories. A
        // category of 0 fails the condition and is left out, unlike in the product categories
        // above.
        for (const auto& entry : shared)
            if (const int category = catalogue_->AttributeCategoryOf(entry.first))
                ids.insert(category);
        for (int id : ids)
            Values->GetAttributeCategoryIds()->Add(id);
    }
    if (request.GetForumTopics())
        for (const QJsonObject& t : catalogue_->VehicleTopics(vehicleId))
            TCatalogueRecords::FillTopic(*AppendRecord<ovForumTopic>(*Values->GetForumTopics()), t);
    // The user's own company is passed to the catalogue along with the vehicle, and the
    // AttributeIds filter applies to each company separately. A company whose values are all
    // filtered out still gets an entry, with an empty value list.
    if (request.GetOtherCompaniesValues())
        for (const auto& [companyId, values] :
             catalogue_->OtherCompaniesValues(user.CompanyId, vehicleId)) {
            ovCompanyValues* item =
                AppendRecord<ovCompanyValues>(*Values->GetOtherCompaniesValues());
            item->SetCompanyId(companyId);
            item->SetCompany(accounts_->CompanyName(companyId));
            TCatalogueRecords::FillValues(*item->GetValues(), selected(values));
        }
    // This list and the next are built from the same products; the boolean argument is the only
    // difference between the two calls.
    if (request.GetProductCategoryManufacturers())
        TCatalogueRecords::FillManufacturers(
            *Values->GetProductCategoryManufacturers(),
            TVehicleCatalogue::ManufacturersByCategory(products, false));
    if (request.GetProductCategoryNonUniversalManufacturers())
        TCatalogueRecords::FillManufacturers(
            *Values->GetProductCategoryNonUniversalManufacturers(),
            TVehicleCatalogue::ManufacturersByCategory(products, true));
}

// Writes the value that GetVehicleValues14 returns under AttributeValues, which is not tied to a
// company.
bool TVehicleServiceHandler::SetAttributeValue(const QString& SessionID, std::int32_t VehicleID,
                                               std::int32_t AttributeID, const QString& Value) {
    // The right is checked before the ids, so a user without it gets the exception even for an
    // unknown vehicle. False means that the vehicle or the attribute does not exist and nothing
    // was written.
    const TServiceUser user = accounts_->UserOf(SessionID);
    if (!user.CanEdit)
        throw ovInsufficientPrivileges(
            QStringLiteral("You are not allowed to change vehicle values."));
    if (!catalogue_->FindVehicle(VehicleID) || !catalogue_->HasAttribute(AttributeID))
        return false;
    catalogue_->SetSharedValue(VehicleID, AttributeID, Value);
    return true;
}

// Differs from SetAttributeValue in the right it requires, CanLocal instead of CanEdit, and in
// storing the value under the user's company. The company comes from the session, so a caller
// cannot name another one.
bool TVehicleServiceHandler::SetLocalAttributeValue(const QString& SessionID,
                                                    std::int32_t VehicleID,
                                                    std::int32_t AttributeID,
                                                    const QString& Value) {
    const TServiceUser user = accounts_->UserOf(SessionID);
    if (!user.CanLocal)
        throw ovInsufficientPrivileges(
            QStringLiteral("You are not allowed to keep your own vehicle values."));
    if (!catalogue_->FindVehicle(VehicleID) || !catalogue_->HasAttribute(AttributeID))
        return false;
    // An empty value takes the company's own value away, so the shared one shows again.
    catalogue_->SetLocalValue(user.CompanyId, VehicleID, AttributeID, Value);
    return true;
}

// ---- structures and counts ----

void TVehicleServiceHandler::GetMultipleStructures4(
    const QString& SessionId, const ovStructureRequest3* Request,
    std::unique_ptr<ovStructureResult4>& Structures) {
    // The session is resolved first although the result does not depend on the user: these
    // structures are the same for each company.
    accounts_->UserOf(SessionId);
    // Stands in for a null request and has to live as long as the reference bound to it below. No
    // copy of a given request is made, since the getters used here work on a const object.
    const ovStructureRequest3 none;
    const ovStructureRequest3& request = Request ? *Request : none;
    Structures = std::make_unique<ovStructureResult4>();
    // The group and attribute flags are passed down as arguments and have no effect unless the
    // categories themselves are requested.
    if (request.GetAttributeCategories())
        records_.FillAttributeCategories(*Structures->GetAttributeCategories(),
                                         request.GetAttributeGroups(), request.GetAttributes());
    if (request.GetAttributeTypes())
        records_.FillAttributeTypes(*Structures->GetAttributeTypes());
    if (request.GetDocumentCategories())
        records_.FillDocumentCategories(*Structures->GetDocumentCategories());
    if (request.GetProductCategories())
        records_.FillProductCategories(*Structures->GetProductCategories());
    // ManufacturersByCategory is given a vector of objects, so the catalogue's JSON values are
    // converted first. All products go in here, whereas GetVehicleValues14 passes those of one
    // vehicle.
    std::vector<QJsonObject> products;
    for (const QJsonValue& p : catalogue_->Products())
        products.push_back(p.toObject());
    if (request.GetProductCategoryManufacturers())
        TCatalogueRecords::FillManufacturers(
            *Structures->GetProductCategoryManufacturers(),
            TVehicleCatalogue::ManufacturersByCategory(products, false));
    if (request.GetProductCategoryNonUniversalManufacturers())
        TCatalogueRecords::FillManufacturers(
            *Structures->GetProductCategoryNonUniversalManufacturers(),
            TVehicleCatalogue::ManufacturersByCategory(products, true));
}

// Copies the counts one by one into the reply type. RecentCounts decides what counts as recent; no
// period is passed to it. The result is always true, so DataCounts is set whenever the call
// returns normally.
bool TVehicleServiceHandler::GetUpdatedDataCounts(const QString& SessionID,
                                                  std::unique_ptr<ovDataCounts>& DataCounts) {
    accounts_->UserOf(SessionID);
    const TVehicleCatalogue::TCounts counts = catalogue_->RecentCounts();
    DataCounts = std::make_unique<ovDataCounts>();
    DataCounts->SetVehicleCount(counts.Vehicles);
    DataCounts->SetCreatedVehicleCount(counts.CreatedVehicles);
    DataCounts->SetUpdatedVehicleCount(counts.UpdatedVehicles);
    DataCounts->SetCreatedDocumentCount(counts.CreatedDocuments);
    DataCounts->SetAssociatedDocumentCount(counts.AssociatedDocuments);
    DataCounts->SetCreatedProductCount(counts.CreatedProducts);
    DataCounts->SetAssociatedProductCount(counts.AssociatedProducts);
    return true;
}

// Describes the service to the registry. Building the entry creates no handler: that happens when
// Register is called, with the catalogue and accounts obtained from the context passed at that
// moment. The lambda captures nothing, so the entry does not depend on any object's lifetime
// through it.
TServiceEntry VehicleServiceEntry() {
    TServiceEntry entry;
    entry.Interface = &ovVehicleServices_Interface;
    entry.Operations = ovVehicleServices_Operations;
    entry.OperationCount = ovVehicleServices_OperationCount;
    entry.Register = [](TROServerDispatcher& dispatcher, TServerContext& context) {
        TovVehicleServices_Invoker::Register(
            dispatcher, std::make_shared<TVehicleServiceHandler>(ServerCatalogue(context),
                                                                 SessionAccountsOf(context)));
    };
    return entry;
}
