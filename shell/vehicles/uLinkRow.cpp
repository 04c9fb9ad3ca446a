#include "shell/vehicles/uLinkRow.h"

#include "foundation/controls/ImageEx.h"
#include "shell/pagebase/uHyperlinkColor.h"

#include <QAction>
#include <QEvent>
#include <QMouseEvent>

namespace {

constexpr int kImageSize = 16;

} // namespace

TLinkRow::TLinkRow(const QString& caption, QWidget* parent)
    : QLabel(caption, parent), image_(new TImageEx(this)) {
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setMinimumHeight(kImageSize + 2);
    image_->setObjectName(QStringLiteral("Image"));
    image_->SetTransparent(true);
    image_->setFixedSize(kImageSize, kImageSize);
    image_->setAttribute(Qt::WA_TransparentForMouseEvents);
    PlaceImage();
}

void TLinkRow::SetImage(TcxImageList* images, int imageIndex) {
    image_->SetImages(images);
    image_->SetImageIndex(imageIndex);
}

void TLinkRow::SetAction(QAction* action) {
    if (action_)
        disconnect(action_, nullptr, this, nullptr);
    action_ = action;
    if (!action)
        return;
    auto follow = [this] {
        if (action_) {
            setEnabled(action_->isEnabled());
            setToolTip(action_->toolTip());
        }
    };
    connect(action, &QAction::changed, this, follow);
    connect(this, &TLinkRow::Clicked, action, &QAction::trigger);
    follow();
}

void TLinkRow::SetLinkColor(const QColor& color) {
    ApplyHyperlinkColor(this, color);
}

void TLinkRow::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->pos()))
        emit Clicked();
}

void TLinkRow::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    PlaceImage();
}

void TLinkRow::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        image_->update();
}

void TLinkRow::PlaceImage() {
    image_->move(0, std::max(0, (height() - kImageSize) / 2));
}
