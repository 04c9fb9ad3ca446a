/*
 * Turns results into text and typed text into numbers by the locale's rules. The two directions
 * are not inverse: FormatSolverValue groups thousands, while SolverTextValue refuses group
 * separators and answers -1.
 */
#include "solvers/uSolverFormat.h"

namespace {

constexpr int kResultDecimals = 4;

} // namespace

QString FormatSolverValue(double value, const QLocale& locale) {
    if (!std::isfinite(value))
        return QString();
    QLocale grouped = locale;
    grouped.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    QString text = grouped.toString(value, 'f', kResultDecimals);
    const QString point = grouped.decimalPoint();
    const qsizetype at = text.lastIndexOf(point);
    if (at >= 0) {
        qsizetype end = text.size();
        // Zeros go only as far as the separator, and the separator goes if no decimals remain:
        // 2.5000 becomes 2.5, and 2.0000 becomes 2.
        while (end > at + point.size() && text.at(end - 1) == grouped.zeroDigit().at(0))
            --end;
        if (end == at + point.size())
            end = at;
        text.truncate(end);
    }
    // A value that rounds to zero has no sign.
    if (text == grouped.negativeSign() + grouped.zeroDigit())
        text = grouped.zeroDigit();
    return text;
}

double SolverTextValue(const QString& text, const QLocale& locale) {
    QLocale strict = locale;
    strict.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = strict.toDouble(text.trimmed(), &ok);
    return ok ? value : -1;
}

bool IsValidSolverText(const QString& text, const QLocale& locale) {
    if (text.trimmed().isEmpty())
        return false;
    // Unreadable text fails here too, as its -1 is not above 0. A number too small for single
    // precision, such as 1e-50, becomes 0 and is refused.
    return static_cast<float>(SolverTextValue(text, locale)) > 0.0f;
}
