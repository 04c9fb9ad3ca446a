/*
 * Draws one image of an image list, either as a control of its own or as a watermark behind a
 * scrolling box. Both classes hold the list through a QPointer and connect to its Changed and
 * destroyed signals, so a changed or deleted list leads to a repaint, and painting first tests
 * that the list still exists. Setters store a value and request a repaint; the paint events then
 * work out the position with a static function that depends on its arguments alone.
 */
#include "foundation/controls/ImageEx.h"

#include "foundation/controls/cxOfficeGizmo.h"
#include "platform/widgets/cxGraphics.h"

#include <QAction>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVariant>

// --- TImageEx ---

TImageEx::TImageEx(QWidget* parent) : QWidget(parent), color_(SysColor(clBtnFace)) {}

// An image 21 wide in a control 16 wide starts at (16 - 21) / 2 = -2, not -3, so the overhang is
// not split evenly.
QPoint TImageEx::ImagePosition(QSize control, QSize image, bool center) {
    if (!center)
        return QPoint(0, 0);
    // Integer division truncating toward zero, as for every halving of the controls.
    return QPoint((control.width() - image.width()) / 2, (control.height() - image.height()) / 2);
}

// The old connections go first, so giving the same list twice does not connect it twice. A null
// list leaves no connection and clears the image.
void TImageEx::SetImages(TcxImageList* images) {
    QObject::disconnect(imagesConnection_);
    QObject::disconnect(imagesDestroyedConnection_);
    images_ = images;
    if (images) {
        imagesConnection_ = connect(images, &TcxImageList::Changed, this, [this] { update(); });
        // A list that goes away must not stay on screen.
        imagesDestroyedConnection_ =
            connect(images, &QObject::destroyed, this, [this] { update(); });
    }
    update();
}

void TImageEx::SetImageIndex(int index) {
    if (imageIndex_ != index) {
        imageIndex_ = index;
        update();
    }
}

void TImageEx::SetTransparent(bool value) {
    transparent_ = value;
    update();
}

void TImageEx::SetCenter(bool value) {
    center_ = value;
    update();
}

void TImageEx::SetColor(const QColor& color) {
    color_ = color;
    update();
}

// An index is taken once: after the action has given 5, a later change to 7 is ignored, because
// imageIndex_ is no longer -1. A null action ends the connection and keeps the index already
// taken.
void TImageEx::SetAction(QAction* action) {
    // Only the action now assigned may change the image.
    QObject::disconnect(actionConnection_);
    if (!action)
        return;
    auto take = [this, action] {
        const QVariant index = action->property("ImageIndex");
        if (index.isValid() && imageIndex_ == -1)
            SetImageIndex(index.toInt());
    };
    actionConnection_ = connect(action, &QAction::changed, this, take);
    // Changed reports only later changes, so an index the action already has is read now.
    take();
}

void TImageEx::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!transparent_)
        painter.fillRect(rect(), color_);
    if (images_) {
        const QPoint at =
            ImagePosition(size(), QSize(images_->Width(), images_->Height()), center_);
        images_->Draw(painter, at.x(), at.y(), imageIndex_, isEnabled());
    }
}

// --- TScrollBoxEx ---

TScrollBoxEx::TScrollBoxEx(QWidget* parent) : QScrollArea(parent) {
    // A box of controls: Tab goes to them, and the box scrolls to the one that takes the focus.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(true);
    // ChildPolished is sent to the content widget's parent, the viewport, so it can be seen only
    // by filtering the viewport's events.
    viewport()->installEventFilter(this);
}

bool TScrollBoxEx::eventFilter(QObject* watched, QEvent* event) {
    // The scroll area fills its content widget's background, which would hide the watermark;
    // the content stays see-through, as the controls placed on a box are.
    if (watched == viewport() && event->type() == QEvent::ChildPolished && widget())
        widget()->setAutoFillBackground(false);
    // The event is passed on in any case, since QScrollArea does its own work in this filter.
    return QScrollArea::eventFilter(watched, event);
}

void TScrollBoxEx::showEvent(QShowEvent* event) {
    if (widget())
        widget()->setAutoFillBackground(false);
    QScrollArea::showEvent(event);
}

// With a box of 200 by 100, an image of 32 by 32, d = 8 and only the vertical bar shown,
// iaBottomRight gives x = 200 - 32 - 8 - 20 = 140 and y = 100 - 32 - 8 = 60. The bars matter only
// to the edges they lie on, so iaTopLeft ignores both.
QPoint TScrollBoxEx::WatermarkPosition(QSize box, QSize image, int d, TImageAlignment alignment,
                                       bool verticalBar, bool horizontalBar) {
    const int right = box.width() - image.width() - d - (verticalBar ? 20 : 0);
    const int bottom = box.height() - image.height() - d - (horizontalBar ? 20 : 0);
    switch (alignment) {
    case iaTopLeft:
        return QPoint(d, d);
    case iaTopRight:
        return QPoint(right, d);
    case iaBottomLeft:
        return QPoint(d, bottom);
    case iaBottomRight:
        break;
    }
    return QPoint(right, bottom);
}

// The content is see-through, so a change behind it concerns the widgets inside it as well as the
// viewport and the frame.
void TScrollBoxEx::InvalidateBox() {
    viewport()->update();
    update();
    if (widget())
        TcxCustomOfficeGizmo::InvalidateTree(widget(), false);
}

void TScrollBoxEx::SetImageAlignment(TImageAlignment value) {
    if (imageAlignment_ != value) {
        imageAlignment_ = value;
        InvalidateBox();
    }
}

void TScrollBoxEx::SetImageIndex(int value) {
    if (imageIndex_ != value) {
        imageIndex_ = value;
        InvalidateBox();
    }
}

void TScrollBoxEx::SetImageOffset(int value) {
    if (imageOffset_ != value) {
        imageOffset_ = value;
        InvalidateBox();
    }
}

void TScrollBoxEx::SetImages(TcxImageList* images) {
    if (images_ == images)
        return;
    QObject::disconnect(imagesChanged_);
    QObject::disconnect(imagesDestroyed_);
    images_ = images;
    // Called once Images() returns the new list and before the repaint, so an override can adjust
    // its own state to that list.
    ImagesReplaced();
    if (images) {
        imagesChanged_ = connect(images, &TcxImageList::Changed, this, [this] { InvalidateBox(); });
        imagesDestroyed_ = connect(images, &QObject::destroyed, this, [this] { InvalidateBox(); });
    }
    InvalidateBox();
}

void TScrollBoxEx::SetTransparent(bool value) {
    if (transparent_ != value) {
        transparent_ = value;
        // The parent shows through an unfilled viewport.
        viewport()->setAutoFillBackground(!value);
        InvalidateBox();
    }
}

// QScrollArea passes on its viewport's paint events here, so the painter has to open on the
// viewport. An index outside 0 to Count() - 1, such as the initial -1, draws no watermark.
void TScrollBoxEx::paintEvent(QPaintEvent* event) {
    QScrollArea::paintEvent(event);
    if (!images_ || imageIndex_ < 0 || imageIndex_ >= images_->Count())
        return;
    const QPoint boxPoint = WatermarkPosition(
        size(), QSize(images_->Width(), images_->Height()), imageOffset_, imageAlignment_,
        verticalScrollBar()->isVisible(), horizontalScrollBar()->isVisible());
    QPainter painter(viewport());
    // The position counts from the box's outer corner, the painter from the viewport's. With the
    // viewport at (1, 1), a watermark at (140, 60) is drawn at (139, 59).
    const QPoint at = boxPoint - viewport()->pos();
    images_->Draw(painter, at.x(), at.y(), imageIndex_, isEnabled());
}

// Three of the four corners move with the size, so the watermark must be cleared from its old
// place too.
void TScrollBoxEx::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    InvalidateBox();
}

void TScrollBoxEx::scrollContentsBy(int dx, int dy) {
    QScrollArea::scrollContentsBy(dx, dy);
    // Scrolling moves the pixels; the watermark stays in its corner only if all is repainted.
    viewport()->update();
}
