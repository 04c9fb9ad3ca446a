/*
 * Lays out and draws a panel with an image, a bold title and wrapped text, and resizes the panel
 * to fit that text. UpdateLayout is the centre of it: it sets the minimum size, then SelfSize
 * adjusts the height or, for a panel docked at a side, the width. Caption and title changes, show,
 * resize and paint run it directly, while the offset setters rely on the repaint they request.
 * Measuring and drawing take their rectangle from TextRect, so the text wraps at the same width in
 * both.
 */
#include "foundation/controls/cxFlowPanel.h"

#include "platform/widgets/cxLookAndFeelPainters.h"

#include <QAction>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QVariant>

#include <algorithm>

namespace cxFlowPanelRules {

int LeftOffset(int contentOffset, bool imageShown, int imageWidth, int imageOffset) {
    // With a content offset of 8, an image 16 wide and an image offset of 8, the text starts at
    // 32; without an image it starts at 8.
    return contentOffset + (imageShown ? imageWidth + imageOffset : 0);
}

QSize MinimumSize(int contentOffset, bool imageShown, QSize imageSize) {
    if (!imageShown)
        return QSize(24, 24);
    return QSize(2 * contentOffset + imageSize.width(), 2 * contentOffset + imageSize.height());
}

int TitleHeight(const QFont& font) {
    QFont bold = font;
    bold.setBold(true);
    return std::max(kTitleHeight, QFontMetrics(bold).height());
}

} // namespace cxFlowPanelRules

namespace {
// Measuring long enough texts one pixel at a time ends well before this; it only guards the loop.
constexpr int kMaxSizingSteps = 4096;
} // namespace

TcxCustomFlowPanel::TcxCustomFlowPanel(QWidget* parent) : TcxCustomOfficeGizmo(parent) {
    // Without tracking, Qt reports moves only while a button is held, and the hand cursor has to
    // follow a free pointer.
    setMouseTracking(true);
    // In a layout the panel is as tall as its text needs at the width it gets.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    UpdateLayout();
}

void TcxCustomFlowPanel::SetCaption(const QString& value) {
    if (flowCaption_ != value) {
        flowCaption_ = value;
        NotifyAccessibleNameChanged(this);
        updateGeometry();
        UpdateLayout();
        update();
    }
}

void TcxCustomFlowPanel::SetTitle(const QString& value) {
    if (title_ != value) {
        title_ = value;
        NotifyAccessibleNameChanged(this);
        updateGeometry();
        UpdateLayout();
        update();
    }
}

void TcxCustomFlowPanel::SetContentOffset(int value) {
    if (contentOffset_ != value) {
        contentOffset_ = value;
        updateGeometry();
        update();
    }
}

void TcxCustomFlowPanel::SetImageIndex(int value) {
    if (flowImageIndex_ != value) {
        flowImageIndex_ = value;
        // Applied at once rather than at the next paint, because Qt enlarges a widget that is
        // smaller than its new minimum.
        ApplySizeConstraints();
        update();
    }
}

void TcxCustomFlowPanel::SetImageOffset(int value) {
    if (flowImageOffset_ != value) {
        flowImageOffset_ = value;
        update();
    }
}

bool TcxCustomFlowPanel::ImageShown() const {
    // The default index of -1 and an index at or past the end of the list both mean no image.
    // Callers test this before they use Images(), which can be null.
    return Images() && flowImageIndex_ >= 0 && flowImageIndex_ < Images()->Count();
}

void TcxCustomFlowPanel::ImagesAssigned() {
    TcxCustomOfficeGizmo::ImagesAssigned();
    ApplySizeConstraints();
}

void TcxCustomFlowPanel::ImagesChanged(QObject* sender) {
    TcxCustomOfficeGizmo::ImagesChanged(sender);
    ApplySizeConstraints();
}

void TcxCustomFlowPanel::ActionChange(QAction* action) {
    // Only the caption and the image index come from the action.
    if (!action)
        return;
    SetCaption(action->text());
    const QVariant index = action->property("ImageIndex");
    // An action without this property leaves the current image index as it is.
    if (index.isValid())
        SetImageIndex(index.toInt());
}

void TcxCustomFlowPanel::ApplySizeConstraints() {
    const bool shown = ImageShown();
    const QSize imageSize = shown ? QSize(Images()->Width(), Images()->Height()) : QSize();
    const QSize minimum = cxFlowPanelRules::MinimumSize(contentOffset_, shown, imageSize);
    // With an image the minimum only grows, so a larger one already set on the panel is kept.
    // Without an image it goes back to exactly 24 by 24.
    if (shown)
        setMinimumSize(std::max(minimumWidth(), minimum.width()),
                       std::max(minimumHeight(), minimum.height()));
    else
        setMinimumSize(minimum);
}

QRect TcxCustomFlowPanel::TextRect(const QRect& client, bool withTitle) const {
    const bool shown = ImageShown();
    const int left = cxFlowPanelRules::LeftOffset(contentOffset_, shown,
                                                  shown ? Images()->Width() : 0, flowImageOffset_);
    QRect r = client;
    // QRect keeps inclusive right and bottom edges. A client 200 wide with an offset of 8 and no
    // image gives left 8 and right 199 - 8 = 191, a text width of 184.
    r.setTop(r.top() + contentOffset_ +
             (withTitle && !title_.isEmpty() ? cxFlowPanelRules::TitleHeight(font()) : 0));
    r.setLeft(r.left() + left);
    r.setRight(r.right() - contentOffset_);
    r.setBottom(r.bottom() - contentOffset_);
    return r;
}

int TcxCustomFlowPanel::MeasureCaption(const QRect& rect, int* right) const {
    // Measuring also happens outside paint events, when no painter may be opened on the widget, so
    // a one-pixel image serves as the device. The font and wrap flags must match those in
    // DrawImageAndText, or the panel is sized for different line breaks.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    TcxCanvas canvas(painter);
    canvas.SetFont(font());
    const QRect measured =
        canvas.TextRect(rect, flowCaption_, cxtfWordBreak | cxtfEditControl | cxtfCalcRect);
    // This is one past the last pixel column. A value above the rectangle's own left plus width
    // tells the caller that something, such as a long word, did not fit the width.
    if (right)
        *right = measured.left() + measured.width();
    return measured.height();
}

int TcxCustomFlowPanel::NeededHeight(int width) const {
    // The part of the height that does not depend on wrapping. With an offset of 8, a 16 pixel
    // title and a caption measuring 39, the panel needs 16 + 16 + 39 = 71.
    const int extra =
        2 * contentOffset_ + (title_.isEmpty() ? 0 : cxFlowPanelRules::TitleHeight(font()));
    return extra + MeasureCaption(TextRect(QRect(0, 0, width, height()), true), nullptr);
}

QSize TcxCustomFlowPanel::sizeHint() const {
    return QSize(width(), std::max(minimumHeight(), NeededHeight(width())));
}

bool TcxCustomFlowPanel::hasHeightForWidth() const {
    // Only for these alignments does the height follow from the width; at the left or right
    // SelfSize derives the width from the height instead.
    return Align() == alNone || Align() == alTop || Align() == alBottom;
}

int TcxCustomFlowPanel::heightForWidth(int width) const {
    return std::max(minimumHeight(), NeededHeight(width));
}

void TcxCustomFlowPanel::SelfSize() {
    const int extra =
        2 * contentOffset_ + (title_.isEmpty() ? 0 : cxFlowPanelRules::TitleHeight(font()));
    QRect text = TextRect(rect(), true);
    int right = 0;
    int needed = extra + MeasureCaption(text, &right);
    switch (Align()) {
    case alNone:
    case alTop:
    case alBottom:
        // The width is given here, so the height follows the text both up and down. The geometry
        // update makes a surrounding layout ask for the new hint.
        if (needed != height()) {
            resize(width(), needed);
            updateGeometry();
        }
        return;
    case alLeft:
    case alRight:
        // For a side-docked panel the height is given and the width is searched. Text that is too
        // tall gets one more pixel of width per step and is measured again, since a wider line can
        // take in words from the next one.
        if (needed > height()) {
            for (int step = 0; step < kMaxSizingSteps && needed > height(); ++step) {
                if (right > text.left() + text.width())
                    break;
                text.setRight(text.right() + 1);
                needed = extra + MeasureCaption(text, &right);
            }
        } else if (needed < height()) {
            for (int step = 0; step < kMaxSizingSteps && needed < height(); ++step) {
                // This rectangle is a trial. It replaces the accepted one only if the text stays
                // inside it, it still has some width and the needed height does not exceed the
                // panel's. At a height of 70, a width that needs 68 is taken, and one that needs
                // 81 ends the search with the previous width kept.
                QRect narrower = text;
                narrower.setRight(text.right() - 1);
                const int narrowerNeeded = extra + MeasureCaption(narrower, &right);
                if (right > narrower.left() + narrower.width() || narrower.width() <= 0)
                    break;
                if (narrowerNeeded > height())
                    break;
                text = narrower;
                needed = narrowerNeeded;
            }
        }
        {
            const bool shown = ImageShown();
            // Reverses TextRect to get from text width to panel width: with an offset of 8 and no
            // image, a text width of 184 gives 8 + 184 + 8 = 200.
            const int wanted =
                cxFlowPanelRules::LeftOffset(contentOffset_, shown, shown ? Images()->Width() : 0,
                                             flowImageOffset_) +
                text.width() + contentOffset_;
            if (wanted != width())
                resize(wanted, height());
        }
        return;
    // These panels keep the size they are given; DrawImageAndText ends text that does not fit with
    // an ellipsis.
    case alClient:
    case alCustom:
        return;
    }
}

void TcxCustomFlowPanel::UpdateLayout() {
    // Both steps below can resize the panel, and a resize can bring resizeEvent, and with it this
    // method, back in before they finish. The flag makes that inner call do nothing.
    if (sizing_)
        return;
    sizing_ = true;
    // The constraints come first because Qt bounds the resize in SelfSize by the minimum size.
    ApplySizeConstraints();
    SelfSize();
    sizing_ = false;
}

void TcxCustomFlowPanel::paintEvent(QPaintEvent* event) {
    // The base paints the background first, and its painter is gone when it returns, so a second
    // one can be opened on the widget. The layout is brought up to date in between, before
    // anything is placed.
    TcxCustomOfficeGizmo::paintEvent(event);
    UpdateLayout();
    QPainter painter(this);
    DrawImageAndText(painter);
}

void TcxCustomFlowPanel::DrawImageAndText(QPainter& painter) {
    TcxCanvas canvas(painter);
    if (ImageShown())
        canvas.DrawImage(*Images(), contentOffset_, contentOffset_, flowImageIndex_, isEnabled());
    QFont regular = font();
    canvas.SetFont(regular);
    const TcxLookAndFeelPainter& lf = LookAndFeelPainter(*LookAndFeel());
    const QColor color =
        isEnabled() ? lf.DefaultContentTextColor(this) : lf.DefaultDisabledTextColor(this);
    canvas.SetFontColor(color.isValid() ? color : QColor(Qt::black));
    // Taken without the title's height, so the title can be drawn at the top. Moving the top down
    // by TitleHeight afterwards gives the same caption area that was measured with the title
    // included.
    QRect text = TextRect(rect(), false);
    if (!title_.isEmpty()) {
        QFont bold = regular;
        bold.setBold(true);
        canvas.SetFont(bold);
        canvas.TextRect(text, title_, cxtfSingleLine | cxtfWordEllipsis);
        canvas.SetFont(regular);
        text.setTop(text.top() + cxFlowPanelRules::TitleHeight(regular));
    }
    int flags = cxtfWordBreak | cxtfEditControl;
    if (Align() == alClient || Align() == alCustom)
        flags |= cxtfEndEllipsis;
    canvas.TextRect(text, flowCaption_, flags);
}

void TcxCustomFlowPanel::resizeEvent(QResizeEvent* event) {
    TcxCustomOfficeGizmo::resizeEvent(event);
    UpdateLayout();
}

void TcxCustomFlowPanel::showEvent(QShowEvent* event) {
    TcxCustomOfficeGizmo::showEvent(event);
    UpdateLayout();
}

QAccessible::Role TcxCustomFlowPanel::AccessibleRole() const {
    if (CanActivate())
        return QAccessible::Button;
    return AccessibleName().isEmpty() ? QAccessible::Pane : QAccessible::StaticText;
}

QString TcxCustomFlowPanel::AccessibleName() const {
    const QString title = AccessibleCaption(title_);
    return title.isEmpty() ? AccessibleCaption(flowCaption_) : title;
}

QString TcxCustomFlowPanel::AccessibleDescription() const {
    // The caption is the description only when the title serves as the name; otherwise the same
    // text would be given twice.
    return AccessibleCaption(title_).isEmpty() ? QString() : flowCaption_.trimmed();
}

bool TcxCustomFlowPanel::ShowsHandCursorAt(QPoint position) const {
    // An action counts only when something runs when it is triggered.
    if (!CanActivate())
        return false;
    const bool something = ImageShown() || !flowCaption_.isEmpty() || !title_.isEmpty();
    // Strictly inside the edges ContentOffset in from each side of the panel.
    const int w = width(), h = height(), d = contentOffset_;
    // With a width of 100 and an offset of 8, x has to lie from 9 to 91.
    return something && position.x() > d && position.x() < w - d && position.y() > d &&
           position.y() < h - d;
}

void TcxCustomFlowPanel::mouseMoveEvent(QMouseEvent* event) {
    TcxCustomOfficeGizmo::mouseMoveEvent(event);
    if (ShowsHandCursorAt(event->position().toPoint()))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}
