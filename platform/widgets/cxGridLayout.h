#pragma once

#include "platform/base/Exception.h"

#include <QByteArray>
#include <QString>

class TcxGridTableView;

// A stored layout or filter that cannot be read; nothing of it has been applied.
class EGridLayoutError : public Exception {
public:
    using Exception::Exception;
};

// The layout of a view as stored text: per column (by name) whether it shows, its width and
// place, its sorting, grouping and footer summary; the group-by box and whether the filter is on.
// name identifies the view in the text (its owner's name first).
QByteArray SaveGridLayout(const TcxGridTableView& view, const QString& name);
// Applies a stored layout. Columns the text names that the view no longer has are skipped, and
// columns it does not name keep their design; the whole text is checked before anything changes.
void RestoreGridLayout(TcxGridTableView& view, const QByteArray& data);

// The filter criteria of a view as stored text, and back.
QByteArray SaveGridFilter(const TcxGridTableView& view);
void LoadGridFilter(TcxGridTableView& view, const QByteArray& data);
