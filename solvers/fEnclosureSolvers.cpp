/*
 * Declares the enclosure, port and fraction solvers as data for TDeclaredSolver. Each shape
 * function builds a static shape on its first call and returns the same one afterwards, which the
 * base class needs because it keeps a reference. The inputs are listed in the order in which the
 * formula indexes them, so adding, removing or moving an input means changing the indexes too. The
 * volume solvers share one two-section layout through Enclosure; port length and fraction spell
 * out their own.
 */
#include "solvers/fEnclosureSolvers.h"

#include "solvers/uMeasurementFormulas.h"

namespace {

// The shapes copy this text and the help text when they are first built, so no solver may be
// created during static initialisation, before both exist.
const QString kInches = QStringLiteral("Inches");

const QString kEnclosureHelp = QStringLiteral(
    "Measure the outside dimensions of your enclosure and the material thickness, then enter the "
    "numbers below to calculate interior volume. If you used dividers and/or braces, the volume "
    "of each divider/brace will need to be subtracted from the interior volume.");

// Leaves KeyUp at its default, so a dimension recomputes on a released key as well as on a value
// change.
TovSolverInput Dimension(const char* name, const char* label, double start) {
    return {QString::fromLatin1(name), QString::fromLatin1(label), kInches, start};
}

// The dimensions section and the volume section with its picture.
TovSolverShape Enclosure(const char* title, std::vector<TovSolverInput> dimensions, int image,
                         TovSolverFormula formula) {
    // The second section has no inputs, so the formula's values are exactly the dimensions passed
    // in, from index 0, and its one result takes the single value the formula returns. The closing
    // false means that collapsing the section shows or hides its body without re-arranging the
    // panels.
    return {QString::fromLatin1(title),
            kEnclosureHelp,
            {{QStringLiteral("First"),
              QStringLiteral("Enclosure Dimensions"),
              std::move(dimensions),
              {}},
             {QStringLiteral("Solution"),
              QStringLiteral("Volume"),
              {},
              {{QStringLiteral("TotalEdit"), QStringLiteral("Interior Volume:"),
                QStringLiteral("Cubic Feet"), QStringLiteral("UnitsLabel")}},
              image,
              false}},
            std::move(formula)};
}

const TovSolverShape& RectangleShape() {
    // A function-local static lives until the program ends, so frames can come and go while they
    // share this shape.
    static const TovSolverShape shape = Enclosure(
        "Rectangular Enclosure Calculator",
        {Dimension("WidthSpinEdit", "Width:", 12), Dimension("HeightSpinEdit", "Height:", 12),
         Dimension("DepthSpinEdit", "Depth:", 12), Dimension("ThicknessSpinEdit", "Thickness:", 1)},
        85, [](const std::vector<double>& in) -> std::vector<double> {
            // Width, height, depth and thickness in that order; the first calculation passes 12,
            // 12, 12 and 1.
            return {double(RectangleVolume(in[0], in[1], in[2], in[3]))};
        });
    return shape;
}

const TovSolverShape& CylinderShape() {
    static const TovSolverShape shape = Enclosure(
        "Cylindrical Enclosure Calculator",
        {Dimension("DiameterSpinEdit", "Diameter:", 12), Dimension("HeightSpinEdit", "Height:", 12),
         Dimension("ThicknessSpinEdit", "Thickness:", 1)},
        86, [](const std::vector<double>& in) -> std::vector<double> {
            // With only three inputs the thickness is in[2] here, not in[3].
            return {double(CylinderVolume(in[0], in[1], in[2]))};
        });
    return shape;
}

const TovSolverShape& Wedge1Shape() {
    static const TovSolverShape shape = Enclosure(
        "Triangular Wedge Enclosure Calculator",
        {Dimension("WidthSpinEdit", "Width:", 12), Dimension("HeightSpinEdit", "Height:", 12),
         Dimension("DepthSpinEdit", "Depth:", 12), Dimension("ThicknessSpinEdit", "Thickness:", 1)},
        89, [](const std::vector<double>& in) -> std::vector<double> {
            // The same four inputs in the same order as the rectangle; the title, the picture and
            // the formula are what differ.
            return {double(TriangularWedgeVolume(in[0], in[1], in[2], in[3]))};
        });
    return shape;
}

const TovSolverShape& Wedge2Shape() {
    static const TovSolverShape shape = Enclosure(
        "Quadrangular Wedge Enclosure Calculator",
        {Dimension("WidthSpinEdit", "Width:", 12), Dimension("HeightSpinEdit", "Height:", 12),
         Dimension("DepthSpinEdit", "Depth 1:", 12), Dimension("Depth2SpinEdit", "Depth 2:", 6),
         Dimension("ThicknessSpinEdit", "Thickness:", 1)},
        90, [](const std::vector<double>& in) -> std::vector<double> {
            // The second depth stands between the first depth and the thickness, which moves the
            // thickness to in[4]: the starting values arrive as 12, 12, 12, 6 and 1.
            return {double(QuadrangularWedgeVolume(in[0], in[1], in[2], in[3], in[4]))};
        });
    return shape;
}

const TovSolverShape& PortLengthShape() {
    static const TovSolverShape shape{
        QStringLiteral("Port Length Calculator"),
        QStringLiteral("To calculate the port length of a round port, enter the diameter of the "
                       "port, the box volume in cubic feet, and the desired tuning frequency."),
        {{QStringLiteral("First"),
          QStringLiteral("Enclosure Dimensions"),
          {Dimension("DiameterSpinEdit", "Diameter:", 4),
           {QStringLiteral("VolumeSpinEdit"), QStringLiteral("Volume:"),
            QStringLiteral("Cubic Feet"), 2},
           {QStringLiteral("FrequencySpinEdit"), QStringLiteral("Frequency:"),
            QStringLiteral("Hertz"), 35}},
          {}},
         {QStringLiteral("Solution"),
          QStringLiteral("Volume"),
          {},
          {{QStringLiteral("TotalEdit"), QStringLiteral("Port Length:"), kInches,
            QStringLiteral("UnitsLabel")}},
          91,
          false}},
        [](const std::vector<double>& in) -> std::vector<double> {
            // The inputs mix units and are passed on unconverted: inches, cubic feet and hertz, so
            // the first call is PortLength(4, 2, 35).
            return {PortLength(in[0], in[1], in[2])};
        }};
    return shape;
}

const TovSolverShape& FractionShape() {
    // Neither section names a picture, so the fields start in grid column 0, and both keep the
    // default that re-arranges the panels on a collapse.
    static const TovSolverShape shape{
        QStringLiteral("Fraction to Decimal Calculator"),
        QStringLiteral("In the fraction ½, 1 is the numerator and 2 is the denominator."),
        {{QStringLiteral("First"),
          QStringLiteral("Fraction"),
          {{QStringLiteral("NumeratorSpinEdit"), QStringLiteral("Numerator:"), QString(), 1},
           {QStringLiteral("DenominatorSpinEdit"), QStringLiteral("Denominator:"), QString(), 3}},
          {}},
         {QStringLiteral("Second"),
          QStringLiteral("Solution"),
          {},
          {{QStringLiteral("SolutionEdit"), QStringLiteral("Decimal:"), QString()}}}},
        [](const std::vector<double>& in) -> std::vector<double> {
            // The numerator goes first; the starting values 1 and 3 stand for one third.
            return {FractionValue(in[0], in[1])};
        },
        // Whole steps of 1 and no fast buttons; a fraction's parts are at least 1.
        TovSpinSettings{1.0, 1.0, 1.0, 0, false, false}};
    return shape;
}

} // namespace

// The constructors only choose a shape; the base class builds the widgets and runs the first
// calculation.
TRectangleSolver::TRectangleSolver(QWidget* owner) : TDeclaredSolver(owner, RectangleShape()) {}
TCylinderSolver::TCylinderSolver(QWidget* owner) : TDeclaredSolver(owner, CylinderShape()) {}
TWedge1Solver::TWedge1Solver(QWidget* owner) : TDeclaredSolver(owner, Wedge1Shape()) {}
TWedge2Solver::TWedge2Solver(QWidget* owner) : TDeclaredSolver(owner, Wedge2Shape()) {}
TPortLengthSolver::TPortLengthSolver(QWidget* owner) : TDeclaredSolver(owner, PortLengthShape()) {}
TFractionSolver::TFractionSolver(QWidget* owner) : TDeclaredSolver(owner, FractionShape()) {}
