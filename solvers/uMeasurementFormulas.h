#pragma once

#include <QString>

#include <vector>

// The formulas of the enclosure and measurement solvers. Lengths are in inches and volumes in
// cubic feet (1728 cubic inches); t is the material thickness. The volumes are computed in
// extended precision; dimensions smaller than twice the thickness give zero or negative volumes.

long double RectangleVolume(double width, double height, double depth, double thickness);
long double CylinderVolume(double diameter, double height, double thickness);
long double TriangularWedgeVolume(double width, double height, double depth, double thickness);
long double QuadrangularWedgeVolume(double width, double height, double depth1, double depth2,
                                    double thickness);

// The length in inches of a round port of the diameter, in a box of the volume (cubic feet)
// tuned to the frequency (hertz); negative when the end correction exceeds the first term.
double PortLength(double diameter, double volume, double frequency);

double FractionValue(double numerator, double denominator);

// A unit of the metric converter and its size in metres or cubic metres.
struct TovMeasureUnit {
    QString Name;
    double Size;
};
const std::vector<TovMeasureUnit>& EnglishLengths();
const std::vector<TovMeasureUnit>& MetricLengths();
const std::vector<TovMeasureUnit>& EnglishVolumes();
const std::vector<TovMeasureUnit>& MetricVolumes();

// The unit of the list whose name is the text (letter case ignored), or -1.
int FindMeasureUnit(const std::vector<TovMeasureUnit>& units, const QString& text);
// The amount converted from one unit to the pivot unit, then from the pivot to the other:
// each step multiplies by the size of the first unit and divides by the size of the second.
double ConvertMeasure(double amount, double fromSize, double pivotSize, double toSize);
