/*
 * Answers product and manufacturer requests by copying JSON records into the record types of the
 * service's contract. The constructor reads product_details.json once into a map by product id,
 * and GetProduct2 joins that map with the catalogue's own record; the other requests scan the
 * catalogue alone. Each request hands its session id to the accounts before it touches its result,
 * so an exception raised there leaves the caller's output as it was. The entry at the end is what
 * connects the handler to a dispatcher.
 */
#include "testserver/tsProductService.h"

#include "testserver/tsCatalogueRecords.h"
#include "testserver/tsJsonFields.h"
#include "testserver/tsSearchWords.h"
#include "testserver/tsServiceRegistry.h"

#include "platform/remoting/Exceptions.h"

#include <QDir>
#include <QJsonArray>

#include <algorithm>

namespace {

using JsonField::Bool;
using JsonField::CurrencyValue;
using JsonField::Int;
using JsonField::List;
using JsonField::Str;

// Shared by all three manufacturer requests, so a field added here reaches each of their replies.
// What only the ovProductManufacturer2 record has is set by its caller.
void FillManufacturer(ovProductManufacturer& record, const QJsonObject& m) {
    record.SetManufacturerID(Int(m, "ManufacturerID"));
    record.SetManufacturer(Str(m, "Manufacturer"));
    record.SetWebsite(Str(m, "Website"));
    record.SetAddress1(Str(m, "Address1"));
    record.SetAddress2(Str(m, "Address2"));
    record.SetCity(Str(m, "City"));
    record.SetRegion(Str(m, "Region"));
    record.SetCountry(Str(m, "Country"));
    record.SetPostalCode(Str(m, "PostalCode"));
    record.SetPhone(Str(m, "Phone"));
    record.SetFax(Str(m, "Fax"));
    record.SetEmail(Str(m, "Email"));
    record.SetDeleted(Bool(m, "Deleted"));
}

// Appends to what the array already holds. A value that is not a whole number goes in as 0 and is
// not skipped, so the array grows by the length of the list.
void FillIntegers(ovIntegerArray& array, const QJsonArray& values) {
    for (const QJsonValue& v : values)
        array.Add(v.toInt());
}

// The fields of the versions after the fourth, from the product's record of the catalogue and
// of its details.
void FillProduct10(ovProduct10& record, const QJsonObject& p, const QJsonObject& d) {
    // The catalogue record p supplies this part and the details record d everything below. With an
    // empty d nothing is added to the lists, and the remaining fields become "", 0 or false.
    TCatalogueRecords::FillProduct6(record, p, true);
    FillIntegers(*record.GetCategoryIds(), List(d, "CategoryIds"));
    FillIntegers(*record.GetDeletedCategoryIds(), List(d, "DeletedCategoryIds"));
    record.SetDynamicProductDetails(Bool(d, "DynamicProductDetails"));
    for (const QJsonValue& v : List(d, "Specs")) {
        const QJsonObject s = v.toObject();
        ovProductSpec* spec = AppendRecord<ovProductSpec>(*record.GetSpecs());
        spec->SetProductSpecId(Int(s, "ProductSpecId"));
        spec->SetProductSpec(Str(s, "ProductSpec"));
        spec->SetOrder(Int(s, "Order"));
        spec->SetDeleted(Bool(s, "Deleted"));
    }
    record.SetLargeDescription(Str(d, "LargeDescription"));
    record.SetStartYear(Str(d, "StartYear"));
    record.SetEndYear(Str(d, "EndYear"));
    record.SetActive(Bool(d, "Active"));
    // Prices are scaled by 10000 and rounded, so 12.5 in the file is stored as 125000; a missing
    // price gives 0.
    record.SetMSRPPrice(CurrencyValue(d.value(QLatin1String("MSRPPrice"))));
    record.SetMAPPrice(CurrencyValue(d.value(QLatin1String("MAPPrice"))));
    record.SetOnlinePrice(CurrencyValue(d.value(QLatin1String("OnlinePrice"))));
    record.SetStorePrice(CurrencyValue(d.value(QLatin1String("StorePrice"))));
    record.SetSpecialPrice(CurrencyValue(d.value(QLatin1String("SpecialPrice"))));
    record.SetOrderForms(Bool(d, "OrderForms"));
    record.SetOnLanding(Bool(d, "OnLanding"));
}

} // namespace

TProductServiceHandler::TProductServiceHandler(TCatalogueRef catalogue,
                                               std::shared_ptr<TServiceAccounts> accounts,
                                               const QString& dataDir)
    : catalogue_(std::move(catalogue)), accounts_(std::move(accounts)) {
    const QJsonObject root =
        JsonField::ReadFile(QDir(dataDir).filePath(QStringLiteral("product_details.json")));
    // Assignment by id means that the last of several records with the same ProductID wins.
    for (const QJsonValue& v : List(root, "Details"))
        details_[Int(v.toObject(), "ProductID")] = v.toObject();
}

// A linear search that returns a copy of the first match. The Deleted flag is not looked at, so a
// deleted manufacturer is still found by its id.
std::optional<QJsonObject> TProductServiceHandler::FindManufacturer(int manufacturerId) const {
    for (const QJsonValue& v : catalogue_->Manufacturers())
        if (Int(v.toObject(), "ManufacturerID") == manufacturerId)
            return v.toObject();
    return std::nullopt;
}

bool TProductServiceHandler::GetAllProductManufacturers(
    const QString& SessionID, std::unique_ptr<ovProductManufacturerArray>& ManufacturerList) {
    accounts_->UserOf(SessionID);
    ManufacturerList = std::make_unique<ovProductManufacturerArray>();
    // No filter here: deleted and hidden manufacturers are listed too, the deleted ones marked by
    // their Deleted field.
    for (const QJsonValue& v : catalogue_->Manufacturers())
        FillManufacturer(*ManufacturerList->Add(), v.toObject());
    return true;
}

void TProductServiceHandler::GetProduct2(const QString& SessionId, std::int32_t ProductId,
                                         std::unique_ptr<ovProduct10>& Product) {
    accounts_->UserOf(SessionId);
    for (const QJsonValue& v : catalogue_->Products()) {
        const QJsonObject p = v.toObject();
        if (Int(p, "ProductID") != ProductId)
            continue;
        // A product without a details record is still answered, with an empty object in its place.
        const auto details = details_.find(ProductId);
        Product = std::make_unique<ovProduct10>();
        FillProduct10(*Product, p, details == details_.end() ? QJsonObject() : details->second);
        return;
    }
    // Reached only when no id matched; Product has not been assigned by then.
    throw EROException(QStringLiteral("There is no product %1.").arg(ProductId));
}

// Compares the catalogue record's single CategoryID; the CategoryIds list of the details plays no
// part. An unknown category gives an empty array, not an exception.
void TProductServiceHandler::GetProducts2(const QString& SessionId, std::int32_t CategoryId,
                                          std::unique_ptr<ovProduct4Array>& Products) {
    accounts_->UserOf(SessionId);
    Products = std::make_unique<ovProduct4Array>();
    for (const QJsonValue& v : catalogue_->Products())
        if (Int(v.toObject(), "CategoryID") == CategoryId)
            TCatalogueRecords::FillProduct4(*AppendRecord<ovProduct4>(*Products), v.toObject());
}

void TProductServiceHandler::GetVisibleProductManufacturers(
    const QString& SessionId, std::unique_ptr<ovProductManufacturer2Array>& Manufacturers) {
    accounts_->UserOf(SessionId);
    std::vector<QJsonObject> visible;
    for (const QJsonValue& v : catalogue_->Manufacturers())
        if (Bool(v.toObject(), "Visible") && !Bool(v.toObject(), "Deleted"))
            visible.push_back(v.toObject());
    // The maker's ranking: ranked ones by rank, then the others by name.
    std::stable_sort(visible.begin(), visible.end(),
                     [](const QJsonObject& a, const QJsonObject& b) {
                         const int ra = Int(a, "Rank"), rb = Int(b, "Rank");
                         // A negative rank counts as unranked. Without this test -1 would sort
                         // ahead of 0; with it, ranks 2, -1, 0 come out as 0, 2, -1. A missing
                         // Rank reads as 0 and so counts as ranked.
                         if ((ra < 0) != (rb < 0))
                             return ra >= 0;
                         if (ra != rb)
                             return ra < rb;
                         // Decides between equal ranks. The comparison is case-sensitive, so
                         // "Zeta" comes before "alpha".
                         return Str(a, "Manufacturer") < Str(b, "Manufacturer");
                     });
    Manufacturers = std::make_unique<ovProductManufacturer2Array>();
    for (const QJsonObject& m : visible) {
        ovProductManufacturer2* item = AppendRecord<ovProductManufacturer2>(*Manufacturers);
        FillManufacturer(*item, m);
        item->SetFitGuide(Bool(m, "FitGuide"));
    }
}

// The array is both question and answer: only the ids of the incoming records are read. Unknown
// ids are left out and repeated ones answered again, so 3, 99, 3 with no manufacturer 99 returns
// two records. No array at all returns an empty one.
void TProductServiceHandler::PopulateManufacturers(
    const QString& SessionId, std::unique_ptr<ovProductManufacturerArray>& Manufacturers) {
    accounts_->UserOf(SessionId);
    auto filled = std::make_unique<ovProductManufacturerArray>();
    if (Manufacturers)
        for (int i = 0; i < Manufacturers->Count(); ++i) {
            const ovProductManufacturer* asked = Manufacturers->Items(i);
            if (!asked)
                continue;
            if (const std::optional<QJsonObject> m = FindManufacturer(asked->GetManufacturerID()))
                FillManufacturer(*filled->Add(), *m);
        }
    // Replaced only now, because the loop still reads the records of the old array.
    Manufacturers = std::move(filled);
}

void TProductServiceHandler::SearchAllProducts(const QString& SessionId, const ovStringArray* Terms,
                                               std::unique_ptr<ovProduct4Array>& Products) {
    accounts_->UserOf(SessionId);
    const QStringList words = SearchWords(Terms);
    Products = std::make_unique<ovProduct4Array>();
    // An empty word list would match every product, since HoldsAllWords is true when there is
    // nothing to check.
    if (words.isEmpty())
        return;
    for (const QJsonValue& v : catalogue_->Products()) {
        const QJsonObject p = v.toObject();
        // The words may be spread over the three fields. The line breaks keep a word from matching
        // across a border: "AB" followed by "12" does not hold "B1".
        if (HoldsAllWords(Str(p, "PartNumber") + QLatin1Char('\n') + Str(p, "Description") +
                              QLatin1Char('\n') + Str(p, "Manufacturer"),
                          words))
            TCatalogueRecords::FillProduct4(*AppendRecord<ovProduct4>(*Products), p);
    }
}

TServiceEntry ProductServiceEntry() {
    TServiceEntry entry;
    entry.Interface = &ovProductServices_Interface;
    entry.Operations = ovProductServices_Operations;
    entry.OperationCount = ovProductServices_OperationCount;
    // The handler is built when this function is called, not when the entry is made, so a details
    // file that cannot be read raises its exception during registration.
    entry.Register = [](TROServerDispatcher& dispatcher, TServerContext& context) {
        TovProductServices_Invoker::Register(
            dispatcher, std::make_shared<TProductServiceHandler>(
                            ServerCatalogue(context), SessionAccountsOf(context), context.DataDir));
    };
    return entry;
}
