#pragma once

// The rows of the attribute sheet: which categories, groups, attributes and products of the
// attribute structure a vertical grid shows for the displayed vehicle, with which editor, colour
// and hint, and the prunings of the common-install and search views. The sheet's frame calls these;
// tests call them on a bare grid.

#include "platform/widgets/cxVerticalGrid.h"

#include <QStringList>

#include <memory>
#include <vector>

class TDADataTable;
class TovAttribute;
class TovAttributeCategory;
class TovAttributeGroup;
class TovAttributeType;
class TovProduct;
struct TVehicleInfoContext;

// What a row of the sheet stands for; the grid row's data points at one.
struct TAttributeRowTag {
    enum TKind { rkCategory, rkGroup, rkAttribute, rkProducts, rkManufacturer, rkProduct };
    TKind Kind = rkCategory;
    void* Object = nullptr;

    TovAttributeCategory* Category() const {
        return Kind == rkCategory ? static_cast<TovAttributeCategory*>(Object) : nullptr;
    }
    TovAttributeGroup* Group() const {
        return Kind == rkGroup ? static_cast<TovAttributeGroup*>(Object) : nullptr;
    }
    TovAttribute* Attribute() const {
        return Kind == rkAttribute ? static_cast<TovAttribute*>(Object) : nullptr;
    }
    const TovProduct* Product() const {
        return Kind == rkProduct ? static_cast<const TovProduct*>(Object) : nullptr;
    }
};

// The tag of a row the builder made; null for any other row.
TAttributeRowTag* RowTag(const TcxVerticalGridRow* row);

// The key a collapsed category ("AC;" and its id) or group ("AG;" and its id) row is kept under;
// empty for other rows.
QString CollapsedRowKey(const TcxVerticalGridRow* row);
// Brings the keys in line with the grid: an expanded row's key goes, a collapsed row's key is
// added; keys of rows the grid does not show stay.
void RecordCollapsedRows(const TcxVerticalGrid& grid, QStringList& keys);

// The blue of values the user's company keeps itself, and of rows a search matched.
QColor LocalDataColor();

// The in-place editor of an attribute of the type (null: no type found) for a user with the
// rights given.
TcxVGridEditorProperties AttributeEditor(const TovAttributeType* type, bool canEdit, bool canLocal);

// The header and value colours and the hint of an attribute row, from the attribute's values.
void ApplyAttributeRowLook(TcxVerticalGridRow& row, const TovAttribute& attribute,
                           const TovAttributeType* type);

// Fills a grid from the attribute structure for the displayed vehicle. The tags of the rows it
// makes live in the builder's store, which the caller keeps as long as the rows.
class TAttributeRowBuilder {
public:
    using TTagStore = std::vector<std::unique_ptr<TAttributeRowTag>>;

    TAttributeRowBuilder(TcxVerticalGrid& grid, const TVehicleInfoContext& context,
                         bool hideBlankValues, const QStringList& collapsedRows, TTagStore& tags);
    ~TAttributeRowBuilder();

    // A top-level row captioned with the category's name, for a sheet of several categories.
    TcxVerticalGridRow* AddCategoryHeading(TovAttributeCategory& category);
    // The category's sub-categories, then its groups, then its attributes, under the parent (the
    // top level for null).
    void AddContent(TovAttributeCategory& category, TcxVerticalGridRow* parent);

    // Whether an attribute below the category (its groups at any depth and its sub-categories
    // included) or the group has a display text that is not blank.
    bool HasShownValue(const TovAttributeCategory& category) const;
    bool HasShownValue(const TovAttributeGroup& group) const;

private:
    struct TManufacturerEntry {
        int Id;
        QString Name;
    };
    void AddCategories(const TovAttributeCategory& parent, TcxVerticalGridRow* row);
    void AddGroup(TovAttributeGroup& group, TcxVerticalGridRow* parent);
    void AddAttribute(TovAttribute& attribute, TcxVerticalGridRow* parent);
    void AddProducts(const TovAttributeGroup& group, TcxVerticalGridRow* groupRow);
    void PrepareProducts();
    TcxVerticalGridRow* AddTagged(bool category, const QString& caption, TcxVerticalGridRow* parent,
                                  TAttributeRowTag::TKind kind, void* object);
    static TcxVerticalGridRow* ChildCategory(TcxVerticalGridRow* parent, const QString& caption);

    TcxVerticalGrid& grid_;
    const TVehicleInfoContext& context_;
    bool hideBlank_;
    const QStringList& collapsed_;
    TTagStore& tags_;
    bool canEdit_ = false;
    bool canLocal_ = false;
    bool productsPrepared_ = false;
    // The candidate products and their manufacturers in rank order.
    std::vector<const TovProduct*> products_;
    std::vector<TManufacturerEntry> manufacturers_;
};

// Removes every attribute row whose attribute is not among the rows of the common-install
// attribute table, then every category and group row with no attribute row below it.
void PruneToCommonInstall(TcxVerticalGrid& grid, TDADataTable& commonInstallAttributes);

// Keeps the rows that match the search text (caption, or an editor row's value, compared
// upper-cased), their ancestors and everything below a match; a matching caption turns the
// header blue, a matching value the value. Answers whether any row remains.
bool PruneToSearch(TcxVerticalGrid& grid, const QString& searchText);

// The first row, in the grid's order, that carries an attribute or a product and lies in no
// collapsed row; else the first row.
TcxVerticalGridRow* FirstContentRow(const TcxVerticalGrid& grid);

// The text the translation pane takes for a row: "caption: value" of an editor row, the caption
// of a category row, empty for none.
QString RowTranslationText(const TcxVerticalGridRow* row);
