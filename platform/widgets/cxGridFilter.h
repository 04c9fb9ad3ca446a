#pragma once

#include "platform/widgets/cxGridDates.h"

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
