/*
 * Ties solver ids to the frame classes that serve them and answers lookups by id. The table is
 * built on first use and is not changed afterwards, so the class pointers it hands out stay valid
 * while the program runs. A lookup scans the rows from the top; an id in a gap, such as 4 or 13,
 * passes every row and gets null.
 */
#include "solvers/uSolvers.h"

#include "solvers/fCircuitSolvers.h"
#include "solvers/fCrossoverSolvers.h"
#include "solvers/fEnclosureSolvers.h"
#include "solvers/fMetricSolver.h"
#include "solvers/fOhmsLawSolvers.h"
#include "solvers/fResistorSolver.h"

const std::vector<TovSolver>& SolverTable() {
    // Built on the first call, so a caller cannot meet it before its rows exist.
    static const std::vector<TovSolver> table = {
        {2, SolverClassOf<TCapacitySolver>()},
        {3, SolverClassOf<TNarrowBandPassSolver>()},
        {5, SolverClassOf<TCurrentSolver>()},
        {6, SolverClassOf<TPowerSolver>()},
        {7, SolverClassOf<TResistanceSolver>()},
        {8, SolverClassOf<TVoltageSolver>()},
        {9, SolverClassOf<TParallelSolver>()},
        {10, SolverClassOf<TResistorSolver>()},
        {11, SolverClassOf<TSeriesSolver>()},
        {12, SolverClassOf<TZobelSolver>()},
        {14, SolverClassOf<TPortLengthSolver>()},
        {15, SolverClassOf<TFractionSolver>()},
        {17, SolverClassOf<TRectangleSolver>()},
        {18, SolverClassOf<TCylinderSolver>()},
        {19, SolverClassOf<TWedge1Solver>()},
        {20, SolverClassOf<TWedge2Solver>()},
        {23, SolverClassOf<TTwoWayFirstOrderSolver>()},
        {24, SolverClassOf<TTwoWaySecondOrderSolver>()},
        {25, SolverClassOf<TTwoWayThirdOrderSolver>()},
        {26, SolverClassOf<TTwoWayFourthOrderSolver>()},
        {27, SolverClassOf<TMetricSolver>()},
    };
    return table;
}

const TovSolverClass* FindSolverClass(int solverId) {
    for (const TovSolver& row : SolverTable())
        if (row.SolverId == solverId)
            return row.SolverClass;
    return nullptr;
}
