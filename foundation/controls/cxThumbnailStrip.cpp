/*
 * Shows a list of picture files as a scrollable row or column of thumbnails with one highlighted.
 * A new file list, a change of orientation or a change of the cross size ends in a rebuild, which
 * reads the pictures and makes nested panels for them inside the viewport. Clicks, keys and screen
 * reader activation meet in one path that moves the highlight and then emits the click signal.
 * Scrolling, whether by a held arrow button, a key or a resize, goes through one clamped setter
 * that moves the frames and refreshes the buttons. An update counter merges rebuild requests that
 * arrive while a resize is in progress.
 */
#include "foundation/controls/cxThumbnailStrip.h"

#include "platform/base/Exception.h"

#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

namespace cxThumbnailStripRules {

// The outer max comes last so that content shorter than the extent gives 0. With content 300 and
// extent 200, a q of 150 becomes 100; with content 100 and extent 200 the inner result is -100 or
// less and becomes 0.
int ClampScroll(int q, int contentLength, int extent) {
    return std::max(0, std::min(q, contentLength - extent));
}

QSize ThumbnailSize(double aspect, QSize strip, TcxStripOrientation orientation) {
    if (orientation == TcxStripOrientation::Vertical) {
        const int width = strip.width() - 16;
        return QSize(width, int(width / aspect));
    }
    const int height = strip.height() - 16;
    return QSize(int(aspect * height), height);
}

} // namespace cxThumbnailStripRules

using namespace cxThumbnailStripRules;

TcxThumbnailPicture::TcxThumbnailPicture(const QPixmap& picture, QWidget* parent)
    : QWidget(parent), picture_(picture) {
    InstallAccessibleControls();
}

// The pixmap keeps the picture's full size and is stretched to the widget at each paint, so a
// thicker frame only needs a new geometry.
void TcxThumbnailPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), picture_);
}

// The click counts on release and only inside the picture, so dragging off before letting go
// cancels it.
void TcxThumbnailPicture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked(this);
}

namespace {

QWidget* MakePanel(QWidget* parent, const QColor& color) {
    auto* panel = new QWidget(parent);
    // Without this Qt would not fill a plain child widget with its palette's window colour, and
    // the frame would be invisible.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, color);
    panel->setPalette(palette);
    return panel;
}

void SetPanelColor(QWidget* panel, const QColor& color) {
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, color);
    panel->setPalette(palette);
}

TcxOfficeGizmo* MakeArrowButton(QWidget* parent) {
    auto* button = new TcxOfficeGizmo(parent);
    button->SetKind(gkButton);
    button->SetTransparent(true);
    button->SetShowBorder(false);
    button->SetAlignment(taCenter);
    button->SetImageOffset(0);
    return button;
}

} // namespace

// orientation_ starts as None, so the first resize always takes the full path of SetOrientation,
// which sets the arrow images and builds the thumbnails. Until then the other methods treat None
// as horizontal.
TcxCustomThumbnailStrip::TcxCustomThumbnailStrip(QWidget* parent)
    : TcxCustomOfficeGizmo(parent), lastHeight_(height()), lastWidth_(width()) {
    SetKind(gkHGradient);
    back_ = MakeArrowButton(this);
    connect(back_, &TcxControl::OnMouseDown, this, [this] { StartScrolling(-1); });
    connect(back_, &TcxControl::OnMouseUp, this, [this] { StopScrolling(); });
    forward_ = MakeArrowButton(this);
    connect(forward_, &TcxControl::OnMouseDown, this, [this] { StartScrolling(1); });
    connect(forward_, &TcxControl::OnMouseUp, this, [this] { StopScrolling(); });
    viewport_ = new TcxOfficeGizmo(this);
    viewport_->SetKind(gkHGradient);
    viewport_->SetTransparent(true);
    viewport_->SetShowBorder(false);
    // The one constant serves as both the interval in milliseconds and the step in pixels: 10
    // pixels about every 10 ms.
    scrollTimer_.setInterval(kScrollStep);
    connect(&scrollTimer_, &QTimer::timeout, this, [this] { ScrollStep(); });
    UpdateButtons();
}

TcxCustomThumbnailStrip::~TcxCustomThumbnailStrip() {
    scrollTimer_.stop();
}

QWidget* TcxCustomThumbnailStrip::Thumbnail(int index) const {
    return index >= 0 && index < ThumbnailCount() ? thumbnails_[index].frame : nullptr;
}

TcxThumbnailPicture* TcxCustomThumbnailStrip::Picture(int index) const {
    return index >= 0 && index < ThumbnailCount() ? thumbnails_[index].picture : nullptr;
}

// The highlighted index is kept across the change, so the same position is highlighted in the new
// list, or nothing if the new list is shorter.
void TcxCustomThumbnailStrip::SetFiles(const QStringList& files) {
    files_ = files;
    Rebuild();
}

void TcxCustomThumbnailStrip::SetGradient(bool value) {
    if (gradient_ == value)
        return;
    if (!value)
        SetKind(gkPanel);
    else
        SetKind(orientation_ == TcxStripOrientation::Vertical ? gkVGradient : gkHGradient);
    gradient_ = value;
}

// The check comes before the assignment, so a rejected index leaves the highlight as it was. A
// negative value passes and highlights nothing.
void TcxCustomThumbnailStrip::SetItemIndex(int value) {
    if (value >= ThumbnailCount())
        throw EListError::IndexOutOfBounds(value);
    itemIndex_ = value;
    UpdateFrames();
}

void TcxCustomThumbnailStrip::UpdateFrames() {
    // The frame is the outer panel showing around the inner one.
    const int focused = hasFocus() ? 3 : 1;
    for (int i = 0; i < ThumbnailCount(); ++i) {
        const Thumb& thumb = thumbnails_[i];
        const bool highlighted = i == itemIndex_;
        SetPanelColor(thumb.frame, SysColor(highlighted ? clHighlight : clBtnShadow));
        const int width = highlighted ? focused : 1;
        if (QWidget* inner = thumb.picture->parentWidget()) {
            // The inner panel is inset by the border width and the picture fills it. An 84 x 56
            // frame leaves 82 x 54 normally and 78 x 50 when highlighted with the focus, while the
            // frame itself keeps its size and place.
            inner->setGeometry(thumb.frame->rect().adjusted(width, width, -width, -width));
            thumb.picture->setGeometry(inner->rect());
        }
    }
}

void TcxCustomThumbnailStrip::ImagesAssigned() {
    TcxCustomOfficeGizmo::ImagesAssigned();
    back_->SetImages(Images());
    forward_->SetImages(Images());
}

// The highlight moves before the signal goes out, so a handler that reads ItemIndex sees the
// clicked thumbnail. A sender that is not in the list clears the highlight, as found stays -1.
void TcxCustomThumbnailStrip::ImageClick(TcxThumbnailPicture* sender) {
    int found = -1;
    for (int i = 0; i < ThumbnailCount(); ++i)
        if (thumbnails_[i].picture == sender)
            found = i;
    SetItemIndex(found);
    emit OnImageClick(sender);
}

// A connected handler is what makes the strip interactive: CanActivate, the hand cursor and the
// keyboard focus all depend on it, so they are refreshed here and in disconnectNotify.
void TcxCustomThumbnailStrip::connectNotify(const QMetaMethod& signal) {
    TcxCustomOfficeGizmo::connectNotify(signal);
    if (signal == QMetaMethod::fromSignal(&TcxCustomThumbnailStrip::OnImageClick)) {
        UpdatePictureCursors();
        UpdateKeyboardFocus();
    }
}

void TcxCustomThumbnailStrip::disconnectNotify(const QMetaMethod& signal) {
    TcxCustomOfficeGizmo::disconnectNotify(signal);
    if (signal == QMetaMethod::fromSignal(&TcxCustomThumbnailStrip::OnImageClick)) {
        UpdatePictureCursors();
        UpdateKeyboardFocus();
    }
}

QString TcxCustomThumbnailStrip::AccessibleDescription() const {
    TcxThumbnailPicture* picture = Picture(itemIndex_);
    return picture ? picture->accessibleName() : QString();
}

bool TcxCustomThumbnailStrip::CanActivate() const {
    return IsAssigned(&TcxCustomThumbnailStrip::OnImageClick);
}

// With nothing highlighted, the index -1 is raised to 0 and the first thumbnail is chosen.
void TcxCustomThumbnailStrip::Activate() {
    if (ThumbnailCount() > 0)
        ChooseThumbnail(std::max(0, itemIndex_));
}

// Scrolls no further than needed and leaves a gap beside the thumbnail. With lengths of 84, index
// 2 spans 192 to 276; in a viewport of 200 at position 0 it ends too far along, so the strip
// scrolls to 276 + 8 - 200 = 84. An index without a thumbnail does nothing.
void TcxCustomThumbnailStrip::ChooseThumbnail(int index) {
    TcxThumbnailPicture* picture = Picture(index);
    if (!picture)
        return;
    // Into view: the thumbnail's place along the row, less what is scrolled off.
    int start = kGap;
    for (int i = 0; i < index; ++i)
        start += thumbnails_[i].length + kGap;
    const int end = start + thumbnails_[index].length;
    if (start - scrollPosition_ < 0)
        ScrollTo(start - kGap);
    else if (end - scrollPosition_ > ViewportExtent())
        ScrollTo(end + kGap - ViewportExtent());
    // Reporting comes last, because a handler may change the file list and so delete the
    // thumbnails measured above.
    ImageClick(picture);
}

// Only the arrows along the row move the highlight: the comparison with vertical accepts Left and
// Right in a row, Up and Down in a column. The other pair leaves index at -1 and is still
// accepted, so it does not travel on to the parent. At either end the index does not change and
// nothing is reported again.
void TcxCustomThumbnailStrip::keyPressEvent(QKeyEvent* event) {
    const bool vertical = orientation_ == TcxStripOrientation::Vertical;
    int index = -1;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        if ((event->key() == Qt::Key_Up) == vertical)
            index = std::max(0, itemIndex_ - 1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        if ((event->key() == Qt::Key_Down) == vertical)
            index = std::min(ThumbnailCount() - 1, itemIndex_ + 1);
        break;
    case Qt::Key_Home:
        index = 0;
        break;
    case Qt::Key_End:
        index = ThumbnailCount() - 1;
        break;
    default:
        TcxCustomOfficeGizmo::keyPressEvent(event);
        return;
    }
    event->accept();
    if (CanActivate() && index >= 0 && index < ThumbnailCount() && index != itemIndex_)
        ChooseThumbnail(index);
}

void TcxCustomThumbnailStrip::focusInEvent(QFocusEvent* event) {
    TcxCustomOfficeGizmo::focusInEvent(event);
    UpdateFrames();
}

void TcxCustomThumbnailStrip::focusOutEvent(QFocusEvent* event) {
    TcxCustomOfficeGizmo::focusOutEvent(event);
    UpdateFrames();
}

void TcxCustomThumbnailStrip::UpdatePictureCursors() {
    const bool assigned = IsAssigned(&TcxCustomThumbnailStrip::OnImageClick);
    for (const Thumb& thumb : thumbnails_) {
        if (assigned)
            thumb.picture->setCursor(Qt::PointingHandCursor);
        else
            thumb.picture->unsetCursor();
    }
}

void TcxCustomThumbnailStrip::BeginUpdate() {
    ++updateCount_;
}

// Calls nest, and only the outermost one runs a postponed rebuild, once however many were
// requested.
void TcxCustomThumbnailStrip::EndUpdate() {
    if (updateCount_ > 0)
        --updateCount_;
    if (updateCount_ == 0 && rebuildPending_)
        Rebuild();
}

// Deleting a frame also deletes its inner panel and picture, which are its Qt children. The
// entries then hold dangling pointers, so the list must be emptied at once.
void TcxCustomThumbnailStrip::ClearThumbnails() {
    for (const Thumb& thumb : thumbnails_)
        delete thumb.frame;
    thumbnails_.clear();
}

// Recreates all thumbnails from files_, or only notes the request while an update is open. Names
// that are not existing files are skipped but stay in files_, so a thumbnail's index can be lower
// than its name's: with a missing file first, thumbnail 0 belongs to files_[1].
void TcxCustomThumbnailStrip::Rebuild() {
    if (updateCount_ > 0) {
        rebuildPending_ = true;
        return;
    }
    BeginUpdate();
    ClearThumbnails();
    const int oldLength = contentLength_;
    contentLength_ = 0;
    int p = kGap;
    const bool vertical = orientation_ == TcxStripOrientation::Vertical;
    const bool handCursor = IsAssigned(&TcxCustomThumbnailStrip::OnImageClick);
    for (int i = 0; i < files_.size();) {
        const QString& name = files_[i];
        if (!QFileInfo(name).isFile()) {
            ++i;
            continue;
        }
        // The whole picture is decoded here, since both the aspect and the pixmap come from it.
        QImageReader reader(name);
        const QImage image = reader.read();
        if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
            // A picture that cannot be read leaves the list, and the next name moves up.
            files_.removeAt(i);
            continue;
        }
        const double aspect = double(image.width()) / double(image.height());
        const QSize size = ThumbnailSize(aspect, this->size(), orientation_);
        QWidget* frame =
            MakePanel(viewport_, SysColor(i == itemIndex_ ? clHighlight : clBtnShadow));
        QWidget* inner = MakePanel(frame, SysColor(clBtnFace));
        inner->setGeometry(1, 1, std::max(0, size.width() - 2), std::max(0, size.height() - 2));
        auto* picture = new TcxThumbnailPicture(QPixmap::fromImage(image), inner);
        picture->setAccessibleName(QFileInfo(name).fileName());
        picture->setGeometry(inner->rect());
        if (handCursor)
            picture->setCursor(Qt::PointingHandCursor);
        connect(picture, &TcxThumbnailPicture::Clicked, this,
                [this](TcxThumbnailPicture* sender) { ImageClick(sender); });
        if (vertical) {
            // Frames are placed with the current scroll already subtracted, so they are right even
            // if the ScrollTo below finds no change and moves nothing.
            frame->setGeometry(kGap, p - scrollPosition_, size.width(), size.height());
            p += size.height() + kGap;
        } else {
            frame->setGeometry(p - scrollPosition_, kGap, size.width(), size.height());
            p += size.width() + kGap;
        }
        // Qt keeps a child hidden when it is created after its parent was shown, so each frame
        // needs an explicit show.
        frame->show();
        thumbnails_.push_back({frame, picture, vertical ? size.height() : size.width()});
        ++i;
    }
    // The length includes a gap at both ends: two thumbnails of 84 give 8 + 84 + 8 + 84 + 8 = 192.
    // An empty strip has length 0, not a single gap.
    if (!thumbnails_.empty())
        contentLength_ = p;
    // Frame colours follow the item index as it stands after the rebuild.
    UpdateFrames();
    // Content that got shorter pulls the position back by the same amount: from 500 to 440,
    // position 100 becomes 40, before clamping.
    if (contentLength_ < oldLength)
        ScrollTo(scrollPosition_ + contentLength_ - oldLength);
    UpdateButtons();
    // This must be cleared before EndUpdate, which would otherwise start the rebuild again without
    // end.
    rebuildPending_ = false;
    EndUpdate();
    update();
}

int TcxCustomThumbnailStrip::ViewportExtent() const {
    return orientation_ == TcxStripOrientation::Vertical ? viewport_->height() : viewport_->width();
}

void TcxCustomThumbnailStrip::PlaceThumbnails(int start) {
    const bool vertical = orientation_ == TcxStripOrientation::Vertical;
    int p = start;
    for (const Thumb& thumb : thumbnails_) {
        if (vertical)
            thumb.frame->move(thumb.frame->x(), p);
        else
            thumb.frame->move(p, thumb.frame->y());
        p += thumb.length + kGap;
    }
}

// The common way to change the position, for any requested value. scrollPosition_ is set before
// UpdateButtons, which reads it.
void TcxCustomThumbnailStrip::ScrollTo(int position) {
    const int q = ClampScroll(position, contentLength_, ViewportExtent());
    if (q != scrollPosition_) {
        PlaceThumbnails(kGap - q);
        scrollPosition_ = q;
        UpdateButtons();
    }
}

// Disables the arrow that has nowhere left to go and ends a running scroll in that direction, so
// the timer does not keep firing at the end of the row.
void TcxCustomThumbnailStrip::UpdateButtons() {
    back_->setEnabled(scrollPosition_ > 0);
    forward_->setEnabled(ViewportExtent() + scrollPosition_ < contentLength_);
    if ((scrollDirection_ < 0 && !back_->isEnabled()) ||
        (scrollDirection_ > 0 && !forward_->isEnabled()))
        StopScrolling();
}

void TcxCustomThumbnailStrip::StartScrolling(int direction) {
    scrollDirection_ = direction;
    // The first step is taken at once, so a short click scrolls too. It may reach the end and
    // reset the direction, in which case the timer is not started.
    ScrollStep();
    if (scrollDirection_ != 0)
        scrollTimer_.start();
}

void TcxCustomThumbnailStrip::StopScrolling() {
    scrollDirection_ = 0;
    scrollTimer_.stop();
    back_->setEnabled(scrollPosition_ > 0);
    forward_->setEnabled(ViewportExtent() + scrollPosition_ < contentLength_);
}

void TcxCustomThumbnailStrip::ScrollStep() {
    if (scrollDirection_ == 0)
        return;
    ScrollTo(scrollPosition_ + scrollDirection_ * kScrollStep);
    // ScrollTo skips the buttons when the position did not change, so they are checked here as
    // well to stop the scroll at the end.
    UpdateButtons();
}

// The arrows take the two ends and the viewport the rest: at width 300 it runs from 22 to 278. The
// lower limit of 0 covers a strip shorter than both arrows.
void TcxCustomThumbnailStrip::LayoutChildren() {
    const int w = width(), h = height();
    if (orientation_ == TcxStripOrientation::Vertical) {
        back_->setGeometry(0, 0, w, kButtonSize);
        forward_->setGeometry(0, std::max(0, h - kButtonSize), w, kButtonSize);
        viewport_->setGeometry(0, kButtonSize, w, std::max(0, h - 2 * kButtonSize));
    } else {
        back_->setGeometry(0, 0, kButtonSize, h);
        forward_->setGeometry(std::max(0, w - kButtonSize), 0, kButtonSize, h);
        viewport_->setGeometry(kButtonSize, 0, std::max(0, w - 2 * kButtonSize), h);
    }
}

void TcxCustomThumbnailStrip::SetOrientation(TcxStripOrientation orientation) {
    if (orientation == orientation_)
        return;
    orientation_ = orientation;
    const bool vertical = orientation == TcxStripOrientation::Vertical;
    back_->SetImageIndex(vertical ? 2 : 0);
    forward_->SetImageIndex(vertical ? 3 : 1);
    if (gradient_)
        SetKind(vertical ? gkVGradient : gkHGradient);
    // The layout comes before the rebuild, which clamps the scroll position against the viewport's
    // new extent.
    LayoutChildren();
    Rebuild();
}

// A change across the row alters the thumbnail size and needs a rebuild; a change along it at most
// scrolls. The open update merges the rebuilds requested here and in SetOrientation into one. A
// square strip counts as horizontal.
void TcxCustomThumbnailStrip::resizeEvent(QResizeEvent* event) {
    TcxCustomOfficeGizmo::resizeEvent(event);
    BeginUpdate();
    LayoutChildren();
    SetOrientation(width() < height() ? TcxStripOrientation::Vertical
                                      : TcxStripOrientation::Horizontal);
    if (height() != lastHeight_) {
        if (orientation_ == TcxStripOrientation::Horizontal)
            Rebuild();
        else if (height() > lastHeight_ && !forward_->isEnabled())
            ScrollTo(scrollPosition_ + lastHeight_ - height());
        lastHeight_ = height();
    }
    if (width() != lastWidth_) {
        if (orientation_ == TcxStripOrientation::Vertical)
            Rebuild();
        else if (width() > lastWidth_ && !forward_->isEnabled())
            ScrollTo(scrollPosition_ + lastWidth_ - width());
        lastWidth_ = width();
    }
    EndUpdate();
    // The viewport's extent may have changed without a scroll or a rebuild, so the arrows are
    // checked once more.
    UpdateButtons();
}
