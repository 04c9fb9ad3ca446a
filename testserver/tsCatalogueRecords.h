#pragma once

// Wire records built from the catalogue's entries, shared by the vehicle and the document
// service: vehicles in their three versions, documents, products, topics and the category trees
// of the structure load.

#include "services/vehicles/ovVehicles_Intf.h"
#include "testserver/tsServiceRegistry.h"
#include "testserver/tsVehicleCatalogue.h"

#include <QJsonObject>

#include <memory>

// Appends a new record to a record array and returns it (the array owns it).
template <class R, class A> R* AppendRecord(A& array) {
    auto record = std::make_unique<R>();
    R* added = record.get();
    array.Add(std::move(record));
    return added;
}

class TCatalogueRecords {
public:
    explicit TCatalogueRecords(TCatalogueRef catalogue) : catalogue_(std::move(catalogue)) {}

    // Fills the fields of ovVehicle; FillVehicle2/3 add the later versions' fields.
    void FillVehicle(ovVehicle& record, const TCatalogueVehicle& vehicle) const;
    void FillVehicle2(ovVehicle2& record, const TCatalogueVehicle& vehicle) const;
    void FillVehicle3(ovVehicle3& record, const TCatalogueVehicle& vehicle) const;

    // The document with its vehicles and application services when asked for.
    void FillDocument6(ovDocument6& record, const TCatalogueDocument& document, bool vehicles,
                       bool appServices) const;
    // The fields of the first four product versions (the product lists).
    static void FillProduct4(ovProduct4& record, const QJsonObject& product);
    static void FillProduct6(ovProduct6& record, const QJsonObject& product, bool sizes);
    static void FillTopic(ovForumTopic& record, const QJsonObject& topic);
    static void FillValues(ovAttributeValueArray& array, const TAttributeValues& values);
    static void FillManufacturers(ovIntegerIntegerArrayArray& array,
                                  const std::vector<std::pair<int, std::vector<int>>>& entries);

    // The attribute category tree; groups and attributes only when asked for.
    void FillAttributeCategories(ovAttributeCategoryArray& array, bool groups,
                                 bool attributes) const;
    void FillAttributeTypes(ovAttributeTypeArray& array) const;
    void FillDocumentCategories(ovDocumentCategory2Array& array) const;
    void FillProductCategories(ovProductCategory4Array& array) const;

private:
    TCatalogueRef catalogue_;
};
