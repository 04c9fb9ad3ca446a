/*
 * Copies catalogue entries, held as structs or as JSON objects, field by field into the records
 * that the services send. The caller owns the record or array it passes in, and AppendRecord hands
 * each new child to its array, so nothing built here has to be freed. The versioned methods build
 * on one another, and the category trees are walked by recursive helpers that take their Has flags
 * from the source data. The static methods need no catalogue and work from what they are passed.
 */
#include "testserver/tsCatalogueRecords.h"

#include "platform/base/DateTime.h"
#include "testserver/tsJsonFields.h"

#include <QJsonArray>
#include <QJsonValue>

namespace {

using JsonField::Bool;
using JsonField::Int;
using JsonField::List;
using JsonField::Str;

// A text that gives no valid date becomes 0.0 instead of an error, so one bad date does not fail
// the whole tree. A valid date gets midnight as its time.
TDateTime UsDateTime(const QString& text) {
    const QDate date = TVehicleCatalogue::ParseUsDate(text);
    return date.isValid() ? DateTimeFromQt(QDateTime(date, QTime(0, 0))) : 0.0;
}

void FillAttribute(ovAttribute& record, const QJsonObject& a) {
    record.SetAttributeID(Int(a, "AttributeID"));
    record.SetAttributeTypeID(Int(a, "AttributeTypeID"));
    record.SetCaption(Str(a, "Caption"));
    record.SetDescription(Str(a, "Description"));
    record.SetDefaultValue(Str(a, "DefaultValue"));
    record.SetOrder(Int(a, "Order"));
}

// Calls itself for the groups inside a group, so the records nest as deeply as the JSON does. The
// attributes flag is handed down unchanged and holds for every level.
void FillGroups(ovAttributeGroupArray& array, const QJsonArray& groups, bool attributes) {
    for (const QJsonValue& v : groups) {
        const QJsonObject g = v.toObject();
        ovAttributeGroup* group = AppendRecord<ovAttributeGroup>(array);
        group->SetGroupID(Int(g, "GroupID"));
        group->SetGroup(Str(g, "Group"));
        group->SetOrder(Int(g, "Order"));
        const QJsonArray subGroups = List(g, "Groups");
        const QJsonArray members = List(g, "Attributes");
        // Both flags tell what the source holds, not what is filled in below. With attributes
        // false, a group of three attributes still reports HasAttributes as true while its array
        // gets none, so a client can see that there is more to ask for.
        group->SetHasGroups(!subGroups.isEmpty());
        group->SetHasAttributes(!members.isEmpty());
        FillGroups(*group->GetGroups(), subGroups, attributes);
        if (attributes)
            for (const QJsonValue& a : members)
                FillAttribute(*AppendRecord<ovAttribute>(*group->GetAttributes()), a.toObject());
    }
}

// The subcategories are always filled; the two flags govern the rest at every level. With groups
// false and attributes true, a category gets its own attributes, but those inside its groups are
// left out, because FillGroups is not called at all.
void FillCategoryTree(ovAttributeCategoryArray& array, const QJsonArray& categories, bool groups,
                      bool attributes) {
    for (const QJsonValue& v : categories) {
        const QJsonObject c = v.toObject();
        ovAttributeCategory* category = AppendRecord<ovAttributeCategory>(array);
        category->SetCategoryID(Int(c, "CategoryID"));
        category->SetCategory(Str(c, "Category"));
        category->SetOrder(Int(c, "Order"));
        const QJsonArray subCategories = List(c, "Categories");
        const QJsonArray ownGroups = List(c, "Groups");
        const QJsonArray members = List(c, "Attributes");
        category->SetHasCategories(!subCategories.isEmpty());
        category->SetHasGroups(!ownGroups.isEmpty());
        category->SetHasAttributes(!members.isEmpty());
        FillCategoryTree(*category->GetCategories(), subCategories, groups, attributes);
        if (groups)
            FillGroups(*category->GetGroups(), ownGroups, attributes);
        if (attributes)
            for (const QJsonValue& a : members)
                FillAttribute(*AppendRecord<ovAttribute>(*category->GetAttributes()), a.toObject());
    }
}

} // namespace

// Make, model and body types are looked up by the ids in the vehicle. When an id is not in the
// catalogue, the nested record is left as it was and the id is not copied, so a dangling reference
// raises no error.
void TCatalogueRecords::FillVehicle(ovVehicle& record, const TCatalogueVehicle& vehicle) const {
    record.SetVehicleID(vehicle.Id);
    record.SetPublish(vehicle.Publish);
    if (const TCatalogueMake* make = catalogue_->FindMake(vehicle.MakeId)) {
        record.GetMake()->SetMakeID(make->Id);
        record.GetMake()->SetMake(make->Name);
        record.GetMake()->SetHasVehicles(make->HasVehicles);
    }
    if (const TCatalogueModel* model = catalogue_->FindModel(vehicle.ModelId)) {
        record.GetModel()->SetModelID(model->Id);
        record.GetModel()->SetModel(model->Name);
        record.GetModel()->SetHasVehicles(model->HasVehicles);
    }
    record.SetYear(vehicle.Year);
    if (const TCatalogueBodyType* body = catalogue_->FindBodyType(vehicle.BodyTypeId)) {
        record.GetBodyType()->SetBodyTypeID(body->Id);
        record.GetBodyType()->SetBodyType(body->Name);
    }
    record.SetTrim(vehicle.Trim);
    // A constant: whatever vehicle is passed in, the record says that it is not deleted.
    record.SetDeleted(false);
    // The video body type is looked up among the same body types as the vehicle's own, by a
    // separate id, so the two may differ.
    if (const TCatalogueBodyType* video = catalogue_->FindBodyType(vehicle.VideoBodyTypeId)) {
        record.GetVideoBodyType()->SetBodyTypeID(video->Id);
        record.GetVideoBodyType()->SetBodyType(video->Name);
    }
    record.SetCreateDate(vehicle.CreateDate);
    record.SetUpdateDate(vehicle.UpdateDate);
}

// Passes the record on as its earlier version, so a field added to FillVehicle reaches all three
// versions.
void TCatalogueRecords::FillVehicle2(ovVehicle2& record, const TCatalogueVehicle& vehicle) const {
    FillVehicle(record, vehicle);
    record.SetRightHandDrive(vehicle.RightHandDrive);
}

void TCatalogueRecords::FillVehicle3(ovVehicle3& record, const TCatalogueVehicle& vehicle) const {
    FillVehicle2(record, vehicle);
    record.SetDefaultTrimLevel(vehicle.DefaultTrimLevel);
}

// The two flags leave the arrays of the record untouched when false; the plain fields are set in
// either case.
void TCatalogueRecords::FillDocument6(ovDocument6& record, const TCatalogueDocument& document,
                                      bool vehicles, bool appServices) const {
    record.SetDocumentID(document.Id);
    record.SetCategoryID(document.CategoryId);
    record.SetPublish(document.Publish);
    record.SetDocumentName(document.Name);
    record.SetFileName(document.FileName);
    record.SetCreateDate(document.CreateDate);
    record.SetUpdateDate(document.UpdateDate);
    record.SetUniversal(document.Universal);
    // Ids without a vehicle in the catalogue are skipped. For the ids 1, 2 and 3 with 2 unknown,
    // two vehicles are added, so the array may be shorter than the document's list.
    if (vehicles)
        for (int id : document.VehicleIds)
            if (const TCatalogueVehicle* vehicle = catalogue_->FindVehicle(id))
                FillVehicle2(*AppendRecord<ovVehicle2>(*record.GetVehicles()), *vehicle);
    if (appServices)
        for (const QString& service : document.AppServices)
            AppendRecord<ovDocumentAppService>(*record.GetAppServices())->SetAppServiceId(service);
    record.SetCompanyId(document.CompanyId);
    record.SetVehicleImage(document.VehicleImage);
}

// The dates are copied as the text found in the JSON, while FillProductTree converts those of a
// category. The key "Updatedate" is spelled with a small d, and the data has to match it.
void TCatalogueRecords::FillProduct4(ovProduct4& record, const QJsonObject& p) {
    record.SetProductID(Int(p, "ProductID"));
    record.SetCategoryID(Int(p, "CategoryID"));
    record.SetManufacturerID(Int(p, "ManufacturerID"));
    record.SetManufacturer(Str(p, "Manufacturer"));
    record.SetPartNumber(Str(p, "PartNumber"));
    record.SetDescription(Str(p, "Description"));
    record.SetCreateDate(Str(p, "CreateDate"));
    record.SetUpdatedate(Str(p, "Updatedate"));
    record.SetLink(Str(p, "Link"));
    record.SetImage(Str(p, "Image"));
    record.SetInstructions(Str(p, "Instructions"));
    record.SetUniversal(Bool(p, "Universal"));
    // An entry that is no whole number is added as 0, the default of toInt, so the count of the
    // array stays that of the list.
    for (const QJsonValue& g : List(p, "AttributeGroups"))
        record.GetAttributeGroups()->Add(g.toInt());
    record.SetApplicationNotes(Str(p, "ApplicationNotes"));
}

// Starts from the fields of FillProduct4, so both kinds of product reply agree on them. Without
// sizes the size array is left as it was.
void TCatalogueRecords::FillProduct6(ovProduct6& record, const QJsonObject& p, bool sizes) {
    FillProduct4(record, p);
    record.SetVehicleGuides(Bool(p, "VehicleGuides"));
    record.SetFitGuides(Bool(p, "FitGuides"));
    if (sizes)
        for (const QJsonValue& v : List(p, "Sizes")) {
            const QJsonObject s = v.toObject();
            ovProductSize* size = AppendRecord<ovProductSize>(*record.GetSizes());
            size->SetSizeType(Str(s, "SizeType"));
            size->SetSize(Str(s, "Size"));
            // An absent Depth, or one that is no number, becomes 0.
            size->SetDepth(s.value(QLatin1String("Depth")).toDouble());
            size->SetDeleted(Bool(s, "Deleted"));
        }
}

void TCatalogueRecords::FillTopic(ovForumTopic& record, const QJsonObject& t) {
    record.SetTopicId(Int(t, "TopicId"));
    record.SetForumId(Int(t, "ForumId"));
    record.SetForum(Str(t, "Forum"));
    record.SetSubject(Str(t, "Subject"));
    record.SetAuthor(Str(t, "Author"));
    record.SetNumViews(Int(t, "NumViews"));
    record.SetNumReplies(Int(t, "NumReplies"));
    record.SetCreateDate(Str(t, "CreateDate"));
    record.SetLastPostDate(Str(t, "LastPostDate"));
    record.SetLocked(Bool(t, "Locked"));
    record.SetMoved(Bool(t, "Moved"));
    record.SetPollId(Int(t, "PollId"));
    record.SetPriority(Int(t, "Priority"));
    record.SetSticky(Bool(t, "Sticky"));
}

// Appends one record for each entry, in the order of the container, behind whatever the array
// holds already.
void TCatalogueRecords::FillValues(ovAttributeValueArray& array, const TAttributeValues& values) {
    for (const auto& [attributeId, value] : values) {
        ovAttributeValue* item = AppendRecord<ovAttributeValue>(array);
        item->SetAttributeID(attributeId);
        item->SetValue(value);
    }
}

// Turns each pair into one record: the entry 5 with the makers 10 and 20 becomes a record with Id
// 5 and the items 10 and 20. A category without makers still gets its record, with no items.
void TCatalogueRecords::FillManufacturers(
    ovIntegerIntegerArrayArray& array,
    const std::vector<std::pair<int, std::vector<int>>>& entries) {
    for (const auto& [categoryId, makers] : entries) {
        ovIntegerIntegerArray* item = AppendRecord<ovIntegerIntegerArray>(array);
        item->SetId(categoryId);
        for (int id : makers)
            item->GetItems()->Add(id);
    }
}

void TCatalogueRecords::FillAttributeCategories(ovAttributeCategoryArray& array, bool groups,
                                                bool attributes) const {
    FillCategoryTree(array, catalogue_->AttributeCategories(), groups, attributes);
}

// The types form a flat list, each with its own pick items. A type without any is still added, and
// its array of pick items stays empty.
void TCatalogueRecords::FillAttributeTypes(ovAttributeTypeArray& array) const {
    for (const QJsonValue& v : catalogue_->AttributeTypes()) {
        const QJsonObject t = v.toObject();
        ovAttributeType* type = AppendRecord<ovAttributeType>(array);
        type->SetAttributeTypeID(Int(t, "AttributeTypeID"));
        type->SetAttributeType(Str(t, "AttributeType"));
        type->SetCaption(Str(t, "Caption"));
        type->SetDefaultValue(Str(t, "DefaultValue"));
        for (const QJsonValue& p : List(t, "PickItems")) {
            ovAttributePickItem* item = AppendRecord<ovAttributePickItem>(*type->GetPickItems());
            item->SetPickItemID(Int(p.toObject(), "PickItemID"));
            item->SetPickItem(Str(p.toObject(), "PickItem"));
        }
    }
}

namespace {

// The catalogue is passed down through the recursion because each level has to search the
// documents again for its own id.
void FillDocumentTree(ovDocumentCategory2Array& array, const QJsonArray& categories,
                      const TVehicleCatalogue& catalogue) {
    for (const QJsonValue& v : categories) {
        const QJsonObject c = v.toObject();
        ovDocumentCategory2* category = AppendRecord<ovDocumentCategory2>(array);
        const int id = Int(c, "CategoryId");
        category->SetCategoryId(id);
        category->SetParentCategoryId(Int(c, "ParentCategoryId"));
        category->SetCategory(Str(c, "Category"));
        const QJsonArray sub = List(c, "Categories");
        category->SetHasCategories(!sub.isEmpty());
        bool hasDocuments = false;
        // Only published documents filed directly under this category count. If category 1 holds
        // category 2 and the one published document lies in 2, then 2 reports documents and 1 does
        // not; a client has to follow HasCategories to find it. The documents are gone through
        // once for each category, so the work grows with the product of the two counts.
        for (const TCatalogueDocument& d : catalogue.Documents())
            hasDocuments = hasDocuments || (d.CategoryId == id && d.Publish);
        category->SetHasDocuments(hasDocuments);
        FillDocumentTree(*category->GetCategories(), sub, catalogue);
        category->SetDeleted(Bool(c, "Deleted"));
        category->SetCreateDate(Str(c, "CreateDate"));
        category->SetUpdateDate(Str(c, "UpdateDate"));
    }
}

// Products are a flat list beside the tree and are matched to a category by id, at each level
// anew.
void FillProductTree(ovProductCategory4Array& array, const QJsonArray& categories,
                     const QJsonArray& products) {
    for (const QJsonValue& v : categories) {
        const QJsonObject c = v.toObject();
        ovProductCategory4* category = AppendRecord<ovProductCategory4>(array);
        const int id = Int(c, "CategoryId");
        category->SetCategoryId(id);
        category->SetParentCategoryId(Int(c, "ParentCategoryId"));
        category->SetCategory(Str(c, "Category"));
        category->SetFlattenedName(Str(c, "FlattenedName"));
        const QJsonArray sub = List(c, "Categories");
        category->SetHasCategories(!sub.isEmpty());
        bool any = false, nonUniversal = false;
        for (const QJsonValue& p : products) {
            const QJsonObject product = p.toObject();
            // The keys differ in case: a product names its category in "CategoryID", the category
            // itself in "CategoryId". QJsonObject tells them apart, so neither spelling can stand
            // in for the other.
            if (Int(product, "CategoryID") != id)
                continue;
            any = true;
            // One product that is not universal is enough to set this. Two universal products give
            // HasProducts true and HasNonUniversalProducts false; adding one that is not universal
            // makes both true.
            nonUniversal = nonUniversal || !Bool(product, "Universal");
        }
        category->SetHasProducts(any);
        category->SetHasNonUniversalProducts(nonUniversal);
        FillProductTree(*category->GetCategories(), sub, products);
        category->SetDeleted(Bool(c, "Deleted"));
        // The dates of this record are TDateTime values, so the text is converted;
        // FillDocumentTree passes its dates on as text.
        category->SetCreateDate(UsDateTime(Str(c, "CreateDate")));
        category->SetUpdateDate(UsDateTime(Str(c, "UpdateDate")));
    }
}

} // namespace

void TCatalogueRecords::FillDocumentCategories(ovDocumentCategory2Array& array) const {
    FillDocumentTree(array, catalogue_->DocumentCategories(), *catalogue_);
}

// The product list is fetched once here and handed through the whole recursion.
void TCatalogueRecords::FillProductCategories(ovProductCategory4Array& array) const {
    FillProductTree(array, catalogue_->ProductCategories(), catalogue_->Products());
}
