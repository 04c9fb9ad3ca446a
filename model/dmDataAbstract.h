#pragma once

// The remote-data module: the thirteen typed tables, the three data adapters that fill them and
// the binary message of their calls. The common-install tables are cached on disk under the same
// CRC-32 and structure-date rule as the XML structures; the product tables are filled for one
// product at a time; the tabular view opens the horizontal tables when it needs them.
//
// The module's message is its own (its client id is the session's, its traffic-log handlers
// report to the call log); it travels over the channel the channel factory gives for the
// session's location, so an in-process location works as well as an HTTP one, with the same
// envelope and the same automatic re-login as every other call.

#include "model/ovCallLog.h"
#include "model/ovDataAbstractHost.h"
#include "model/rules/uClientBusinessLogic.h"
#include "platform/remotedata/DARemoteDataAdapter.h"

#include <cstdint>
#include <memory>

class TROBinMessage;
class TROTransportChannel;

class TDataAbstractData {
public:
    // The set-up: tables with their rules, links and adapters, the message with its envelope.
    explicit TDataAbstractData(IovDataAbstractHost& host);
    ~TDataAbstractData();
    TDataAbstractData(const TDataAbstractData&) = delete;
    TDataAbstractData& operator=(const TDataAbstractData&) = delete;

    // Before every data call (each adapter's hook): the services go over the channel of the
    // session's location, with the session manager's failure handler on it, and the message's
    // client id becomes the session id (braces added when missing). Without a session id the
    // client id stays as it was. Raises the GUID conversion error of a session id that is none.
    void PrepareDataCall();

    // The common-install tables, once per run: from the cache when it is valid, else from the
    // server, and then written to the cache.
    void LoadCommonInstallStructure();
    bool CommonInstallLoaded() const { return commonInstallLoaded_; }
    // False when the server's structure date is newer than the cached one; otherwise true only
    // when both tables load from their files.
    bool IsCommonInstallCacheValid();
    void SaveCommonInstallCache();
    // The table from data folder + "Structure/" + name + ".dat" when the file's CRC-32 matches the
    // setting name + "Crc"; the table's remote fetching is then off for the rest of the run. A file
    // that does not read as the table counts as missing.
    bool LoadTableFromCache(TDADataTable& table, const QString& name);
    // Writes the file (replacing the old one only once complete) and its CRC setting.
    void SaveTableToCache(TDADataTable& table, const QString& name);

    // Fills the six product tables for one product: two requests, one per adapter.
    void OpenProduct(std::int32_t productId);
    void SetProductDocumentsFilter(std::int32_t productId);
    void SetProductFeatureValuesFilter(std::int32_t productId);

    // The rules objects of the product tables, for typed access.
    IovAccessoryProducts* GetAccessoryProducts() const;
    IovProductAccessories* GetProductAccessories() const;
    IovProductDocuments* GetProductDocuments() const;
    IovDocuments* GetProductDocumentDetails() const;
    IovProductFeatureValues* GetProductFeatureValues() const;
    IovProductVehicleNotes* GetProductVehicleNotes() const;

    // One row of the call log, unless the module is being destroyed.
    void LogTraffic(const QString& name, int size, int durationMs);

    TDADataTable& CommonInstallCategoryTable() const { return *commonInstallCategories_; }
    TDADataTable& CommonInstallAttributeTable() const { return *commonInstallAttributes_; }
    TDADataTable& HorizontalCategoryTable() const { return *horizontalCategories_; }
    TDADataTable& HorizontalGroupTable() const { return *horizontalGroups_; }
    TDADataTable& HorizontalColumnTable() const { return *horizontalColumns_; }
    TDADataTable& HorizontalRowTable() const { return *horizontalRows_; }
    TDADataTable& HorizontalCellTable() const { return *horizontalCells_; }
    TDADataTable& ProductVehicleNotesTable() const { return *productVehicleNotes_; }
    TDADataTable& ProductFeatureValuesTable() const { return *productFeatureValues_; }
    TDADataTable& ProductDocumentDetailsTable() const { return *productDocumentDetails_; }
    TDADataTable& ProductDocumentsTable() const { return *productDocuments_; }
    TDADataTable& AccessoryProductsTable() const { return *accessoryProducts_; }
    TDADataTable& ProductAccessoriesTable() const { return *productAccessories_; }

    TROBinMessage& BinMessage() const { return *message_; }
    TDARemoteDataAdapter& StructureAdapter() { return structureAdapter_; }
    TDARemoteDataAdapter& DocumentsAdapter() { return documentsAdapter_; }
    TDARemoteDataAdapter& ProductsAdapter() { return productsAdapter_; }

private:
    std::unique_ptr<TDADataTable> NewTable(const TDATableInfo& info, TDARemoteDataAdapter& adapter);
    void InstallFailureHandlers(TROTransportChannel& channel);
    QString CacheFileName(const QString& name) const;

    IovDataAbstractHost& host_;
    bool destroying_ = false;
    bool commonInstallLoaded_ = false;
    // Handlers installed on the shared channel outlive the module; they check this first.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    std::shared_ptr<TROBinMessage> message_;
    TDARemoteService structureService_{QStringLiteral("ovStructureDAServices")};
    TDARemoteService documentServices_{QStringLiteral("ovDocumentDAServices")};
    TDARemoteService productService_{QStringLiteral("ovProductDAServices")};
    TDARemoteDataAdapter structureAdapter_{structureService_};
    TDARemoteDataAdapter documentsAdapter_{documentServices_};
    TDARemoteDataAdapter productsAdapter_{productService_};

    // Times the call under way for the traffic log.
    TovCallTimer traffic_;

    std::vector<TDADataTable*> tables_;
    std::unique_ptr<TDADataTable> commonInstallCategories_;
    std::unique_ptr<TDADataTable> commonInstallAttributes_;
    std::unique_ptr<TDADataTable> horizontalCategories_;
    std::unique_ptr<TDADataTable> horizontalGroups_;
    std::unique_ptr<TDADataTable> horizontalColumns_;
    std::unique_ptr<TDADataTable> horizontalRows_;
    std::unique_ptr<TDADataTable> horizontalCells_;
    std::unique_ptr<TDADataTable> productVehicleNotes_;
    std::unique_ptr<TDADataTable> productFeatureValues_;
    std::unique_ptr<TDADataTable> productDocumentDetails_;
    std::unique_ptr<TDADataTable> productDocuments_;
    std::unique_ptr<TDADataTable> accessoryProducts_;
    std::unique_ptr<TDADataTable> productAccessories_;
};
