#pragma once

#include <QModelIndex>
#include <QtPlugin>

// The item data role under which a node of the solver tree keeps its solver or category id.
constexpr int kSolverNodeIdRole = Qt::UserRole;

// What the navigation bar's solver tree calls on the problem solvers page once it has opened the
// page: a node without children opens its solver, a node with children lists them on the page.
// The node is an index of the tree's model, its text under Qt::DisplayRole and its id under
// kSolverNodeIdRole.
class IovSolverPageEntry {
public:
    virtual ~IovSolverPageEntry() = default;
    virtual void OpenNode(const QModelIndex& node) = 0;
};
Q_DECLARE_INTERFACE(IovSolverPageEntry, "SelfixGuide.IovSolverPageEntry")
