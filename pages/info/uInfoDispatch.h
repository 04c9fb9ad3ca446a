#pragma once

// The decisions of the vehicle information page as plain functions: which sheet a chosen node of
// the vehicle categories frame opens, when a choice repeats the one shown, the header's layout,
// the vehicle's warnings and the height of the warnings window.

#include "shell/interfaces/ovVehicleCategoryTrees.h"

#include <QStringList>

#include <optional>
#include <vector>

class TDADataTable;
class TovAttributeCategoryList;

// The sheets of the page, by index.
enum TInfoSheet {
    isAttributes = 0,
    isDocuments = 1,
    isProducts = 2,
    isInstalls = 3,
    isCommunity = 4,
    isTabular = 5,
};

// The dispatch rules for a chosen node, in the order they are tried.
enum class TInfoRule {
    None = 0,
    Tabular = 1,           // a row bookmark of the horizontal category table
    CommonInstall = 2,     // a row bookmark of the common-install category table
    AttributeCategory = 3, // an attribute category
    DocumentCategory = 4,  // a document category
    ProductCategory = 5,   // a product category
    CustomInstalls = 6,    // "Custom Installs" or one of its projects
    Community = 7,         // the "Community" root
    Topic = 8,             // a forum topic
};

// The first rule that matches the node; the bookmark rules are tested before the node's data is
// read as an object.
TInfoRule ChooseInfoRule(const TovCategoryNode& node, const TDADataTable& horizontalCategories,
                         const TDADataTable& commonInstallCategories);
// The sheet a rule shows; -1 for none.
int SheetOfRule(TInfoRule rule);

// The node's captions from the root down, joined by "/", trimmed.
QString NodePathText(const TovCategoryNode& node);

// Whether the nodes selected now are exactly the nodes shown last: every selected node is in the
// list and every listed node is selected.
bool SameSelection(const std::vector<const void*>& shown,
                   const std::vector<TovCategoryNode>& selected);
std::vector<const void*> SelectionIds(const std::vector<TovCategoryNode>& selected);

// The header's labels stacked in the text panel: each label's top and the header's height. None
// for a panel narrower than 20 pixels, which keeps the header as it is.
struct THeaderLayout {
    int LabelWidth = 0;
    std::vector<int> LabelTops;
    int HeaderHeight = 0;
};
std::optional<THeaderLayout> LayoutHeader(int textPanelWidth, const std::vector<int>& labelHeights);

// The attribute type whose values are warnings.
constexpr int kWarningAttributeType = 25;
// The vehicle values (not local values or defaults) of the warning attributes, trimmed and not
// blank, in the order of a depth-first walk: in a category its sub-categories, its groups, then
// its attributes; in a group its sub-groups, then its attributes.
QStringList CollectWarnings(const TovAttributeCategoryList& categories);

// The height of the warnings window for its text lines' heights: 8, plus each line's height
// (plus 8 more per line when the form's font is Segoe UI of at least 9 points), plus 154; never
// less than 254.
int WarningsFormHeight(const std::vector<int>& lineHeights, bool wideSpacing);
