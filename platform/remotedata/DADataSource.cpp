/*
 * Shows a table's rows to Qt views by holding a copy of their bookmarks and of the field list,
 * while cell values are looked up in the table at each request. The table's events arrive in
 * TableChanged through one subscription. Opening and closing rebuild the copy; the other events go
 * through FollowShownRows, which compares the table's shown version and bookmarks with those held
 * and settles on one of three outcomes: nothing to do, rows appended, or a model reset.
 */
#include "platform/remotedata/DADataSource.h"

#include "platform/base/DateTime.h"

TDADataSource::TDADataSource(QObject* parent) : QAbstractTableModel(parent) {}

TDADataSource::~TDADataSource() {
    Detach();
}

// The observer given to Subscribe captures this, so it must leave the table before the source dies
// or turns to another table. A subscription of 0 stands for none.
void TDADataSource::Detach() {
    if (table_ && subscription_)
        table_->Unsubscribe(subscription_);
    subscription_ = 0;
    table_ = nullptr;
}

void TDADataSource::SetDataSet(TDADataTable* table) {
    if (table == table_) {
        Reload();
        return;
    }
    Detach();
    table_ = table;
    if (table_)
        subscription_ = table_->Subscribe([this](TDATableEvent event) { TableChanged(event); });
    Reload();
}

void TDADataSource::TableChanged(TDATableEvent event) {
    switch (event) {
    case TDATableEvent::Opened:
    case TDATableEvent::Closed:
        Reload();
        return;
    case TDATableEvent::Scrolled:
        // A move of the table's own row leaves its rows as they were; a move of its master brings
        // other rows, and reports itself as a move of the detail.
        if (!settingRow_)
            FollowShownRows();
        return;
    case TDATableEvent::DataChanged: {
        // New values, and rows may have come or gone.
        const int held = int(bookmarks_.size());
        // held was counted before the rows were followed, so rows just inserted are not reported
        // twice: with 3 held and 5 shown, the insert covers rows 3 and 4 and this signal rows 0 to
        // 2. After a reload the reset has told it all.
        if (FollowShownRows() != TFollowed::Reloaded && held > 0 && fields_.Count() > 0)
            emit dataChanged(index(0, 0), index(held - 1, fields_.Count() - 1));
        return;
    }
    }
}

// Needs at least as many shown rows as bookmarks held, as ShownBookmark throws past the end;
// FollowShownRows compares the counts first.
bool TDADataSource::SameRows() const {
    for (int p = 0; p < int(bookmarks_.size()); ++p)
        if (bookmarks_[size_t(p)] != table_->ShownBookmark(p))
            return false;
    return true;
}

TDADataSource::TFollowed TDADataSource::FollowShownRows() {
    const bool active = table_ && table_->Active();
    const int count = active ? table_->RecordCount() : 0;
    const int held = int(bookmarks_.size());
    if (active && table_->ShownVersion() == shownVersion_ && count >= held) {
        // The rows held are still shown as they were; new ones may follow them.
        if (count == held)
            return TFollowed::Same;
        beginInsertRows(QModelIndex(), held, count - 1);
        for (int p = held; p < count; ++p)
            bookmarks_.push_back(table_->ShownBookmark(p));
        endInsertRows();
        return TFollowed::Appended;
    }
    // The shown list was rebuilt but may hold the same rows in the same order, for example after a
    // filter that hides nothing. Taking over the new version lets a later append use the short way
    // above.
    if (count == held && (!active || SameRows())) {
        if (active)
            shownVersion_ = table_->ShownVersion();
        return TFollowed::Same;
    }
    Reload();
    return TFollowed::Reloaded;
}

void TDADataSource::Reload() {
    beginResetModel();
    bookmarks_.clear();
    fields_ = table_ ? table_->Fields() : TDAFieldList();
    if (table_ && table_->Active()) {
        const int count = table_->RecordCount();
        bookmarks_.reserve(size_t(count));
        for (int p = 0; p < count; ++p)
            bookmarks_.push_back(table_->ShownBookmark(p));
        shownVersion_ = table_->ShownVersion();
    }
    endResetModel();
}

int TDADataSource::ColumnOf(const QString& fieldName) const {
    return fields_.IndexOf(fieldName);
}

TDAValue TDADataSource::Value(int row, int column) const {
    if (!table_ || row < 0 || row >= int(bookmarks_.size()) || column < 0 ||
        column >= fields_.Count())
        return {};
    // A bookmark whose row has left the table gives a null pointer here, and so a null value,
    // until the model catches up.
    const TDARowValues* values = table_->RowValues(bookmarks_[size_t(row)]);
    return values && column < int(values->size()) ? (*values)[size_t(column)] : TDAValue();
}

// A row outside the table's range is ignored here, where SetRecNo would throw.
void TDADataSource::SetCurrentRow(int row) {
    if (!table_ || !table_->Active() || row < 0 || row >= table_->RecordCount())
        return;
    settingRow_ = true;
    table_->SetRecNo(row);
    settingRow_ = false;
}

int TDADataSource::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(bookmarks_.size());
}

int TDADataSource::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : fields_.Count();
}

QVariant TDADataSource::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return ToVariant(Value(index.row(), index.column()), fields_[index.column()].DataType);
}

QVariant TDADataSource::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < fields_.Count())
        return fields_[section].Name;
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Booleans are stored as integers, with non-zero as true; a type without a case gives an invalid
// variant.
QVariant TDADataSource::ToVariant(const TDAValue& value, TDADataType type) {
    if (value.IsNull())
        return {};
    switch (type) {
    case TDADataType::String:
        return value.Text();
    case TDADataType::Integer:
    case TDADataType::AutoInc:
        return int(value.Int());
    case TDADataType::LargeInt:
        return qlonglong(value.Int());
    case TDADataType::DateTime:
        return DateTimeToQt(value.Double());
    case TDADataType::Boolean:
        return value.Int() != 0;
    case TDADataType::Blob:
        return value.Bytes();
    }
    return {};
}
