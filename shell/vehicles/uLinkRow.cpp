/*
 * Turns a label into a link with a picture. Mouse, keyboard and Activate all end in the Clicked
 * signal, which triggers the action bound by SetAction; in the other direction the action's
 * changes set the link's enabled state and tooltip. The picture is a child widget laid over the
 * label, so it is placed again at each resize.
 */
#include "shell/vehicles/uLinkRow.h"

#include "foundation/controls/ImageEx.h"
#include "platform/widgets/cxControls.h"
#include "shell/pagebase/uHyperlinkColor.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kImageSize = 16;

} // namespace

TLinkRow::TLinkRow(const QString& caption, QWidget* parent)
    : QLabel(caption, parent), image_(new TImageEx(this)) {
    InstallAccessibleControls();
    // Plain text keeps markup in a caption literal, and paintEvent measures the caption as plain
    // characters.
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    // A click runs the link where the focus is; Tab brings the focus to it.
    setFocusPolicy(Qt::TabFocus);
    setMinimumHeight(kImageSize + 2);
    image_->setObjectName(QStringLiteral("Image"));
    image_->SetTransparent(true);
    image_->setFixedSize(kImageSize, kImageSize);
    // Lets clicks on the picture reach the label beneath.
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
    // The action is held by a QPointer, which turns null when the action is destroyed, hence the
    // test.
    auto follow = [this] {
        if (action_) {
            setEnabled(action_->isEnabled());
            setToolTip(action_->toolTip());
        }
    };
    connect(action, &QAction::changed, this, follow);
    connect(this, &TLinkRow::Clicked, action, &QAction::trigger);
    // The signal reports later changes only, so the present state is taken over here.
    follow();
}

void TLinkRow::SetLinkColor(const QColor& color) {
    ApplyHyperlinkColor(this, color);
}

void TLinkRow::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Releasing outside the link after dragging off it runs nothing.
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->pos()))
        emit Clicked();
}

void TLinkRow::Activate() {
    if (isEnabled())
        emit Clicked();
}

void TLinkRow::keyPressEvent(QKeyEvent* event) {
    if (IsActivationKey(*event)) {
        // A held key runs the link once; its repeats are still accepted, so they do not travel on
        // to the parent.
        if (!event->isAutoRepeat())
            Activate();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void TLinkRow::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // Around the words, right of the blanks the picture stands over.
    const QString shown = text();
    qsizetype lead = 0;
    while (lead < shown.size() && shown.at(lead).isSpace())
        ++lead;
    const QFontMetrics metrics(font());
    const QRect area = contentsRect();
    const int left = area.left() + metrics.horizontalAdvance(shown.left(lead));
    const int words = metrics.horizontalAdvance(shown.mid(lead).trimmed());
    QPainter painter(this);
    // Two pixels of room on either side: words starting at 20 and 60 wide get a frame from 18, 64
    // wide. The limits keep the frame from starting left of the label or being wider than it.
    DrawFocusFrame(painter, *this,
                   QRect(std::max(0, left - 2), 0, std::min(width(), words + 4), height()));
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
    // Centres the picture vertically: a height of 30 puts it at 7, and one below 16 keeps it at
    // the top.
    image_->move(0, std::max(0, (height() - kImageSize) / 2));
}
