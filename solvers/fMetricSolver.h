#pragma once

#include "solvers/fSolverBase.h"

#include <vector>

class TcxComboBox;
struct TovMeasureUnit;

// Lengths and volumes converted between English and metric units, four ways: each section an
// amount with its unit and the unit to convert it to.
class TMetricSolver : public TSolverBase {
    Q_OBJECT
public:
    explicit TMetricSolver(QWidget* owner);

    void Calculate() override;

    struct TConversion {
        TcxSpinEdit* Amount = nullptr;
        TcxComboBox* From = nullptr;
        TcxComboBox* To = nullptr;
        TcxTextEdit* Result = nullptr;
        const std::vector<TovMeasureUnit>* FromUnits = nullptr;
        const std::vector<TovMeasureUnit>* ToUnits = nullptr;
    };
    // LE, LM, VE and VM, in that order.
    const std::vector<TConversion>& Conversions() const { return conversions_; }

private:
    std::vector<TConversion> conversions_;
};
