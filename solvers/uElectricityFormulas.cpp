/*
 * Evaluates Ohm's law, resistor networks and four-band resistor codes, and lays out the rows of a
 * circuit solver's units. Division by an electrical quantity goes through SolverQuotient, so a
 * zero divisor becomes not-a-number and passes on through later sums and roots. The colour lists
 * are built once, on first use, and the position of a colour in its list is the index that
 * ResistorColorCode takes.
 */
#include "solvers/uElectricityFormulas.h"

#include "foundation/kpfStringFuncs.h"
#include "solvers/uSolverFormat.h"

#include <cmath>

double CurrentFromPowerVoltage(double p, double v) {
    return SolverQuotient(p, v);
}
double CurrentFromPowerResistance(double p, double r) {
    // The root of a negative quotient is not-a-number, and a not-a-number quotient passes through,
    // so neither case needs a test.
    return std::sqrt(SolverQuotient(p, r));
}
double CurrentFromVoltageResistance(double v, double r) {
    return SolverQuotient(v, r);
}
double PowerFromCurrentResistance(double i, double r) {
    return i * i * r;
}
double PowerFromVoltageCurrent(double v, double i) {
    return v * i;
}
double PowerFromVoltageResistance(double v, double r) {
    return SolverQuotient(v * v, r);
}
double ResistanceFromPowerCurrent(double p, double i) {
    return SolverQuotient(p, i * i);
}
double ResistanceFromVoltageCurrent(double v, double i) {
    return SolverQuotient(v, i);
}
double ResistanceFromVoltagePower(double v, double p) {
    return SolverQuotient(v * v, p);
}
double VoltageFromCurrentResistance(double i, double r) {
    return i * r;
}
double VoltageFromPowerCurrent(double p, double i) {
    return SolverQuotient(p, i);
}
double VoltageFromPowerResistance(double p, double r) {
    return std::sqrt(p * r);
}

// A unit of 0 ohms makes the sum, and so the result, not-a-number; an empty list leaves the sum 0
// and gives the same. Units of 6 and 3 ohms: 1/6 + 1/3 = 0.5, and 1 / 0.5 = 2 ohms.
long double ParallelResistance(const std::vector<double>& units) {
    long double sum = 0;
    for (const double r : units)
        sum += SolverQuotient<long double>(1, r);
    return SolverQuotient<long double>(1, sum);
}

long double SeriesResistance(const std::vector<double>& units) {
    long double sum = 0;
    for (const double r : units)
        sum += r;
    return sum;
}

TovUnitPlace UnitPlace(int k, int columnPitch, int rowPitch) {
    const int x = k % 2 == 1 ? 8 : 8 + columnPitch;
    // Integer division pairs the units: 3 and 4 both give (2 - 1) * 56 + 8 = 64 at the default
    // pitch.
    const int y = ((k + 1) / 2 - 1) * rowPitch + 8;
    return {x, y};
}

int UnitPanelHeight(int n, int rowPitch) {
    const int rows = (n + 1) / 2;
    // The sum comes to rows * rowPitch + 16: three units take two rows, 2 * 48 + 2 * 8 + 16 = 128.
    return rows * (rowPitch - 8) + rows * 8 + 16;
}

namespace {

// Colours written as the program's design gives them, $00BBGGRR.
QColor DesignColor(unsigned bgr) {
    // Red is the lowest byte: 0x004080 gives red 128, green 64, blue 0.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// The lists copy these two on their first call, so that call must not come from another file's
// static initialiser.
const QColor kGold = DesignColor(0x43C1FE);
const QColor kSilver = DesignColor(0xCFCFCF);

} // namespace

const std::vector<TovBandColor>& DigitBandColors() {
    static const std::vector<TovBandColor> colors = {
        {QStringLiteral("Black"), QColor(0, 0, 0)},
        {QStringLiteral("Brown"), DesignColor(0x004080)},
        {QStringLiteral("Red"), QColor(255, 0, 0)},
        {QStringLiteral("Orange"), DesignColor(0x0080FF)},
        {QStringLiteral("Yellow"), QColor(255, 255, 0)},
        {QStringLiteral("Green"), QColor(0, 128, 0)},
        {QStringLiteral("Blue"), QColor(0, 0, 255)},
        {QStringLiteral("Violet"), QColor(128, 0, 128)},
        {QStringLiteral("Gray"), QColor(128, 128, 128)},
        {QStringLiteral("White"), QColor(255, 255, 255)},
    };
    return colors;
}

const std::vector<TovBandColor>& MultiplierBandColors() {
    static const std::vector<TovBandColor> colors = [] {
        // The digits keep indexes 0 to 9, which puts Gold at 10 and Silver at 11, as
        // ResistorColorCode expects.
        std::vector<TovBandColor> list = DigitBandColors();
        list.push_back({QStringLiteral("Gold"), kGold});
        list.push_back({QStringLiteral("Silver"), kSilver});
        return list;
    }();
    return colors;
}

const std::vector<TovBandColor>& ToleranceBandColors() {
    static const std::vector<TovBandColor> colors = {
        {QStringLiteral("Gold"), kGold},
        {QStringLiteral("Silver"), kSilver},
        {QStringLiteral("None"), QColor(255, 255, 255)},
    };
    return colors;
}

TovResistorValue ResistorColorCode(int band1, int band2, int band3, int band4) {
    TovResistorValue result;
    double value = band1 * 10 + band2;
    // Indexes up to 9 are powers of ten; 10 and 11 divide by 10 and 100. Bands 4, 7, 2 give 4700
    // ohms, and 4, 7, 10 give 4.7.
    if (band3 <= 9)
        value = value * std::pow(10.0, band3);
    else
        value = value / std::pow(10.0, band3 - 9);
    result.Ohms = value;
    // Follows the order of ToleranceBandColors: 1 is Silver, 2 is None, and any other index counts
    // as Gold.
    result.Tolerance = band4 == 1 ? 10 : (band4 == 2 ? 20 : 5);
    FormatOhms(value, result.Scaled, result.Unit);
    return result;
}

QString ResistorText(const TovResistorValue& value) {
    return FormatSolverValue(value.Scaled) + QStringLiteral(" +/-") +
           QString::number(value.Tolerance) + QStringLiteral("%");
}
