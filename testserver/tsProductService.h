#pragma once

// The product service ("ovProductServices") over the demo catalogue: the products of a category,
// the text search, one product in full (with the details of product_details.json) and the
// manufacturers, under the contract written down in services/products/ovProducts.wire.

#include "services/products/ovProducts_Invk.h"
#include "testserver/tsServiceAccounts.h"
#include "testserver/tsServiceRegistry.h"
#include "testserver/tsVehicleCatalogue.h"

#include <QJsonObject>

#include <map>
#include <memory>
#include <optional>

class TProductServiceHandler : public TovProductServices_Handler {
public:
    // Raises Exception when product_details.json cannot be read.
    TProductServiceHandler(TCatalogueRef catalogue, std::shared_ptr<TServiceAccounts> accounts,
                           const QString& dataDir);

    bool GetAllProductManufacturers(
        const QString& SessionID,
        std::unique_ptr<ovProductManufacturerArray>& ManufacturerList) override;
    void GetProduct2(const QString& SessionId, std::int32_t ProductId,
                     std::unique_ptr<ovProduct10>& Product) override;
    void GetProducts2(const QString& SessionId, std::int32_t CategoryId,
                      std::unique_ptr<ovProduct4Array>& Products) override;
    void GetVisibleProductManufacturers(
        const QString& SessionId,
        std::unique_ptr<ovProductManufacturer2Array>& Manufacturers) override;
    void PopulateManufacturers(const QString& SessionId,
                               std::unique_ptr<ovProductManufacturerArray>& Manufacturers) override;
    void SearchAllProducts(const QString& SessionId, const ovStringArray* Terms,
                           std::unique_ptr<ovProduct4Array>& Products) override;

private:
    std::optional<QJsonObject> FindManufacturer(int manufacturerId) const;

    TCatalogueRef catalogue_;
    std::shared_ptr<TServiceAccounts> accounts_;
    std::map<int, QJsonObject> details_; // product id -> its record of product_details.json
};

struct TServiceEntry;

// The registry entry of the product service.
TServiceEntry ProductServiceEntry();
