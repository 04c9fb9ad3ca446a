/*
 * Stored dimension text is turned into the text shown to the user by tidying its separators,
 * converting each number when metric is wanted and appending a unit label. FormatDimensionValue
 * drives this: it has ConvertDimensionText split the text into runs, and ConvertUnitValue converts
 * each run by way of millimetres. If one run is not a number, the whole text stays unconverted.
 */
#include "model/ovDimensionUnits.h"

#include "foundation/kpfFloatText.h"

#include <cmath>

namespace {

// Millimetres per unit.
double InMillimetres(TovLengthUnit unit) {
    switch (unit) {
    case TovLengthUnit::Millimetres:
        return 1;
    case TovLengthUnit::Decimetres:
        return 100;
    case TovLengthUnit::Inches:
        return 25.4;
    case TovLengthUnit::Feet:
        break;
    }
    // Feet leave the switch and end here, so the function returns a value on every path.
    return 304.8;
}

bool IsDelimiter(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('X') || c == QLatin1Char('x');
}

} // namespace

std::vector<TUnitOption> UnitOptions() {
    return {
        {41, TovLengthUnit::Millimetres, QStringLiteral("mm"), TovLengthUnit::Inches,
         QStringLiteral("inches")},
        {42, TovLengthUnit::Decimetres, QStringLiteral("dm"), TovLengthUnit::Feet,
         QStringLiteral("feet")},
    };
}

const TUnitOption* FindUnitOption(const std::vector<TUnitOption>& options, int attributeTypeId) {
    // The result points into the caller's vector, which must outlive it.
    for (const TUnitOption& option : options)
        if (option.AttributeTypeId == attributeTypeId)
            return &option;
    return nullptr;
}

bool ConvertUnitValue(const QString& text, TovLengthUnit from, TovLengthUnit to, QString& result) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return false;
    // One multiplication where the factor is known, so that 7.1 inches reads 180.34 mm.
    const double factor = InMillimetres(from) / InMillimetres(to);
    // For feet to decimetres the factor is 304.8 / 100 = 3.048, so "2" becomes "6.096".
    result = FloatToTextGeneral(value * factor, 15);
    return true;
}

QString ConvertDimensionText(const QString& text, TovLengthUnit from, TovLengthUnit to, bool& ok) {
    ok = true;
    QString converted;
    QString run;
    const auto flush = [&] {
        // Neighbouring delimiters, as in " X ", leave an empty run, which is no failure.
        if (run.isEmpty())
            return;
        QString number;
        if (ConvertUnitValue(run, from, to, number))
            converted += number;
        else
            ok = false;
        run.clear();
    };
    for (const QChar c : text) {
        if (IsDelimiter(c)) {
            flush();
            converted += c;
        } else {
            run += c;
        }
    }
    // The last number has no delimiter behind it and would be lost without this call.
    flush();
    return ok ? converted : text;
}

QString FormatDimensionValue(const QString& value, const TUnitOption& option, bool metric) {
    QString text = value;
    text.remove(QLatin1Char('"'));
    // Removing the blanks first keeps the next step from doubling them: "10X20" and "10 X 20" both
    // become "10 X 20".
    text.replace(QStringLiteral(" X "), QStringLiteral("X"));
    text.replace(QStringLiteral("X"), QStringLiteral(" X "));
    if (!metric)
        return QStringLiteral("%1 (%2)").arg(text, option.ImperialLabel);
    bool ok = false;
    const QString converted =
        ConvertDimensionText(text, option.ImperialUnit, option.MetricUnit, ok);
    if (!ok)
        return text;
    return QStringLiteral("%1 (%2)").arg(converted, option.MetricLabel);
}
