/*
 * Turns a double into text in two stages. ToDecimal rounds the value and reduces it to a digit
 * string and the position of the decimal point; General and FloatToTextFixed then lay the digits
 * out around the point, filling in zeros and the sign. Values that are not finite are answered
 * before the first stage, which can only read finite ones.
 */
#include "foundation/kpfFloatText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The decimal digits of a finite value: digits without trailing zeros ("" for zero) and the
// number of digits before the decimal point (may be 0 or negative).
struct DecimalDigits {
    // The value equals 0.digits times ten to the power intDigits: 123.45 is "12345" with 3, and
    // 0.0012 is "12" with -2.
    QString digits;
    int intDigits = 0;
    bool negative = false;
};

DecimalDigits ToDecimal(double value, int maxSignificant, int maxDecimals) {
    DecimalDigits result;
    result.negative = std::signbit(value) && value != 0;
    if (value == 0)
        return result;
    char buffer[64];
    // This gives 17 significant digits, enough to tell any two doubles apart, always with one
    // digit before the point.
    std::snprintf(buffer, sizeof buffer, "%.16e", std::fabs(value));
    QString digits;
    digits.append(QLatin1Char(buffer[0]));
    const char* p = buffer + 2; // past "d."
    while (*p >= '0' && *p <= '9')
        digits.append(QLatin1Char(*p++));
    const int exponent = std::atoi(p + 1); // past "e"
    int intDigits = exponent + 1;

    int keep = maxSignificant;
    // The tighter limit wins: 12.375 with 2 decimals keeps 2 + 2 digits, "1237", and the next
    // digit, 5, rounds it to 12.38. INT_MAX means no limit on decimals and is kept out of the sum,
    // which could overflow.
    if (maxDecimals != INT_MAX)
        keep = std::min(keep, intDigits + maxDecimals);
    // Even the first digit lies beyond the rounding place, so the value becomes zero: 0.004 with 1
    // decimal gives keep = -1.
    if (keep < 0) {
        result.negative = false;
        return result;
    }
    if (keep < digits.size()) {
        const bool roundUp = digits[keep] >= QLatin1Char('5');
        digits.truncate(keep);
        if (roundUp) {
            int i = keep - 1;
            while (i >= 0 && digits[i] == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
                --i;
            }
            if (i >= 0) {
                digits[i] = QChar(digits[i].unicode() + 1);
            } else {
                // Every kept digit was a 9, or none was kept, so the carry adds a place in front:
                // 9.96 with 1 decimal turns "99" into "100" and intDigits from 1 to 2, giving
                // 10.0.
                digits.prepend(QLatin1Char('1'));
                ++intDigits;
            }
        }
    }
    while (!digits.isEmpty() && digits.back() == QLatin1Char('0'))
        digits.chop(1);
    // A value rounded away loses its sign, so that -0.04 with 1 decimal reads "0.0".
    if (digits.isEmpty()) {
        result.negative = false;
        return result;
    }
    result.digits = digits;
    result.intDigits = intDigits;
    return result;
}

QString NonFinite(double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
}

QString General(const DecimalDigits& d, int precision, QChar decimalPoint) {
    if (d.digits.isEmpty())
        return QStringLiteral("0");
    QString text = d.negative ? QStringLiteral("-") : QString();
    const int n = d.digits.size();
    if (d.intDigits <= precision && d.intDigits >= -3) {
        if (d.intDigits > 0) {
            text += d.digits.left(d.intDigits);
            // Trailing zeros were stripped, so those before the point are put back: 1500 is held
            // as "15" with intDigits 4.
            if (n < d.intDigits)
                text += QString(d.intDigits - n, QLatin1Char('0'));
            if (n > d.intDigits)
                text += decimalPoint + d.digits.mid(d.intDigits);
        } else {
            text += QLatin1Char('0') + QString(decimalPoint) +
                    QString(-d.intDigits, QLatin1Char('0')) + d.digits;
        }
        return text;
    }
    text += d.digits[0];
    if (n > 1)
        text += decimalPoint + d.digits.mid(1);
    // One digit stands before the point here, hence the 1 less: "15" with intDigits -5 becomes
    // 1.5E-6.
    text += QLatin1Char('E') + QString::number(d.intDigits - 1);
    return text;
}

} // namespace

QString FloatToTextGeneral(double value, int precision, QChar decimalPoint) {
    if (!std::isfinite(value))
        return NonFinite(value);
    return General(ToDecimal(value, precision, INT_MAX), precision, decimalPoint);
}

QString FloatToTextFixed(double value, int precision, int digits, QChar decimalPoint) {
    if (!std::isfinite(value))
        return NonFinite(value);
    const DecimalDigits significant = ToDecimal(value, precision, INT_MAX);
    // The test uses the rounded value, so a carry counts: 999.6 at precision 3 becomes 1000, has 4
    // integer digits and is written as 1E3.
    if (significant.intDigits > precision)
        return General(significant, precision, decimalPoint);
    const DecimalDigits d = ToDecimal(value, precision, digits);
    QString text = d.negative ? QStringLiteral("-") : QString();
    // Integer part.
    if (d.digits.isEmpty() || d.intDigits <= 0) {
        text += QLatin1Char('0');
    } else {
        text += d.digits.left(d.intDigits);
        if (d.digits.size() < d.intDigits)
            text += QString(d.intDigits - d.digits.size(), QLatin1Char('0'));
    }
    if (digits > 0) {
        QString fraction;
        if (!d.digits.isEmpty()) {
            // Zeros between the point and the first digit are not in the digits: 0.0025 is "25"
            // with intDigits -2, so the fraction is "0025".
            if (d.intDigits >= 0)
                fraction = d.digits.mid(d.intDigits);
            else
                fraction = QString(-d.intDigits, QLatin1Char('0')) + d.digits;
        }
        fraction = fraction.leftJustified(digits, QLatin1Char('0'), true);
        text += decimalPoint + fraction;
    }
    return text;
}
