#pragma once

#include <QHeaderView>

class TcxGridTableView;
class TcxGridColumn;

// The column header of a table view: captions, the sort marks of every sort column (not only
// one, as the plain header has), and, while the view lets the user filter, a drop-down button
// per column that lists its filter entries. A click on a caption sorts by that column (with
// Shift it adds the column to the sort; with Ctrl it takes it out).
class TcxGridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TcxGridHeader(TcxGridTableView& view);

    // The filter button's place in a section of the given rectangle.
    static QRect FilterButtonRect(const QRect& section);
    // Sorts by the column as a click on its caption does.
    void ClickColumn(TcxGridColumn* column, Qt::KeyboardModifiers modifiers);
    // Shows the column's filter entries under its button and applies the one chosen.
    void ShowFilterMenu(TcxGridColumn* column);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    QSize sizeHint() const override;

private:
    bool ShowsFilterButton(const TcxGridColumn* column) const;

    TcxGridTableView& view_;
    int pressedFilter_ = -1;
};
