/*
 * Holds finished remote calls as a table model and measures the calls as they run. The timer
 * gathers one pending call from Start through RequestSize to End, which passes its name, total
 * bytes and duration to the sink. The model puts each added row on top and notifies attached
 * views.
 */
#include "model/ovCallLog.h"

void TovCallLog::Add(const QString& method, int size, int duration) {
    beginInsertRows(QModelIndex(), 0, 0);
    rows_.insert(rows_.begin(), Row{method, size, duration});
    endInsertRows();
}

void TovCallLog::Clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

int TovCallLog::rowCount(const QModelIndex& parent) const {
    // The table is flat, so a valid parent, which is a cell, has no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int TovCallLog::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant TovCallLog::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const Row& row = rows_[size_t(index.row())];
    switch (index.column()) {
    case MethodColumn:
        return row.Method;
    case SizeColumn:
        return row.Size;
    case DurationColumn:
        return row.Duration;
    default:
        return QVariant();
    }
}

QVariant TovCallLog::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case MethodColumn:
        return QStringLiteral("Method");
    case SizeColumn:
        return QStringLiteral("Size");
    case DurationColumn:
        return QStringLiteral("Duration");
    default:
        return QVariant();
    }
}

void TovCallTimer::Start(const QString& interfaceName, const QString& messageName) {
    pendingName_ = interfaceName + QLatin1Char(':') + messageName;
    pendingStart_ = clock_();
}

void TovCallTimer::RequestSize(int bytes) {
    pendingSize_ = bytes;
}

void TovCallTimer::End(int replyBytes) {
    // Start leaves at least the colon in the name, so an empty name means no call is pending.
    if (pendingName_.isEmpty())
        return;
    // Unsigned subtraction survives a wrap of the 32-bit clock: from 4294967290 to 10 gives 16.
    const int duration = int(std::uint32_t(clock_() - pendingStart_));
    const int size = pendingSize_ + replyBytes;
    // The pending state is copied and cleared before the sink runs, so a Start made inside the
    // sink is not wiped.
    const QString name = pendingName_;
    pendingName_.clear();
    pendingSize_ = 0;
    pendingStart_ = 0;
    if (sink_)
        sink_(name, size, duration);
}
