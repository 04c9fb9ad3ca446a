/*
 * Builds one row from the solvers page's type, caption and image index and registers it.
 */
#include "solvers/uSolverPages.h"

#include "shell/mainwindow/uPages.h"
#include "solvers/fSolvers.h"

namespace {

constexpr int kSolversTabImage = 82;

} // namespace

void RegisterSolverPages() {
    RegisterPage(PageRow<TSolversPage>(QStringLiteral("Problem Solvers"), kSolversTabImage));
}
