#pragma once

// The data source of a data-aware grid: the rows a typed table shows, as a read-only item model
// with one column per field, followed as the table opens, closes and gets new data. A move of the
// table's current row changes nothing here; CurrentRow and SetCurrentRow tie a model row to it.
// The source reads the rows by their place, never by moving the table's current row.

#include "platform/remotedata/DADataTable.h"

#include <QAbstractTableModel>

#include <vector>

class TDADataSource : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDADataSource(QObject* parent = nullptr);
    ~TDADataSource() override;

    // The table shown; null for none. The table must outlive the source or be unset first.
    TDADataTable* DataSet() const { return table_; }
    void SetDataSet(TDADataTable* table);

    // The model column of the field (letter case ignored); -1 when the table has no such field.
    int ColumnOf(const QString& fieldName) const;
    // The value of the row's field as the table holds it.
    TDAValue Value(int row, int column) const;
    // Makes the table's current row the model's row (the table's shown row at that position).
    void SetCurrentRow(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // A table value as an item model holds it: dates as date-times, Booleans as bool, null as an
    // invalid variant.
    static QVariant ToVariant(const TDAValue& value, TDADataType type);

private:
    // Takes the shown rows anew (a reset of the model).
    void Reload();
    void Detach();
    void TableChanged(TDATableEvent event);
    // Takes the table's shown rows, as far as they differ from those the model holds: rows added
    // after the last are inserted, and a change of anything else reloads.
    enum class TFollowed : std::uint8_t { Same, Appended, Reloaded };
    TFollowed FollowShownRows();
    bool SameRows() const;

    TDADataTable* table_ = nullptr;
    int subscription_ = 0;
    bool settingRow_ = false;
    // The rows as the model last reported them, by their bookmarks; their values are read from
    // the table.
    std::vector<TDABookmark> bookmarks_;
    std::uint64_t shownVersion_ = 0;
    TDAFieldList fields_;
};
