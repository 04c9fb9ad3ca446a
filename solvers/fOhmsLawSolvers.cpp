/*
 * Declares four solvers, each with three sections that work out one quantity from two others.
 * Input and Pair turn short tables into the section shapes of TDeclaredSolver, and ThreeLaws joins
 * three two-argument functions into the one formula the base class calls. The inputs reach that
 * formula as a flat list of six, two a section, so the order of the sections, of the inputs within
 * them and of the laws must agree. Each shape is a static built on the first call, and the frames
 * hold a reference to it.
 */
#include "solvers/fOhmsLawSolvers.h"

#include "solvers/uElectricityFormulas.h"

namespace {

// Label and unit travel together, so a quantity reads the same whether it is entered or solved.
struct Quantity {
    const char* Label;
    const char* Unit;
};
constexpr Quantity kPower{"Power:", "Watts"};
constexpr Quantity kVoltage{"Voltage:", "Volts"};
constexpr Quantity kCurrent{"Current:", "Amps"};
constexpr Quantity kResistance{"Resistance:", "Ohms"};

struct Known {
    const char* Name;
    Quantity What;
    double Start;
};

// KeyUp stays at its default, so these boxes also recompute on a released key.
TovSolverInput Input(const Known& known) {
    return {QString::fromLatin1(known.Name), QString::fromLatin1(known.What.Label),
            QString::fromLatin1(known.What.Unit), known.Start};
}

// A section that solves one quantity from two known ones.
TovSolverSectionShape Pair(const char* prefix, const char* caption, const Known& a, const Known& b,
                           const char* result, Quantity solved) {
    // The fields after the results keep their defaults: no picture, one result a row, and panels
    // re-arranged on a collapse.
    return {QString::fromLatin1(prefix),
            QString::fromLatin1(caption),
            {Input(a), Input(b)},
            {{QString::fromLatin1(result), QString::fromLatin1(solved.Label),
              QString::fromLatin1(solved.Unit)}}};
}

using Law = double (*)(double, double);

// Each section's formula reads only its own two inputs.
TovSolverFormula ThreeLaws(Law first, Law second, Law third) {
    // Captures the three function pointers by value, since the formula is called after this
    // function has returned. With the current solver's starting values the list is 500, 12, 500,
    // 5, 12, 10, so the second law gets 500 and 5.
    return [=](const std::vector<double>& in) -> std::vector<double> {
        return {first(in[0], in[1]), second(in[2], in[3]), third(in[4], in[5])};
    };
}

const TovSolverShape& CurrentShape() {
    // The number in an input's name counts the boxes of that quantity, not the section: the second
    // section holds Power2SpinEdit but Resistance1SpinEdit.
    static const TovSolverShape shape{
        QStringLiteral("Ohm's Law: Current Calculator"),
        QString(),
        {Pair("First", "Power & Voltage", {"Power1SpinEdit", kPower, 500},
              {"Voltage1SpinEdit", kVoltage, 12}, "Current1Edit", kCurrent),
         Pair("Second", "Power & Resistance", {"Power2SpinEdit", kPower, 500},
              {"Resistance1SpinEdit", kResistance, 5}, "Current2Edit", kCurrent),
         Pair("Third", "Voltage & Resistance", {"Voltage2SpinEdit", kVoltage, 12},
              {"Resistance2SpinEdit", kResistance, 10}, "Current3Edit", kCurrent)},
        ThreeLaws(CurrentFromPowerVoltage, CurrentFromPowerResistance,
                  CurrentFromVoltageResistance)};
    return shape;
}

const TovSolverShape& PowerShape() {
    // Arguments are matched by position alone: the second section lists voltage before current
    // because its law is passed 12 and then 10 in that order. Swapping the two entries of a
    // section would still compile, as both arguments are doubles.
    static const TovSolverShape shape{
        QStringLiteral("Ohm's Law: Power Calculator"),
        QString(),
        {Pair("First", "Current & Resistance", {"Current1SpinEdit", kCurrent, 5},
              {"Resistance1SpinEdit", kResistance, 10}, "Power1Edit", kPower),
         Pair("Second", "Voltage & Current", {"Voltage1SpinEdit", kVoltage, 12},
              {"Current2SpinEdit", kCurrent, 10}, "Power2Edit", kPower),
         Pair("Third", "Voltage & Resistance", {"Voltage2SpinEdit", kVoltage, 12},
              {"Resistance2SpinEdit", kResistance, 10}, "Power3Edit", kPower)},
        ThreeLaws(PowerFromCurrentResistance, PowerFromVoltageCurrent, PowerFromVoltageResistance)};
    return shape;
}

const TovSolverShape& ResistanceShape() {
    // The place of the power changes between sections: the first law gets it first, as 100 and 10,
    // the third gets it second, as 12 and 500.
    static const TovSolverShape shape{
        QStringLiteral("Ohm's Law: Resistance Calculator"),
        QString(),
        {Pair("First", "Power & Current", {"Power1SpinEdit", kPower, 100},
              {"Current1SpinEdit", kCurrent, 10}, "Resistance1Edit", kResistance),
         Pair("Second", "Voltage & Current", {"Voltage1SpinEdit", kVoltage, 12},
              {"Current2SpinEdit", kCurrent, 10}, "Resistance2Edit", kResistance),
         Pair("Third", "Voltage & Power", {"Voltage2SpinEdit", kVoltage, 12},
              {"Power2SpinEdit", kPower, 500}, "Resistance3Edit", kResistance)},
        ThreeLaws(ResistanceFromPowerCurrent, ResistanceFromVoltageCurrent,
                  ResistanceFromVoltagePower)};
    return shape;
}

const TovSolverShape& VoltageShape() {
    // The starting values reach the three laws as 10 and 2, 100 and 15, and 100 and 2.
    static const TovSolverShape shape{
        QStringLiteral("Ohm's Law: Voltage Calculator"),
        QString(),
        {Pair("First", "Current & Resistance", {"Current1SpinEdit", kCurrent, 10},
              {"Resistance1SpinEdit", kResistance, 2}, "Voltage1Edit", kVoltage),
         Pair("Second", "Power & Current", {"Power1SpinEdit", kPower, 100},
              {"Current2SpinEdit", kCurrent, 15}, "Voltage2Edit", kVoltage),
         Pair("Third", "Power & Resistance", {"Power2SpinEdit", kPower, 100},
              {"Resistance2SpinEdit", kResistance, 2}, "Voltage3Edit", kVoltage)},
        ThreeLaws(VoltageFromCurrentResistance, VoltageFromPowerCurrent,
                  VoltageFromPowerResistance)};
    return shape;
}

} // namespace

// Each class adds only its shape; recalculation is inherited from TDeclaredSolver.
TCurrentSolver::TCurrentSolver(QWidget* owner) : TDeclaredSolver(owner, CurrentShape()) {}
TPowerSolver::TPowerSolver(QWidget* owner) : TDeclaredSolver(owner, PowerShape()) {}
TResistanceSolver::TResistanceSolver(QWidget* owner) : TDeclaredSolver(owner, ResistanceShape()) {}
TVoltageSolver::TVoltageSolver(QWidget* owner) : TDeclaredSolver(owner, VoltageShape()) {}
