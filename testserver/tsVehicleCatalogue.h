#pragma once

// The vehicle catalogue of the test server, read from the data files of testserver/data: makes,
// models, body types and vehicles, the attribute structure with the shared and company-local
// values, the documents with their files, the products with their manufacturers and the forum
// topics about vehicles. Lists come back in the order the selection shows them. Reading is safe
// from several threads; the attribute values are the only part that changes while the server
// runs.

#include <QByteArray>
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

struct TCatalogueMake {
    int Id = 0;
    QString Name;
    bool HasVehicles = false;
};

struct TCatalogueModel {
    int Id = 0;
    int MakeId = 0;
    QString Name;
    bool HasVehicles = false;
};

struct TCatalogueBodyType {
    int Id = 0;
    QString Name;
};

struct TCatalogueVehicle {
    int Id = 0;
    int MakeId = 0;
    int ModelId = 0;
    int Year = 0;
    int BodyTypeId = 0;
    int VideoBodyTypeId = 0;
    QString Trim; // upper case, without surrounding blanks; may be empty
    bool RightHandDrive = false;
    bool Publish = false;
    bool DefaultTrimLevel = false;
    QString CreateDate; // "m/d/yyyy"
    QString UpdateDate;
};

// One document or image of the library with the file that holds it.
struct TCatalogueDocument {
    int Id = 0;
    int CategoryId = 0;
    bool Publish = false;
    QString Name;
    QString FileName;
    QString CreateDate;
    QString UpdateDate;
    bool Universal = false;
    std::vector<int> VehicleIds;
    QStringList AppServices;
    int CompanyId = 0;
    bool VehicleImage = false;
    QString Kind; // folder under files/: vehicle_documents, vehicle_images, ...
    QString Text; // what a search looks through besides the name
};

using TAttributeValues = std::map<int, QString>; // attribute id -> value text

class TVehicleCatalogue {
public:
    // Reads every data file of `dataDir`; raises Exception naming a file that is missing or
    // malformed, or once `stop` is requested.
    explicit TVehicleCatalogue(const QString& dataDir, const std::stop_token& stop = {});

    // ---- selection ----
    const std::vector<TCatalogueMake>& Makes() const { return makes_; }
    std::vector<TCatalogueModel> Models(int makeId) const;
    std::vector<int> Years(int makeId, int modelId) const; // newest first
    std::vector<TCatalogueBodyType> BodyTypes(int makeId, int modelId, int year) const;
    QStringList Trims(int makeId, int modelId, int year, int bodyTypeId) const;
    // The chassis of one trim; `trim` is matched without surrounding blanks and letter case.
    std::vector<const TCatalogueVehicle*> Chassis(int makeId, int modelId, int year, int bodyTypeId,
                                                  const QString& trim) const;
    // Every vehicle of a make, grouped by model, year, body type and trim in list order.
    std::vector<const TCatalogueVehicle*> BrowseRows(int makeId) const;

    const TCatalogueVehicle* FindVehicle(int vehicleId) const;
    const TCatalogueMake* FindMake(int makeId) const;
    const TCatalogueModel* FindModel(int modelId) const;
    const TCatalogueBodyType* FindBodyType(int bodyTypeId) const;
    int VehicleCount() const { return static_cast<int>(vehicles_.size()); }

    // A company's own number of a vehicle; -1 when the company has none under that number.
    int CompanyVehicleId(int companyId, const QString& correlatedId) const;

    // ---- attribute structure and values ----
    const QJsonArray& AttributeTypes() const { return attributeTypes_; }
    const QJsonArray& AttributeCategories() const { return attributeCategories_; }
    bool HasAttribute(int attributeId) const;
    // The attribute category (top or sub-category) that holds the attribute, directly or in a
    // group; 0 when there is none.
    int AttributeCategoryOf(int attributeId) const;
    TAttributeValues SharedValues(int vehicleId) const;
    TAttributeValues LocalValues(int companyId, int vehicleId) const;
    // Per company other than `companyId`, its local values of the vehicle.
    std::map<int, TAttributeValues> OtherCompaniesValues(int companyId, int vehicleId) const;
    // From now on every stored value is written to the value files of the data folder too, so
    // that the next server on that folder starts with it.
    void KeepChangesInFiles() { keepChanges_ = true; }
    // Stores a value; an empty `value` removes it. Raises Exception when a kept change cannot be
    // written.
    void SetSharedValue(int vehicleId, int attributeId, const QString& value);
    void SetLocalValue(int companyId, int vehicleId, int attributeId, const QString& value);

    // ---- documents ----
    const QJsonArray& DocumentCategories() const { return documentCategories_; }
    const std::vector<TCatalogueDocument>& Documents() const { return documents_; }
    const TCatalogueDocument* FindDocument(int documentId) const;
    // The documents that apply to a vehicle: those linked to it and the universal ones.
    std::vector<const TCatalogueDocument*> VehicleDocuments(int vehicleId) const;
    // Published documents whose name, file name or text holds every term (letter case ignored).
    std::vector<const TCatalogueDocument*> SearchDocuments(const QStringList& terms) const;
    // The bytes of a file of the library; `kind` is a folder under files/. Raises Exception when
    // the name leaves the folder or the file cannot be read.
    QByteArray ReadFile(const QString& kind, const QString& fileName) const;
    static bool IsLibraryFolder(const QString& kind);

    // ---- products and topics ----
    const QJsonArray& ProductCategories() const { return productCategories_; }
    const QJsonArray& Products() const { return products_; }
    const QJsonArray& Manufacturers() const { return manufacturers_; }
    // The products that fit the vehicle; universal ones only when asked.
    std::vector<QJsonObject> VehicleProducts(int vehicleId, bool universal) const;
    // Per product category (in category order), the ids of the manufacturers of `products`.
    static std::vector<std::pair<int, std::vector<int>>>
    ManufacturersByCategory(const std::vector<QJsonObject>& products, bool nonUniversalOnly);
    std::vector<QJsonObject> VehicleTopics(int vehicleId) const;

    // ---- statistics ----
    // The day the counts of recent changes end on (the data set's own date).
    QDate AsOf() const { return asOf_; }
    struct TCounts {
        int Vehicles = 0, CreatedVehicles = 0, UpdatedVehicles = 0, CreatedDocuments = 0,
            AssociatedDocuments = 0, CreatedProducts = 0, AssociatedProducts = 0;
    };
    // Changes within the ninety days up to AsOf().
    TCounts RecentCounts() const;

    // "m/d/yyyy" to a date; invalid for another text.
    static QDate ParseUsDate(const QString& text);

private:
    void LoadCatalogue(const QString& fileName);
    void LoadAttributes(const QString& fileName);
    // The values files are the longest: a stop reaches them between lines too.
    void LoadValues(const QString& fileName, bool local, const std::stop_token& stop);
    void LoadDocuments(const QString& fileName);
    void LoadProducts(const QString& fileName);
    void LoadTopics(const QString& fileName);
    void SaveValues(bool local) const; // under valuesMutex_
    int ModelOrder(int modelId) const;
    int BodyTypeOrder(int bodyTypeId) const;

    QString dataDir_;
    QDate asOf_;
    std::vector<TCatalogueMake> makes_;
    std::vector<TCatalogueModel> models_;
    std::vector<TCatalogueBodyType> bodyTypes_;
    std::vector<TCatalogueVehicle> vehicles_;
    std::map<int, std::size_t> vehicleIndex_;
    std::map<std::pair<int, QString>, int> companyVehicleIds_;

    QJsonArray attributeTypes_;
    QJsonArray attributeCategories_;
    std::map<int, int> attributeCategory_; // attribute id -> holding category id

    bool keepChanges_ = false;
    mutable std::mutex valuesMutex_;
    std::map<int, TAttributeValues> shared_;
    std::map<std::pair<int, int>, TAttributeValues> local_; // (company, vehicle)

    QJsonArray documentCategories_;
    std::vector<TCatalogueDocument> documents_;

    QJsonArray productCategories_;
    QJsonArray products_;
    QJsonArray manufacturers_;
    QJsonArray topics_;
};
