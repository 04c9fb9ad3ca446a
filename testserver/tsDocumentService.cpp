/*
 * Answers the document requests of a session from the catalogue held in memory and from a map of
 * product pictures. Each operation first passes the session id to the accounts, then selects
 * catalogue entries, and the two list operations let the shared record filler turn them into reply
 * records. The registry entry at the end ties this to the server: its Register function loads the
 * picture map and builds the handler from the server's context.
 */
#include "testserver/tsDocumentService.h"

#include "testserver/tsJsonFields.h"
#include "testserver/tsSearchWords.h"
#include "testserver/tsServiceRegistry.h"

#include <QDir>

// records_ is built from the member catalogue_, not from the parameter, which has been moved from
// by then. This relies on catalogue_ being declared before records_ in the class, as members are
// initialised in declaration order.
TDocumentServiceHandler::TDocumentServiceHandler(TCatalogueRef catalogue,
                                                 std::shared_ptr<TServiceAccounts> accounts,
                                                 std::map<int, QString> productDocuments)
    : catalogue_(std::move(catalogue)), accounts_(std::move(accounts)), records_(catalogue_),
      productDocuments_(std::move(productDocuments)) {}

// Looks in the library first and in the product pictures second, so a library document hides a
// product picture with the same id. The two differ in where the file lies: a library document
// names its own folder through Kind, a product picture is read from product_images.
bool TDocumentServiceHandler::GetDocumentById(const QString& SessionId, std::int32_t DocumentId,
                                              std::unique_ptr<TROBinaryMemoryStream>& Document) {
    // The user is not needed here, but the call comes before any lookup, so an exception from it
    // ends the request with Document unset.
    accounts_->UserOf(SessionId);
    if (const TCatalogueDocument* document = catalogue_->FindDocument(DocumentId)) {
        Document = std::make_unique<TROBinaryMemoryStream>(
            catalogue_->ReadFile(document->Kind, document->FileName));
        return true;
    }
    const auto product = productDocuments_.find(DocumentId);
    if (product == productDocuments_.end())
        return false; // no Document in the reply
    Document = std::make_unique<TROBinaryMemoryStream>(
        catalogue_->ReadFile(QStringLiteral("product_images"), product->second));
    return true;
}

void TDocumentServiceHandler::GetDocuments5(const QString& SessionId, std::int32_t CategoryId,
                                            const ovDocumentRequest* Request,
                                            std::unique_ptr<ovDocument6Array>& Documents) {
    accounts_->UserOf(SessionId);
    // A request without options counts as one with both options off.
    const bool vehicles = Request && Request->GetVehicles();
    const bool appServices = Request && Request->GetAppServices();
    // Made before the loop, so a category without published documents is answered with an empty
    // array and not with a null one.
    Documents = std::make_unique<ovDocument6Array>();
    for (const TCatalogueDocument& d : catalogue_->Documents())
        if (d.CategoryId == CategoryId && d.Publish)
            records_.FillDocument6(*AppendRecord<ovDocument6>(*Documents), d, vehicles,
                                   appServices);
}

void TDocumentServiceHandler::SearchAllDocuments5(const QString& SessionId,
                                                  const ovStringArray* Terms,
                                                  const ovDocumentRequest* Request,
                                                  std::unique_ptr<ovDocument6Array>& Documents) {
    accounts_->UserOf(SessionId);
    const bool vehicles = Request && Request->GetVehicles();
    const bool appServices = Request && Request->GetAppServices();
    Documents = std::make_unique<ovDocument6Array>();
    // The records keep the order in which the search returns its hits; as above, no hit gives an
    // empty array.
    for (const TCatalogueDocument* d : catalogue_->SearchDocuments(SearchWords(Terms)))
        records_.FillDocument6(*AppendRecord<ovDocument6>(*Documents), *d, vehicles, appServices);
}

// Building the entry reads no data. The file is read only when Register runs, once for each
// dispatcher it is called with.
TServiceEntry DocumentServiceEntry() {
    TServiceEntry entry;
    entry.Interface = &ovDocumentServices_Interface;
    entry.Operations = ovDocumentServices_Operations;
    entry.OperationCount = ovDocumentServices_OperationCount;
    // The lambda captures nothing, so everything it needs has to come through the context.
    entry.Register = [](TROServerDispatcher& dispatcher, TServerContext& context) {
        std::map<int, QString> productDocuments;
        const QJsonObject details = JsonField::ReadFile(
            QDir(context.DataDir).filePath(QStringLiteral("product_details.json")));
        // Assigning through the index means that the last entry wins when a DocumentId occurs
        // twice.
        for (const QJsonValue& d : JsonField::List(details, "Documents"))
            productDocuments[JsonField::Int(d.toObject(), "DocumentId")] =
                JsonField::Str(d.toObject(), "FileName");
        // The map is moved into the handler, which then owns the only copy; later edits of the
        // JSON file do not reach a registered handler.
        TovDocumentServices_Invoker::Register(
            dispatcher, std::make_shared<TDocumentServiceHandler>(ServerCatalogue(context),
                                                                  SessionAccountsOf(context),
                                                                  std::move(productDocuments)));
    };
    return entry;
}
