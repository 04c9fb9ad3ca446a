#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class TcxGrid;
class TcxGridColumn;
class TcxGridTableView;
class TcxImageList;
class TcxOfficeGizmo;
class TovCallLog;

// The text of a footer summary of the size or the duration column: sums, minimums, maximums and
// averages, rounded, in the column's own form when they are not negative; counts and everything
// else as the grid wrote them.
QString LogSizeFooterText(const QVariant& value, int summaryKind, const QString& defaultText);
QString LogDurationFooterText(const QVariant& value, int summaryKind, const QString& defaultText);

// The call-log panel: the remote calls of the run, the newest on top, with the bytes each sent
// and received and the time it took, and their totals. The rows are the call log of the
// application data module; the panel only shows them, and clears them on a click on its header.
class TLogFrame : public QWidget {
    Q_OBJECT
public:
    TLogFrame(TovCallLog& log, TcxImageList* images16, QWidget* parent = nullptr);
    ~TLogFrame() override;

    // The colour of the header's link.
    void ApplyLinkColor(const QColor& color);

    TcxGrid* LogGrid() const { return logGrid_; }
    TcxGridTableView* LogView() const { return logView_; }
    QLabel* ClearLabel() const { return clearLabel_; }
    TcxOfficeGizmo* HeaderPanel() const { return headerPanel_; }

    void ClearLabelClick();
    // Paints the call log's picture into the grid's background.
    void UpdateWatermark();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TovCallLog& log_;
    TcxOfficeGizmo* headerPanel_;
    QLabel* clearLabel_;
    TcxGrid* logGrid_;
    TcxGridTableView* logView_;
};
