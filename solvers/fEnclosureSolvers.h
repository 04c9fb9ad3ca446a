#pragma once

#include "solvers/fDeclaredSolver.h"

// The enclosure and measurement solvers: the interior volume of speaker enclosures from their
// outside dimensions and the material thickness, the length of a round port, and fractions.

class TRectangleSolver : public TDeclaredSolver {
    Q_OBJECT
public:
    explicit TRectangleSolver(QWidget* owner);
};

class TCylinderSolver : public TDeclaredSolver {
    Q_OBJECT
public:
    explicit TCylinderSolver(QWidget* owner);
};

// The triangular wedge.
class TWedge1Solver : public TDeclaredSolver {
    Q_OBJECT
public:
    explicit TWedge1Solver(QWidget* owner);
};

// The quadrangular wedge.
class TWedge2Solver : public TDeclaredSolver {
    Q_OBJECT
public:
    explicit TWedge2Solver(QWidget* owner);
};

class TPortLengthSolver : public TDeclaredSolver {
    Q_OBJECT
public:
    explicit TPortLengthSolver(QWidget* owner);
};

class TFractionSolver : public TDeclaredSolver {
    Q_OBJECT
public:
    explicit TFractionSolver(QWidget* owner);
};
