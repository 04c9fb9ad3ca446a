/*
 * Turns the rows of a flat source model into the tree that a grid view shows, by filtering,
 * sorting and grouping them. A change in the source only marks the tree as stale and asks for a
 * rebuild. Rebuild then drops the filtered records, sorts the rest with the group columns first,
 * and has BuildLevel cut the sorted list into nested runs. Nodes sit in one array and refer to
 * each other by position; a model index carries that position plus one. Record nodes hold no cell
 * values, so reads and edits go through to the source by record and field.
 */
#include "platform/widgets/cxGridViewModel.h"

#include "platform/widgets/cxGridDates.h"
#include "platform/widgets/cxGridTableView.h"

#include <QCollator>
#include <QDateTime>

#include <algorithm>
#include <climits>

namespace {

// Decides which values CompareValues compares as doubles. Types not listed here, such as bool,
// fall through to the text comparison unless they are dates.
bool IsNumber(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace

TcxGridViewModel::TcxGridViewModel(TcxGridTableView& view)
    : QAbstractItemModel(&view), view_(view) {}

// The old connections go first, so that a source no longer in use cannot mark the tree as stale.
// Null is accepted and gives a view of zero records.
void TcxGridViewModel::SetSource(QAbstractItemModel* source) {
    for (const auto& connection : connections_)
        disconnect(connection);
    connections_.clear();
    source_ = source;
    if (source_) {
        // One handler without parameters serves all these signals, because any change can move a
        // record to another group or past the filter; nothing is patched in place.
        auto invalidate = [this] { Invalidate(); };
        connections_.push_back(
            connect(source_, &QAbstractItemModel::dataChanged, this, invalidate));
        connections_.push_back(
            connect(source_, &QAbstractItemModel::rowsInserted, this, invalidate));
        connections_.push_back(
            connect(source_, &QAbstractItemModel::rowsRemoved, this, invalidate));
        connections_.push_back(connect(source_, &QAbstractItemModel::rowsMoved, this, invalidate));
        connections_.push_back(connect(source_, &QAbstractItemModel::modelReset, this, invalidate));
        connections_.push_back(
            connect(source_, &QAbstractItemModel::layoutChanged, this, invalidate));
        connections_.push_back(connect(source_, &QObject::destroyed, this, invalidate));
    }
    Invalidate();
}

// The flag folds a burst of changes into one signal: after the first, further calls do nothing
// until Rebuild clears it. The old nodes stay in place meanwhile.
void TcxGridViewModel::Invalidate() {
    if (dirty_)
        return;
    dirty_ = true;
    emit RebuildNeeded();
}

int TcxGridViewModel::SourceRecordCount() const {
    return source_ ? source_->rowCount() : 0;
}

// Reads the edit role, so that sorting and grouping work on the raw value and not on its text. A
// record or field out of range gives an invalid value, which CompareValues treats as blank.
QVariant TcxGridViewModel::SourceValue(int record, int field) const {
    if (!source_ || record < 0 || field < 0 || record >= source_->rowCount() ||
        field >= source_->columnCount())
        return QVariant();
    return source_->data(source_->index(record, field), Qt::EditRole);
}

// Blanks come before everything else and equal each other. Two numbers compare by value whatever
// their types, so int 3 against double 2.5 gives 1. A mixed pair falls back to text, where the
// number 10 comes before the text "9" when there is no collator.
int TcxGridViewModel::CompareValues(const QVariant& a, const QVariant& b,
                                    const QCollator* collator) {
    const bool aBlank = !a.isValid() || a.isNull();
    const bool bBlank = !b.isValid() || b.isNull();
    if (aBlank || bBlank)
        return aBlank == bBlank ? 0 : (aBlank ? -1 : 1);
    if (IsNumber(a) && IsNumber(b)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // A value with only a date converts to the start of its day, so it comes before a later time
    // on the same day.
    if (IsDateValue(a) && IsDateValue(b)) {
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const QString x = a.toString();
    const QString y = b.toString();
    const int result = collator ? collator->compare(x, y) : x.compare(y);
    // Reduced to -1, 0 or 1 because a text comparison may answer any magnitude, while OnCompare is
    // promised just these three.
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// With relative date grouping, the key is the number of the date's range, so different days in one
// range compare equal and fall into one group. Otherwise the raw value is the key, and two values
// that merely look alike when displayed stay in separate groups.
QVariant TcxGridViewModel::GroupKeyValue(const TcxGridColumn& column, int record) const {
    const QVariant value = SourceValue(record, column.Field());
    if (view_.DateGroupingRelativeToToday() && IsDateValue(value))
        return RelativeDateGroup(VariantDate(value), view_.Today()).Order;
    return value;
}

// Expects the raw value and not the key from GroupKeyValue, since it works out the relative range
// itself.
QString TcxGridViewModel::GroupText(const TcxGridColumn& column, const QVariant& value) const {
    QString text;
    if (view_.DateGroupingRelativeToToday() && IsDateValue(value))
        text = RelativeDateGroup(VariantDate(value), view_.Today()).Text;
    else
        text = column.DisplayTextOf(value);
    return QStringLiteral("%1: %2").arg(column.Caption(), text);
}

// The reset tells attached views to drop their indexes. That is needed because node positions are
// handed out afresh and an old index could name a different row.
void TcxGridViewModel::Rebuild() {
    beginResetModel();
    // Cleared before the records are read, so that a change signalled during the rebuild counts as
    // a new one.
    dirty_ = false;
    // The collation of the locale in force now, so that a change of the locale takes effect.
    collator_.reset(view_.LocaleSort() ? new QCollator() : nullptr);
    nodes_.clear();
    roots_.clear();
    filtered_.clear();
    const int count = SourceRecordCount();
    // Sized for all source records, not just the accepted ones; -1 stays for those the filter
    // drops, and IndexOfRecord relies on it.
    recordNode_.assign(size_t(std::max(0, count)), -1);

    // Filter.
    const TcxGridFilter& filter = view_.Filter();
    // Columns are looked up once here and not for every record. A criterion whose column name is
    // not found is left out, so it restricts nothing.
    std::vector<std::pair<const TcxFilterCriterion*, const TcxGridColumn*>> criteria;
    if (filter.Active()) {
        for (const TcxFilterCriterion& criterion : filter.Criteria()) {
            if (const TcxGridColumn* column = view_.FindColumn(criterion.ColumnName))
                criteria.emplace_back(&criterion, column);
        }
    }
    const QDate today = view_.Today();
    for (int record = 0; record < count; ++record) {
        bool accepted = true;
        // A record has to pass every criterion; the first refusal settles it.
        for (const auto& [criterion, column] : criteria) {
            if (!CriterionAccepts(*criterion, SourceValue(record, column->Field()), today)) {
                accepted = false;
                break;
            }
        }
        if (accepted)
            filtered_.push_back(record);
    }

    // Sort: the group columns first, then the sort columns.
    const std::vector<TcxGridColumn*> groups = view_.GroupColumns();
    struct Key {
        const TcxGridColumn* column;
        bool descending;
        bool group;
    };
    std::vector<Key> keys;
    // A group column without a sort order still becomes an ascending key, because equal group
    // values must end up next to each other for BuildLevel.
    for (const TcxGridColumn* column : groups)
        keys.push_back({column, column->SortOrder() == soDescending, true});
    std::vector<const TcxGridColumn*> sorted;
    for (int i = 0; i < view_.ColumnCount(); ++i) {
        const TcxGridColumn* column = view_.Column(i);
        if (column->SortOrder() != soNone && column->GroupIndex() < 0)
            sorted.push_back(column);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TcxGridColumn* a, const TcxGridColumn* b) {
                         // Columns without a sort index go last, and the stable sort keeps ties in
                         // column order. Indexes 1, -1 and 0 thus give the third column, then the
                         // first, then the second.
                         const int ia = a->SortIndex() < 0 ? INT_MAX : a->SortIndex();
                         const int ib = b->SortIndex() < 0 ? INT_MAX : b->SortIndex();
                         return ia < ib;
                     });
    for (const TcxGridColumn* column : sorted)
        keys.push_back({column, column->SortOrder() == soDescending, false});
    if (!keys.empty()) {
        // Stable, so records equal in every key keep their source order. Without keys the sort is
        // skipped and the source order stands.
        std::stable_sort(filtered_.begin(), filtered_.end(), [&](int x, int y) {
            for (const Key& key : keys) {
                int result = 0;
                if (key.group) {
                    // Relative date groups are numbered from the future to the past.
                    const QVariant gx = GroupKeyValue(*key.column, x);
                    const QVariant gy = GroupKeyValue(*key.column, y);
                    result = CompareValues(gx, gy, collator_.get());
                    const QVariant vx = SourceValue(x, key.column->Field());
                    // For two dates in ranges 3 and 5 the comparison gives -1 and the negation 1,
                    // so ascending order puts the older range 5 first.
                    if (view_.DateGroupingRelativeToToday() && IsDateValue(vx))
                        result = -result;
                } else {
                    result = CompareValues(SourceValue(x, key.column->Field()),
                                           SourceValue(y, key.column->Field()), collator_.get());
                    // Group rows keep the plain order, so that a group stays one run.
                    if (view_.OnCompare)
                        result = view_.OnCompare(x, y, *key.column, result);
                }
                // The direction is applied after OnCompare, so a descending column reverses the
                // handler's answer too: -1 puts x ahead only in ascending order.
                if (result != 0)
                    return key.descending ? result > 0 : result < 0;
            }
            return false;
        });
    }

    BuildLevel(-1, filtered_, 0, filtered_.size(), 0, groups, roots_);
    endResetModel();
}

// Handles the half-open range from begin to end, which must already be sorted by the group columns
// from this level on. The ids of the new nodes go to `into`, the child list of parentNode, or the
// roots when that is -1.
void TcxGridViewModel::BuildLevel(int parentNode, const std::vector<int>& records, size_t begin,
                                  size_t end, size_t level,
                                  const std::vector<TcxGridColumn*>& groups,
                                  std::vector<int>& into) {
    if (level >= groups.size()) {
        for (size_t i = begin; i < end; ++i) {
            Node node;
            node.parent = parentNode;
            // The place in the parent's list, stored so that parent and IndexOfRecord can make an
            // index without searching.
            node.row = int(into.size());
            node.record = records[i];
            const int id = int(nodes_.size());
            nodes_.push_back(std::move(node));
            recordNode_[size_t(records[i])] = id;
            into.push_back(id);
        }
        return;
    }
    const TcxGridColumn& column = *groups[level];
    size_t runBegin = begin;
    // Each pass takes one run of equal keys. Sorted keys A, A, B give the runs 0 to 2 and 2 to 3,
    // hence two group nodes with counts 2 and 1. The comparison uses the same collator as the
    // sort; a different one could split a group.
    while (runBegin < end) {
        const QVariant key = GroupKeyValue(column, records[runBegin]);
        size_t runEnd = runBegin + 1;
        while (runEnd < end &&
               CompareValues(GroupKeyValue(column, records[runEnd]), key, collator_.get()) == 0)
            ++runEnd;
        Node node;
        node.parent = parentNode;
        node.row = int(into.size());
        node.groupColumn = column.Index();
        // The first record's raw value stands for the whole group, even where the key is a range
        // number.
        node.groupValue = SourceValue(records[runBegin], column.Field());
        node.groupText = GroupText(column, node.groupValue);
        // Counts the records at any depth below the group, not its direct child rows.
        node.recordCount = int(runEnd - runBegin);
        // The id is kept instead of a reference, because the recursive call appends to nodes_ and
        // may move its storage. For the same reason the children are gathered in a local list and
        // stored afterwards.
        const int id = int(nodes_.size());
        nodes_.push_back(std::move(node));
        into.push_back(id);
        std::vector<int> children;
        BuildLevel(id, records, runBegin, runEnd, level + 1, groups, children);
        nodes_[size_t(id)].children = std::move(children);
        runBegin = runEnd;
    }
}

const std::vector<int>& TcxGridViewModel::ChildrenOf(int node) const {
    return node < 0 ? roots_ : nodes_[size_t(node)].children;
}

// Undoes the plus one of createIndex: id 5 means node 4, and 0 means no node. The range check
// cannot tell an index made before a rebuild from a current one, so indexes must not be kept
// across it.
int TcxGridViewModel::NodeOf(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this)
        return -1;
    const int node = int(index.internalId()) - 1;
    return node >= 0 && node < int(nodes_.size()) ? node : -1;
}

QModelIndex TcxGridViewModel::index(int row, int column, const QModelIndex& parent) const {
    if (column < 0 || column >= columnCount())
        return QModelIndex();
    const int parentNode = parent.isValid() ? NodeOf(parent) : -1;
    if (parent.isValid() && parentNode < 0)
        return QModelIndex();
    const std::vector<int>& children = ChildrenOf(parentNode);
    if (row < 0 || row >= int(children.size()))
        return QModelIndex();
    return createIndex(row, column, quintptr(children[size_t(row)] + 1));
}

// Answers column 0 whatever the child's column, matching rowCount, which gives children only to
// the first column.
QModelIndex TcxGridViewModel::parent(const QModelIndex& child) const {
    const int node = NodeOf(child);
    if (node < 0)
        return QModelIndex();
    const int parentNode = nodes_[size_t(node)].parent;
    if (parentNode < 0)
        return QModelIndex();
    return createIndex(nodes_[size_t(parentNode)].row, 0, quintptr(parentNode + 1));
}

int TcxGridViewModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return int(roots_.size());
    if (parent.column() != 0)
        return 0;
    const int node = NodeOf(parent);
    return node < 0 ? 0 : int(nodes_[size_t(node)].children.size());
}

// Counts group columns and hidden ones too, so a section number is always the column's Index().
int TcxGridViewModel::columnCount(const QModelIndex&) const {
    return view_.ColumnCount();
}

int TcxGridViewModel::RecordOf(const QModelIndex& index) const {
    const int node = NodeOf(index);
    return node < 0 ? -1 : nodes_[size_t(node)].record;
}

// BuildLevel sets a record only in record nodes, so a negative record marks a group.
bool TcxGridViewModel::IsGroup(const QModelIndex& index) const {
    const int node = NodeOf(index);
    return node >= 0 && nodes_[size_t(node)].record < 0;
}

int TcxGridViewModel::GroupCount(const QModelIndex& index) const {
    const int node = NodeOf(index);
    return node < 0 ? 0 : nodes_[size_t(node)].recordCount;
}

// Invalid for a record that the filter dropped, and for one added to the source since the last
// rebuild.
QModelIndex TcxGridViewModel::IndexOfRecord(int record, int column) const {
    if (record < 0 || record >= int(recordNode_.size()) || column < 0 || column >= columnCount())
        return QModelIndex();
    const int node = recordNode_[size_t(record)];
    if (node < 0)
        return QModelIndex();
    return createIndex(nodes_[size_t(node)].row, column, quintptr(node + 1));
}

// Joins the group texts from the outermost group inwards, so the key does not depend on node
// positions, which change with a rebuild. The control character keeps neighbouring texts apart.
// Sibling groups with the same text share a key.
QString TcxGridViewModel::GroupKey(const QModelIndex& index) const {
    QStringList parts;
    for (int node = NodeOf(index); node >= 0; node = nodes_[size_t(node)].parent)
        parts.prepend(nodes_[size_t(node)].groupText);
    return parts.join(QChar(0x1F));
}

QVariant TcxGridViewModel::data(const QModelIndex& index, int role) const {
    const int node = NodeOf(index);
    if (node < 0)
        return QVariant();
    const Node& n = nodes_[size_t(node)];
    if (n.record < 0) {
        switch (role) {
        case Qt::DisplayRole:
            // The text is given in the first column only, while the edit role answers the group's
            // value in any column.
            return index.column() == 0 ? QVariant(n.groupText) : QVariant();
        case Qt::EditRole:
            return n.groupValue;
        case GroupRole:
            return true;
        case GroupCountRole:
            return n.recordCount;
        default:
            return QVariant();
        }
    }
    const TcxGridColumn* column = view_.Column(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return column->DisplayTextOf(SourceValue(n.record, column->Field()));
    case Qt::EditRole:
        return SourceValue(n.record, column->Field());
    case Qt::TextAlignmentRole:
        return int(column->Alignment());
    case RecordRole:
        return n.record;
    case GroupRole:
        return false;
    default:
        return QVariant();
    }
}

// Emits no change signal of its own: the source's dataChanged leads to Invalidate, and the rebuild
// may then move the record to another row or filter it out.
bool TcxGridViewModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int record = RecordOf(index);
    if (record < 0 || role != Qt::EditRole || !source_)
        return false;
    const TcxGridColumn* column = view_.Column(index.column());
    if (!view_.AllowEditing() || !column->AllowEditing())
        return false;
    return source_->setData(source_->index(record, column->Field()), value, Qt::EditRole);
}

// A cell is editable only if the view, the column and the source all allow it. Group rows can be
// selected but not edited.
Qt::ItemFlags TcxGridViewModel::flags(const QModelIndex& index) const {
    const int node = NodeOf(index);
    if (node < 0)
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Node& n = nodes_[size_t(node)];
    if (n.record >= 0 && source_ && view_.AllowEditing() &&
        view_.Column(index.column())->AllowEditing()) {
        const int field = view_.Column(index.column())->Field();
        if (source_->flags(source_->index(n.record, field)) & Qt::ItemIsEditable)
            result |= Qt::ItemIsEditable;
    }
    return result;
}

QVariant TcxGridViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QVariant();
    if (role == Qt::DisplayRole)
        return view_.Column(section)->Caption();
    return QVariant();
}
