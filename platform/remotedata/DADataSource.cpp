#include "platform/remotedata/DADataSource.h"

#include "platform/base/DateTime.h"

TDADataSource::TDADataSource(QObject* parent) : QAbstractTableModel(parent) {}

TDADataSource::~TDADataSource() {
    Detach();
}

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
        subscription_ = table_->Subscribe([this](TDATableEvent event) {
            // A move of the table's own row leaves its rows as they were; a move of its master
            // brings other rows, and reports itself as a move of the detail.
            if (event != TDATableEvent::Scrolled || ShownRowsChanged())
                Reload();
        });
    Reload();
}

void TDADataSource::Walk(const std::function<void()>& visit) {
    if (!table_ || !table_->Active() || table_->IsEmpty())
        return;
    // Walking the rows moves the current row: the walk is put back where it was, and the moves
    // it makes are not taken for the table's own.
    walking_ = true;
    const TDABookmark current = table_->GetBookmark();
    for (table_->First(); !table_->Eof(); table_->Next())
        visit();
    if (table_->BookmarkValid(current))
        table_->GotoBookmark(current);
    walking_ = false;
}

bool TDADataSource::ShownRowsChanged() {
    if (walking_ || settingRow_)
        return false;
    const int count = table_ && table_->Active() ? table_->RecordCount() : 0;
    if (count != int(bookmarks_.size()))
        return true;
    std::vector<TDABookmark> shown;
    Walk([&] { shown.push_back(table_->GetBookmark()); });
    return shown != bookmarks_;
}

void TDADataSource::Reload() {
    if (walking_)
        return;
    beginResetModel();
    rows_.clear();
    bookmarks_.clear();
    fields_ = table_ ? table_->Fields() : TDAFieldList();
    Walk([&] {
        TDARowValues values;
        for (int field = 0; field < fields_.Count(); ++field)
            values.push_back(table_->Value(field));
        rows_.push_back(std::move(values));
        bookmarks_.push_back(table_->GetBookmark());
    });
    endResetModel();
}

int TDADataSource::ColumnOf(const QString& fieldName) const {
    return fields_.IndexOf(fieldName);
}

TDAValue TDADataSource::Value(int row, int column) const {
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= fields_.Count())
        return {};
    return rows_[size_t(row)][size_t(column)];
}

void TDADataSource::SetCurrentRow(int row) {
    if (!table_ || !table_->Active() || row < 0 || row >= table_->RecordCount())
        return;
    settingRow_ = true;
    table_->SetRecNo(row);
    settingRow_ = false;
}

int TDADataSource::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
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
