#pragma once

#include "solvers/fSolverBase.h"

#include <functional>
#include <vector>

// A solver frame declared as data: sections of number inputs and result boxes, and one formula
// from the inputs to the results. Most solvers have this shape.

struct TovSolverInput {
    QString Name;  // "Power1SpinEdit"
    QString Label; // "Power:"
    QString Unit;  // "Watts"; empty for none
    double Start = 0;
    // The key-up handler is bound to it.
    bool KeyUp = true;
};

struct TovSolverResult {
    QString Name;  // "Current1Edit"
    QString Label; // "Current:"
    QString Unit;  // "Amps"
    // The name of the unit label, for a frame that refers to it.
    QString UnitName = QString();
};

struct TovSolverSectionShape {
    QString Prefix; // "First": FirstHeaderPanel, FirstExpandButton, FirstPanel
    QString Caption;
    std::vector<TovSolverInput> Inputs;
    std::vector<TovSolverResult> Results;
    int Image = -1; // the solution picture's index in the 48-pixel list; -1 for none
    // The collapse handler re-arranges the panels (else it only shows or hides the body).
    bool Arranges = true;
    // Results stand two a row (a coil and its capacitor).
    bool Paired = false;
};

// From the values of all inputs, in the order of the sections and their inputs, to the values
// of all results in the same order.
using TovSolverFormula = std::function<std::vector<double>(const std::vector<double>& inputs)>;

struct TovSolverShape {
    QString Title;
    QString Help;
    std::vector<TovSolverSectionShape> Sections;
    TovSolverFormula Formula;
    TovSpinSettings Spin = {};
    // ArrangePanels orders this many sections; -1 for all.
    int ArrangedSections = -1;
};

class TDeclaredSolver : public TSolverBase {
    Q_OBJECT
public:
    TDeclaredSolver(QWidget* owner, const TovSolverShape& shape);

    // Every result from the inputs' values, in the common format; a value that cannot be
    // evaluated leaves its box empty.
    void Calculate() override;

    const TovSolverShape& Shape() const { return shape_; }
    const std::vector<TcxSpinEdit*>& Inputs() const { return inputs_; }
    const std::vector<TcxTextEdit*>& Results() const { return results_; }

private:
    const TovSolverShape& shape_;
    std::vector<TcxSpinEdit*> inputs_;
    std::vector<TcxTextEdit*> results_;
};
