#pragma once

#include <QAbstractItemModel>
#include <QCollator>
#include <QPointer>

#include <memory>
#include <vector>

class TcxGridTableView;
class TcxGridColumn;

// The rows a table view shows, made from its data model: the records that pass the filter,
// sorted by the group columns and then the sort columns, and put under one group row per
// distinct value of each group column. Every row carries all the view's columns; a data row's
// column reads its field from the data model.
class TcxGridViewModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role { RecordRole = Qt::UserRole + 100, GroupRole, GroupCountRole };

    explicit TcxGridViewModel(TcxGridTableView& view);

    QAbstractItemModel* Source() const { return source_; }
    void SetSource(QAbstractItemModel* source);

    bool Dirty() const { return dirty_; }
    // Marks the rows stale; they are made again before they are next needed.
    void Invalidate();
    void Rebuild();

    int RecordOf(const QModelIndex& index) const;
    bool IsGroup(const QModelIndex& index) const;
    int GroupCount(const QModelIndex& index) const;
    QModelIndex IndexOfRecord(int record, int column) const;
    // A text that names a group row across rebuilds: the group values from the top down.
    QString GroupKey(const QModelIndex& index) const;
    const std::vector<int>& FilteredRecords() const { return filtered_; }
    int SourceRecordCount() const;
    QVariant SourceValue(int record, int field) const;
    // The group text of a value of a group column ("Model: ACURA").
    QString GroupText(const TcxGridColumn& column, const QVariant& value) const;

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Compares two values for sorting: blanks first, numbers by value, dates by time, texts by
    // the collation when one is given, else by their character codes.
    static int CompareValues(const QVariant& a, const QVariant& b, const QCollator* collator);
    // The collation of the last regrouping, or null when the view sorts by character codes.
    const QCollator* Collator() const { return collator_.get(); }

signals:
    void RebuildNeeded();

private:
    struct Node {
        int parent = -1;
        int row = 0;
        int record = -1; // -1 for a group row
        int groupColumn = -1;
        QVariant groupValue;
        QString groupText;
        int recordCount = 0;
        std::vector<int> children;
    };
    const std::vector<int>& ChildrenOf(int node) const;
    int NodeOf(const QModelIndex& index) const;
    void BuildLevel(int parentNode, const std::vector<int>& records, size_t begin, size_t end,
                    size_t level, const std::vector<TcxGridColumn*>& groups,
                    std::vector<int>& into);
    QVariant GroupKeyValue(const TcxGridColumn& column, int record) const;

    TcxGridTableView& view_;
    QPointer<QAbstractItemModel> source_;
    std::vector<QMetaObject::Connection> connections_;
    std::vector<Node> nodes_;
    std::vector<int> roots_;
    std::vector<int> recordNode_;
    std::vector<int> filtered_;
    std::unique_ptr<QCollator> collator_;
    bool dirty_ = false;
};
