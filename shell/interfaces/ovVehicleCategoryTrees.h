#pragma once

// The vehicle categories frame's two trees as the vehicle information page reads them: which
// nodes are selected, what each carries and where it sits. The frame implements it; the page never
// changes the trees through it.

#include "platform/remotedata/DADataTable.h"

#include <QStringList>

#include <optional>
#include <vector>

class TovAttributeCategory;
class TovDocumentCategory;
class TovProductCategory;
class TovTopic;

enum class TovCategoryTreeKind { CategoryTree, CommonInstallsTree };

// What a node carries: a row bookmark of a remote table (common-install and tabular categories),
// a content object, or nothing (root nodes without data, project folders, action nodes).
struct TovCategoryNodeData {
    enum TKind {
        ndNone,
        ndAction,
        ndBookmark,
        ndAttributeCategory,
        ndDocumentCategory,
        ndProductCategory,
        ndTopic
    };
    TKind Kind = ndNone;
    TDABookmark Bookmark = 0;
    void* Object = nullptr;

    TovAttributeCategory* AttributeCategory() const {
        return Kind == ndAttributeCategory ? static_cast<TovAttributeCategory*>(Object) : nullptr;
    }
    TovDocumentCategory* DocumentCategory() const {
        return Kind == ndDocumentCategory ? static_cast<TovDocumentCategory*>(Object) : nullptr;
    }
    TovProductCategory* ProductCategory() const {
        return Kind == ndProductCategory ? static_cast<TovProductCategory*>(Object) : nullptr;
    }
    TovTopic* Topic() const { return Kind == ndTopic ? static_cast<TovTopic*>(Object) : nullptr; }
};

// The roots of the category tree that carry no data and are told apart by the frame's fields.
enum class TovCategoryNodeRole { Plain, CustomInstallsRoot, CustomInstallsProject, CommunityRoot };

struct TovCategoryNode {
    // The node's identity while it lives in its tree.
    const void* Id = nullptr;
    TovCategoryTreeKind Tree = TovCategoryTreeKind::CategoryTree;
    // The captions of the node's ancestors and of the node, from the root down.
    QStringList Path;
    TovCategoryNodeData Data;
    TovCategoryNodeRole Role = TovCategoryNodeRole::Plain;
};

class IovVehicleCategoryTrees {
public:
    virtual ~IovVehicleCategoryTrees() = default;
    // The tree's selected node (the one last chosen in a tree of several selected); none when the
    // tree has no selection.
    virtual std::optional<TovCategoryNode> SelectedNode(TovCategoryTreeKind tree) const = 0;
    // Every selected node of the tree, in tree order.
    virtual std::vector<TovCategoryNode> SelectedNodes(TovCategoryTreeKind tree) const = 0;
    // The tree node that the selected favourite names; none without a selected favourite.
    virtual std::optional<TovCategoryNode> SelectedFavoriteNode() const = 0;
};
