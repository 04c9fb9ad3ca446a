/*
 * Keeps the column criteria of a view, words them for the filter strip and decides whether a value
 * passes one of them. CriterionAccepts tests a single criterion and leaves both the active flag
 * and the joining of several criteria to its caller. Its value test is SameFilterValue, and
 * TcxDistinctFilterValues::Add reproduces the same comparison through hash sets, so a change to
 * how values compare has to be made in both.
 */
#include "platform/widgets/cxGridFilter.h"

#include <QDateTime>

#include <functional>

// Replacing in place keeps the criterion's position, and with it the order in which Text joins the
// parts; a new column goes to the end.
void TcxGridFilter::SetCriterion(const TcxFilterCriterion& criterion) {
    for (TcxFilterCriterion& existing : criteria_) {
        if (existing.ColumnName == criterion.ColumnName) {
            existing = criterion;
            return;
        }
    }
    criteria_.append(criterion);
}

void TcxGridFilter::RemoveCriterion(const QString& columnName) {
    criteria_.removeIf(
        [&columnName](const TcxFilterCriterion& c) { return c.ColumnName == columnName; });
}

// The pointer leads into criteria_, so SetCriterion, RemoveCriterion and Clear can leave it
// dangling or showing another column's criterion.
const TcxFilterCriterion* TcxGridFilter::Find(const QString& columnName) const {
    for (const TcxFilterCriterion& criterion : criteria_) {
        if (criterion.ColumnName == columnName)
            return &criterion;
    }
    return nullptr;
}

void TcxGridFilter::Clear() {
    criteria_.clear();
}

QString TcxGridFilter::Text(const std::function<QString(const QString&)>& captionOf) const {
    QStringList parts;
    for (const TcxFilterCriterion& criterion : criteria_) {
        const QString caption = captionOf(criterion.ColumnName);
        switch (criterion.Kind) {
        case fkValue:
            // Both arguments go in with one call, so a caption that itself contains %2 is not
            // substituted again.
            parts << QStringLiteral("%1 = %2").arg(caption, criterion.DisplayText);
            break;
        case fkBlanks:
            parts << QStringLiteral("%1 is blank").arg(caption);
            break;
        case fkNonBlanks:
            parts << QStringLiteral("%1 is not blank").arg(caption);
            break;
        case fkRelative:
            parts
                << QStringLiteral("%1 is %2").arg(caption, RelativeDateRangeText(criterion.Range));
            break;
        }
    }
    return parts.join(QStringLiteral(" and "));
}

bool IsBlankValue(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return true;
    if (value.metaType().id() == QMetaType::QString)
        return value.toString().trimmed().isEmpty();
    return false;
}

namespace {

bool IsFilterNumber(const QVariant& value) {
    const int type = value.metaType().id();
    return type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double ||
           type == QMetaType::UInt || type == QMetaType::ULongLong;
}

} // namespace

bool SameFilterValue(const QVariant& a, const QVariant& b) {
    if (IsDateValue(a) && IsDateValue(b)) {
        // When only one side has a time, the day counts as its start: 2005-03-01 equals 2005-03-01
        // 00:00 but not 12:00.
        if (a.metaType().id() == QMetaType::QDateTime || b.metaType().id() == QMetaType::QDateTime)
            return a.toDateTime() == b.toDateTime();
        return a.toDate() == b.toDate();
    }
    if (IsFilterNumber(a) && IsFilterNumber(b)) {
        bool aNumber = false;
        bool bNumber = false;
        const double x = a.toDouble(&aNumber);
        const double y = b.toDouble(&bNumber);
        return aNumber && bNumber && x == y;
    }
    return a.toString() == b.toString();
}

bool TcxDistinctFilterValues::Add(const QVariant& value) {
    const QString text = value.toString();
    if (IsDateValue(value)) {
        // Two days compare as days; a day and a time as times, the day standing for its start.
        const QDateTime time = value.toDateTime();
        const bool day = value.metaType().id() == QMetaType::QDate;
        // If the day 2005-03-01 is kept first, the time 2005-03-01 00:00 is found in
        // startsOfDays_; in the opposite order the day is found through times_.
        const bool same = day ? days_.contains(value.toDate()) || times_.contains(time)
                              : times_.contains(time) || startsOfDays_.contains(time);
        // textsOfDates_ is left out because two dates are never compared as texts.
        if (same || textsOfOthers_.contains(text) || textsOfNumbers_.contains(text))
            return false;
        if (day) {
            days_.insert(value.toDate());
            startsOfDays_.insert(time);
        } else {
            times_.insert(time);
        }
        textsOfDates_.insert(text);
        return true;
    }
    if (IsFilterNumber(value)) {
        bool number = false;
        double x = value.toDouble(&number);
        x = x == 0.0 ? 0.0 : x; // -0 is 0
        // An int 5 after a double 5.0 is refused through numbers_; after the text "5" it is
        // refused through textsOfOthers_.
        if ((number && numbers_.contains(x)) || textsOfOthers_.contains(text) ||
            textsOfDates_.contains(text))
            return false;
        if (number)
            numbers_.insert(x);
        textsOfNumbers_.insert(text);
        return true;
    }
    if (textsOfOthers_.contains(text) || textsOfDates_.contains(text) ||
        textsOfNumbers_.contains(text))
        return false;
    textsOfOthers_.insert(text);
    return true;
}

bool CriterionAccepts(const TcxFilterCriterion& criterion, const QVariant& value,
                      const QDate& today) {
    switch (criterion.Kind) {
    case fkValue:
        // One match is enough, and an empty Values accepts nothing.
        for (const QVariant& accepted : criterion.Values) {
            if (SameFilterValue(accepted, value))
                return true;
        }
        return false;
    case fkBlanks:
        return IsBlankValue(value);
    case fkNonBlanks:
        return !IsBlankValue(value);
    case fkRelative:
        // A value that holds no date arrives here as an invalid date.
        return DateInRange(VariantDate(value), criterion.Range, today);
    }
    return false;
}
