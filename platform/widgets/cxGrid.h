#pragma once

#include "platform/widgets/cxGridPopupMenu.h"

#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QToolButton;
class TcxGrid;
class TcxGridColumn;
class TcxGridTableView;

// The strip above a view's rows that shows its group columns, in group order; a click on one
// opens its menu (sort, ungroup). Empty, it invites to group by a column.
class TcxGridGroupByBox : public QWidget {
    Q_OBJECT
public:
    explicit TcxGridGroupByBox(TcxGrid& grid);
    QSize sizeHint() const override;
    void SetBackgroundBitmap(const QImage& bitmap);
    // The place of each group column's button.
    QRect ButtonRect(int groupPosition) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TcxGrid& grid_;
    QImage background_;
};

// The summaries row under a view's rows, one cell per shown column under its header section.
class TcxGridFooter : public QWidget {
    Q_OBJECT
public:
    explicit TcxGridFooter(TcxGrid& grid);
    QSize sizeHint() const override;
    // The shown column under the point, or null.
    TcxGridColumn* ColumnAt(const QPoint& point) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TcxGrid& grid_;
};

// The strip under a view that shows its filter while it has one: a check box that switches the
// filter on and off, the filter's text and a button that clears it.
class TcxGridFilterBox : public QWidget {
    Q_OBJECT
public:
    explicit TcxGridFilterBox(TcxGrid& grid);
    QCheckBox* ActiveBox() const { return active_; }
    QLabel* TextLabel() const { return text_; }
    QToolButton* ClearButton() const { return clear_; }
    void Refresh();

private:
    TcxGrid& grid_;
    QCheckBox* active_;
    QLabel* text_;
    QToolButton* clear_;
};

// A grid control: one table view with its group-by box above it and its footer and filter strip
// below it. The grid owns the view; its popup menu component, when it has one, is kept apart
// (see GetGridPopupMenu) and outlives it.
class TcxGrid : public QFrame {
    Q_OBJECT
public:
    explicit TcxGrid(QWidget* parent = nullptr);
    ~TcxGrid() override;

    TcxGridTableView* ActiveView() const { return view_; }
    TcxGridGroupByBox* GroupByBoxWidget() const { return groupByBox_; }
    TcxGridFooter* FooterWidget() const { return footer_; }
    TcxGridFilterBox* FilterBoxWidget() const { return filterBox_; }

    TcxGridPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TcxGridPopupMenu* menu) { popupMenu_ = menu; }

    bool BorderVisible() const { return frameShape() != QFrame::NoFrame; }
    void SetBorderVisible(bool visible);

    // Shows or hides the strips as the view's options and filter ask.
    void UpdateParts();

private:
    TcxGridTableView* view_;
    TcxGridGroupByBox* groupByBox_;
    TcxGridFooter* footer_;
    TcxGridFilterBox* filterBox_;
    QPointer<TcxGridPopupMenu> popupMenu_;
};
