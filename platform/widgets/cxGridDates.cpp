/*
 * Places dates in ranges relative to a day the caller passes as today, either as one group for
 * each date or as a test against a named range. Both rest on the first day of today's week, which
 * follows the locale, and of today's month. Values from variants are first reduced to a plain
 * date; what is no date becomes an invalid one, which has its own group and lies in no range.
 */
#include "platform/widgets/cxGridDates.h"

#include <QDateTime>
#include <QLocale>

namespace {

QDate WeekStart(const QDate& date) {
    const int first = int(QLocale().firstDayOfWeek());
    // Adding 7 keeps the remainder from going negative. With weeks starting on Sunday (7), a
    // Wednesday (3) goes back (3 - 7 + 7) % 7 = 3 days.
    const int back = (date.dayOfWeek() - first + 7) % 7;
    return date.addDays(-back);
}

QDate MonthStart(const QDate& date) {
    return QDate(date.year(), date.month(), 1);
}

} // namespace

// The numbers rise from the far future to the distant past, with invalid dates behind them all.
// The first test that holds decides, so the order of the tests matters.
TcxRelativeDateGroup RelativeDateGroup(const QDate& date, const QDate& today) {
    if (!date.isValid())
        return {100, QString()};
    const QDate week = WeekStart(today);
    const QDate month = MonthStart(today);
    const qint64 days = today.daysTo(date);
    if (days > 0) {
        // Months are tested before weeks: if today is Friday the 30th, the last of its month,
        // Sunday the 2nd is in Next Month even in a week that starts on Monday.
        if (date >= month.addMonths(2))
            return {0, QStringLiteral("Beyond Next Month")};
        if (date >= month.addMonths(1))
            return {1, QStringLiteral("Next Month")};
        if (date >= week.addDays(14))
            return {2, QStringLiteral("Later this Month")};
        if (date >= week.addDays(7))
            return {3, QStringLiteral("Next Week")};
        if (days > 1)
            return {4, QStringLiteral("Later this Week")};
        return {5, QStringLiteral("Tomorrow")};
    }
    if (days == 0)
        return {6, QStringLiteral("Today")};
    if (days == -1)
        return {7, QStringLiteral("Yesterday")};
    // Looking back, weeks come before months, so a day of this week stays in it even if it belongs
    // to last month.
    if (date >= week)
        return {8, QStringLiteral("Earlier this Week")};
    if (date >= week.addDays(-7))
        return {9, QStringLiteral("Last Week")};
    if (date >= month)
        return {10, QStringLiteral("Earlier this Month")};
    if (date >= month.addMonths(-1))
        return {11, QStringLiteral("Last Month")};
    // Only dates before last month get here, so in January and February none of them is in today's
    // year.
    if (date.year() == today.year())
        return {12, QStringLiteral("Earlier this Year")};
    return {13, QStringLiteral("Older")};
}

QString RelativeDateRangeText(TcxRelativeDateRange range) {
    switch (range) {
    case rdrNone:
        break;
    case rdrNextWeek:
        return QStringLiteral("Next Week");
    case rdrThisWeek:
        return QStringLiteral("This Week");
    case rdrLastWeek:
        return QStringLiteral("Last Week");
    case rdrNextMonth:
        return QStringLiteral("Next Month");
    case rdrThisMonth:
        return QStringLiteral("This Month");
    case rdrLastMonth:
        return QStringLiteral("Last Month");
    }
    return QString();
}

bool DateInRange(const QDate& date, TcxRelativeDateRange range, const QDate& today) {
    if (!date.isValid())
        return false;
    const QDate week = WeekStart(today);
    const QDate month = MonthStart(today);
    // The end is excluded, so neighbouring weeks or months share a boundary without sharing a day.
    auto within = [&date](const QDate& from, const QDate& to) { return date >= from && date < to; };
    switch (range) {
    case rdrNone:
        return false;
    case rdrNextWeek:
        return within(week.addDays(7), week.addDays(14));
    case rdrThisWeek:
        return within(week, week.addDays(7));
    case rdrLastWeek:
        return within(week.addDays(-7), week);
    case rdrNextMonth:
        return within(month.addMonths(1), month.addMonths(2));
    case rdrThisMonth:
        return within(month, month.addMonths(1));
    case rdrLastMonth:
        return within(month.addMonths(-1), month);
    }
    return false;
}

// Goes by the stored type alone; a text that could be converted to a date gives an invalid one.
QDate VariantDate(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    default:
        return QDate();
    }
}

bool IsDateValue(const QVariant& value) {
    const int type = value.metaType().id();
    return type == QMetaType::QDate || type == QMetaType::QDateTime;
}
