#pragma once

#include <QObject>
#include <QWidget>
#include <QtPlugin>

// What the problem solvers page asks of the navigation bar's solver tree. The solver category
// frame implements it (declaring Q_INTERFACES(IovSolverCategories)); the page finds the frame
// among the widgets of its main window, so neither names the other's class.
class IovSolverCategories {
public:
    virtual ~IovSolverCategories() = default;
    // When a node with the id exists and is not selected yet, selects it and, with open, opens
    // it as a click would (which calls the page's OpenNode). A selected node does nothing.
    virtual void SelectCategory(int solverId, bool open) = 0;
    // Makes the navigation bar's "Problem Solvers" group the active group, when it is not yet.
    virtual void ShowSolverGroup() = 0;
};
Q_DECLARE_INTERFACE(IovSolverCategories, "SelfixGuide.IovSolverCategories")

// The solver category frame among the window's widgets; null when the window has none.
inline IovSolverCategories* FindSolverCategories(const QWidget* window) {
    if (!window)
        return nullptr;
    for (QObject* child : window->findChildren<QObject*>())
        if (auto* categories = qobject_cast<IovSolverCategories*>(child))
            return categories;
    return nullptr;
}
