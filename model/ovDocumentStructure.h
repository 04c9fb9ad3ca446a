#pragma once

// The document structure: the categories of installation documents (persisted in the structure
// cache) and, per category, its documents, fetched from the document service when first shown or
// merged in for the displayed vehicle. A document carries the id of the vehicle it was merged for
// (-1 when it is not the displayed vehicle's).

#include "model/ovCategoryTree.h"

#include <QString>

#include <memory>

class ovDocument6;
class ovDocument6Array;
class ovDocumentCategory2;

class TovDocument {
public:
    void LoadFrom(const ovDocument6& record);
    void Assign(const TovDocument& source);

    int Id() const { return documentId_; }
    int DocumentId() const { return documentId_; }
    int CategoryId() const { return categoryId_; }
    // Both kept upper-case.
    const QString& DocumentName() const { return documentName_; }
    const QString& FileName() const { return fileName_; }
    // "m/d/yyyy" texts.
    const QString& CreateDate() const { return createDate_; }
    const QString& UpdateDate() const { return updateDate_; }
    int VehicleId() const { return vehicleId_; }
    void SetVehicleId(int vehicleId) { vehicleId_ = vehicleId; }

private:
    int documentId_ = 0;
    int categoryId_ = 0;
    QString documentName_;
    QString fileName_;
    QString createDate_;
    QString updateDate_;
    int vehicleId_ = -1;
};

class TovCustomDocumentList : public TovCustomItemList<TovDocument> {
public:
    // Replaces the documents with the records, each with vehicle id -1.
    void LoadFrom(const ovDocument6Array* records);
};

class TovDocumentCategory;

// The documents of one category.
class TovDocumentList : public TovCustomDocumentList {
public:
    TovDocumentList(TovSessionRef session, const TovDocumentCategory& owner)
        : session_(std::move(session)), owner_(owner) {}

    // The document service's "GetDocuments5" for the category; the flags ask for each
    // document's vehicles and application services.
    void Load(bool vehicles, bool appServices);

private:
    TovSessionRef session_;
    const TovDocumentCategory& owner_;
};

// The documents a text search found; owned by whoever asked for the search.
class TovDocumentSearchResults : public TovCustomDocumentList {};

class TovDocumentCategoryList;

class TovDocumentCategory : public TXObject {
public:
    explicit TovDocumentCategory(TovSessionRef session);
    ~TovDocumentCategory() override;
    static const TXClass& StaticXClass();
    const TXClass& XClass() const override;

    void LoadFrom(ovDocumentCategory2& record);

    int CategoryId() const { return categoryId_; }
    int ParentCategoryId() const { return parentCategoryId_; }
    // The caption.
    const QString& Category() const { return category_; }
    // "m/d/yyyy" texts.
    const QString& CreateDate() const { return createDate_; }
    const QString& UpdateDate() const { return updateDate_; }
    bool HasDocuments() const { return hasDocuments_; }
    // The category or a sub-category at any depth holds documents.
    bool ContainsDocuments() const;
    TovDocumentCategoryList& Categories() const { return *categories_; }
    TovDocumentList& Documents() const { return *documents_; }

    // Documents of the displayed vehicle were merged into the category.
    bool HasVehicleDocuments() const { return hasVehicleDocuments_; }
    void SetHasVehicleDocuments(bool merged) { hasVehicleDocuments_ = merged; }

    void SetCategoryId(int id) { categoryId_ = id; }
    void SetCategory(const QString& caption) { category_ = caption; }
    void SetHasDocuments(bool has) { hasDocuments_ = has; }

private:
    int categoryId_ = 0;
    int parentCategoryId_ = 0;
    QString category_;
    bool hasCategories_ = false;
    bool hasDocuments_ = false;
    bool deleted_ = false;
    QString createDate_;
    QString updateDate_;
    bool hasVehicleDocuments_ = false;
    std::unique_ptr<TovDocumentCategoryList> categories_;
    std::unique_ptr<TovDocumentList> documents_;
};

class TovDocumentCategoryList : public TovCategoryTree<TovDocumentCategory> {
public:
    // A top-level list, with a session link of its own.
    TovDocumentCategoryList();
    // A sub-category list, sharing the link of its tree.
    explicit TovDocumentCategoryList(TovSessionRef session);
    static const TXClass& StaticXClass();
    const TXClass& XClass() const override;

    void SetSessionManager(TovSessionManager* manager) { Session()->Manager = manager; }

    // The document service's "SearchAllDocuments5" with the text as the single term.
    std::unique_ptr<TovDocumentSearchResults> Search(const QString& text, bool vehicles,
                                                     bool appServices) const;
};
