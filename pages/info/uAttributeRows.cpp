/*
 * Turns the displayed vehicle's attribute structure into grid rows and later trims those rows for
 * narrower views. The builder walks categories, groups and attributes recursively and gives each
 * row a tag that tells what the row stands for; the collapse keys, the common-install pruning and
 * the focus choice read the rows back through that tag. The tags sit in a store the caller owns,
 * which has to outlive the rows. Products hang under the groups they name, from a list prepared
 * once per builder. The prunings work on a filled grid and walk from the last row to the first,
 * because they delete as they go.
 */
#include "pages/info/uAttributeRows.h"

#include "foundation/kpfSettings.h"
#include "model/ovAttributeStructure.h"
#include "model/ovCurrentVehicle.h"
#include "model/ovManufacturerRank.h"
#include "model/ovManufacturers.h"
#include "pages/info/ovVehicleInfoContext.h"
#include "platform/remotedata/DADataTable.h"
#include "services/users/ovSessionManager.h"
#include "services/users/ovUsers_Intf.h"

#include <algorithm>

namespace {

// AddCategories skips a category with this id together with everything below it.
// AddCategoryHeading and AddContent do not test for it, so a caller that passes such a category
// directly still gets its rows.
constexpr int kHiddenCategoryId = 254;

bool Blank(const QString& text) {
    return text.trimmed().isEmpty();
}

// A null type matches no name, so callers can pass the result of a failed type lookup without a
// check of their own.
bool IsType(const TovAttributeType* type, const char* name) {
    return type && type->AttributeType().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Whether any row below the row (at any depth) carries an attribute.
bool HasAttributeBelow(const TcxVerticalGridRow& row) {
    for (int i = 0; i < row.ChildCount(); ++i) {
        const TcxVerticalGridRow* child = row.Child(i);
        const TAttributeRowTag* tag = RowTag(child);
        if ((tag && tag->Kind == TAttributeRowTag::rkAttribute) || HasAttributeBelow(*child))
            return true;
    }
    return false;
}

// The rows are copied into a list before the first visit, so the visitor may delete the row it is
// given without upsetting the walk. Where the grid lists a parent before its children, going
// backwards reaches the children first, and no row is visited after its parent was deleted.
template <class F> void ForEachRowFromLast(const TcxVerticalGrid& grid, F&& visit) {
    const std::vector<TcxVerticalGridRow*> rows = grid.AllRows();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        visit(*it);
}

} // namespace

// The cast is unchecked: it holds as long as a row's data is either null or a tag set by
// AddTagged.
TAttributeRowTag* RowTag(const TcxVerticalGridRow* row) {
    return row ? static_cast<TAttributeRowTag*>(row->Data()) : nullptr;
}

// The prefix keeps the two id ranges apart: category 12 gives "AC;12" and group 12 gives "AG;12".
// Products and manufacturer rows have tags but no key, so their collapsed state is not remembered.
QString CollapsedRowKey(const TcxVerticalGridRow* row) {
    const TAttributeRowTag* tag = RowTag(row);
    if (!tag)
        return {};
    if (const TovAttributeCategory* category = tag->Category())
        return QStringLiteral("AC;%1").arg(category->CategoryId());
    if (const TovAttributeGroup* group = tag->Group())
        return QStringLiteral("AG;%1").arg(group->GroupId());
    return {};
}

void RecordCollapsedRows(const TcxVerticalGrid& grid, QStringList& keys) {
    for (const TcxVerticalGridRow* row : grid.AllRows()) {
        if (!row->IsCategory())
            continue;
        const QString key = CollapsedRowKey(row);
        // Without this test a collapsed products or manufacturer row would put an empty string
        // into the list.
        if (key.isEmpty())
            continue;
        if (row->Expanded())
            keys.removeAll(key);
        else if (!keys.contains(key))
            keys << key;
    }
}

QColor LocalDataColor() {
    return QColor(Qt::blue);
}

// The cases are tried in order and the first match wins, so a Boolean type that also has a pick
// list still gets the check box.
TcxVGridEditorProperties AttributeEditor(const TovAttributeType* type, bool canEdit,
                                         bool canLocal) {
    TcxVGridEditorProperties editor;
    // Either right is enough to open the editor; the cases below override this only for notes and
    // images.
    const bool mayChange = canEdit || canLocal;
    editor.ReadOnly = !mayChange;
    if (IsType(type, "Boolean") || IsType(type, "Locale")) {
        editor.Kind = ekCheckBox;
        editor.ValueChecked = QStringLiteral("YES");
        editor.ValueUnchecked = QStringLiteral("NO");
    } else if (IsType(type, "Integer")) {
        editor.Kind = ekSpinInteger;
    } else if (IsType(type, "Float")) {
        // A note gets the memo only with the local right. A user with just the edit right falls
        // through to the pick list or the upper-case text editor, which stays writable through the
        // flag set above.
        editor.Kind = ekSpinFloat;
    } else if (IsType(type, "Note") && canLocal) {
        editor.Kind = ekMemo;
        editor.UpperCase = true;
        editor.ReadOnly = false;
    } else if (IsType(type, "Image")) {
        editor.Kind = ekHyperlink;
        // An image value is a link to follow, so it is read-only whatever the user's rights.
        editor.ReadOnly = true;
    } else if (type && type->PickList().GetCount() > 0) {
        editor.Kind = ekPickList;
        editor.UpperCase = true;
        for (int i = 0; i < type->PickList().GetCount(); ++i)
            editor.PickItems << type->PickList().Items(i)->PickItem();
    } else {
        // An attribute whose type was not found ends here too, since each test above fails for
        // null.
        editor.Kind = ekText;
        editor.UpperCase = true;
    }
    return editor;
}

void ApplyAttributeRowLook(TcxVerticalGridRow& row, const TovAttribute& attribute,
                           const TovAttributeType* type) {
    // Images keep the plain look even with a local value.
    if (!attribute.LocalValue().isEmpty() && !IsType(type, "Image")) {
        row.SetHeaderTextColor(LocalDataColor());
        row.SetValueTextColor(LocalDataColor());
        QString vehicleValue = attribute.Value();
        // The value is shown between single quotes, so quotes inside it are doubled: 5' becomes
        // 5'' and cannot be taken for the closing quote.
        vehicleValue.replace(QLatin1Char('\''), QStringLiteral("''"));
        row.SetHint(QStringLiteral("Quellbrook Value: '%1'").arg(vehicleValue));
    } else {
        // Invalid colours and an empty hint overwrite what an earlier call set, so the function
        // can be applied again to a row whose local value has gone.
        row.SetHeaderTextColor(QColor());
        row.SetValueTextColor(QColor());
        row.SetHint(QString());
    }
}

// ---- the builder ----

TAttributeRowBuilder::TAttributeRowBuilder(TcxVerticalGrid& grid,
                                           const TVehicleInfoContext& context, bool hideBlankValues,
                                           const QStringList& collapsedRows, TTagStore& tags)
    : grid_(grid), context_(context), hideBlank_(hideBlankValues), collapsed_(collapsedRows),
      tags_(tags) {
    // Without a session or a login result both rights stay false, and every attribute editor comes
    // out read-only.
    if (context_.Session)
        if (const ovLoginResult19* rights = context_.Session->LoginResult()) {
            canEdit_ = rights->GetCanEdit();
            canLocal_ = rights->GetCanLocal();
        }
}

TAttributeRowBuilder::~TAttributeRowBuilder() = default;

// The builder makes all its rows here, so none is left without a tag. The object pointer is not
// owned and must match the kind, because the tag's accessors cast it back by kind alone.
TcxVerticalGridRow* TAttributeRowBuilder::AddTagged(bool category, const QString& caption,
                                                    TcxVerticalGridRow* parent,
                                                    TAttributeRowTag::TKind kind, void* object) {
    TcxVerticalGridRow* row =
        category ? grid_.AddCategory(caption, parent) : grid_.AddEditorRow(caption, parent);
    auto tag = std::make_unique<TAttributeRowTag>();
    tag->Kind = kind;
    tag->Object = object;
    // The row gets the tag's raw address. Moving the unique_ptr into the store leaves the tag
    // where it is, so the address stays good even when the vector grows.
    row->SetData(tag.get());
    tags_.push_back(std::move(tag));
    return row;
}

// Stops at the first text that is not blank. Only attributes count here; products of the group are
// not looked at.
bool TAttributeRowBuilder::HasShownValue(const TovAttributeGroup& group) const {
    for (int i = 0; i < group.Attributes().GetCount(); ++i)
        if (!Blank(context_.Vehicle->GetAttributeDisplayValue(*group.Attributes().Items(i))))
            return true;
    for (int i = 0; i < group.Groups().GetCount(); ++i)
        if (HasShownValue(*group.Groups().Items(i)))
            return true;
    return false;
}

bool TAttributeRowBuilder::HasShownValue(const TovAttributeCategory& category) const {
    for (int i = 0; i < category.Attributes().GetCount(); ++i)
        if (!Blank(context_.Vehicle->GetAttributeDisplayValue(*category.Attributes().Items(i))))
            return true;
    for (int i = 0; i < category.Groups().GetCount(); ++i)
        if (HasShownValue(*category.Groups().Items(i)))
            return true;
    for (int i = 0; i < category.Categories().GetCount(); ++i)
        if (HasShownValue(*category.Categories().Items(i)))
            return true;
    return false;
}

// Neither the hide-blank flag nor the collapsed keys are consulted for a heading; that is left to
// the caller, who then passes the returned row to AddContent as the parent.
TcxVerticalGridRow* TAttributeRowBuilder::AddCategoryHeading(TovAttributeCategory& category) {
    return AddTagged(true, category.Category(), nullptr, TAttributeRowTag::rkCategory, &category);
}

// AddContent and AddCategories call each other, one round per level of sub-categories, until a
// category has none left.
void TAttributeRowBuilder::AddContent(TovAttributeCategory& category, TcxVerticalGridRow* parent) {
    AddCategories(category, parent);
    for (int i = 0; i < category.Groups().GetCount(); ++i)
        AddGroup(*category.Groups().Items(i), parent);
    for (int i = 0; i < category.Attributes().GetCount(); ++i)
        AddAttribute(*category.Attributes().Items(i), parent);
}

void TAttributeRowBuilder::AddCategories(const TovAttributeCategory& parent,
                                         TcxVerticalGridRow* row) {
    for (int i = 0; i < parent.Categories().GetCount(); ++i) {
        TovAttributeCategory& category = *parent.Categories().Items(i);
        if (category.CategoryId() == kHiddenCategoryId)
            continue;
        if (hideBlank_ && !HasShownValue(category))
            continue;
        TcxVerticalGridRow* categoryRow =
            AddTagged(true, category.Category(), row, TAttributeRowTag::rkCategory, &category);
        // The key is read from the new row's tag, so this lookup has to follow AddTagged.
        if (collapsed_.contains(CollapsedRowKey(categoryRow)))
            categoryRow->SetExpanded(false);
        AddContent(category, categoryRow);
    }
}

void TAttributeRowBuilder::AddGroup(TovAttributeGroup& group, TcxVerticalGridRow* parent) {
    // This comes before the products are considered, so a group that has products but no shown
    // attribute value is left out when blank values are hidden.
    if (hideBlank_ && !HasShownValue(group))
        return;
    TcxVerticalGridRow* groupRow =
        AddTagged(true, group.Group(), parent, TAttributeRowTag::rkGroup, &group);
    if (collapsed_.contains(CollapsedRowKey(groupRow)))
        groupRow->SetExpanded(false);
    for (int i = 0; i < group.Groups().GetCount(); ++i)
        AddGroup(*group.Groups().Items(i), groupRow);
    for (int i = 0; i < group.Attributes().GetCount(); ++i)
        AddAttribute(*group.Attributes().Items(i), groupRow);
    AddProducts(group, groupRow);
}

void TAttributeRowBuilder::AddAttribute(TovAttribute& attribute, TcxVerticalGridRow* parent) {
    // The same display text decides whether the row is blank and fills its value cell, so the two
    // cannot disagree.
    const QString text = context_.Vehicle->GetAttributeDisplayValue(attribute);
    if (hideBlank_ && Blank(text))
        return;
    TcxVerticalGridRow* row =
        AddTagged(false, attribute.Caption(), parent, TAttributeRowTag::rkAttribute, &attribute);
    const TovAttributeType* type = context_.Vehicle->FindAttributeType(attribute.AttributeTypeId());
    row->Properties() = AttributeEditor(type, canEdit_, canLocal_);
    row->SetValue(text);
    ApplyAttributeRowLook(*row, attribute, type);
}

// Gathers the products this builder may show and one entry per manufacturer name, then sorts the
// manufacturers by rank. AddProducts calls it on the first group that needs it and reuses the
// result for later groups.
void TAttributeRowBuilder::PrepareProducts() {
    // A flag rather than a test for empty lists, so that a vehicle without products is not
    // prepared again for each group.
    productsPrepared_ = true;
    const bool universal = context_.Settings->ReadBool(QStringLiteral("UniversalProducts"), false);
    const auto& products = context_.Vehicle->VehicleProducts();
    std::vector<std::pair<TovRankedName, int>> names;
    for (int i = 0; i < products.GetCount(); ++i) {
        const TovProduct* product = products.GetItems(i);
        // Universal products are left out unless the setting asks for them, and then their
        // manufacturers add no entry either.
        if (product->Universal && !universal)
            continue;
        products_.push_back(product);
        const bool known = std::any_of(names.begin(), names.end(), [&](const auto& entry) {
            return entry.first.Name == product->Manufacturer;
        });
        if (!known)
            names.push_back(
                {{context_.RankSettings->ReadInteger(QString::number(product->ManufacturerID), -1),
                  product->Manufacturer},
                 product->ManufacturerID});
    }
    // The stable sort keeps manufacturers that RankedBefore does not tell apart in the order their
    // first products came.
    std::stable_sort(names.begin(), names.end(),
                     [](const auto& a, const auto& b) { return RankedBefore(a.first, b.first); });
    for (const auto& [ranked, id] : names)
        manufacturers_.push_back({id, ranked.Name});
}

// Looks at direct children only. Products and manufacturer rows carry no object, so the caption is
// what identifies them.
TcxVerticalGridRow* TAttributeRowBuilder::ChildCategory(TcxVerticalGridRow* parent,
                                                        const QString& caption) {
    for (int i = 0; i < parent->ChildCount(); ++i) {
        TcxVerticalGridRow* child = parent->Child(i);
        if (child->IsCategory() && child->Caption().compare(caption, Qt::CaseInsensitive) == 0)
            return child;
    }
    return nullptr;
}

void TAttributeRowBuilder::AddProducts(const TovAttributeGroup& group,
                                       TcxVerticalGridRow* groupRow) {
    // Without a vehicle, manufacturer list or rank settings the group simply gets no product rows.
    if (!context_.Vehicle || !context_.Manufacturers || !context_.RankSettings)
        return;
    if (!productsPrepared_)
        PrepareProducts();
    const bool ranked = context_.RankSettings->ReadBool(QStringLiteral("Ranked"), false);
    // The outer loop over the sorted manufacturers sets the order of the manufacturer rows; within
    // one, products keep the vehicle's order.
    for (const TManufacturerEntry& manufacturer : manufacturers_) {
        for (const TovProduct* product : products_) {
            // A product lists the ids of its groups, so one that names three groups gets a row in
            // each of the three.
            if (std::find(product->AttributeGroups.begin(), product->AttributeGroups.end(),
                          group.GroupId()) == product->AttributeGroups.end() ||
                product->Manufacturer.compare(manufacturer.Name, Qt::CaseInsensitive) != 0)
                continue;
            // The shown or hidden choice per manufacturer counts only while ranking is switched
            // on.
            if (ranked && !ManufacturerShown(context_.RankSettings, product->ManufacturerID))
                continue;
            const int known = context_.Manufacturers->IndexOf(product->ManufacturerID);
            if (known < 0)
                continue;
            // The "Products" row, and the manufacturer row below it, are made when the first
            // product passes all tests, so no empty headings appear.
            TcxVerticalGridRow* productsRow = ChildCategory(groupRow, QStringLiteral("Products"));
            if (!productsRow)
                productsRow = AddTagged(true, QStringLiteral("Products"), groupRow,
                                        TAttributeRowTag::rkProducts, nullptr);
            const QString& name = context_.Manufacturers->GetItems(known)->Manufacturer;
            TcxVerticalGridRow* makerRow = ChildCategory(productsRow, name);
            if (!makerRow)
                makerRow =
                    AddTagged(true, name, productsRow, TAttributeRowTag::rkManufacturer, nullptr);
            // The tag stores a plain void pointer, hence the const_cast; Product() hands it back
            // as const.
            TcxVerticalGridRow* row =
                AddTagged(false, product->PartNumber, makerRow, TAttributeRowTag::rkProduct,
                          const_cast<TovProduct*>(product));
            row->Properties().ReadOnly = true;
            row->SetValue(product->Description.toUpper());
        }
    }
}

// ---- prunings ----

void PruneToCommonInstall(TcxVerticalGrid& grid, TDADataTable& commonInstallAttributes) {
    grid.BeginUpdate();
    ForEachRowFromLast(grid, [&](TcxVerticalGridRow* row) {
        const TAttributeRowTag* tag = RowTag(row);
        if (tag && tag->Kind == TAttributeRowTag::rkAttribute &&
            !commonInstallAttributes.Locate(QStringLiteral("AttributeId"),
                                            TDAValue::FromInt(tag->Attribute()->AttributeId())))
            grid.DeleteRow(row);
    });
    // This second pass needs the first one finished, as it judges a category or group by the
    // attribute rows still left. A group that holds only products counts as empty and goes.
    ForEachRowFromLast(grid, [&](TcxVerticalGridRow* row) {
        const TAttributeRowTag* tag = RowTag(row);
        if (tag &&
            (tag->Kind == TAttributeRowTag::rkCategory || tag->Kind == TAttributeRowTag::rkGroup) &&
            !HasAttributeBelow(*row))
            grid.DeleteRow(row);
    });
    grid.EndUpdate();
}

namespace {

// Whether the row or a row below it matched; deletes the rows that neither match nor lie below or
// above a match. The children are visited from the last to the first.
bool PruneRow(TcxVerticalGrid& grid, TcxVerticalGridRow* row, const QString& term,
              bool ancestorMatched) {
    bool matched = false;
    if (row->Caption().toUpper().contains(term)) {
        matched = true;
        row->SetHeaderTextColor(LocalDataColor());
    } else if (!row->IsCategory() && row->DisplayText().toUpper().contains(term)) {
        matched = true;
        row->SetValueTextColor(LocalDataColor());
    }
    bool below = false;
    // The call stands on the right of |=, which does not short-circuit, so each child is still
    // pruned after one has matched. Counting down keeps the remaining indexes right when a child
    // is deleted.
    for (int i = row->ChildCount() - 1; i >= 0; --i)
        below |= PruneRow(grid, row->Child(i), term, ancestorMatched || matched);
    // A row under a match stays as context even if nothing in it matches; otherwise only a match
    // in the row or below it saves it.
    if (!matched && !below && !ancestorMatched) {
        grid.DeleteRow(row);
        return false;
    }
    return matched || below;
}

} // namespace

bool PruneToSearch(TcxVerticalGrid& grid, const QString& searchText) {
    // A blank search text becomes an empty term, which every caption contains: no row is deleted
    // and each header turns blue.
    const QString term = searchText.trimmed().toUpper();
    grid.BeginUpdate();
    for (int i = grid.TopRowCount() - 1; i >= 0; --i)
        PruneRow(grid, grid.TopRow(i), term, false);
    grid.EndUpdate();
    return grid.TopRowCount() > 0;
}

TcxVerticalGridRow* FirstContentRow(const TcxVerticalGrid& grid) {
    const std::vector<TcxVerticalGridRow*> rows = grid.AllRows();
    // Checks the ancestors only; whether the row itself is expanded plays no part.
    const auto shown = [](const TcxVerticalGridRow* row) {
        for (const TcxVerticalGridRow* up = row->Parent(); up; up = up->Parent())
            if (!up->Expanded())
                return false;
        return true;
    };
    // Focusing a row inside a collapsed one would open it again.
    for (TcxVerticalGridRow* row : rows)
        if (const TAttributeRowTag* tag = RowTag(row);
            tag && shown(row) &&
            (tag->Kind == TAttributeRowTag::rkAttribute ||
             tag->Kind == TAttributeRowTag::rkProduct))
            return row;
    // When every attribute and product lies in a collapsed row this gives the top row, and for an
    // empty grid null.
    return rows.empty() ? nullptr : rows.front();
}

QString RowTranslationText(const TcxVerticalGridRow* row) {
    if (!row)
        return {};
    if (row->IsCategory())
        return row->Caption();
    // Both texts go in with a single arg call, so a caption that happens to contain "%2" is not
    // filled in by the value.
    return QStringLiteral("%1: %2").arg(row->Caption(), row->DisplayText());
}
