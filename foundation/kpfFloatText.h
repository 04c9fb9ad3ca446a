#pragma once

#include <QChar>
#include <QString>

// Number texts in the two forms the program writes: the general form of settings and structure
// files and the fixed form of the display helpers. Both round half away from zero on the
// decimal digits, as the texts have always been written.

// The shortest text of value with at most precision significant digits: fixed notation without
// trailing zeros while the value has no more than precision integer digits and is at least 1E-4
// in magnitude, else scientific notation ("1.5E-6", "1E20"). Zero is "0"; not-a-number and the
// infinities are "NAN", "INF" and "-INF".
QString FloatToTextGeneral(double value, int precision, QChar decimalPoint = QLatin1Char('.'));

// Fixed notation with exactly digits decimals, rounded to at most precision significant digits;
// a value with more than precision integer digits is written in the general form instead.
QString FloatToTextFixed(double value, int precision, int digits,
                         QChar decimalPoint = QLatin1Char('.'));
