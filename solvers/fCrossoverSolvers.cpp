/*
 * Describes seven filter and crossover calculators as data: each shape holds a title, a help text,
 * sections of input and result boxes, and a formula from the input values to the result values.
 * Inputs and results are matched by position alone, so the order of the boxes and the order of the
 * formula's values must be changed together. Each shape is built on first use, kept for the rest
 * of the program and handed by reference to TDeclaredSolver, from which the solver classes derive.
 * The second, third and fourth order two-way networks get their sections and formula from
 * alignment tables through TwoWayShape, while the others are written out.
 */
#include "solvers/fCrossoverSolvers.h"

#include "solvers/uCrossoverFormulas.h"

namespace {

const QString kOhms = QStringLiteral("Ohms");
const QString kHertz = QStringLiteral("Hertz (Hz)");
const QString kInputValues = QStringLiteral("Input Values");
constexpr int kSolutionImageIndex = 84;

// The boxes of a coil and its capacitor: "L1:" and "C1:" of the row, followed by their units.
TovSolverResult Coil(const QString& name, int number) {
    // The caption takes the row within the section, not the number in the box's name: the third
    // order section of the capacitor and coil calculator shows "L1:" beside L3Edit.
    return {name, QStringLiteral("L%1:").arg(number), QStringLiteral("mHy")};
}
TovSolverResult Capacitor(const QString& name, int number) {
    return {name, QStringLiteral("C%1:").arg(number), QStringLiteral("µfd")};
}

// A section of coil and capacitor rows; rows[i] names the boxes of row i + 1.
TovSolverSectionShape PartsSection(const QString& prefix, const QString& caption,
                                   const std::vector<std::pair<QString, QString>>& rows,
                                   bool arranges = true) {
    // A parts section has no inputs, and -1 stands where the Zobel solution gives its picture's
    // index. The results are filled in below.
    TovSolverSectionShape section{prefix, caption, {}, {}, -1, arranges, true};
    for (size_t i = 0; i < rows.size(); ++i) {
        // Coil first, then capacitor, row by row. The formulas have to return their values in this
        // same L, C, L, C order, or they land in the wrong boxes.
        section.Results.push_back(Coil(rows[i].first, int(i) + 1));
        section.Results.push_back(Capacitor(rows[i].second, int(i) + 1));
    }
    return section;
}

// The rows of the boxes numbered by row and section ("L11Edit", "C11Edit", "L21Edit", ...).
std::vector<std::pair<QString, QString>> NumberedRows(int rows, int section) {
    // The row comes before the section in the name: two rows of section 3 give L13Edit with
    // C13Edit, then L23Edit with C23Edit.
    std::vector<std::pair<QString, QString>> names;
    for (int row = 1; row <= rows; ++row)
        names.emplace_back(QStringLiteral("L%1%2Edit").arg(row).arg(section),
                           QStringLiteral("C%1%2Edit").arg(row).arg(section));
    return names;
}

// Names without a section digit: Row(4) gives L4Edit and C4Edit.
std::pair<QString, QString> Row(int number) {
    return {QStringLiteral("L%1Edit").arg(number), QStringLiteral("C%1Edit").arg(number)};
}

const QString kFilterHelp = QStringLiteral(
    "Use the controls below to calculate for first, second, and third order low, high, and band "
    "pass filters. Do not use this particular problem solver for narrow band pass filter "
    "calculations.  Enter the impedance and crossover frequency and the the capacitor and "
    "inductor values will automatically be updated.");

// The static is built at the first call and lives until the program ends, so the reference stays
// valid for every solver made from it. The other shapes rely on the same.
const TovSolverShape& CapacityShape() {
    static const TovSolverShape shape{
        QStringLiteral("Capacitor & Coil Calculator"),
        kFilterHelp,
        {{QStringLiteral("Input"),
          kInputValues,
          {{QStringLiteral("ImpedanceSpinEdit"), QStringLiteral("Impedance:"), kOhms, 4},
           {QStringLiteral("FrequencySpinEdit"), QStringLiteral("Crossover:"), kHertz, 200}},
          {}},
         PartsSection(QStringLiteral("FirstOrder"), QStringLiteral("First Order (6 dB per Octave)"),
                      {Row(1)}),
         PartsSection(QStringLiteral("SecondOrder"),
                      QStringLiteral("Second Order (12 dB per Octave)"), {Row(2)}),
         PartsSection(QStringLiteral("ThirdOrder"),
                      QStringLiteral("Third Order (18 dB per Octave)"), {Row(3), Row(4), Row(5)})},
        [](const std::vector<double>& in) -> std::vector<double> {
            // The inputs arrive in the order of their boxes: in[0] is the impedance, in[1] the
            // crossover frequency.
            const TovFilterValues v = CapacitorAndCoil(in[0], in[1]);
            // Ten values for five rows: index 0 fills the first order section, 1 the second order,
            // and 2 to 4 the three rows of the third order. The arrays count from 0 while the box
            // names count from 1, so L[2] goes to L3Edit.
            return {v.L[0], v.C[0], v.L[1], v.C[1], v.L[2], v.C[2], v.L[3], v.C[3], v.L[4], v.C[4]};
        }};
    return shape;
}

const TovSolverShape& NarrowBandPassShape() {
    static const TovSolverShape shape{
        QStringLiteral("Narrow Band Pass Calculator"),
        QStringLiteral(
            "Use the controls below to calculate values for narrow band pass filters.  Do not "
            "use this particular problem solver for high, low, and band pass filter "
            "calculations.  Enter the impedance and crossover frequency and the the capacitor "
            "and inductor values will automatically be updated."),
        {{QStringLiteral("Input"),
          kInputValues,
          {{QStringLiteral("ImpedanceSpinEdit"), QStringLiteral("Impedance:"), kOhms, 8},
           {QStringLiteral("HighSpinEdit"), QStringLiteral("High Pass:"), kHertz, 60},
           {QStringLiteral("LowSpinEdit"), QStringLiteral("Low Pass:"), kHertz, 400}},
          {}},
         PartsSection(QStringLiteral("FirstOrder"), QStringLiteral("First Order (6 dB per Octave)"),
                      {Row(1)}),
         PartsSection(QStringLiteral("SecondOrder"),
                      QStringLiteral("Second Order (12 dB per Octave)"),
                      {{QStringLiteral("L12Edit"), QStringLiteral("C12Edit")}, Row(2)}),
         PartsSection(QStringLiteral("ThirdOrder"),
                      QStringLiteral("Third Order (18 dB per Octave)"),
                      {{QStringLiteral("L13Edit"), QStringLiteral("C13Edit")},
                       {QStringLiteral("L23Edit"), QStringLiteral("C23Edit")},
                       Row(3)})},
        [](const std::vector<double>& in) -> std::vector<double> {
            // in[1] is the high pass frequency and in[2] the low pass one, following the boxes
            // above.
            const TovNarrowBandPassValues v = NarrowBandPass(in[0], in[1], in[2]);
            // Twelve values for one, two and three rows. The last row of each section has a single
            // digit in its name, so L2 is the second row of the second order section and must
            // follow L12, just as L3 follows L13 and L23.
            return {v.L1, v.C1, v.L12, v.C12, v.L2, v.C2, v.L13, v.C13, v.L23, v.C23, v.L3, v.C3};
        }};
    return shape;
}

// The one shape here whose results are not coil and capacitor rows: its solution section is
// written out with a picture and two boxes.
const TovSolverShape& ZobelShape() {
    static const TovSolverShape shape{
        QStringLiteral("Zobel Calculator"),
        QStringLiteral(
            "Use the controls below to calculate values of a capacitor and a resistor needed to "
            "construct a Zobel. Enter the nominal impedance of the speaker and the frequency "
            "where the impedance has doubled. Capacitor values should be rounded off to the "
            "nearest hundredth.\n\nIf you need an 8 omh resistor, you can series two 4 ohm "
            "resistors. If you need a 3 µfd capacitor, you can parallel two 1.5 µfd capacitors. "
            "When the exact value of a capacitor is not available, you can substitute values "
            "of ± 5%."),
        {{QStringLiteral("First"),
          kInputValues,
          {{QStringLiteral("ImpedanceSpinEdit"), QStringLiteral("Impedance:"), kOhms, 8},
           {QStringLiteral("FrequencySpinEdit"), QStringLiteral("Frequency:"),
            QStringLiteral("Hertz"), 200}},
          {}},
         {QStringLiteral("Solution"),
          QStringLiteral("Solution"),
          {},
          {{QStringLiteral("CapacitorEdit"), QStringLiteral("Capacitor:"), QStringLiteral("µfd")},
           {QStringLiteral("ResistorEdit"), QStringLiteral("Resistor:"), kOhms}},
          kSolutionImageIndex,
          false}},
        [](const std::vector<double>& in) -> std::vector<double> {
            const TovZobelValues v = Zobel(in[0], in[1]);
            // Capacitor first, as the boxes are declared.
            return {v.Capacitor, v.Resistor};
        }};
    return shape;
}

// The input section of the two-way networks; `allKeyUp` false binds the key-up handler to the
// tweeter's input only.
TovSolverSectionShape TwoWayInputs(bool allKeyUp) {
    // This order fixes the formula's arguments for all two-way networks: in[0] is the tweeter,
    // in[1] the frequency and in[2] the woofer. The tweeter's entry leaves the last field at its
    // default, so `allKeyUp` does not touch it.
    return {
        QStringLiteral("Input"),
        kInputValues,
        {{QStringLiteral("TweeterSpinEdit"), QStringLiteral("Tweeter:"), kOhms, 8},
         {QStringLiteral("FrequencySpinEdit"), QStringLiteral("Frequency:"), kHertz, 60, allKeyUp},
         {QStringLiteral("WooferSpinEdit"), QStringLiteral("Woofer:"), kOhms, 8, allKeyUp}},
        {}};
}

const QString kTwoWayTitle = QStringLiteral("Two Way First Order Network Calculator");
// Indexed by an alignment's position in its table, so a table may hold at most six alignments; a
// longer one needs more prefixes here.
const QString kSectionPrefixes[] = {QStringLiteral("FirstOrder"), QStringLiteral("SecondOrder"),
                                    QStringLiteral("ThirdOrder"), QStringLiteral("Fourth"),
                                    QStringLiteral("Fifth"),      QStringLiteral("Sixth")};

// A two-way frame of the alignments, one section each, the parts' boxes numbered by row and, when
// there are several sections, by section; the sections from `firstUnarranged` on only show or
// hide their bodies.
TovSolverShape TwoWayShape(const std::vector<TovCrossoverAlignment>& alignments, bool allKeyUp,
                           int firstUnarranged) {
    // The formula starts out empty and is set below, once the sections are in place.
    TovSolverShape shape{kTwoWayTitle, QString(), {TwoWayInputs(allKeyUp)}, nullptr};
    for (size_t s = 0; s < alignments.size(); ++s) {
        // Two parts make a row, so an alignment of four parts gets two rows. The parts have to
        // alternate coil and capacitor, since the boxes are laid out that way and the values
        // follow the order of the parts.
        const int rows = int(alignments[s].Parts.size() / 2);
        std::vector<std::pair<QString, QString>> names;
        // A lone alignment uses the short names (L1Edit, C1Edit). With several, the section digit
        // keeps the names apart: row 2 of the second alignment is L22Edit.
        if (alignments.size() == 1)
            for (int row = 1; row <= rows; ++row)
                names.push_back(Row(row));
        else
            names = NumberedRows(rows, int(s) + 1);
        // With a `firstUnarranged` of 3, the alignments at positions 0 to 2 arrange the panels and
        // those from position 3 on do not. The input section is not counted.
        shape.Sections.push_back(PartsSection(kSectionPrefixes[s],
                                              QString::fromLatin1(alignments[s].Caption), names,
                                              int(s) < firstUnarranged));
    }
    // The list is captured by reference and read again at every calculation, so it must outlive
    // the shape; a temporary passed in would leave the formula with a dangling reference.
    // CrossoverPartValue takes the tweeter, the woofer and then the frequency, which is why in[2]
    // comes before in[1].
    shape.Formula = [&alignments](const std::vector<double>& in) {
        std::vector<double> values;
        for (const TovCrossoverAlignment& alignment : alignments)
            for (const TovCrossoverPart& part : alignment.Parts)
                values.push_back(CrossoverPartValue(part, in[0], in[2], in[1]));
        return values;
    };
    return shape;
}

// Written out rather than made by TwoWayShape, because its formula is a function of its own and
// not a table of parts.
const TovSolverShape& TwoWayFirstOrderShape() {
    static const TovSolverShape shape{
        kTwoWayTitle,
        QString(),
        {TwoWayInputs(true),
         PartsSection(QStringLiteral("FirstOrder"), QStringLiteral("Butterworth"), {Row(1)})},
        [](const std::vector<double>& in) -> std::vector<double> {
            // Here the inputs are passed in box order, with the frequency in the middle, unlike
            // the call in TwoWayShape.
            const TovFirstOrderValues v = TwoWayFirstOrder(in[0], in[1], in[2]);
            return {v.L1, v.C1};
        }};
    return shape;
}

const TovSolverShape& TwoWaySecondOrderShape() {
    // The Chebychev section only shows or hides its body.
    static const TovSolverShape shape = TwoWayShape(TwoWaySecondOrderAlignments(), false, 3);
    return shape;
}

const TovSolverShape& TwoWayThirdOrderShape() {
    // Only the first alignment arranges the panels, and all three inputs react to a released key.
    static const TovSolverShape shape = TwoWayShape(TwoWayThirdOrderAlignments(), true, 1);
    return shape;
}

const TovSolverShape& TwoWayFourthOrderShape() {
    // The Legendre, Gaussian and sixth sections only show or hide their bodies, and the panels
    // are arranged down to the Legendre section.
    static const TovSolverShape shape = [] {
        // The lambda is called at once, so that the arranged count can still be set before the
        // shape becomes the constant static.
        TovSolverShape fourth = TwoWayShape(TwoWayFourthOrderAlignments(), false, 3);
        fourth.ArrangedSections = 5; // the inputs and the first four alignments
        return fourth;
    }();
    return shape;
}

} // namespace

// The solvers add nothing but their shape; a change to a calculator's boxes or formula belongs in
// the shape function above.
TCapacitySolver::TCapacitySolver(QWidget* owner) : TDeclaredSolver(owner, CapacityShape()) {}
TNarrowBandPassSolver::TNarrowBandPassSolver(QWidget* owner)
    : TDeclaredSolver(owner, NarrowBandPassShape()) {}
TZobelSolver::TZobelSolver(QWidget* owner) : TDeclaredSolver(owner, ZobelShape()) {}
TTwoWayFirstOrderSolver::TTwoWayFirstOrderSolver(QWidget* owner)
    : TDeclaredSolver(owner, TwoWayFirstOrderShape()) {}
TTwoWaySecondOrderSolver::TTwoWaySecondOrderSolver(QWidget* owner)
    : TDeclaredSolver(owner, TwoWaySecondOrderShape()) {}
TTwoWayThirdOrderSolver::TTwoWayThirdOrderSolver(QWidget* owner)
    : TDeclaredSolver(owner, TwoWayThirdOrderShape()) {}
TTwoWayFourthOrderSolver::TTwoWayFourthOrderSolver(QWidget* owner)
    : TDeclaredSolver(owner, TwoWayFourthOrderShape()) {}
