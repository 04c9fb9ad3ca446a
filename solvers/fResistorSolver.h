#pragma once

#include "solvers/fSolverBase.h"

#include <array>

class TcxColorComboBox;
class TcxLabel;

// The four-band resistor colour code: the value and tolerance of the chosen bands, in ohms,
// kilohms or megohms.
class TResistorSolver : public TSolverBase {
    Q_OBJECT
public:
    explicit TResistorSolver(QWidget* owner);

    void Calculate() override;

    TcxColorComboBox* Band(int number) const { return bands_.at(size_t(number - 1)); }
    TcxTextEdit* TotalEdit() const { return totalEdit_; }
    TcxLabel* UnitsLabel() const { return unitsLabel_; }

private:
    std::array<TcxColorComboBox*, 4> bands_{};
    TcxTextEdit* totalEdit_ = nullptr;
    TcxLabel* unitsLabel_ = nullptr;
};
