#pragma once

// Adds the "Problem Solvers" page to the program's page table; the program calls it before it
// starts.
void RegisterSolverPages();
