/*
 * Turns the document service's records into categories, documents and search results. A category
 * record fills its category and hands the nested records to the sub-category list, while the
 * documents come separately through the document list's Load. Load and Search take the same path:
 * linked session, request with two flags, service call, then the shared list loader. A category's
 * two lists are built on one session reference, through which the service calls find their
 * session.
 */
#include "model/ovDocumentStructure.h"

#include "services/vehicles/ovDocuments_Intf.h"

namespace {

struct TDocumentRequest : ovDocumentRequest {
    TDocumentRequest(bool vehicles, bool appServices) {
        SetVehicles(vehicles);
        SetAppServices(appServices);
    }
};

} // namespace

// ---- documents ----

void TovDocument::LoadFrom(const ovDocument6& record) {
    // The vehicle id is not taken from the record and stays as it was: -1 in a new document, the
    // earlier id in one that is loaded again.
    documentId_ = record.GetDocumentID();
    categoryId_ = record.GetCategoryID();
    // Text compared with either name has to be upper-case too: "Wiring.pdf" is kept as
    // "WIRING.PDF".
    documentName_ = record.GetDocumentName().toUpper();
    fileName_ = record.GetFileName().toUpper();
    createDate_ = record.GetCreateDate();
    updateDate_ = record.GetUpdateDate();
}

// Copies the vehicle id as well, which LoadFrom leaves alone.
void TovDocument::Assign(const TovDocument& source) {
    *this = source;
}

void TovCustomDocumentList::LoadFrom(const ovDocument6Array* records) {
    Clear();
    ForEachRecord(records, [&](const ovDocument6& record) { Add()->LoadFrom(record); });
}

void TovDocumentList::Load(bool vehicles, bool appServices) {
    TovSessionManager& session = LinkedSession(session_);
    const TDocumentRequest request(vehicles, appServices);
    std::unique_ptr<ovDocument6Array> documents;
    // The category id is read from the owner at this moment, so it must be set before. The list is
    // replaced after the call has returned; an exception from the call leaves the old documents in
    // place.
    NewServiceProxy<CoovDocumentServices>(session)->GetDocuments5(
        session.GetSessionId(), owner_.CategoryId(), &request, documents);
    LoadFrom(documents.get());
}

// ---- categories ----

TovDocumentCategory::TovDocumentCategory(TovSessionRef session)
    : categories_(std::make_unique<TovDocumentCategoryList>(session)),
      documents_(std::make_unique<TovDocumentList>(std::move(session), *this)) {}

// Defined outside the class because the class body knows TovDocumentCategoryList as a forward
// declaration, and unique_ptr needs the complete type to delete it.
TovDocumentCategory::~TovDocumentCategory() = default;

// The table is built once, on the first call. The document list and the vehicle-merge flag have no
// entry in it.
const TXClass& TovDocumentCategory::StaticXClass() {
    static const TXClass cls("TovDocumentCategory", &TXObject::StaticXClass(),
                             {XField<&TovDocumentCategory::categories_>("Categories"),
                              XField<&TovDocumentCategory::category_>("Category"),
                              XField<&TovDocumentCategory::categoryId_>("CategoryId"),
                              XField<&TovDocumentCategory::createDate_>("CreateDate"),
                              XField<&TovDocumentCategory::deleted_>("Deleted"),
                              XField<&TovDocumentCategory::hasCategories_>("HasCategories"),
                              XField<&TovDocumentCategory::hasDocuments_>("HasDocuments"),
                              XField<&TovDocumentCategory::parentCategoryId_>("ParentCategoryId"),
                              XField<&TovDocumentCategory::updateDate_>("UpdateDate")});
    return cls;
}

const TXClass& TovDocumentCategory::XClass() const {
    return StaticXClass();
}

void TovDocumentCategory::LoadFrom(ovDocumentCategory2& record) {
    categoryId_ = record.GetCategoryId();
    parentCategoryId_ = record.GetParentCategoryId();
    category_ = record.GetCategory();
    hasCategories_ = record.GetHasCategories();
    hasDocuments_ = record.GetHasDocuments();
    deleted_ = record.GetDeleted();
    createDate_ = record.GetCreateDate();
    updateDate_ = record.GetUpdateDate();
    // The document list is not touched here, so documents fetched earlier stay until its own Load
    // replaces them.
    categories_->LoadFrom(record.GetCategories());
}

// Goes by the HasDocuments flags and not by the document lists, so it can answer before any
// documents were fetched.
bool TovDocumentCategory::ContainsDocuments() const {
    return AnyCategoryBelow(*this, &TovDocumentCategory::HasDocuments);
}

TovDocumentCategoryList::TovDocumentCategoryList()
    : TovCategoryTree<TovDocumentCategory>(NewSessionRef()) {}

TovDocumentCategoryList::TovDocumentCategoryList(TovSessionRef session)
    : TovCategoryTree<TovDocumentCategory>(std::move(session)) {}

const TXClass& TovDocumentCategoryList::StaticXClass() {
    static const TXClass cls("TovDocumentCategoryList", &TXList::StaticXClass(), {});
    return cls;
}

const TXClass& TovDocumentCategoryList::XClass() const {
    return StaticXClass();
}

std::unique_ptr<TovDocumentSearchResults>
TovDocumentCategoryList::Search(const QString& text, bool vehicles, bool appServices) const {
    TovSessionManager& session = LinkedSession(Session());
    ovStringArray terms;
    // The text is not split or checked: "brake hose" goes out as one term, and so does an empty
    // text.
    terms.Add(text);
    const TDocumentRequest request(vehicles, appServices);
    std::unique_ptr<ovDocument6Array> documents;
    NewServiceProxy<CoovDocumentServices>(session)->SearchAllDocuments5(
        session.GetSessionId(), &terms, &request, documents);
    auto results = std::make_unique<TovDocumentSearchResults>();
    results->LoadFrom(documents.get());
    return results;
}
