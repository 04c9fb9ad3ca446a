#pragma once

#include "solvers/fDeclaredSolver.h"

// The four Ohm's law solvers: each solves its quantity from three pairs of the others, one
// section a pair.

class TCurrentSolver : public TDeclaredSolver {
    Q_OBJECT
public:
    explicit TCurrentSolver(QWidget* owner);
};

class TPowerSolver : public TDeclaredSolver {
    Q_OBJECT
public:
    explicit TPowerSolver(QWidget* owner);
};

class TResistanceSolver : public TDeclaredSolver {
    Q_OBJECT
public:
    explicit TResistanceSolver(QWidget* owner);
};

class TVoltageSolver : public TDeclaredSolver {
    Q_OBJECT
public:
    explicit TVoltageSolver(QWidget* owner);
};
