/*
 * Computes enclosure volumes, port lengths and unit conversions. The volume formulas take the
 * material off each dimension in inches and divide by 1728 to reach cubic feet. The unit lists
 * give sizes in one base, metres or cubic metres, so English and metric units of the same kind can
 * be mixed in ConvertMeasure; FindMeasureUnit finds a unit's place in its list.
 */
#include "solvers/uMeasurementFormulas.h"

#include "solvers/uSolverFormat.h"

#include <numbers>

namespace {

constexpr long double kCubicInchesPerCubicFoot = 1728;

} // namespace

long double RectangleVolume(double width, double height, double depth, double thickness) {
    // Each factor contains t, so widening it makes the whole product extended precision. A box of
    // 13.5 by 25.5 by 13.5 with t = 0.75 leaves 12 * 24 * 12 = 3456 cubic inches, or 2 cubic feet.
    const long double t = thickness;
    return (width - 2 * t) * (height - 2 * t) * (depth - 2 * t) / kCubicInchesPerCubicFoot;
}

long double CylinderVolume(double diameter, double height, double thickness) {
    const long double t = thickness;
    const long double r = diameter / 2.0L;
    // The radius loses one thickness, the height two, for top and bottom.
    return (r - t) * (r - t) * std::numbers::pi_v<long double> * (height - 2 * t) /
           kCubicInchesPerCubicFoot;
}

long double TriangularWedgeVolume(double width, double height, double depth, double thickness) {
    const long double t = thickness;
    return (width - 2 * t) * (height - 2 * t) * ((depth - 2 * t) / 2) / kCubicInchesPerCubicFoot;
}

long double QuadrangularWedgeVolume(double width, double height, double depth1, double depth2,
                                    double thickness) {
    const long double t = thickness;
    // Each depth loses two thicknesses, hence 4 * t, and the halving averages the two depths;
    // equal depths give the same volume as RectangleVolume. The cast makes the depths add in
    // extended precision.
    return (width - 2 * t) * ((static_cast<long double>(depth1) + depth2) - 4 * t) *
           ((height - 2 * t) / 2) / kCubicInchesPerCubicFoot;
}

double PortLength(double diameter, double volume, double frequency) {
    const double r = diameter / 2;
    // The factor 1728 turns the volume into cubic inches. Diameter 4, volume 2 and 30 hertz give
    // 58520000 / 3110400 - 2.926, about 15.89 inches. A zero volume or frequency gives
    // not-a-number.
    return SolverQuotient(r * 14630000 * r, frequency * frequency * volume * 1728) - 1.463 * r;
}

double FractionValue(double numerator, double denominator) {
    return SolverQuotient(numerator, denominator);
}

const std::vector<TovMeasureUnit>& EnglishLengths() {
    static const std::vector<TovMeasureUnit> units = {
        {QStringLiteral("Inches"), 0.0254},
        {QStringLiteral("Feet"), 0.3048},
        {QStringLiteral("Yards"), 0.9144},
    };
    return units;
}

const std::vector<TovMeasureUnit>& MetricLengths() {
    static const std::vector<TovMeasureUnit> units = {
        {QStringLiteral("Millimeters"), 0.001},
        {QStringLiteral("Centimeters"), 0.01},
        {QStringLiteral("Decimeters"), 0.1},
        {QStringLiteral("Meters"), 1},
    };
    return units;
}

const std::vector<TovMeasureUnit>& EnglishVolumes() {
    // The fluid units are US liquid measures.
    static const std::vector<TovMeasureUnit> units = {
        {QStringLiteral("Cubic Inches"), 0.000016387064},
        {QStringLiteral("Cubic Feet"), 0.028316846592},
        {QStringLiteral("Cubic Yards"), 0.764554857984},
        {QStringLiteral("Fluid Ounces"), 0.0000295735295625},
        {QStringLiteral("Pints"), 0.000473176473},
        {QStringLiteral("Quarts"), 0.000946352946},
        {QStringLiteral("Gallons"), 0.003785411784},
    };
    return units;
}

const std::vector<TovMeasureUnit>& MetricVolumes() {
    static const std::vector<TovMeasureUnit> units = {
        {QStringLiteral("Cubic Millimeters"), 0.000000001},
        {QStringLiteral("Cubic Centimeters"), 0.000001},
        {QStringLiteral("Cubic Decimeters"), 0.001},
        {QStringLiteral("Cubic Meters"), 1},
        {QStringLiteral("Milliliters"), 0.000001},
        {QStringLiteral("Liters"), 0.001},
        {QStringLiteral("Hectoliters"), 0.1},
    };
    return units;
}

int FindMeasureUnit(const std::vector<TovMeasureUnit>& units, const QString& text) {
    for (size_t i = 0; i < units.size(); ++i)
        if (units[i].Name.compare(text, Qt::CaseInsensitive) == 0)
            return int(i);
    // Not a usable index: callers must test for it before they read the list.
    return -1;
}

double ConvertMeasure(double amount, double fromSize, double pivotSize, double toSize) {
    // The pivot size cancels out, but a zero one still gives not-a-number. From 2 feet by way of
    // centimeters to inches: 2 * 0.3048 / 0.01 = 60.96, then 60.96 * 0.01 / 0.0254 = 24.
    const double pivot = SolverQuotient(amount * fromSize, pivotSize);
    return SolverQuotient(pivot * pivotSize, toSize);
}
