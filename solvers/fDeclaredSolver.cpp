/*
 * Builds a solver frame from a declared shape and fills its results through the shape's one
 * formula. The constructor walks the sections in order, creating the widgets and appending them to
 * inputs_ and results_; Calculate reads and writes in that same order, so the formula's indexes
 * depend on it. The frame keeps only a reference to the shape, which must outlive it.
 */
#include "solvers/fDeclaredSolver.h"

#include "solvers/uSolverEdits.h"
#include "solvers/uSolverFormat.h"

TDeclaredSolver::TDeclaredSolver(QWidget* owner, const TovSolverShape& shape)
    : TSolverBase(owner), shape_(shape) {
    SetHelp(shape.Title, shape.Help);
    SetArrangedSectionCount(shape.ArrangedSections);
    for (const TovSolverSectionShape& part : shape.Sections) {
        TovSolverSection& section = AddSection(part.Prefix, part.Caption, part.Arranges);
        if (part.Image >= 0)
            AddSolutionImage(section, part.Image);
        int row = 0;
        for (const TovSolverInput& input : part.Inputs) {
            TcxSpinEdit* edit = AddInput(section, row++, 0, input.Name, input.Label, input.Unit,
                                         input.Start, shape.Spin);
            BindInput(edit, input.KeyUp);
            inputs_.push_back(edit);
        }
        // Rows continue below the inputs: after two inputs, four paired results land in rows 2, 2,
        // 3 and 3.
        for (size_t i = 0; i < part.Results.size(); ++i) {
            const TovSolverResult& result = part.Results[i];
            const int column = part.Paired ? int(i % 2) : 0;
            results_.push_back(AddResult(section, row, column, result.Name, result.Label,
                                         result.Unit, result.UnitName));
            if (!part.Paired || column == 1)
                ++row;
        }
    }
    Loaded();
    Calculate();
}

void TDeclaredSolver::Calculate() {
    std::vector<double> values;
    values.reserve(inputs_.size());
    for (const TcxSpinEdit* input : inputs_)
        values.push_back(input->Value());
    const std::vector<double> results = shape_.Formula(values);
    // A formula that returns too few values blanks the boxes left over; extra values are ignored.
    for (size_t i = 0; i < results_.size(); ++i)
        results_[i]->SetText(i < results.size() ? FormatSolverValue(results[i]) : QString());
}
