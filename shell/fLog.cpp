/*
 * Shows the remote-call log as a grid of three columns under a header whose label clears it, and
 * writes the byte and time values as readable text. The grid takes its rows from the log given to
 * the constructor, which the panel refers to but does not own. Clicks on the label and size
 * changes of the grid both arrive in eventFilter, which the constructor installs on the two
 * widgets. The destructor detaches the log from the view.
 */
#include "shell/fLog.h"

#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/kpfStringFuncs.h"
#include "model/ovCallLog.h"
#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridSetup.h"
#include "platform/widgets/cxGridTableView.h"
#include "shell/uHyperlinkColor.h"
#include "shell/uWatermarks.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kHeaderImage = 59;
constexpr int kHeaderHeight = 26;
constexpr int kWatermarkImage = 16;

// The summary as the column shows a value, for the kinds that measure the column's values.
QString MeasureFooterText(const QVariant& value, int summaryKind, const QString& defaultText,
                          QString (*format)(std::int64_t)) {
    // A count is a number of rows, not bytes or time, so it falls to the default branch and keeps
    // the grid's text.
    switch (summaryKind) {
    case skSum:
    case skMin:
    case skMax:
    case skAverage: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // A value that is no number counts as 0 and is formatted as such. Rounding comes before
        // the test of the sign: -0.4 becomes a zero and is formatted, while -0.6 becomes -1 and
        // keeps the default text.
        const double rounded = std::round(ok ? number : 0.0);
        return rounded < 0 ? defaultText : format(static_cast<std::int64_t>(rounded));
    }
    default:
        return defaultText;
    }
}

// A null or invalid value gives an empty cell, whereas a real 0 is formatted like other numbers.
QString CellText(const QVariant& value, QString (*format)(std::int64_t)) {
    return value.isNull() || !value.isValid() ? QString() : format(value.toLongLong());
}

} // namespace

QString LogSizeFooterText(const QVariant& value, int summaryKind, const QString& defaultText) {
    return MeasureFooterText(value, summaryKind, defaultText, &FormatByteSize);
}

QString LogDurationFooterText(const QVariant& value, int summaryKind, const QString& defaultText) {
    return MeasureFooterText(value, summaryKind, defaultText, &FormatDuration);
}

TLogFrame::TLogFrame(TovCallLog& log, TcxImageList* images16, QWidget* parent)
    : QWidget(parent), log_(log) {
    setObjectName(QStringLiteral("LogFrame"));
    headerPanel_ = new TcxOfficeGizmo(this);
    headerPanel_->setObjectName(QStringLiteral("HeaderPanel"));
    headerPanel_->SetKind(gkHGradient);
    headerPanel_->SetBorders(bBottom);
    headerPanel_->SetImages(images16);
    headerPanel_->SetImageIndex(kHeaderImage);
    headerPanel_->SetImageAlignment(iaLeft);
    headerPanel_->SetImageOffset(4);
    headerPanel_->setFixedHeight(kHeaderHeight);
    // The leading blanks leave room for the header's picture.
    clearLabel_ = new QLabel(QStringLiteral("      Click to clear remote call log"), headerPanel_);
    clearLabel_->setObjectName(QStringLiteral("ClearLabel"));
    clearLabel_->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so its mouse events are watched in eventFilter.
    clearLabel_->installEventFilter(this);
    auto* headerRow = new QHBoxLayout(headerPanel_);
    headerRow->setContentsMargins(4, 0, 4, 0);
    headerRow->addWidget(clearLabel_);
    headerRow->addStretch(1);

    logGrid_ = new TcxGrid(this);
    logGrid_->setObjectName(QStringLiteral("LogGrid"));
    logView_ = logGrid_->ActiveView();
    logView_->setObjectName(QStringLiteral("LogView"));
    TcxGridColumn* method = logView_->CreateColumn(QStringLiteral("LogViewColumn1"));
    method->SetCaption(QStringLiteral("Method"));
    method->SetField(TovCallLog::MethodColumn);
    method->SetFooterKind(skCount);
    TcxGridColumn* size = logView_->CreateColumn(QStringLiteral("LogViewColumn2"));
    size->SetCaption(QStringLiteral("Size"));
    size->SetField(TovCallLog::SizeColumn);
    size->SetFooterKind(skSum);
    size->OnGetDisplayText = [](const QVariant& value) { return CellText(value, &FormatByteSize); };
    size->OnGetFooterText = [](const QVariant& value, TcxSummaryKind kind, const QString& text) {
        return LogSizeFooterText(value, kind, text);
    };
    TcxGridColumn* duration = logView_->CreateColumn(QStringLiteral("LogViewColumn3"));
    duration->SetCaption(QStringLiteral("Duration"));
    duration->SetField(TovCallLog::DurationColumn);
    duration->SetFooterKind(skSum);
    duration->OnGetDisplayText = [](const QVariant& value) {
        return CellText(value, &FormatDuration);
    };
    duration->OnGetFooterText = [](const QVariant& value, TcxSummaryKind kind,
                                   const QString& text) {
        return LogDurationFooterText(value, kind, text);
    };
    SetupGridView(*logView_, false);
    // The log is a plain list: no filters, groups or moved columns.
    ApplyAdvancedGridOptions(*logView_, false);
    logView_->SetCellSelect(false);
    logView_->SetColumnAutoWidth(true);
    logView_->SetFooterVisible(true);
    logView_->SetSourceModel(&log_);
    logGrid_->installEventFilter(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(headerPanel_);
    column->addWidget(logGrid_, 1);
}

// This body runs before QWidget's destructor deletes the child widgets, so logView_ can still be
// used here.
TLogFrame::~TLogFrame() {
    // The call log outlives the panel only by a little; the view lets go of it first.
    logView_->SetSourceModel(nullptr);
}

void TLogFrame::ApplyLinkColor(const QColor& color) {
    ApplyHyperlinkColor(clearLabel_, color);
}

// Empties the log itself, not just this view of it.
void TLogFrame::ClearLabelClick() {
    log_.Clear();
}

void TLogFrame::UpdateWatermark() {
    SetGridWatermark(*logGrid_, WatermarkPicture(kWatermarkImage));
}

bool TLogFrame::eventFilter(QObject* watched, QEvent* event) {
    // The picture sits in the grid's corner: it moves with every size the shown panel takes.
    if (watched == logGrid_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show) &&
        isVisible())
        UpdateWatermark();
    // A click counts when the left button is released inside the label. Qt sends the release to
    // the widget that was pressed, so a user who presses the label and drags off it before letting
    // go clears nothing.
    if (watched == clearLabel_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        clearLabel_->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        ClearLabelClick();
        return true;
    }
    // Resize and show events go on to the grid as usual; the branch above for them only adds the
    // watermark.
    return QWidget::eventFilter(watched, event);
}
