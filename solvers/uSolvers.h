#pragma once

#include <QMetaObject>

#include <vector>

class QWidget;
class TSolverBase;

// A solver frame class: its meta-object, which tells whether a frame is of the class, and how a
// frame of it is made on a sheet.
struct TovSolverClass {
    const QMetaObject* MetaObject;
    TSolverBase* (*Create)(QWidget* owner);
};

template <class TFrame> const TovSolverClass* SolverClassOf() {
    static const TovSolverClass solverClass{
        &TFrame::staticMetaObject,
        [](QWidget* owner) -> TSolverBase* { return new TFrame(owner); }};
    return &solverClass;
}

// One row of the solver table: a solver's id (the id its node carries in the solver tree) and
// its frame class. The category ids of the tree have no row.
struct TovSolver {
    int SolverId;
    const TovSolverClass* SolverClass;
};

// The 21 solvers, in the table's order.
const std::vector<TovSolver>& SolverTable();
// The class of the first row with the id, in table order; null for an id without one.
const TovSolverClass* FindSolverClass(int solverId);
