#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// The call log: one row per remote call, the newest first, with the call's name, the bytes sent
// and received and the milliseconds it took. The call-log panel shows it; its producers are the
// application data module and the remote-data module.
class TovCallLog : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { MethodColumn = 0, SizeColumn = 1, DurationColumn = 2 };

    struct Row {
        QString Method;
        int Size = 0;
        int Duration = 0;
    };

    using QAbstractTableModel::QAbstractTableModel;

    // Inserts the call as the first row.
    void Add(const QString& method, int size, int duration);
    void Clear();
    const Row& Item(int row) const { return rows_.at(size_t(row)); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // The display role gives the text (the size and duration as plain numbers; the panel formats
    // them), the edit role the number.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<Row> rows_;
};

// Times and measures one request after another on a message: Start when the request is begun,
// RequestSize when it has been written, End when the reply has been read; End hands the finished
// call on. A call that fails before its reply is read never ends: the next Start replaces it.
class TovCallTimer {
public:
    using Clock = std::function<std::uint32_t()>;
    using Sink = std::function<void(const QString& name, int size, int duration)>;

    TovCallTimer(Clock clock, Sink sink) : clock_(std::move(clock)), sink_(std::move(sink)) {}

    void Start(const QString& interfaceName, const QString& messageName);
    void RequestSize(int bytes);
    void End(int replyBytes);

    const QString& PendingCallName() const { return pendingName_; }

private:
    Clock clock_;
    Sink sink_;
    QString pendingName_;
    int pendingSize_ = 0;
    std::uint32_t pendingStart_ = 0;
};
