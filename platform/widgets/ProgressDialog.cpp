/*
 * Shows the progress of a running job in a window-modal dialog and passes on the user's wish to
 * stop it. The button, Escape and the window's close box all end in RequestCancel, which emits
 * CancelRequested once and leaves the dialog open. The dialog goes away when the job's owner calls
 * Finish.
 */
#include "platform/widgets/ProgressDialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The bar counts in thousandths, so sizes beyond the range of int still move it smoothly.
constexpr int kBarRange = 1000;

} // namespace

TProgressDialog::TProgressDialog(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowModality(Qt::WindowModal);

    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("TextLabel"));
    // Plain text, so markup characters in a text are shown as they are.
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    detail_ = new QLabel(this);
    detail_->setObjectName(QStringLiteral("DetailLabel"));
    detail_->setTextFormat(Qt::PlainText);
    detail_->setVisible(false);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, kBarRange);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("CancelButton"));
    cancel_->setDefault(true);
    connect(cancel_, &QPushButton::clicked, this, &TProgressDialog::RequestCancel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    column->addWidget(text_);
    column->addWidget(detail_);
    column->addWidget(bar_);
    column->addLayout(buttons);
    setMinimumWidth(fontMetrics().averageCharWidth() * 50);
}

TProgressDialog::~TProgressDialog() = default;

void TProgressDialog::SetText(const QString& text) {
    text_->setText(text);
}

void TProgressDialog::SetDetail(const QString& text) {
    detail_->setText(text);
    detail_->setVisible(!text.isEmpty());
}

// A total of 0 or less means unknown and shows Qt's busy indicator. Otherwise 3 of 8 sets the bar
// to 375, and `done` outside 0 to `total` is clamped.
void TProgressDialog::SetProgress(qint64 done, qint64 total) {
    if (total <= 0) {
        bar_->setRange(0, 0);
        return;
    }
    // Ends the busy state an earlier call may have set.
    bar_->setRange(0, kBarRange);
    const qint64 clamped = std::clamp<qint64>(done, 0, total);
    bar_->setValue(int(clamped * kBarRange / total));
}

void TProgressDialog::RequestCancel() {
    if (cancelled_)
        return;
    // Set before the signal, so a slot that leads back here does not emit it again.
    cancelled_ = true;
    cancel_->setEnabled(false);
    emit CancelRequested();
}

// Calls accept because reject and closing are turned into cancel requests below.
void TProgressDialog::Finish() {
    QDialog::accept();
}

// QDialog calls this for Escape; the base version would hide the dialog while the job still runs.
void TProgressDialog::reject() {
    RequestCancel();
}

void TProgressDialog::closeEvent(QCloseEvent* event) {
    RequestCancel();
    event->ignore();
}
