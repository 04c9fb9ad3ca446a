#pragma once

// The three large, rarely changing content trees (the vehicle information structure, the
// document categories, the product categories) with the per-category manufacturer lists, loaded
// once per run and kept between runs as XML files in "Structure/" of the data folder. A cached
// file is used only when it is intact (its CRC-32 equals the one stored when it was written) and
// not older than the server's date of that structure at login; whatever is not taken from the
// cache comes from the vehicle service in one call, which is made in every run because the
// manufacturer lists are never cached. Categories without documents or products anywhere below
// them are pruned once loaded; the files keep the whole trees. The common-install tables of the
// remote-data module load at the end of the same step.

#include "model/ovAttributeStructure.h"
#include "model/ovDocumentStructure.h"
#include "model/ovProductStructure.h"

#include <QString>

#include <memory>

class IovAppShell;
class TDataAbstractData;
class TkpfSettings;
class TovSessionManager;
class ovIntegerIntegerArrayArray;

// One cached structure: its file and setting names and its server date.
struct TovStructureCache {
    QString Name;     // the file name without ".xml", the document's root element, the CRC setting
    QString DateName; // the setting of the server date the file was written for
};

class TovStructures {
public:
    static const TovStructureCache kAttributeCache;
    static const TovStructureCache kDocumentCache;
    static const TovStructureCache kProductCache;
    // The data folder ends with "/"; the shell (for the alert of a damaged cache file) and the
    // remote-data module (whose common-install tables then load with the structures) may be null.
    TovStructures(TovSessionManager& session, TkpfSettings& settings, QString dataFolder,
                  IovAppShell* shell, TDataAbstractData* dataAbstract = nullptr);
    ~TovStructures();
    TovStructures(const TovStructures&) = delete;
    TovStructures& operator=(const TovStructures&) = delete;

    TovAttributeStructure& AttributeStructure() const { return *attributes_; }
    TovDocumentCategoryList& DocumentCategories() const { return *documents_; }
    TovProductCategoryList& ProductCategories() const { return *products_; }
    // Per product category id, the ids of its manufacturers; of those with products that do not
    // fit every vehicle.
    ovIntegerIntegerArrayArray& CategoryManufacturers() const { return *categoryManufacturers_; }
    ovIntegerIntegerArrayArray& CategoryNonUniversalManufacturers() const {
        return *categoryNonUniversalManufacturers_;
    }

    // Every attribute of the vehicle information structure by id, built on first use after each
    // load of the structure. Whoever changes the tree otherwise calls
    // InvalidateAttributeIndex.
    const TovAttributeIndex& AttributeIndex() const;
    void InvalidateAttributeIndex() const { attributeIndex_.reset(); }

    // The root categories (item 0 of each list), under which the server's categories hang.
    TovAttributeCategory& AttributeRoot() const;
    TovDocumentCategory& DocumentRoot() const;
    TovProductCategory& ProductRoot() const;

    bool StructuresLoaded() const { return loaded_; }
    // Once per run: the caches that can be used, then the one structure call for the rest and
    // the manufacturer lists, the pruning and the common-install tables. A failing call raises
    // and leaves the structures to be loaded again by the next call.
    void LoadStructures();

    // A cached structure read into the structure: false when the file is missing, its CRC differs
    // from the stored one or it cannot be read (the last shows the cache error alert). The
    // structure holds only its root when the read failed.
    bool LoadCachedAttributeStructure();
    bool LoadCachedDocumentStructure();
    bool LoadCachedProductStructure();
    // Writes the structure's file, then its CRC and the login's structure date to the settings;
    // a file that cannot be written whole leaves the old file and both settings as they were.
    bool SaveAttributeStructureCache();
    bool SaveDocumentStructureCache();
    bool SaveProductStructureCache();

    bool LoadCachedStructure(TXObject& structure, const QString& cacheName);
    bool SaveCachedStructure(const TXObject& structure, const QString& cacheName);
    QString CacheFileName(const QString& cacheName) const;

    bool IsAttributeStructureEmpty() const;
    static void PruneDocumentCategories(TovDocumentCategoryList& list);
    static void PruneProductCategories(TovProductCategoryList& list);
    void ShowStructureCacheError(const QString& cacheName);

private:
    void ResetAttributeStructure();
    void ResetDocumentCategories();
    void ResetProductCategories();
    // The date test, then the cache read; the structure is reset before the read and after a
    // failed one.
    template <class TReset>
    bool LoadCached(TXObject& structure, const TovStructureCache& cache, double serverDate,
                    TReset reset);
    bool SaveCache(const TXObject& structure, const TovStructureCache& cache, double serverDate);

    TovSessionManager& session_;
    TkpfSettings& settings_;
    QString dataFolder_;
    IovAppShell* shell_;
    TDataAbstractData* dataAbstract_;
    bool loaded_ = false;
    std::unique_ptr<TovAttributeStructure> attributes_;
    mutable std::unique_ptr<TovAttributeIndex> attributeIndex_;
    std::unique_ptr<TovDocumentCategoryList> documents_;
    std::unique_ptr<TovProductCategoryList> products_;
    std::unique_ptr<ovIntegerIntegerArrayArray> categoryManufacturers_;
    std::unique_ptr<ovIntegerIntegerArrayArray> categoryNonUniversalManufacturers_;
};
