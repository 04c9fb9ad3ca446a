/*
 * Turns the service's attribute records into a tree of categories, groups and attributes, plus a
 * list of attribute types with their pick lists. Loading runs downwards: a LoadFrom copies its own
 * fields and hands nested arrays to its child lists, which empty themselves first. Values are not
 * part of those records; ApplyValues lays them over the finished tree through a TovAttributeIndex,
 * and GetAttributeValue picks the one that counts. The index holds plain pointers into the tree,
 * so it must be built after loading and built anew after each reload. The StaticXClass functions
 * describe the classes' fields by name.
 */
#include "model/ovAttributeStructure.h"

#include "model/ovServiceCalls.h"
#include "services/vehicles/ovVehicles_Intf.h"

#include <algorithm>

// ---- attributes ----

const TXClass& TovAttribute::StaticXClass() {
    // The description is made on the first call and asks for its base class's description first,
    // so start-up order between source files does not matter. The value and local value are not
    // listed, so work done through the description does not see them. Here and in the classes
    // below the fields stand in alphabetical order of their names.
    static const TXClass cls("TovAttribute", &TXObject::StaticXClass(),
                             {XField<&TovAttribute::attributeId_>("AttributeId"),
                              XField<&TovAttribute::attributeTypeId_>("AttributeTypeId"),
                              XField<&TovAttribute::caption_>("Caption"),
                              XField<&TovAttribute::defaultValue_>("DefaultValue"),
                              XField<&TovAttribute::description_>("Description"),
                              XField<&TovAttribute::order_>("Order")});
    return cls;
}

const TXClass& TovAttribute::XClass() const {
    return StaticXClass();
}

// Copies the definition only: a value or local value the attribute already has is left as it is.
void TovAttribute::LoadFrom(const ovAttribute& record) {
    attributeId_ = record.GetAttributeID();
    attributeTypeId_ = record.GetAttributeTypeID();
    caption_ = record.GetCaption();
    description_ = record.GetDescription();
    defaultValue_ = record.GetDefaultValue();
    order_ = record.GetOrder();
}

const TXClass& TovAttributeList::StaticXClass() {
    // A list adds no named fields of its own; what there is to describe about its items is left to
    // TXList.
    static const TXClass cls("TovAttributeList", &TXList::StaticXClass(), {});
    return cls;
}

const TXClass& TovAttributeList::XClass() const {
    return StaticXClass();
}

void TovAttributeList::LoadFrom(ovAttributeArray* records) {
    // Emptying first makes a second load replace the first instead of adding to it. Pointers to
    // the former items, such as those in an index, must not be used afterwards.
    Clear();
    ForEachRecord(records, [&](const ovAttribute& record) { AddItem()->LoadFrom(record); });
}

// ---- groups ----

TovAttributeGroup::TovAttributeGroup()
    : groups_(std::make_unique<TovAttributeGroupList>()),
      attributes_(std::make_unique<TovAttributeList>()) {}

// Defined here because deleting through a unique_ptr needs the complete list types, and a group
// and the list of groups refer to each other.
TovAttributeGroup::~TovAttributeGroup() = default;

const TXClass& TovAttributeGroup::StaticXClass() {
    static const TXClass cls("TovAttributeGroup", &TXObject::StaticXClass(),
                             {XField<&TovAttributeGroup::attributes_>("Attributes"),
                              XField<&TovAttributeGroup::group_>("Group"),
                              XField<&TovAttributeGroup::groupId_>("GroupId"),
                              XField<&TovAttributeGroup::groups_>("Groups"),
                              XField<&TovAttributeGroup::hasAttributes_>("HasAttributes"),
                              XField<&TovAttributeGroup::hasGroups_>("HasGroups"),
                              XField<&TovAttributeGroup::order_>("Order")});
    return cls;
}

const TXClass& TovAttributeGroup::XClass() const {
    return StaticXClass();
}

// Loads depth first: the group list calls this method again for each subgroup, and the descent
// ends where a record brings no further groups.
void TovAttributeGroup::LoadFrom(ovAttributeGroup& record) {
    groupId_ = record.GetGroupID();
    group_ = record.GetGroup();
    order_ = record.GetOrder();
    // Both flags are taken as the server sent them and not worked out from the lists, so they need
    // not agree with the number of children loaded below.
    hasGroups_ = record.GetHasGroups();
    hasAttributes_ = record.GetHasAttributes();
    groups_->LoadFrom(record.GetGroups());
    attributes_->LoadFrom(record.GetAttributes());
}

const TXClass& TovAttributeGroupList::StaticXClass() {
    static const TXClass cls("TovAttributeGroupList", &TXList::StaticXClass(), {});
    return cls;
}

const TXClass& TovAttributeGroupList::XClass() const {
    return StaticXClass();
}

void TovAttributeGroupList::LoadFrom(ovAttributeGroupArray* records) {
    Clear();
    ForEachRecord(records, [&](ovAttributeGroup& record) { AddItem()->LoadFrom(record); });
}

// ---- categories ----

TovAttributeCategory::TovAttributeCategory()
    : categories_(std::make_unique<TovAttributeCategoryList>()),
      groups_(std::make_unique<TovAttributeGroupList>()),
      attributes_(std::make_unique<TovAttributeList>()) {}

TovAttributeCategory::~TovAttributeCategory() = default;

const TXClass& TovAttributeCategory::StaticXClass() {
    static const TXClass cls("TovAttributeCategory", &TXObject::StaticXClass(),
                             {XField<&TovAttributeCategory::attributes_>("Attributes"),
                              XField<&TovAttributeCategory::categories_>("Categories"),
                              XField<&TovAttributeCategory::category_>("Category"),
                              XField<&TovAttributeCategory::categoryId_>("CategoryId"),
                              XField<&TovAttributeCategory::groups_>("Groups"),
                              XField<&TovAttributeCategory::hasAttributes_>("HasAttributes"),
                              XField<&TovAttributeCategory::hasCategories_>("HasCategories"),
                              XField<&TovAttributeCategory::hasGroups_>("HasGroups"),
                              XField<&TovAttributeCategory::order_>("Order")});
    return cls;
}

const TXClass& TovAttributeCategory::XClass() const {
    return StaticXClass();
}

// Recurses through its subcategories, and through the groups of each one. The child lists exist
// from the constructor on, so they need no null check here.
void TovAttributeCategory::LoadFrom(ovAttributeCategory& record) {
    categoryId_ = record.GetCategoryID();
    category_ = record.GetCategory();
    order_ = record.GetOrder();
    hasCategories_ = record.GetHasCategories();
    hasGroups_ = record.GetHasGroups();
    hasAttributes_ = record.GetHasAttributes();
    categories_->LoadFrom(record.GetCategories());
    groups_->LoadFrom(record.GetGroups());
    attributes_->LoadFrom(record.GetAttributes());
}

const TXClass& TovAttributeCategoryList::StaticXClass() {
    static const TXClass cls("TovAttributeCategoryList", &TXList::StaticXClass(), {});
    return cls;
}

const TXClass& TovAttributeCategoryList::XClass() const {
    return StaticXClass();
}

void TovAttributeCategoryList::LoadFrom(ovAttributeCategoryArray* records) {
    Clear();
    ForEachRecord(records, [&](ovAttributeCategory& record) { AddItem()->LoadFrom(record); });
}

// Counts places, not different ids: an attribute that stands in two groups adds 2.
int TovAttributeCategoryList::CountAttributes() const {
    int count = 0;
    ForEachAttribute([&](TovAttribute&) { ++count; });
    return count;
}

// One attribute may stand in several places of the tree; a value reaches every one of them.
void TovAttributeCategoryList::ApplyValues(const TovAttributeIndex& index,
                                           ovAttributeValueArray* values, bool local) {
    // Without an array nothing changes. Attributes the array does not mention also keep their
    // values, so a change to another set of values needs ClearValues first.
    if (!values)
        return;
    for (int i = 0; i < values->Count(); ++i) {
        const ovAttributeValue* value = values->Items(i);
        if (!value)
            continue;
        // An id that is not in the tree gives an empty range, and its value is dropped without an
        // error. If the array names an id twice, the later value stays.
        const auto [first, last] = index.FindAll(value->GetAttributeID());
        for (auto it = first; it != last; ++it) {
            // The two kinds are stored apart, so setting one never overwrites the other;
            // GetAttributeValue later prefers the local one.
            if (local)
                (*it)->SetLocalValue(value->GetValue());
            else
                (*it)->SetValue(value->GetValue());
        }
    }
}

// Sorts the tree's attributes by id into two parallel arrays. Ids met in the order 5, 3, 5 give
// ids_ 3, 5, 5, with the attributes in matching places: the second one met, then the first, then
// the third.
TovAttributeIndex::TovAttributeIndex(const TovAttributeCategoryList& categories) {
    std::vector<std::pair<int, TovAttribute*>> byId;
    categories.ForEachAttribute(
        [&](TovAttribute& attribute) { byId.emplace_back(attribute.AttributeId(), &attribute); });
    // The sort must be stable: attributes with the same id keep their tree order, so Find gives
    // the same one as FindAttribute.
    std::stable_sort(byId.begin(), byId.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    ids_.reserve(byId.size());
    attributes_.reserve(byId.size());
    for (const auto& [id, attribute] : byId) {
        ids_.push_back(id);
        attributes_.push_back(attribute);
    }
}

std::pair<TovAttribute* const*, TovAttribute* const*>
TovAttributeIndex::FindAll(int attributeId) const {
    // Positions found among the ids are carried over to the pointers, which works only while both
    // arrays have the same length and order. With ids 3, 5, 5, looking for 5 gives positions 1 up
    // to but not including 3; looking for 4 gives 1 and 1, an empty range. The returned pointers
    // are good as long as the index lives.
    const auto [first, last] = std::equal_range(ids_.begin(), ids_.end(), attributeId);
    TovAttribute* const* base = attributes_.data();
    return {base + (first - ids_.begin()), base + (last - ids_.begin())};
}

// Default values are left alone, so GetAttributeValue falls back on them afterwards. The method
// can be const because it changes the attributes and not the index.
void TovAttributeIndex::ClearValues() const {
    for (TovAttribute* attribute : attributes_) {
        attribute->SetValue(QString());
        attribute->SetLocalValue(QString());
    }
}

TovAttribute* TovAttributeIndex::Find(int attributeId) const {
    const auto [first, last] = FindAll(attributeId);
    return first != last ? *first : nullptr;
}

// Walks the tree on each call, and the test on found keeps the first match while the walk goes on
// to the end. For many lookups an index is cheaper, as it searches by halving.
TovAttribute* TovAttributeCategoryList::FindAttribute(int attributeId) const {
    TovAttribute* found = nullptr;
    ForEachAttribute([&](TovAttribute& attribute) {
        if (!found && attribute.AttributeId() == attributeId)
            found = &attribute;
    });
    return found;
}

// An unknown id and an attribute with nothing but blank texts both give an empty string, so the
// result does not tell them apart.
QString TovAttributeCategoryList::GetAttributeValue(int attributeId) const {
    const TovAttribute* attribute = FindAttribute(attributeId);
    if (!attribute)
        return QString();
    // The order of this list is the order of precedence: local value, value, default. Blanks do
    // not count, so a local value of " ", a value of " 12 " and a default of "5" give "12".
    for (const QString* text :
         {&attribute->LocalValue(), &attribute->Value(), &attribute->DefaultValue()}) {
        const QString trimmed = text->trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return QString();
}

// ---- attribute types ----

const TXClass& TovAttributePickItem::StaticXClass() {
    static const TXClass cls("TovAttributePickItem", &TXObject::StaticXClass(),
                             {XField<&TovAttributePickItem::pickItem_>("PickItem"),
                              XField<&TovAttributePickItem::pickItemId_>("PickItemId")});
    return cls;
}

const TXClass& TovAttributePickItem::XClass() const {
    return StaticXClass();
}

const TXClass& TovAttributePickList::StaticXClass() {
    static const TXClass cls("TovAttributePickList", &TXList::StaticXClass(), {});
    return cls;
}

const TXClass& TovAttributePickList::XClass() const {
    return StaticXClass();
}

// Null entries are skipped, so the list can be shorter than the array and a position in one need
// not match the other.
void TovAttributePickList::LoadFrom(ovAttributePickItemArray* records) {
    Clear();
    if (!records)
        return;
    for (int i = 0; i < records->Count(); ++i)
        if (const ovAttributePickItem* record = records->Items(i))
            AddItem()->SetPickItem(record->GetPickItemID(), record->GetPickItem());
}

TovAttributeType::TovAttributeType() : pickList_(std::make_unique<TovAttributePickList>()) {}

TovAttributeType::~TovAttributeType() = default;

const TXClass& TovAttributeType::StaticXClass() {
    static const TXClass cls("TovAttributeType", &TXObject::StaticXClass(),
                             {XField<&TovAttributeType::attributeType_>("AttributeType"),
                              XField<&TovAttributeType::attributeTypeId_>("AttributeTypeId"),
                              XField<&TovAttributeType::caption_>("Caption"),
                              XField<&TovAttributeType::defaultValue_>("DefaultValue"),
                              XField<&TovAttributeType::pickList_>("PickList")});
    return cls;
}

const TXClass& TovAttributeType::XClass() const {
    return StaticXClass();
}

const TXClass& TovAttributeTypeList::StaticXClass() {
    static const TXClass cls("TovAttributeTypeList", &TXList::StaticXClass(), {});
    return cls;
}

const TXClass& TovAttributeTypeList::XClass() const {
    return StaticXClass();
}

// Missing records are passed over, as in the pick lists. Each type's own pick list is made by its
// constructor, so it can be loaded right after AddItem.
void TovAttributeTypeList::LoadFrom(ovAttributeTypeArray* records) {
    Clear();
    if (!records)
        return;
    for (int i = 0; i < records->Count(); ++i) {
        ovAttributeType* record = records->Items(i);
        if (!record)
            continue;
        TovAttributeType* type = AddItem();
        type->attributeTypeId_ = record->GetAttributeTypeID();
        type->attributeType_ = record->GetAttributeType();
        type->caption_ = record->GetCaption();
        type->defaultValue_ = record->GetDefaultValue();
        type->pickList_->LoadFrom(record->GetPickItems());
    }
}

// Gives the position of the first type with this id, or -1 when there is none; callers must test
// for -1 before using it as an index.
int TovAttributeTypeList::IndexOf(int attributeTypeId) const {
    for (int i = 0; i < GetCount(); ++i)
        if (Items(i)->AttributeTypeId() == attributeTypeId)
            return i;
    return -1;
}

// ---- the structure ----

TovAttributeStructure::TovAttributeStructure()
    : categories_(std::make_unique<TovAttributeCategoryList>()),
      attributeTypes_(std::make_unique<TovAttributeTypeList>()) {}

TovAttributeStructure::~TovAttributeStructure() = default;

const TXClass& TovAttributeStructure::StaticXClass() {
    // The two parts are held side by side; an attribute refers to its type by the attribute type
    // id and not by a pointer, so either can be loaded without the other.
    static const TXClass cls("TovAttributeStructure", &TXObject::StaticXClass(),
                             {XField<&TovAttributeStructure::attributeTypes_>("AttributeTypes"),
                              XField<&TovAttributeStructure::categories_>("Categories")});
    return cls;
}

const TXClass& TovAttributeStructure::XClass() const {
    return StaticXClass();
}
