#include "platform/widgets/cxGridFilter.h"

#include <QDateTime>

#include <functional>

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

bool SameFilterValue(const QVariant& a, const QVariant& b) {
    if (IsDateValue(a) && IsDateValue(b)) {
        if (a.metaType().id() == QMetaType::QDateTime || b.metaType().id() == QMetaType::QDateTime)
            return a.toDateTime() == b.toDateTime();
        return a.toDate() == b.toDate();
    }
    bool aNumber = false;
    bool bNumber = false;
    const int aType = a.metaType().id();
    const int bType = b.metaType().id();
    const bool aNumeric = aType == QMetaType::Int || aType == QMetaType::LongLong ||
                          aType == QMetaType::Double || aType == QMetaType::UInt ||
                          aType == QMetaType::ULongLong;
    const bool bNumeric = bType == QMetaType::Int || bType == QMetaType::LongLong ||
                          bType == QMetaType::Double || bType == QMetaType::UInt ||
                          bType == QMetaType::ULongLong;
    if (aNumeric && bNumeric) {
        const double x = a.toDouble(&aNumber);
        const double y = b.toDouble(&bNumber);
        return aNumber && bNumber && x == y;
    }
    return a.toString() == b.toString();
}

bool CriterionAccepts(const TcxFilterCriterion& criterion, const QVariant& value,
                      const QDate& today) {
    switch (criterion.Kind) {
    case fkValue:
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
        return DateInRange(VariantDate(value), criterion.Range, today);
    }
    return false;
}
