#pragma once

// The vehicle information structure: categories holding groups and attributes (groups nest, and
// so do categories), and the attribute types with their pick lists. The tree is shared by every
// vehicle; the displayed vehicle's values live on its attributes. The tree persists as XML (the
// structure cache); the values never do.

#include "foundation/kpfXObject.h"

#include <QString>

#include <utility>
#include <vector>

class ovAttribute;
class ovAttributeArray;
class ovAttributeCategory;
class ovAttributeCategoryArray;
class ovAttributeGroup;
class ovAttributeGroupArray;
class ovAttributePickItemArray;
class ovAttributeTypeArray;
class ovAttributeValueArray;

class TovAttribute : public TXObject {
public:
    static const TXClass& StaticXClass();
    const TXClass& XClass() const override;

    void LoadFrom(const ovAttribute& record);

    int AttributeId() const { return attributeId_; }
    int AttributeTypeId() const { return attributeTypeId_; }
    const QString& Caption() const { return caption_; }
    // The help text.
    const QString& Description() const { return description_; }
    const QString& DefaultValue() const { return defaultValue_; }
    int Order() const { return order_; }
    // The displayed vehicle's value and the company's own value over it; both kept upper-case.
    const QString& Value() const { return value_; }
    const QString& LocalValue() const { return localValue_; }
    void SetValue(const QString& value) { value_ = value.toUpper(); }
    void SetLocalValue(const QString& value) { localValue_ = value.toUpper(); }

    void SetAttributeId(int id) { attributeId_ = id; }
    void SetAttributeTypeId(int id) { attributeTypeId_ = id; }
    void SetCaption(const QString& caption) { caption_ = caption; }
    void SetDefaultValue(const QString& value) { defaultValue_ = value; }

private:
    int attributeId_ = 0;
    int attributeTypeId_ = 0;
    QString caption_;
    QString description_;
    QString defaultValue_;
    int order_ = 0;
    QString value_;
    QString localValue_;
};

class TovAttributeList : public TXListOf<TovAttribute> {
public:
    static const TXClass& StaticXClass();
    const TXClass& XClass() const override;

    void LoadFrom(ovAttributeArray* records);
};

class TovAttributeGroupList;

class TovAttributeGroup : public TXObject {
public:
    TovAttributeGroup();
    ~TovAttributeGroup() override;
    static const TXClass& StaticXClass();
    const TXClass& XClass() const override;

    void LoadFrom(ovAttributeGroup& record);

    int GroupId() const { return groupId_; }
    // The caption.
    const QString& Group() const { return group_; }
    int Order() const { return order_; }
    TovAttributeGroupList& Groups() const { return *groups_; }
    TovAttributeList& Attributes() const { return *attributes_; }

private:
    int groupId_ = 0;
    QString group_;
    int order_ = 0;
    bool hasGroups_ = false;
    bool hasAttributes_ = false;
    std::unique_ptr<TovAttributeGroupList> groups_;
    std::unique_ptr<TovAttributeList> attributes_;
};

class TovAttributeGroupList : public TXListOf<TovAttributeGroup> {
public:
    static const TXClass& StaticXClass();
    const TXClass& XClass() const override;

    void LoadFrom(ovAttributeGroupArray* records);
};

class TovAttributeCategoryList;
class TovAttributeIndex;

class TovAttributeCategory : public TXObject {
public:
    TovAttributeCategory();
    ~TovAttributeCategory() override;
    static const TXClass& StaticXClass();
    const TXClass& XClass() const override;

    void LoadFrom(ovAttributeCategory& record);

    int CategoryId() const { return categoryId_; }
    // The caption.
    const QString& Category() const { return category_; }
    int Order() const { return order_; }
    bool HasAttributes() const { return hasAttributes_; }
    bool HasGroups() const { return hasGroups_; }
    TovAttributeCategoryList& Categories() const { return *categories_; }
    TovAttributeGroupList& Groups() const { return *groups_; }
    TovAttributeList& Attributes() const { return *attributes_; }

    void SetCategoryId(int id) { categoryId_ = id; }
    void SetCategory(const QString& caption) { category_ = caption; }

private:
    int categoryId_ = 0;
    QString category_;
    int order_ = 0;
    bool hasCategories_ = false;
    bool hasGroups_ = false;
    bool hasAttributes_ = false;
    std::unique_ptr<TovAttributeCategoryList> categories_;
    std::unique_ptr<TovAttributeGroupList> groups_;
    std::unique_ptr<TovAttributeList> attributes_;
};

// A category list; the operations on values and attributes reach every attribute below the
// categories, in their groups (at any depth) and their sub-categories.
class TovAttributeCategoryList : public TXListOf<TovAttributeCategory> {
public:
    static const TXClass& StaticXClass();
    const TXClass& XClass() const override;

    // Replaces the categories with the records' tree.
    void LoadFrom(ovAttributeCategoryArray* records);

    int CountAttributes() const;
    // For each pair, the vehicle value (the local value when `local`) of every attribute of the
    // index with that id.
    static void ApplyValues(const TovAttributeIndex& index, ovAttributeValueArray* values,
                            bool local);
    // The first attribute with the id, depth first (a category's own attributes, then its groups,
    // then its sub-categories); null when there is none.
    TovAttribute* FindAttribute(int attributeId) const;
    // The trimmed local value, else the trimmed vehicle value, else the trimmed default; empty
    // when there is no such attribute.
    QString GetAttributeValue(int attributeId) const;

    // Calls visit for every attribute below the list, depth first.
    template <class F> void ForEachAttribute(F&& visit) const;
};

// Every attribute below a category list by id, for many look-ups in one pass over the tree. It
// points into the tree: build it anew when the tree has changed.
class TovAttributeIndex {
public:
    explicit TovAttributeIndex(const TovAttributeCategoryList& categories);
    // Every attribute with the id, in the depth-first order of the tree.
    std::pair<TovAttribute* const*, TovAttribute* const*> FindAll(int attributeId) const;
    // The first of them, null when there is none.
    TovAttribute* Find(int attributeId) const;
    // Empties the vehicle value and the local value of every attribute.
    void ClearValues() const;

private:
    // Sorted by id, and the attributes in the same order.
    std::vector<int> ids_;
    std::vector<TovAttribute*> attributes_;
};

class TovAttributePickItem : public TXObject {
public:
    static const TXClass& StaticXClass();
    const TXClass& XClass() const override;

    int PickItemId() const { return pickItemId_; }
    const QString& PickItem() const { return pickItem_; }
    void SetPickItem(int id, const QString& text) {
        pickItemId_ = id;
        pickItem_ = text;
    }

private:
    int pickItemId_ = 0;
    QString pickItem_;
};

class TovAttributePickList : public TXListOf<TovAttributePickItem> {
public:
    static const TXClass& StaticXClass();
    const TXClass& XClass() const override;

    void LoadFrom(ovAttributePickItemArray* records);
};

class TovAttributeType : public TXObject {
public:
    TovAttributeType();
    ~TovAttributeType() override;
    static const TXClass& StaticXClass();
    const TXClass& XClass() const override;

    int AttributeTypeId() const { return attributeTypeId_; }
    // The type name: "Boolean", "Locale", "Integer", "Float", "Note", "Image" and the like.
    const QString& AttributeType() const { return attributeType_; }
    const QString& Caption() const { return caption_; }
    const QString& DefaultValue() const { return defaultValue_; }
    TovAttributePickList& PickList() const { return *pickList_; }

    void SetAttributeTypeId(int id) { attributeTypeId_ = id; }
    void SetAttributeType(const QString& name) { attributeType_ = name; }
    void SetDefaultValue(const QString& value) { defaultValue_ = value; }

private:
    friend class TovAttributeTypeList;
    int attributeTypeId_ = 0;
    QString attributeType_;
    QString caption_;
    QString defaultValue_;
    std::unique_ptr<TovAttributePickList> pickList_;
};

class TovAttributeTypeList : public TXListOf<TovAttributeType> {
public:
    static const TXClass& StaticXClass();
    const TXClass& XClass() const override;

    void LoadFrom(ovAttributeTypeArray* records);
    // The index of the type with the id, -1 when absent.
    int IndexOf(int attributeTypeId) const;
};

class TovAttributeStructure : public TXObject {
public:
    TovAttributeStructure();
    ~TovAttributeStructure() override;
    static const TXClass& StaticXClass();
    const TXClass& XClass() const override;

    // Item 0 is the root category; the server's categories are its sub-categories.
    TovAttributeCategoryList& Categories() const { return *categories_; }
    TovAttributeTypeList& AttributeTypes() const { return *attributeTypes_; }

private:
    std::unique_ptr<TovAttributeCategoryList> categories_;
    std::unique_ptr<TovAttributeTypeList> attributeTypes_;
};

// ---- template definitions ----

namespace attribute_detail {
template <class F> void VisitGroups(const TovAttributeGroupList& groups, F& visit) {
    for (int i = 0; i < groups.GetCount(); ++i) {
        TovAttributeGroup& group = *groups.Items(i);
        for (int a = 0; a < group.Attributes().GetCount(); ++a)
            visit(*group.Attributes().Items(a));
        VisitGroups(group.Groups(), visit);
    }
}
} // namespace attribute_detail

template <class F> void TovAttributeCategoryList::ForEachAttribute(F&& visit) const {
    for (int i = 0; i < GetCount(); ++i) {
        TovAttributeCategory& category = *Items(i);
        for (int a = 0; a < category.Attributes().GetCount(); ++a)
            visit(*category.Attributes().Items(a));
        attribute_detail::VisitGroups(category.Groups(), visit);
        category.Categories().ForEachAttribute(visit);
    }
}
