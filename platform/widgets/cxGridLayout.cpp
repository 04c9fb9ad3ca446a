/*
 * Stores a grid view's column layout and its filter as two separate JSON documents and reads them
 * back. Both loaders work in two stages: they parse and check the whole document into local
 * entries, then change the view, so an unreadable document throws EGridLayoutError with the view
 * untouched. Columns are matched by name, and entries for columns the view does not have are
 * checked but not applied. FilterChanged comes last in both, because changing the filter object
 * does not by itself tell the view.
 */
#include "platform/widgets/cxGridLayout.h"

#include "platform/widgets/cxGridTableView.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// The two format names keep a filter document from being read as a layout, and the reverse.
const QString kLayoutFormat = QStringLiteral("SelfixGridLayout");
const QString kFilterFormat = QStringLiteral("SelfixGridFilter");
constexpr int kVersion = 1;

// These tables are indexed by enum value when saving, and NameIndex turns the position back into
// the enum when loading. Their order must therefore follow the enums: rdrLastWeek is 3 and is
// stored as "lastweek". Renaming an entry makes documents that hold the old name unreadable.
const char* const kSortNames[] = {"none", "ascending", "descending"};
const char* const kSummaryNames[] = {"none", "sum", "min", "max", "count", "average"};
const char* const kFilterKindNames[] = {"value", "blanks", "nonblanks", "relative"};
const char* const kRangeNames[] = {"",          "nextweek",  "thisweek", "lastweek",
                                   "nextmonth", "thismonth", "lastmonth"};

// Being noreturn lets callers such as NameIndex end with this call instead of a return value.
[[noreturn]] void Unreadable(const QString& what) {
    throw EGridLayoutError(QStringLiteral("The stored grid %1 cannot be read.").arg(what));
}

// N is deduced from the table, so the search covers a table that has grown without further
// changes. An unknown name throws rather than falling back to the first entry.
template <size_t N>
int NameIndex(const char* const (&names)[N], const QJsonValue& value, const QString& what) {
    if (!value.isString())
        Unreadable(what);
    for (size_t i = 0; i < N; ++i) {
        if (value.toString() == QLatin1String(names[i]))
            return int(i);
    }
    Unreadable(what);
}

QJsonObject ParseObject(const QByteArray& data, const QString& format, const QString& what) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        Unreadable(what);
    const QJsonObject root = document.object();
    // A missing version reads as -1 and a missing format as an empty text, so both are refused
    // like wrong ones.
    if (root.value(QStringLiteral("format")).toString() != format ||
        root.value(QStringLiteral("version")).toInt(-1) != kVersion)
        Unreadable(what);
    return root;
}

int RequireInt(const QJsonObject& object, const QString& key, const QString& what) {
    const QJsonValue value = object.value(key);
    // toInt gives 0 for a number that is not a whole int, so 2.5 fails as 2.5 != 0, and so does a
    // number beyond the int range, while a real 0 passes.
    if (!value.isDouble() || value.toDouble() != double(value.toInt()))
        Unreadable(what);
    return value.toInt();
}

bool RequireBool(const QJsonObject& object, const QString& key, const QString& what) {
    const QJsonValue value = object.value(key);
    if (!value.isBool())
        Unreadable(what);
    return value.toBool();
}

// Each value is stored as a type name and a text. DecodeValue must know each type name written
// here, or the saved filter will not load.
QJsonObject EncodeValue(const QVariant& value) {
    QJsonObject object;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        object[QStringLiteral("type")] = QStringLiteral("int");
        // Written as text because JSON numbers are commonly held as doubles, which are exact for
        // whole numbers only up to 2^53.
        object[QStringLiteral("value")] = QString::number(value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        object[QStringLiteral("type")] = QStringLiteral("double");
        // 17 significant digits are enough to get the same double back.
        object[QStringLiteral("value")] = QString::number(value.toDouble(), 'g', 17);
        break;
    case QMetaType::Bool:
        object[QStringLiteral("type")] = QStringLiteral("bool");
        object[QStringLiteral("value")] =
            value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case QMetaType::QDate:
        object[QStringLiteral("type")] = QStringLiteral("date");
        object[QStringLiteral("value")] = value.toDate().toString(Qt::ISODate);
        break;
    case QMetaType::QDateTime:
        object[QStringLiteral("type")] = QStringLiteral("datetime");
        // The milliseconds are kept because SameFilterValue compares whole times; without them a
        // value saved at 12:00:00.250 would no longer match.
        object[QStringLiteral("value")] = value.toDateTime().toString(Qt::ISODateWithMs);
        break;
    // Types not listed above are reduced to their text and come back as strings.
    default:
        object[QStringLiteral("type")] = QStringLiteral("string");
        object[QStringLiteral("value")] = value.toString();
        break;
    }
    return object;
}

// Reverses EncodeValue, though not to the exact type: an int returns as a 64-bit integer.
// SameFilterValue compares numbers by content, so the criterion still matches an int column. The
// branches only set ok, and the one check at the end refuses bad texts and unknown type names
// alike.
QVariant DecodeValue(const QJsonValue& json) {
    const QString what = QStringLiteral("filter");
    if (!json.isObject())
        Unreadable(what);
    const QJsonObject object = json.toObject();
    const QString type = object.value(QStringLiteral("type")).toString();
    const QJsonValue rawValue = object.value(QStringLiteral("value"));
    if (!rawValue.isString())
        Unreadable(what);
    const QString text = rawValue.toString();
    bool ok = true;
    QVariant result;
    if (type == QLatin1String("int")) {
        result = text.toLongLong(&ok);
    } else if (type == QLatin1String("double")) {
        result = text.toDouble(&ok);
    } else if (type == QLatin1String("bool")) {
        // Only the two texts EncodeValue writes are taken, so "true" is refused.
        ok = text == QLatin1String("0") || text == QLatin1String("1");
        result = text == QLatin1String("1");
    } else if (type == QLatin1String("date")) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        ok = date.isValid();
        result = date;
    } else if (type == QLatin1String("datetime")) {
        const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
        ok = time.isValid();
        result = time;
    } else if (type == QLatin1String("string")) {
        result = text;
    } else {
        ok = false;
    }
    if (!ok)
        Unreadable(what);
    return result;
}

} // namespace

// Columns are written in index order, with the place on screen stored separately as the position.
// The view name is stored for information: RestoreGridLayout does not read it.
QByteArray SaveGridLayout(const TcxGridTableView& view, const QString& name) {
    QJsonArray columns;
    for (int i = 0; i < view.ColumnCount(); ++i) {
        const TcxGridColumn* column = view.Column(i);
        QJsonObject entry;
        entry[QStringLiteral("name")] = column->Name();
        entry[QStringLiteral("visible")] = column->Visible();
        entry[QStringLiteral("width")] = column->Width();
        entry[QStringLiteral("position")] = view.ColumnPosition(column);
        entry[QStringLiteral("sortOrder")] = QLatin1String(kSortNames[column->SortOrder()]);
        entry[QStringLiteral("sortIndex")] = column->SortIndex();
        entry[QStringLiteral("groupIndex")] = column->GroupIndex();
        entry[QStringLiteral("summary")] = QLatin1String(kSummaryNames[column->FooterKind()]);
        columns.append(entry);
    }
    QJsonObject root;
    root[QStringLiteral("format")] = kLayoutFormat;
    root[QStringLiteral("version")] = kVersion;
    root[QStringLiteral("view")] = name;
    root[QStringLiteral("columns")] = columns;
    root[QStringLiteral("groupByBox")] = view.GroupByBox();
    // The active flag belongs to the layout, while the criteria themselves are written by
    // SaveGridFilter.
    root[QStringLiteral("filterActive")] = view.Filter().Active();
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Columns of the view that the document does not mention keep their own settings, as only the
// stored entries are applied.
void RestoreGridLayout(TcxGridTableView& view, const QByteArray& data) {
    const QString what = QStringLiteral("layout");
    const QJsonObject root = ParseObject(data, kLayoutFormat, what);
    struct Entry {
        TcxGridColumn* column;
        bool visible;
        int width;
        int position;
        TcxDataSortOrder sortOrder;
        int sortIndex;
        int groupIndex;
        TcxSummaryKind summary;
    };
    std::vector<Entry> entries;
    const QJsonValue columnsValue = root.value(QStringLiteral("columns"));
    if (!columnsValue.isArray())
        Unreadable(what);
    for (const QJsonValue& value : columnsValue.toArray()) {
        if (!value.isObject())
            Unreadable(what);
        const QJsonObject object = value.toObject();
        const QJsonValue name = object.value(QStringLiteral("name"));
        if (!name.isString())
            Unreadable(what);
        // FindColumn may give null here; the remaining fields are still checked, so a damaged
        // entry is refused even if its column is gone.
        Entry entry{view.FindColumn(name.toString()),
                    RequireBool(object, QStringLiteral("visible"), what),
                    RequireInt(object, QStringLiteral("width"), what),
                    RequireInt(object, QStringLiteral("position"), what),
                    TcxDataSortOrder(
                        NameIndex(kSortNames, object.value(QStringLiteral("sortOrder")), what)),
                    RequireInt(object, QStringLiteral("sortIndex"), what),
                    RequireInt(object, QStringLiteral("groupIndex"), what),
                    TcxSummaryKind(
                        NameIndex(kSummaryNames, object.value(QStringLiteral("summary")), what))};
        // -1 is allowed for both indexes and means none, as in ClickColumn, which treats a
        // negative group index as not grouped. A width of 0 is refused.
        if (entry.width < 1 || entry.width > 100000 || entry.groupIndex < -1 ||
            entry.groupIndex > 1000 || entry.sortIndex < -1 || entry.sortIndex > 1000)
            Unreadable(what);
        if (entry.column)
            entries.push_back(entry);
    }
    // Read before BeginUpdate, so that a missing flag throws while the view is still unchanged and
    // no update is left open.
    const bool groupByBox = RequireBool(root, QStringLiteral("groupByBox"), what);
    const bool filterActive = RequireBool(root, QStringLiteral("filterActive"), what);

    view.BeginUpdate();
    for (const Entry& entry : entries) {
        entry.column->SetVisible(entry.visible);
        entry.column->SetWidth(entry.width);
        // The index is set before the order, the same sequence ClickColumn uses.
        entry.column->SetSortIndex(entry.sortIndex);
        entry.column->SetSortOrder(entry.sortOrder);
        entry.column->SetGroupIndex(entry.groupIndex);
        entry.column->SetFooterKind(entry.summary);
    }
    // Columns are placed from the lowest position up, so the places already filled lie below the
    // one being filled. With A stored at 2, B at 0 and C at 1 the moves are B, C, A. The stable
    // sort keeps equal positions in document order.
    std::vector<Entry> byPosition = entries;
    std::stable_sort(byPosition.begin(), byPosition.end(),
                     [](const Entry& a, const Entry& b) { return a.position < b.position; });
    for (const Entry& entry : byPosition)
        view.MoveColumn(entry.column, entry.position);
    view.SetGroupByBox(groupByBox);
    // SetActive only sets the flag; the view learns of it through FilterChanged below.
    view.Filter().SetActive(filterActive);
    view.EndUpdate();
    view.FilterChanged();
}

// The same fields are written for each kind of criterion, even those the kind does not use,
// because LoadGridFilter requires all of them.
QByteArray SaveGridFilter(const TcxGridTableView& view) {
    QJsonArray criteria;
    for (const TcxFilterCriterion& criterion : view.Filter().Criteria()) {
        QJsonObject entry;
        entry[QStringLiteral("column")] = criterion.ColumnName;
        entry[QStringLiteral("kind")] = QLatin1String(kFilterKindNames[criterion.Kind]);
        QJsonArray values;
        for (const QVariant& value : criterion.Values)
            values.append(EncodeValue(value));
        entry[QStringLiteral("values")] = values;
        entry[QStringLiteral("range")] = QLatin1String(kRangeNames[criterion.Range]);
        entry[QStringLiteral("text")] = criterion.DisplayText;
        criteria.append(entry);
    }
    QJsonObject root;
    root[QStringLiteral("format")] = kFilterFormat;
    root[QStringLiteral("version")] = kVersion;
    root[QStringLiteral("criteria")] = criteria;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Replaces the whole filter instead of merging into it. The active flag is left alone, since Clear
// empties only the criteria.
void LoadGridFilter(TcxGridTableView& view, const QByteArray& data) {
    const QString what = QStringLiteral("filter");
    const QJsonObject root = ParseObject(data, kFilterFormat, what);
    const QJsonValue criteriaValue = root.value(QStringLiteral("criteria"));
    if (!criteriaValue.isArray())
        Unreadable(what);
    QVector<TcxFilterCriterion> criteria;
    for (const QJsonValue& value : criteriaValue.toArray()) {
        if (!value.isObject())
            Unreadable(what);
        const QJsonObject object = value.toObject();
        TcxFilterCriterion criterion;
        const QJsonValue column = object.value(QStringLiteral("column"));
        const QJsonValue values = object.value(QStringLiteral("values"));
        const QJsonValue text = object.value(QStringLiteral("text"));
        if (!column.isString() || !values.isArray() || !text.isString())
            Unreadable(what);
        criterion.ColumnName = column.toString();
        criterion.Kind =
            TcxFilterKind(NameIndex(kFilterKindNames, object.value(QStringLiteral("kind")), what));
        criterion.Range = TcxRelativeDateRange(
            NameIndex(kRangeNames, object.value(QStringLiteral("range")), what));
        criterion.DisplayText = text.toString();
        for (const QJsonValue& item : values.toArray())
            criterion.Values.append(DecodeValue(item));
        // A relative criterion needs a range to test against; for the other kinds the range is
        // read but not checked further.
        if (criterion.Kind == fkRelative && criterion.Range == rdrNone)
            Unreadable(what);
        criteria.append(criterion);
    }
    // The old criteria are dropped only now that the whole document has been read without an
    // error.
    view.Filter().Clear();
    for (const TcxFilterCriterion& criterion : criteria) {
        // If the document names a column twice, the later criterion wins but takes the place of
        // the earlier one.
        if (view.FindColumn(criterion.ColumnName))
            view.Filter().SetCriterion(criterion);
    }
    view.FilterChanged();
}
