#pragma once

#include "solvers/fDeclaredSolver.h"

// The crossover and filter solvers: component values of passive speaker networks from
// impedances and frequencies; coils in millihenries, capacitors in microfarads.

// First- to third-order low-, high- and band-pass filters.
class TCapacitySolver : public TDeclaredSolver {
    Q_OBJECT
public:
    explicit TCapacitySolver(QWidget* owner);
};

class TNarrowBandPassSolver : public TDeclaredSolver {
    Q_OBJECT
public:
    explicit TNarrowBandPassSolver(QWidget* owner);
};

class TZobelSolver : public TDeclaredSolver {
    Q_OBJECT
public:
    explicit TZobelSolver(QWidget* owner);
};

// The two-way networks of a tweeter and a woofer at one crossover frequency.
class TTwoWayFirstOrderSolver : public TDeclaredSolver {
    Q_OBJECT
public:
    explicit TTwoWayFirstOrderSolver(QWidget* owner);
};

class TTwoWaySecondOrderSolver : public TDeclaredSolver {
    Q_OBJECT
public:
    explicit TTwoWaySecondOrderSolver(QWidget* owner);
};

class TTwoWayThirdOrderSolver : public TDeclaredSolver {
    Q_OBJECT
public:
    explicit TTwoWayThirdOrderSolver(QWidget* owner);
};

class TTwoWayFourthOrderSolver : public TDeclaredSolver {
    Q_OBJECT
public:
    explicit TTwoWayFourthOrderSolver(QWidget* owner);
};
