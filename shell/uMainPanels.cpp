/*
 * Builds a panel from a header above a slot for one hosted frame, and keeps the header in step
 * with the application: focus changes set its highlight, and its resize events move the close
 * button, which no layout manages.
 */
#include "shell/uMainPanels.h"

#include "foundation/controls/cxCloseButton.h"
#include "foundation/controls/cxOfficeGizmo.h"
#include "shell/fMain.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>

namespace {

constexpr int kCloseButtonMargin = 4;
constexpr int kCloseButtonSize = 16;

} // namespace

// The close button is created inside the header, so header_ must stay declared before
// closeButton_; members are initialised in the order of their declaration.
TMainPanel::TMainPanel(const QString& name, const QString& caption, int imageIndex, QWidget* parent)
    : QWidget(parent), header_(new TcxOfficeGizmo(this)), closeButton_(new TcxCloseButton(header_)),
      holder_(new QVBoxLayout) {
    setObjectName(name);
    header_->setObjectName(name + QStringLiteral("Header"));
    header_->SetKind(gkHeader);
    header_->SetCaption(caption);
    header_->SetShowCaption(true);
    header_->SetImageIndex(imageIndex);
    header_->setMinimumHeight(24);
    header_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    header_->installEventFilter(this);
    closeButton_->setObjectName(name + QStringLiteral("CloseButton"));
    closeButton_->setFixedSize(kCloseButtonSize, kCloseButtonSize);
    closeButton_->setToolTip(QStringLiteral("Close"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);
    holder_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(holder_, 1);

    // The panel hides before it emits Closed, so receivers already find it hidden.
    connect(closeButton_, &TcxControl::OnClick, this, [this] {
        hide();
        emit Closed();
    });
    connect(qApp, &QApplication::focusChanged, this, &TMainPanel::FocusChanged);
}

void TMainPanel::SetImages(TcxImageList* images) {
    header_->SetImages(images);
}

void TMainPanel::SetFrame(QWidget* frame) {
    // The pointer clears itself if the old frame was deleted elsewhere, and deleting null does
    // nothing. Passing null leaves the panel empty.
    delete frame_;
    frame_ = frame;
    if (frame) {
        frame->setParent(this);
        holder_->addWidget(frame);
    }
}

void TMainPanel::FocusChanged(QWidget*, QWidget* now) {
    // The new focus widget is null when the program loses the focus, and the header then shows as
    // unfocused.
    header_->SetPaintFocused(now && (now == this || TMainForm::IsControlInside(now, this)));
}

bool TMainPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == header_ && event->type() == QEvent::Resize)
        PlaceCloseButton();
    // The resize is only observed; the header still receives it.
    return QWidget::eventFilter(watched, event);
}

void TMainPanel::PlaceCloseButton() {
    // In a header 200 wide and 24 high, the 16-pixel button lands at x = 200 - 4 - 16 = 180 and y
    // = (24 - 16) / 2 = 4.
    closeButton_->move(header_->width() - kCloseButtonMargin - closeButton_->width(),
                       (header_->height() - closeButton_->height()) / 2);
}
