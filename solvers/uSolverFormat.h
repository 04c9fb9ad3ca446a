#pragma once

#include <QLocale>
#include <QString>

#include <cmath>
#include <limits>

// The common rules of the solvers' numbers.

// A result as the solvers show it: the pattern "#,###,###,##0.####" (thousands separators, at
// least one integer digit, at most four decimals, no trailing zeros) in the separators of the
// locale. A value that cannot be evaluated (not a number, infinite) gives an empty text.
QString FormatSolverValue(double value, const QLocale& locale = QLocale());

// The quotient, or not-a-number when the divisor is zero or the quotient is infinite, so that
// everything derived from it cannot be evaluated either (1 / (1 / 0) would otherwise give 0).
template <class T> T SolverQuotient(T dividend, T divisor) {
    if (divisor == T(0))
        return std::numeric_limits<T>::quiet_NaN();
    const T quotient = dividend / divisor;
    return std::isfinite(quotient) ? quotient : std::numeric_limits<T>::quiet_NaN();
}

// A number as typed in the locale (its decimal separator, no thousands separators, blanks
// around it allowed); -1 for text that is not a number.
double SolverTextValue(const QString& text, const QLocale& locale = QLocale());

// The input rule of the key-up handlers: the text is not blank and its number, as a
// single-precision value, is greater than 0.
bool IsValidSolverText(const QString& text, const QLocale& locale = QLocale());
