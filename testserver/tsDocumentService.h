#pragma once

// The document service ("ovDocumentServices") over the demo library: the documents of one
// category, the text search over the whole library and the file of one document. The operations
// that no client calls answer the not-implemented error of the generated handler base.

#include "services/vehicles/ovDocuments_Invk.h"
#include "testserver/tsCatalogueRecords.h"
#include "testserver/tsServiceAccounts.h"
#include "testserver/tsServiceRegistry.h"
#include "testserver/tsVehicleCatalogue.h"

#include <map>
#include <memory>

class TDocumentServiceHandler : public TovDocumentServices_Handler {
public:
    // `productDocuments`: the pictures of the product documents (id -> file name in
    // files/product_images), which GetDocumentById serves beside the library's documents.
    TDocumentServiceHandler(TCatalogueRef catalogue, std::shared_ptr<TServiceAccounts> accounts,
                            std::map<int, QString> productDocuments = {});

    bool GetDocumentById(const QString& SessionId, std::int32_t DocumentId,
                         std::unique_ptr<TROBinaryMemoryStream>& Document) override;
    void GetDocuments5(const QString& SessionId, std::int32_t CategoryId,
                       const ovDocumentRequest* Request,
                       std::unique_ptr<ovDocument6Array>& Documents) override;
    void SearchAllDocuments5(const QString& SessionId, const ovStringArray* Terms,
                             const ovDocumentRequest* Request,
                             std::unique_ptr<ovDocument6Array>& Documents) override;

private:
    TCatalogueRef catalogue_;
    std::shared_ptr<TServiceAccounts> accounts_;
    TCatalogueRecords records_;
    std::map<int, QString> productDocuments_;
};

struct TServiceEntry;

// The registry entry of the document service.
TServiceEntry DocumentServiceEntry();
