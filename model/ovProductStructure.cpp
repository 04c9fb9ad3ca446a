/*
 * Copies the product service's records into the model's own products and categories, which then no
 * longer need the reply. Category records bring their sub-categories along, while products come
 * separately: TovProductList::Load fetches those of one category and Search collects matches in a
 * list of its own. Both calls need a session manager on the link that the whole tree shares, and
 * raise without one.
 */
#include "model/ovProductStructure.h"

#include "services/products/ovProducts_Intf.h"

// ---- products ----

void TovProduct::LoadFrom(ovProduct4& record) {
    // VehicleId is not part of the record, so it keeps its value here: -1 on a new product until
    // SetVehicleId is called.
    ProductID = record.GetProductID();
    CategoryID = record.GetCategoryID();
    ManufacturerID = record.GetManufacturerID();
    Manufacturer = record.GetManufacturer();
    PartNumber = record.GetPartNumber();
    Description = record.GetDescription();
    CreateDate = record.GetCreateDate();
    Updatedate = record.GetUpdatedate();
    Link = record.GetLink();
    Image = record.GetImage();
    Instructions = record.GetInstructions();
    Universal = record.GetUniversal();
    ApplicationNotes = record.GetApplicationNotes();
    // The group ids are appended one by one, so the old ones must go first; loading the same
    // product twice would otherwise list each group twice.
    AttributeGroups.clear();
    const ovIntegerArray* groups = record.GetAttributeGroups();
    for (int i = 0; i < groups->Count(); ++i)
        AttributeGroups.push_back(groups->Items(i));
}

// Copies every field, VehicleId included, which LoadFrom leaves alone.
void TovProduct::Assign(const TovProduct& source) {
    *this = source;
}

// A null array leaves the list empty, and null items are skipped, so an array of three with one
// null gives two products.
void TovCustomProductList::LoadFrom(ovProduct4Array* records) {
    Clear();
    ForEachRecord(records, [&](ovProduct4& record) { Add()->LoadFrom(record); });
}

// The old products stay until the reply is in: a missing session manager or a remote error raises
// before LoadFrom clears the list.
void TovProductList::Load() {
    TovSessionManager& session = LinkedSession(session_);
    std::unique_ptr<ovProduct4Array> products;
    NewServiceProxy<CoovProductServices>(session)->GetProducts2(session.GetSessionId(),
                                                                owner_.CategoryId(), products);
    LoadFrom(products.get());
}

// ---- categories ----

TovProductCategory::TovProductCategory(TovSessionRef session)
    : categories_(std::make_unique<TovProductCategoryList>(session)),
      products_(std::make_unique<TovProductList>(std::move(session), *this)) {}

// Defined here because the header only forward-declares TovProductCategoryList at that point, and
// the unique_ptr needs the complete type to delete it.
TovProductCategory::~TovProductCategory() = default;

// The field table is built once, on the first call. products_ and hasVehicleProducts_ are left out
// of it, so they are no part of the persisted category.
const TXClass& TovProductCategory::StaticXClass() {
    static const TXClass cls(
        "TovProductCategory", &TXObject::StaticXClass(),
        {XField<&TovProductCategory::categories_>("Categories"),
         XField<&TovProductCategory::category_>("Category"),
         XField<&TovProductCategory::categoryId_>("CategoryId"),
         XField<&TovProductCategory::createDate_>("CreateDate"),
         XField<&TovProductCategory::deleted_>("Deleted"),
         XField<&TovProductCategory::flattenedName_>("FlattenedName"),
         XField<&TovProductCategory::hasCategories_>("HasCategories"),
         XField<&TovProductCategory::hasNonUniversalProducts_>("HasNonUniversalProducts"),
         XField<&TovProductCategory::hasProducts_>("HasProducts"),
         XField<&TovProductCategory::parentCategoryId_>("ParentCategoryId"),
         XField<&TovProductCategory::updateDate_>("UpdateDate")});
    return cls;
}

const TXClass& TovProductCategory::XClass() const {
    return StaticXClass();
}

void TovProductCategory::LoadFrom(ovProductCategory4& record) {
    categoryId_ = record.GetCategoryId();
    parentCategoryId_ = record.GetParentCategoryId();
    category_ = record.GetCategory();
    flattenedName_ = record.GetFlattenedName();
    hasCategories_ = record.GetHasCategories();
    hasProducts_ = record.GetHasProducts();
    hasNonUniversalProducts_ = record.GetHasNonUniversalProducts();
    deleted_ = record.GetDeleted();
    createDate_ = record.GetCreateDate();
    updateDate_ = record.GetUpdateDate();
    // Hands the nested records to the sub-category list; products_ and hasVehicleProducts_ stay as
    // they were.
    categories_->LoadFrom(record.GetCategories());
}

// Goes by the HasProducts flags of the records, not by products_, so it answers before any product
// has been fetched.
bool TovProductCategory::ContainsProducts() const {
    return AnyCategoryBelow(*this, &TovProductCategory::HasProducts);
}

TovProductCategoryList::TovProductCategoryList()
    : TovCategoryTree<TovProductCategory>(NewSessionRef()) {}

TovProductCategoryList::TovProductCategoryList(TovSessionRef session)
    : TovCategoryTree<TovProductCategory>(std::move(session)) {}

const TXClass& TovProductCategoryList::StaticXClass() {
    static const TXClass cls("TovProductCategoryList", &TXList::StaticXClass(), {});
    return cls;
}

const TXClass& TovProductCategoryList::XClass() const {
    return StaticXClass();
}

// The category tree is not changed. The caller always gets a list, an empty one when the reply
// holds no array.
std::unique_ptr<TovProductSearchResults> TovProductCategoryList::Search(const QString& text) const {
    TovSessionManager& session = LinkedSession(Session());
    ovStringArray terms;
    terms.Add(text);
    std::unique_ptr<ovProduct4Array> products;
    NewServiceProxy<CoovProductServices>(session)->SearchAllProducts(session.GetSessionId(), &terms,
                                                                     products);
    auto results = std::make_unique<TovProductSearchResults>();
    results->LoadFrom(products.get());
    return results;
}
