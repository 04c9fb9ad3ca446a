#pragma once

// The metric and imperial forms of dimension values: an attribute whose type is a length is
// shown with its unit, converted to metric when the user asks for it ("10 X 20" of a length type
// in inches shows "10 X 20 (inches)", or "254 X 508 (mm)").

#include <QString>

#include <vector>

enum class TovLengthUnit { Millimetres, Decimetres, Inches, Feet };

struct TUnitOption {
    int AttributeTypeId = 0;
    TovLengthUnit MetricUnit = TovLengthUnit::Millimetres;
    QString MetricLabel;
    TovLengthUnit ImperialUnit = TovLengthUnit::Inches;
    QString ImperialLabel;
};

// The unit table, in search order: the first row of a type id applies.
std::vector<TUnitOption> UnitOptions();
// The first row for the attribute type; null when the type is no dimension.
const TUnitOption* FindUnitOption(const std::vector<TUnitOption>& options, int attributeTypeId);

// The number in text (C locale) converted between the units, written in the general form of 15
// significant digits; false when text is no finite number.
bool ConvertUnitValue(const QString& text, TovLengthUnit from, TovLengthUnit to, QString& result);
// Every run of characters between the delimiters blank, "X" and "x" converted; the delimiters stay.
// When a run is no number, ok is false and the text comes back unchanged.
QString ConvertDimensionText(const QString& text, TovLengthUnit from, TovLengthUnit to, bool& ok);

// A stored value as shown: double quotes removed and every capital "X" set off by one blank on
// each side, then the imperial label, or, with metric on, the converted value and the metric
// label (the normalised text alone when it does not convert).
QString FormatDimensionValue(const QString& value, const TUnitOption& option, bool metric);
