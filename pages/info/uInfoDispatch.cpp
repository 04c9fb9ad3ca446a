/*
 * Holds the page's choices and measurements apart from its widgets, so each result depends on the
 * arguments alone. A chosen node is first matched to a rule and the rule is then mapped to a sheet
 * index. Two walks over the attribute structure and the selected nodes yield the warnings and the
 * repeat check, and two small sums give the pixel sizes of the header and the warnings window.
 */
#include "pages/info/uInfoDispatch.h"

#include "model/ovAttributeStructure.h"
#include "platform/remotedata/DADataTable.h"

#include <algorithm>

namespace {

// The order matters: the node must hold a bookmark before one is read from it, and the table must
// be active before it is asked about the bookmark.
bool ValidBookmark(const TovCategoryNode& node, const TDADataTable& table) {
    return node.Data.Kind == TovCategoryNodeData::ndBookmark && table.Active() &&
           table.BookmarkValid(node.Data.Bookmark);
}

void CollectGroupWarnings(const TovAttributeGroupList& groups, QStringList& warnings);

void CollectAttributeWarnings(const TovAttributeList& attributes, QStringList& warnings) {
    for (int i = 0; i < attributes.GetCount(); ++i) {
        const TovAttribute& attribute = *attributes.Items(i);
        if (attribute.AttributeTypeId() != kWarningAttributeType)
            continue;
        const QString value = attribute.Value().trimmed();
        if (!value.isEmpty())
            warnings << value;
    }
}

void CollectGroupWarnings(const TovAttributeGroupList& groups, QStringList& warnings) {
    for (int i = 0; i < groups.GetCount(); ++i) {
        const TovAttributeGroup& group = *groups.Items(i);
        CollectGroupWarnings(group.Groups(), warnings);
        CollectAttributeWarnings(group.Attributes(), warnings);
    }
}

// Only the sub-category call recurses here; groups have their own recursion in
// CollectGroupWarnings. All levels append to the same list, so the order of these calls is the
// order of the warnings.
void CollectCategoryWarnings(const TovAttributeCategoryList& categories, QStringList& warnings) {
    for (int i = 0; i < categories.GetCount(); ++i) {
        const TovAttributeCategory& category = *categories.Items(i);
        CollectCategoryWarnings(category.Categories(), warnings);
        CollectGroupWarnings(category.Groups(), warnings);
        CollectAttributeWarnings(category.Attributes(), warnings);
    }
}

} // namespace

TInfoRule ChooseInfoRule(const TovCategoryNode& node, const TDADataTable& horizontalCategories,
                         const TDADataTable& commonInstallCategories) {
    // The tree decides which table a bookmark is checked against. One that its table does not
    // accept falls through to the rules below.
    const bool categoryTree = node.Tree == TovCategoryTreeKind::CategoryTree;
    if (categoryTree && ValidBookmark(node, horizontalCategories))
        return TInfoRule::Tabular;
    if (!categoryTree && ValidBookmark(node, commonInstallCategories))
        return TInfoRule::CommonInstall;
    if (node.Data.AttributeCategory())
        return TInfoRule::AttributeCategory;
    if (node.Data.DocumentCategory())
        return TInfoRule::DocumentCategory;
    if (node.Data.ProductCategory())
        return TInfoRule::ProductCategory;
    if (node.Role == TovCategoryNodeRole::CustomInstallsRoot ||
        node.Role == TovCategoryNodeRole::CustomInstallsProject)
        return TInfoRule::CustomInstalls;
    if (node.Role == TovCategoryNodeRole::CommunityRoot)
        return TInfoRule::Community;
    if (node.Data.Topic())
        return TInfoRule::Topic;
    return TInfoRule::None;
}

int SheetOfRule(TInfoRule rule) {
    switch (rule) {
    case TInfoRule::Tabular:
        return isTabular;
    // Both rules use the attribute sheet; the rule itself has to tell the caller which view to
    // fill.
    case TInfoRule::CommonInstall:
    case TInfoRule::AttributeCategory:
        return isAttributes;
    case TInfoRule::DocumentCategory:
        return isDocuments;
    case TInfoRule::ProductCategory:
        return isProducts;
    case TInfoRule::CustomInstalls:
        return isInstalls;
    case TInfoRule::Community:
    case TInfoRule::Topic:
        return isCommunity;
    case TInfoRule::None:
        break;
    }
    // Reached for None, and for a value outside the enumeration.
    return -1;
}

QString NodePathText(const TovCategoryNode& node) {
    return node.Path.join(QLatin1Char('/')).trimmed();
}

std::vector<const void*> SelectionIds(const std::vector<TovCategoryNode>& selected) {
    std::vector<const void*> ids;
    ids.reserve(selected.size());
    for (const TovCategoryNode& node : selected)
        ids.push_back(node.Id);
    return ids;
}

// Compares as sets, so order and repeats do not matter: A,B equals B,A. Shown A,B against selected
// A passes the first test and fails the second, which is why both directions are needed. Two empty
// lists count as the same.
bool SameSelection(const std::vector<const void*>& shown,
                   const std::vector<TovCategoryNode>& selected) {
    const std::vector<const void*> ids = SelectionIds(selected);
    const auto contains = [](const std::vector<const void*>& list, const void* id) {
        return std::find(list.begin(), list.end(), id) != list.end();
    };
    return std::all_of(ids.begin(), ids.end(),
                       [&](const void* id) { return contains(shown, id); }) &&
           std::all_of(shown.begin(), shown.end(),
                       [&](const void* id) { return contains(ids, id); });
}

std::optional<THeaderLayout> LayoutHeader(int textPanelWidth,
                                          const std::vector<int>& labelHeights) {
    if (textPanelWidth < 20)
        return std::nullopt;
    THeaderLayout layout;
    layout.LabelWidth = textPanelWidth - 12;
    int top = 2;
    // Each label starts 2 pixels before the previous one ends. With a panel 200 wide and heights
    // 20 and 16, the labels are 188 wide with tops 2 and 20, the next top would be 34, and the
    // header is 42 high. Without labels it is 10.
    for (const int height : labelHeights) {
        layout.LabelTops.push_back(top);
        top += height - 2;
    }
    layout.HeaderHeight = top + 8;
    return layout;
}

QStringList CollectWarnings(const TovAttributeCategoryList& categories) {
    QStringList warnings;
    CollectCategoryWarnings(categories, warnings);
    return warnings;
}

int WarningsFormHeight(const std::vector<int>& lineHeights, bool wideSpacing) {
    int y = 8;
    for (const int height : lineHeights)
        y += height + (wideSpacing ? 8 : 0);
    // The minimum holds until the lines take y past 100. With wide spacing, three lines of 20 give
    // y = 92 and the height stays 254; four give y = 120 and a height of 274.
    return std::max(y + 154, 254);
}
