#pragma once

// The product structure: the product categories (persisted in the structure cache) and, per
// category, its products, fetched from the product service when first shown or merged in for the
// displayed vehicle. A product carries the id of the vehicle it was merged for (-1 for the general
// catalogue).

#include "model/ovCategoryTree.h"
#include "platform/base/DateTime.h"

#include <QString>

#include <memory>
#include <vector>

class ovProduct4;
class ovProductCategory4;

class TovProduct {
public:
    // Also the later versions of the record (ovProduct6 of a vehicle's reply).
    void LoadFrom(ovProduct4& record);
    void Assign(const TovProduct& source);

    int Id() const { return ProductID; }

    int ProductID = 0;
    int CategoryID = 0;
    int ManufacturerID = 0;
    QString Manufacturer;
    QString PartNumber;
    QString Description;
    // "m/d/yyyy" texts.
    QString CreateDate;
    QString Updatedate;
    // A web address.
    QString Link;
    // File names of the picture and of the installation document.
    QString Image;
    QString Instructions;
    bool Universal = false;
    QString ApplicationNotes;
    // The ids of the attribute groups the product belongs to.
    std::vector<int> AttributeGroups;
    int VehicleId = -1;

    void SetVehicleId(int vehicleId) { VehicleId = vehicleId; }
};

class ovProduct4Array;

class TovCustomProductList : public TovCustomItemList<TovProduct> {
public:
    // Replaces the products with the records, each with vehicle id -1.
    void LoadFrom(ovProduct4Array* records);
};

class TovProductCategory;

// The products of one category.
class TovProductList : public TovCustomProductList {
public:
    TovProductList(TovSessionRef session, const TovProductCategory& owner)
        : session_(std::move(session)), owner_(owner) {}

    // The product service's "GetProducts2" for the category.
    void Load();

private:
    TovSessionRef session_;
    const TovProductCategory& owner_;
};

// The products a text search found; owned by whoever asked for the search.
class TovProductSearchResults : public TovCustomProductList {};

class TovProductCategoryList;

class TovProductCategory : public TXObject {
public:
    explicit TovProductCategory(TovSessionRef session);
    ~TovProductCategory() override;
    static const TXClass& StaticXClass();
    const TXClass& XClass() const override;

    void LoadFrom(ovProductCategory4& record);

    int CategoryId() const { return categoryId_; }
    int ParentCategoryId() const { return parentCategoryId_; }
    // The caption.
    const QString& Category() const { return category_; }
    const QString& FlattenedName() const { return flattenedName_; }
    TDateTime CreateDate() const { return createDate_; }
    TDateTime UpdateDate() const { return updateDate_; }
    bool HasProducts() const { return hasProducts_; }
    bool HasNonUniversalProducts() const { return hasNonUniversalProducts_; }
    // The category or a sub-category at any depth holds products.
    bool ContainsProducts() const;
    TovProductCategoryList& Categories() const { return *categories_; }
    TovProductList& Products() const { return *products_; }

    // Products of the displayed vehicle were merged into the category.
    bool HasVehicleProducts() const { return hasVehicleProducts_; }
    void SetHasVehicleProducts(bool merged) { hasVehicleProducts_ = merged; }

    void SetCategoryId(int id) { categoryId_ = id; }
    void SetCategory(const QString& caption) { category_ = caption; }
    void SetHasProducts(bool has) { hasProducts_ = has; }

private:
    int categoryId_ = 0;
    int parentCategoryId_ = 0;
    QString category_;
    QString flattenedName_;
    bool hasCategories_ = false;
    bool hasProducts_ = false;
    bool hasNonUniversalProducts_ = false;
    bool deleted_ = false;
    TDateTime createDate_ = 0;
    TDateTime updateDate_ = 0;
    bool hasVehicleProducts_ = false;
    std::unique_ptr<TovProductCategoryList> categories_;
    std::unique_ptr<TovProductList> products_;
};

class TovProductCategoryList : public TovCategoryTree<TovProductCategory> {
public:
    // A top-level list, with a session link of its own.
    TovProductCategoryList();
    // A sub-category list, sharing the link of its tree.
    explicit TovProductCategoryList(TovSessionRef session);
    static const TXClass& StaticXClass();
    const TXClass& XClass() const override;

    void SetSessionManager(TovSessionManager* manager) { Session()->Manager = manager; }

    // The product service's "SearchAllProducts" with the text as the single term.
    std::unique_ptr<TovProductSearchResults> Search(const QString& text) const;
};
