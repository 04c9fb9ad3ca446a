#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

// Date ranges relative to today, for grouping date columns and for the relative entries of a
// date column's filter list. Weeks begin on the locale's first day of the week.

// The group of a date relative to today. Order sorts the groups from the farthest future to the
// oldest past, so that ascending dates give descending orders.
struct TcxRelativeDateGroup {
    int Order = 0;
    QString Text;
};
TcxRelativeDateGroup RelativeDateGroup(const QDate& date, const QDate& today);

// The relative entries of a date filter list.
enum TcxRelativeDateRange {
    rdrNone,
    rdrNextWeek,
    rdrThisWeek,
    rdrLastWeek,
    rdrNextMonth,
    rdrThisMonth,
    rdrLastMonth,
};
QString RelativeDateRangeText(TcxRelativeDateRange range);
// Whether the date lies in the range relative to today.
bool DateInRange(const QDate& date, TcxRelativeDateRange range, const QDate& today);

// The date of a value holding a QDate or a QDateTime; an invalid date otherwise.
QDate VariantDate(const QVariant& value);
bool IsDateValue(const QVariant& value);
