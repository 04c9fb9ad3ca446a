#pragma once

#include "solvers/fSolverBase.h"

#include <QStringList>

#include <memory>
#include <vector>

// The parallel and series circuit solvers: the total resistance of 2 to 20 units (speakers,
// voice coils), one row of controls per unit, built when the count changes. A row that goes and
// comes back gets the value it had.
class TCircuitSolver : public TSolverBase {
    Q_OBJECT
public:
    ~TCircuitSolver() override;

    void Calculate() override;
    // Remembers the rows' values, frees the rows and builds one per unit of the count.
    void RebuildUnits();

    TcxSpinEdit* UnitSpinEdit() const { return unitSpinEdit_; }
    TcxTextEdit* TotalEdit() const { return totalEdit_; }
    // The unit rows' inputs, in row order.
    std::vector<TcxSpinEdit*> UnitInputs() const;

protected:
    TCircuitSolver(QWidget* owner, const QString& title);
    virtual long double Total(const std::vector<double>& units) const = 0;
    void changeEvent(QEvent* event) override;

private:
    void AddUnitImage(int x, int y);
    void AddUnitLabel(int k, int x, int y);
    TcxSpinEdit* AddUnitSpinEdit(int k, int x, int y, int width);
    void AddOhmsLabel(int x, int y);

    TcxSpinEdit* unitSpinEdit_ = nullptr;
    TcxOfficeGizmo* inputPanel_ = nullptr;
    TcxTextEdit* totalEdit_ = nullptr;
    // Every control of the unit rows; clearing it frees the rows.
    std::vector<std::unique_ptr<QWidget>> unitControls_;
    // The value of each row by row index, kept for rows beyond the count too.
    QStringList unitValues_;
};

class TParallelSolver : public TCircuitSolver {
    Q_OBJECT
public:
    explicit TParallelSolver(QWidget* owner);

protected:
    long double Total(const std::vector<double>& units) const override;
};

class TSeriesSolver : public TCircuitSolver {
    Q_OBJECT
public:
    explicit TSeriesSolver(QWidget* owner);

protected:
    long double Total(const std::vector<double>& units) const override;
};
