#pragma once

#include "platform/widgets/cxGridDates.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

// What one column's filter accepts.
enum TcxFilterKind {
    fkValue,     // values equal to one of Values
    fkBlanks,    // empty or null values
    fkNonBlanks, // everything else
    fkRelative,  // dates within a range relative to today
};

struct TcxFilterCriterion {
    QString ColumnName;
    TcxFilterKind Kind = fkValue;
    QVariantList Values;
    TcxRelativeDateRange Range = rdrNone;
    // The text shown in the filter strip, as the entry that made it read.
    QString DisplayText;
};

// The criteria of a view's filter, one per column at most, joined by "and".
class TcxGridFilter {
public:
    bool Active() const { return active_; }
    void SetActive(bool active) { active_ = active; }
    bool IsEmpty() const { return criteria_.isEmpty(); }
    const QVector<TcxFilterCriterion>& Criteria() const { return criteria_; }

    // Replaces the column's criterion (adds it when the column had none).
    void SetCriterion(const TcxFilterCriterion& criterion);
    void RemoveCriterion(const QString& columnName);
    const TcxFilterCriterion* Find(const QString& columnName) const;
    void Clear();

    // The filter as the filter strip shows it: "Year = 2005 and Chassis is blank".
    QString Text(const std::function<QString(const QString&)>& captionOf) const;

private:
    bool active_ = true;
    QVector<TcxFilterCriterion> criteria_;
};

// Whether the value passes the criterion; today anchors the relative ranges.
bool CriterionAccepts(const TcxFilterCriterion& criterion, const QVariant& value,
                      const QDate& today);
// Values compare by their content, whatever their integer or floating type.
bool SameFilterValue(const QVariant& a, const QVariant& b);
bool IsBlankValue(const QVariant& value);

// Values that differ as SameFilterValue tells them apart, told apart by hashing rather than by
// comparing each new value with every one kept.
class TcxDistinctFilterValues {
public:
    // Keeps the value unless a value kept before is the same; answers whether it was kept.
    bool Add(const QVariant& value);

private:
    // SameFilterValue compares two dates as dates, two numbers as numbers and any other pair as
    // texts: a value is looked up among the kept values of its own kind and, by its text, among
    // those of the other kinds.
    QSet<QDate> days_;             // the values that are days
    QSet<QDateTime> startsOfDays_; // and the times they stand for beside a time
    QSet<QDateTime> times_;        // the values that are times
    QSet<double> numbers_;
    QSet<QString> textsOfOthers_;  // of the values that are neither dates nor numbers
    QSet<QString> textsOfDates_;   // of the dates
    QSet<QString> textsOfNumbers_; // of the numbers
};

// One entry of a column's filter drop-down: the special entries first ("(All)", "(Blanks)",
// "(Non blanks)", the relative date ranges), then one plain entry per distinct value.
enum TcxFilterValueKind { fvkAll, fvkBlanks, fvkNonBlanks, fvkRelative, fvkValue };
struct TcxFilterValue {
    TcxFilterValueKind Kind = fvkValue;
    QVariant Value;
    QString DisplayText;
    TcxRelativeDateRange Range = rdrNone;
};

class TcxFilterValueList {
public:
    int Count() const { return int(items_.size()); }
    const TcxFilterValue& Item(int index) const { return items_.at(index); }
    void Add(const TcxFilterValue& value) { items_.append(value); }
    void AddValue(const QVariant& value, const QString& displayText) {
        items_.append({fvkValue, value, displayText, rdrNone});
    }
    void Insert(int index, const TcxFilterValue& value) { items_.insert(index, value); }
    void Delete(int index) { items_.removeAt(index); }
    void Clear() { items_.clear(); }

private:
    QVector<TcxFilterValue> items_;
};
