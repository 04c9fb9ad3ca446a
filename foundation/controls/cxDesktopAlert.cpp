/*
 * Shows queued notices one at a time in a single reused top-level window. ShowAlert appends an
 * entry, and when the queue was empty the window presents it at once: contents and place are set
 * at alpha 0, then the fader raises the alpha and the display timer starts at the target. When
 * that timer runs out, the window fades down from its current alpha and hides, unless the mouse
 * holds it. Every way of closing ends in HideAndNotify, whose Closed signal makes the component
 * wait a short pause before it drops the head entry and shows the next. The head therefore stays
 * queued while it is visible and through the pause, which keeps later notices waiting. Timers,
 * work areas, cursor and blending are reached through the environment, so the sequence can run
 * without a real desktop.
 */
#include "foundation/controls/cxDesktopAlert.h"

#include "foundation/controls/cxCloseButton.h"
#include "foundation/controls/cxOfficeGizmo.h"
#include "platform/widgets/cxGraphics.h"
#include "platform/widgets/cxLookAndFeelPainters.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

using namespace cxDesktopAlertRules;

// --- rules ---

namespace cxDesktopAlertRules {

// Integer arithmetic rounds down: a transparency of 20 gives 80 * 255 / 100 = 204, 0 gives 255 and
// 100 gives 0.
int TargetAlpha(int transparency) {
    return (100 - transparency) * 255 / 100;
}

// The 5100 is two fades of 255 steps at 10 ms each, scaled by the opacity. For 7 seconds at
// transparency 20 this is 7000 - 4080 = 2920 ms between the fades, so the duration covers the
// whole appearance including both fades.
int DisplayInterval(int durationSeconds, int transparency) {
    return durationSeconds * 1000 - (100 - transparency) * 5100 / 100;
}

QPoint WindowPosition(TcxDAPosition position, const QRect& a, QSize w, int dialogLeft,
                      int dialogTop) {
    // Corners and centre are taken within the work area itself, so that a panel at the top or
    // the left of the screen never covers the window.
    const int right = a.left() + a.width() - w.width();
    // Built from top and height because QRect::bottom() is one pixel less than their sum. In a
    // 1920 x 1040 area at the origin, the 329 x 74 window gets right = 1591 and bottom = 966.
    const int bottom = a.top() + a.height() - w.height();
    switch (position) {
    case apTopLeft:
        return QPoint(a.left(), a.top());
    case apTopRight:
        return QPoint(right, a.top());
    case apBottomLeft:
        return QPoint(a.left(), bottom);
    case apBottomRight:
        return QPoint(right, bottom);
    case apCenter:
        return QPoint(a.left() + a.width() / 2 - w.width() / 2,
                      a.top() + a.height() / 2 - w.height() / 2);
    case apCustom:
        break;
    }
    // Only the custom position gets here; it is used as given, without being fitted into the work
    // area.
    return QPoint(dialogLeft, dialogTop);
}

// The right and bottom edges are corrected before the left and top ones, so for a window larger
// than the area the top-left corner wins and stays visible. A window 329 wide at x = 600 in an
// area 800 wide moves to x = 471.
QRect KeepInside(const QRect& window, const QRect& area) {
    QRect r = window;
    if (r.left() + r.width() > area.left() + area.width())
        r.moveLeft(area.left() + area.width() - r.width());
    if (r.top() + r.height() > area.top() + area.height())
        r.moveTop(area.top() + area.height() - r.height());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

bool PlatformBlendsWindows(const QString& platformName) {
    return platformName == QLatin1String("xcb");
}

// Gaps are filled first: with numbers 1 and 3 taken the result ends in 2. The loop ends because
// the list of taken names is finite.
QString UniqueItemName(const QString& prefix, const std::vector<QString>& taken) {
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (std::find(taken.begin(), taken.end(), name) == taken.end())
            return name;
    }
}

} // namespace cxDesktopAlertRules

// --- items ---

void TcxDAAlert::SetAction(QAction* action) {
    // The previous action's connection is dropped first, otherwise its later changes would still
    // overwrite the image index. On the first call the connection is empty and disconnecting it
    // does nothing. A null action leaves the index copied earlier in place.
    QObject::disconnect(actionChanged_);
    action_ = action;
    if (action) {
        actionChanged_ = connect(action, &QAction::changed, this, &TcxDAAlert::CopyFromAction);
        CopyFromAction();
    }
}

void TcxDAAlert::CopyFromAction() {
    if (!action_)
        return;
    // An action without the property yields an invalid QVariant, and the index set by hand is then
    // kept.
    const QVariant index = action_->property("ImageIndex");
    if (index.isValid())
        imageIndex_ = index.toInt();
}

// The window asks this before it highlights the labels or reacts to a click on them, so a notice
// without a handler behaves as plain text. isSignalConnected is protected in QObject, which is why
// the question is answered here and not in the window.
bool TcxDAAlert::HasClickHandler() const {
    return HasExecuteHandler(action_) ||
           isSignalConnected(QMetaMethod::fromSignal(&TcxDAAlert::OnClick));
}

// The action runs before the signal, so OnClick handlers see its effects. The action is held by a
// QPointer, so one that has been deleted is skipped.
void TcxDAAlert::Click(QObject* sender) {
    if (action_)
        action_->trigger();
    emit OnClick(sender);
}

bool TcxDAAlert::HasOptionsClickHandler() const {
    return isSignalConnected(QMetaMethod::fromSignal(&TcxDAAlert::OnOptionsClick));
}

void TcxDAButton::SetAction(QAction* action) {
    QObject::disconnect(actionChanged_);
    action_ = action;
    if (action) {
        actionChanged_ = connect(action, &QAction::changed, this, &TcxDAButton::CopyFromAction);
        CopyFromAction();
    }
}

// Image index and hint are taken over independently, each only if the action provides it.
// QAction::toolTip() falls back to the action's text when no tool tip is set, so that text can
// become the hint.
void TcxDAButton::CopyFromAction() {
    if (!action_)
        return;
    const QVariant index = action_->property("ImageIndex");
    if (index.isValid())
        imageIndex_ = index.toInt();
    if (!action_->toolTip().isEmpty())
        hint_ = action_->toolTip();
}

void TcxDAButton::Click(QObject* sender) {
    if (action_)
        action_->trigger();
    emit OnClick(sender);
}

// --- label ---

TcxDALabel::TcxDALabel(Mode mode, QWidget* parent)
    : TcxControl(parent), mode_(mode), color_(SysColor(clWindowText)) {}

// Measures with the label's current font, so the font has to be set before the text. In
// single-line mode the height limit is ignored and the width is cut to maxWidth, leaving the
// ellipsis to paintEvent.
void TcxDALabel::SetText(const QString& text, int maxWidth, int maxHeight) {
    text_ = text;
    const QFontMetrics metrics(font());
    const int lineHeight = metrics.height();
    if (mode_ == SingleLineWordEllipsis) {
        resize(std::min(maxWidth, metrics.horizontalAdvance(text)), lineHeight);
    } else {
        const QStringList lines = WrapText(metrics, text, maxWidth);
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        // At least one line is granted even if the height is too small, and the inner max avoids a
        // division by zero. With 46 pixels of height and lines of 13, 46 / 13 = 3 lines fit and
        // the label becomes 39 high. Empty text gives a height of 0.
        const int fitting = std::max(1, maxHeight / std::max(1, lineHeight));
        const int shown = text.isEmpty() ? 0 : std::min(int(lines.size()), fitting);
        resize(std::min(maxWidth, widest), shown * lineHeight);
    }
    update();
}

void TcxDALabel::SetHover(bool hover, const QColor& color) {
    hover_ = hover;
    color_ = color;
    if (hover)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
}

void TcxDALabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    TcxCanvas canvas(painter);
    // The underline goes on a copy, so the widget's own font, on which SetText bases its
    // measurements, stays unchanged.
    QFont f = font();
    f.setUnderline(hover_);
    canvas.SetFont(f);
    canvas.SetFontColor(color_);
    if (mode_ == SingleLineWordEllipsis)
        canvas.TextRect(rect(), text_, cxtfSingleLine | cxtfWordEllipsis);
    else
        canvas.TextRect(rect(), text_, cxtfWordBreak | cxtfEndEllipsis | cxtfEditControl);
}

// --- fader ---

TcxDAFader::TcxDAFader(TcxTimerSource& timers, std::function<void(int)> postAlpha,
                       std::function<void()> postClose)
    : timer_(timers.CreateTimer()), postAlpha_(std::move(postAlpha)),
      postClose_(std::move(postClose)) {}

// Resets the whole fade state, so it may be called while another fade runs or after a stop. The
// timer is started before the first step because the alpha handler checks IsFadingIn, which needs
// a running timer, and because a step may itself stop the timer. The first value is posted during
// this call, not 10 ms later.
void TcxDAFader::StartFadeIn(int alpha) {
    current_ = alpha;
    direction_ = 1;
    stop_ = false;
    timer_->Start(kFadeStepMs, true, [this] { Step(); });
    Step();
}

void TcxDAFader::StartFadeOut(int alpha) {
    current_ = alpha;
    direction_ = -1;
    stop_ = false;
    timer_->Start(kFadeStepMs, true, [this] { Step(); });
    Step();
}

// Clearing the flag does not resume a fade; only the two start methods set the timer going again.
void TcxDAFader::SetStop(bool stop) {
    stop_ = stop;
    if (stop)
        timer_->Stop();
}

// The end is tested before a value is posted, so both limits are themselves posted. A fade-in from
// 0 to 204 posts 205 values and stops on the following tick; a fade-out from 204 posts down to 0
// and calls the close handler on the tick that finds -1. The target value thus arrives while the
// timer still runs, which the window relies on to start its display time.
void TcxDAFader::Step() {
    if (stop_) {
        timer_->Stop();
        return;
    }
    const bool done = direction_ > 0 ? current_ > TargetAlpha(transparency_) : current_ < 0;
    if (done) {
        // Stopped before the close handler runs, so that the handler already finds the fader idle.
        timer_->Stop();
        if (direction_ < 0)
            postClose_();
        return;
    }
    const int alpha = current_;
    // Advanced before the handler is called, so that a fade started from within the handler keeps
    // its own starting value.
    current_ += direction_;
    postAlpha_(alpha);
}

// --- window ---

namespace {

// The order of the glyphs is their image index: the constructor of the window uses 0 for the close
// button and 1 for the options button.
std::unique_ptr<TcxImageList> MakeWindowGlyphs() {
    auto list = std::make_unique<TcxImageList>(16);
    for (int glyph = 0; glyph < 2; ++glyph) {
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        TcxCanvas canvas(painter);
        const QColor ink(40, 40, 40);
        if (glyph == 0) {
            // The close cross, two pixels thick.
            for (int d = 0; d < 2; ++d) {
                canvas.Line({4 + d, 4}, {11, 11 - d}, ink);
                canvas.Line({4 + d, 11}, {11, 4 + d}, ink);
            }
        } else {
            // The options arrow.
            for (int row = 0; row < 4; ++row)
                canvas.Line({4 + row, 6 + row}, {11 - row, 6 + row}, ink);
        }
        // Painting has to end before the image is handed on, since the painter still holds it
        // until then.
        painter.end();
        list->Add(image);
    }
    return list;
}

// The new button belongs to its parent widget. The image list is only passed as a pointer, so it
// has to be kept by someone else, such as glyphs_ for the window's own buttons.
TcxOfficeGizmo* MakeSmallButton(QWidget* parent, TcxImageList* images, int imageIndex,
                                const QString& hint) {
    auto* button = new TcxOfficeGizmo(parent);
    button->SetKind(gkButton);
    button->SetTransparent(true);
    button->SetImages(images);
    button->SetImageIndex(imageIndex);
    button->SetImageAlignment(iaLeft);
    button->SetAlignment(taCenter);
    button->SetImageOffset(0);
    button->setToolTip(hint);
    button->resize(18, 18);
    return button;
}

} // namespace

TcxAlertForm::TcxAlertForm(TcxCustomDesktopAlert* owner, TcxTimerSource& timers)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      owner_(owner), timers_(timers), glyphs_(MakeWindowGlyphs()) {
    // A notice must not take the keyboard focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kWindowWidth, kWindowHeight);
    QFont windowFont(QStringLiteral("Tahoma"));
    windowFont.setPointSize(8);
    setFont(windowFont);

    // Both handlers capture the window, which owns the fader; the destructor stops the fader so
    // that no step reaches a window being torn down.
    fader_ = std::make_unique<TcxDAFader>(
        timers_, [this](int alpha) { OnAlphaPosted(alpha); }, [this] { OnClosePosted(); });
    displayTimer_ = timers_.CreateTimer();

    holder_ = new TcxOfficeGizmo(this);
    holder_->SetKind(gkVGradient);
    holder_->setGeometry(0, 0, kWindowWidth, kWindowHeight);
    splitter_ = new TcxOfficeGizmo(holder_);
    splitter_->SetKind(gkSplitter);
    splitter_->SetAlign(alTop);
    splitter_->SetBorders(bBottom);
    splitter_->setGeometry(0, 0, kWindowWidth, 7);
    // Both close buttons occupy the same 18 x 18 place at x = 310, and Present shows exactly one
    // of them. The options button sits directly to their left, at 310 - 18 = 292. The tops of all
    // three are set again by Present once the splitter's height is known.
    panelClose_ = MakeSmallButton(holder_, glyphs_.get(), 0, QStringLiteral("Close"));
    panelClose_->move(310, 8);
    crossClose_ = new TcxCloseButton(holder_);
    crossClose_->setGeometry(310, 8, 18, 18);
    crossClose_->setToolTip(QStringLiteral("Close"));
    options_ = MakeSmallButton(holder_, glyphs_.get(), 1, QStringLiteral("Options"));
    options_->move(292, 8);
    options_->hide();
    buttonBar_ = new TcxOfficeGizmo(holder_);
    buttonBar_->SetShowBorder(false);
    buttonBar_->SetTransparent(true);
    buttonBar_->setGeometry(4, 48, 0, 18);
    icon_ = new TcxOfficeGizmo(holder_);
    icon_->SetShowBorder(false);
    icon_->SetTransparent(true);
    icon_->SetImageAlignment(iaLeft);
    icon_->SetImageOffset(0);
    icon_->setGeometry(6, 12, 32, 32);
    captionLabel_ = new TcxDALabel(TcxDALabel::SingleLineWordEllipsis, holder_);
    QFont bold = windowFont;
    bold.setBold(true);
    captionLabel_->setFont(bold);
    captionLabel_->move(44, 10);
    textLabel_ = new TcxDALabel(TcxDALabel::WrappedEndEllipsis, holder_);
    textLabel_->move(44, 24);

    connect(holder_, &TcxControl::OnMouseEnter, this, [this] { HandleEnter(); });
    connect(holder_, &TcxControl::OnMouseLeave, this, [this] { HandleLeave(); });
    connect(splitter_, &TcxControl::OnMouseLeave, this, [this] { HandleLeave(); });
    connect(panelClose_, &TcxControl::OnClick, this, [this] { CloseAlert(); });
    connect(crossClose_, &TcxControl::OnClick, this, [this] { CloseAlert(); });
    connect(options_, &TcxControl::OnClick, this, [this] { OptionsClick(); });
    // Caption and text act as one link: entering or leaving either changes the look of both, and a
    // click on either has the same effect.
    for (TcxDALabel* label : {captionLabel_, textLabel_}) {
        connect(label, &TcxControl::OnMouseEnter, this, [this] { LabelEnter(); });
        connect(label, &TcxControl::OnMouseLeave, this, [this] { LabelLeave(); });
        connect(label, &TcxControl::OnClick, this, [this, label] { LabelClick(label); });
    }
    // These parts serve as drag handles. The close, options and small buttons are left out, so
    // pressing one of them does not begin a drag.
    for (QWidget* dragHandle :
         std::initializer_list<QWidget*>{holder_, splitter_, icon_, captionLabel_, textLabel_})
        dragHandle->installEventFilter(this);
}

TcxAlertForm::~TcxAlertForm() {
    fader_->SetStop(true);
    displayTimer_->Stop();
}

// Only observes: the event is passed on through the base class, so the controls still get their
// presses and clicks. Global positions are used because local ones would shift as the window moves
// under the cursor. The queued release call has the window as its context, so Qt drops it if the
// window is destroyed first.
bool TcxAlertForm::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        HandleDragStart(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        break;
    case QEvent::MouseMove:
        HandleDragMove(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        break;
    case QEvent::MouseButtonRelease:
        // Handled after the control itself, so that a click on a label is seen first.
        QMetaObject::invokeMethod(
            this, [this] { HandleDragEnd(); }, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// alpha_ is kept within 0 to 255 and is recorded even where windows cannot blend, because the
// hover logic and the fades read it as the current state.
void TcxAlertForm::SetAlpha(int alpha) {
    alpha_ = alpha & 0xFF;
    if (owner_->Environment().layeredWindows)
        setWindowOpacity(alpha_ / 255.0);
}

void TcxAlertForm::OnAlphaPosted(int alpha) {
    if (!isVisible())
        return;
    SetAlpha(alpha);
    // The display time starts when the fade-in reaches its target; the fade-out passes the same
    // value on its first step and must not start it again.
    if (alpha_ >= TargetAlpha(transparency_) && fader_->IsFadingIn() && !displayTimer_->IsActive())
        displayTimer_->Start(displayInterval_, false, [this] { OnDisplayTimer(); });
}

void TcxAlertForm::OnClosePosted() {
    HideAndNotify();
}

// The timer is stopped even when the mouse is inside. HandleLeave takes an inactive timer as the
// sign that the display time is over, and then starts the fade-out this call held back.
void TcxAlertForm::OnDisplayTimer() {
    displayTimer_->Stop();
    if (!mouseInside_)
        StartFadeOut();
}

// The fade begins at the present alpha, so there is no jump in brightness. Without blending the
// window closes at once.
void TcxAlertForm::StartFadeOut() {
    if (owner_->Environment().layeredWindows)
        fader_->StartFadeOut(alpha_);
    else
        HideAndNotify();
}

// The visibility test makes this run once per showing: a close click after the window has already
// gone does nothing. That matters because each Closed signal removes one entry from the queue, so
// a second one would skip a notice.
void TcxAlertForm::HideAndNotify() {
    if (!isVisible())
        return;
    // Nothing of this alert may run on once it is gone: the fade and the display time end here.
    fader_->SetStop(true);
    displayTimer_->Stop();
    mouseInside_ = false;
    dragging_ = false;
    hide();
    emit Closed();
}

void TcxAlertForm::CloseAlert() {
    HideAndNotify();
}

// Stops a fade in either direction and makes the window opaque, but leaves a running display timer
// alone. If the fade-in is cut short here, the display timer has not started, so leaving the
// window begins the fade-out directly.
void TcxAlertForm::HandleEnter() {
    if (!isVisible())
        return;
    mouseInside_ = true;
    if (fader_->IsRunning())
        fader_->SetStop(true);
    if (alpha_ != 255) {
        SetAlpha(255);
        update();
    }
}

// The flag is cleared before the early return, so that HandleDragEnd can tell that a leave was
// passed over during a drag. The cursor test ignores a leave whose cursor is still within the
// window, for example over a child control. Afterwards the window returns to its resting alpha,
// and it fades out only if the display time has already run out.
void TcxAlertForm::HandleLeave() {
    mouseInside_ = false;
    if (!isVisible() || dragging_ || geometry().contains(owner_->Environment().cursorPos()))
        return;
    SetAlpha(TargetAlpha(transparency_));
    update();
    if (!displayTimer_->IsActive())
        StartFadeOut();
}

void TcxAlertForm::HandleDragStart(QPoint globalPoint) {
    dragging_ = true;
    dragPoint_ = globalPoint;
}

void TcxAlertForm::HandleDragMove(QPoint globalPoint) {
    if (!dragging_)
        return;
    const QRect moved = geometry().translated(globalPoint - dragPoint_);
    // The area is that of the screen under the cursor, so the window can be dragged from one
    // screen to another.
    const QRect area = owner_->Environment().workAreaAt(owner_->Environment().cursorPos());
    move(KeepInside(moved, area).topLeft());
    // Movement is measured from the last event, not from the press. At an edge the window stops
    // while the reference point follows the cursor, so moving back takes effect immediately.
    dragPoint_ = globalPoint;
    update();
}

void TcxAlertForm::HandleDragEnd() {
    if (!dragging_)
        return;
    dragging_ = false;
    // Catches up on a leave that was ignored while dragging. After a click that closed the window,
    // dragging_ is already false and this method has returned above.
    if (!mouseInside_)
        HandleLeave();
}

// The darker blue applies only when visual styles are available and the panel has the Office 11
// look, either set directly or through a look and feel that is not native.
QColor TcxAlertForm::HoverColor() const {
    const TcxLookAndFeel& lf = *holder_->LookAndFeel();
    const TcxPaintStyle style = holder_->EffectivePaintStyle();
    const bool office11 = style == psOffice11 || (style == psUseLookAndFeel &&
                                                  lf.Kind() == lfOffice11 && !lf.NativeStyle());
    return AreVisualStylesAvailable() && office11 ? QColor(0, 61, 178) : QColor(0, 0, 255);
}

void TcxAlertForm::LabelEnter() {
    if (!alert_ || !alert_->HasClickHandler())
        return;
    captionLabel_->SetHover(true, HoverColor());
    textLabel_->SetHover(true, HoverColor());
}

void TcxAlertForm::LabelLeave() {
    if (!alert_ || !alert_->HasClickHandler())
        return;
    captionLabel_->SetHover(false, SysColor(clWindowText));
    textLabel_->SetHover(false, SysColor(clWindowText));
}

void TcxAlertForm::LabelClick(TcxDALabel* label) {
    if (!alert_ || !alert_->HasClickHandler())
        return;
    // A guarded copy is taken because closing emits Closed, whose receivers may replace or delete
    // the alert. The window is closed first, so the click handler runs with the notice already
    // gone.
    QPointer<TcxDAAlert> alert = alert_;
    CloseAlert();
    if (alert)
        alert->Click(label);
}

// The signal goes out before the popup menu is read, so a handler can assign or fill the menu for
// this very click. The window stays open.
void TcxAlertForm::OptionsClick() {
    if (!alert_)
        return;
    if (alert_->HasOptionsClickHandler())
        emit alert_->OnOptionsClick(options_);
    // The holder lies at (0, 0) in the window, so the button's position plus the window's gives
    // screen coordinates. The menu opens at the button's lower left corner.
    if (QMenu* menu = alert_->OptionsPopup())
        menu->popup(QPoint(x() + options_->x(), y() + options_->y() + options_->height()));
}

void TcxAlertForm::ClearSmallButtons() {
    for (TcxOfficeGizmo* button : smallButtons_)
        delete button;
    smallButtons_.clear();
}

void TcxAlertForm::Present(TcxDAPosition position, TcxPaintStyle style, const QString& caption,
                           const QString& text, int duration, int transparency, TcxDAAlert* alert,
                           TcxImageList* images, TcxImageList* buttonImages,
                           const std::vector<TcxDAButton*>& buttons, QPoint customPosition) {
    icon_->SetImages(images);
    // Made transparent before show(), so the window does not flash up, and this is also the value
    // from which the fade-in starts.
    SetAlpha(0);

    holder_->SetPaintStyle(style);
    crossClose_->SetPaintStyle(style);
    const TcxLookAndFeel& lf = *holder_->LookAndFeel();
    // Chooses between the two close buttons. The cross is used for the standard style with visual
    // styles, for a native look and feel and for any skin; the panel button is used otherwise.
    const bool cross = (AreVisualStylesAvailable() && style == psStandard) ||
                       (style == psUseLookAndFeel && lf.NativeStyle()) || !lf.SkinName().isEmpty();
    crossClose_->setVisible(cross);
    panelClose_->setVisible(!cross);

    const TcxDAEnvironment& environment = owner_->Environment();
    move(WindowPosition(position, environment.primaryWorkArea(), size(), customPosition.x(),
                        customPosition.y()));

    ClearSmallButtons();
    captionLabel_->SetText(caption, 250, captionLabel_->fontMetrics().height());
    textLabel_->SetText(text, 277, kWindowHeight - textLabel_->y() - 4);
    transparency_ = transparency;
    // The namespace has to be spelled out, because the window's own DisplayInterval() getter hides
    // the function of the same name.
    displayInterval_ = cxDesktopAlertRules::DisplayInterval(duration, transparency);
    fader_->SetTransparency(transparency);

    alert_ = alert;
    icon_->SetImageIndex(alert ? alert->ImageIndex() : -1);
    options_->setVisible(alert && alert->OptionsButton());
    int placed = 0;
    if (alert) {
        // The mask has 32 bits, and shifting by 32 or more would be undefined, so buttons after
        // the 32nd are not considered. Bit i selects the button at index i and the chosen ones
        // close up: a mask of 5 places buttons 0 and 2 at x = 0 and x = 18, in a bar 36 wide.
        for (int i = 0; i < int(buttons.size()) && i < 32; ++i) {
            if (!(alert->Buttons() & (quint32(1) << i)))
                continue;
            TcxDAButton* item = buttons[i];
            TcxOfficeGizmo* button =
                MakeSmallButton(buttonBar_, buttonImages, item->ImageIndex(), item->Hint());
            button->move(18 * placed, 0);
            // The item belongs to the component, not to the window, so it may be deleted while its
            // button is still shown; a click then does nothing.
            QPointer<TcxDAButton> guarded = item;
            connect(button, &TcxControl::OnClick, this, [guarded, button] {
                if (guarded)
                    guarded->Click(button);
            });
            button->show();
            smallButtons_.push_back(button);
            ++placed;
        }
    }
    buttonBar_->resize(18 * placed, 18);

    show();
    // The splitter bar takes the skin's thickness; the close buttons sit one pixel below it.
    if (splitter_->EffectiveLook() == TcxResolvedLook::Skin)
        splitter_->setFixedHeight(SkinPainter().SplitterThickness(splitter_));
    else
        splitter_->setFixedHeight(7);
    // With the plain height of 7 the buttons are at y = 8, as in the constructor; a skin with a
    // thickness of 5 puts them at 6.
    const int buttonsTop = splitter_->height() + 1;
    panelClose_->move(panelClose_->x(), buttonsTop);
    crossClose_->move(crossClose_->x(), buttonsTop);
    options_->move(options_->x(), buttonsTop);

    // This has to come after show(), because OnAlphaPosted discards values while the window is
    // hidden. Without blending there is no fade to start the display timer, so it is started here
    // with twice the interval: 2 * 2920 = 5840 ms for 7 seconds at transparency 20.
    if (environment.layeredWindows) {
        fader_->StartFadeIn(alpha_);
    } else {
        SetAlpha(255);
        displayTimer_->Start(2 * displayInterval_, false, [this] { OnDisplayTimer(); });
    }
}

// --- component ---

TcxDAEnvironment TcxDAEnvironment::Desktop() {
    TcxDAEnvironment environment;
    environment.timers = &TcxTimerSource::Default();
    environment.primaryWorkArea = [] {
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    };
    // A point outside every screen falls back to the primary one, and with no screen at all a
    // fixed 800 x 600 area keeps the placement working.
    environment.workAreaAt = [](QPoint point) {
        QScreen* screen = QGuiApplication::screenAt(point);
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    };
    environment.cursorPos = [] { return QCursor::pos(); };
    environment.layeredWindows = PlatformBlendsWindows(QGuiApplication::platformName());
    return environment;
}

TcxCustomDesktopAlert::TcxCustomDesktopAlert(QObject* parent)
    : TcxCustomDesktopAlert(TcxDAEnvironment::Desktop(), parent) {}

TcxCustomDesktopAlert::TcxCustomDesktopAlert(TcxDAEnvironment environment, QObject* parent)
    : QObject(parent), environment_(std::move(environment)) {
    // Fills in whatever the caller left empty, since the window calls these functions without
    // testing them. layeredWindows has no unset state and is therefore taken as given, true by
    // default.
    const TcxDAEnvironment desktop = TcxDAEnvironment::Desktop();
    if (!environment_.timers)
        environment_.timers = desktop.timers;
    if (!environment_.primaryWorkArea)
        environment_.primaryWorkArea = desktop.primaryWorkArea;
    if (!environment_.workAreaAt)
        environment_.workAreaAt = desktop.workAreaAt;
    if (!environment_.cursorPos)
        environment_.cursorPos = desktop.cursorPos;
}

TcxCustomDesktopAlert::~TcxCustomDesktopAlert() {
    // The pause timers capture this object, so they go first; then the window, which refers back
    // to its owner. The window's destructor does not emit Closed, so no new pause begins here.
    waiters_.clear();
    window_.reset();
}

// The returned pointer stays valid when more alerts are added, because the vector holds unique_ptr
// and only those move. The component keeps ownership.
TcxDAAlert* TcxCustomDesktopAlert::AddAlert() {
    std::vector<QString> taken;
    for (const auto& alert : alerts_)
        taken.push_back(alert->DisplayName());
    alerts_.push_back(
        std::make_unique<TcxDAAlert>(UniqueItemName(QStringLiteral("cxDAAlert"), taken)));
    return alerts_.back().get();
}

TcxDAButton* TcxCustomDesktopAlert::AddButton() {
    std::vector<QString> taken;
    for (const auto& button : buttons_)
        taken.push_back(button->DisplayName());
    buttons_.push_back(
        std::make_unique<TcxDAButton>(UniqueItemName(QStringLiteral("cxDAButton"), taken)));
    return buttons_.back().get();
}

// Only a changed value switches to the custom position: setting 0 while it is already 0 keeps the
// current corner. A corner chosen with SetPosition afterwards takes precedence again.
void TcxCustomDesktopAlert::SetDialogLeft(int value) {
    if (dialogLeft_ != value) {
        dialogLeft_ = value;
        position_ = apCustom;
    }
}

void TcxCustomDesktopAlert::SetDialogTop(int value) {
    if (dialogTop_ != value) {
        dialogTop_ = value;
        position_ = apCustom;
    }
}

// An index outside the list is accepted: the notice then shows its caption and text with no image,
// small buttons or click action. The returned index is the place at the time of the call and
// shrinks as earlier entries leave. Index 0 means that nothing was visible or pausing, so the
// notice is presented before this returns.
int TcxCustomDesktopAlert::ShowAlert(int alertIndex, const QString& caption, const QString& text,
                                     int duration, int transparency) {
    QueuedAlert entry;
    if (alertIndex >= 0 && alertIndex < AlertCount())
        entry.alert = alerts_[alertIndex].get();
    entry.caption = caption;
    entry.text = text;
    entry.duration = duration;
    entry.transparency = transparency;
    queue_.push_back(entry);
    const int index = int(queue_.size()) - 1;
    if (index == 0)
        ShowQueuedAlert();
    return index;
}

void TcxCustomDesktopAlert::ShowQueuedAlert() {
    if (queue_.empty())
        return;
    // The window is created on first use and then kept, so Closed is connected once; connecting it
    // for each notice would advance the queue several times per close.
    if (!window_) {
        window_ = std::make_unique<TcxAlertForm>(this, *environment_.timers);
        connect(window_.get(), &TcxAlertForm::Closed, this, [this] { AlertFormClosed(); });
    }
    // Appending to a deque does not invalidate references to its elements, so this one survives a
    // ShowAlert call made while the window is being presented.
    const QueuedAlert& head = queue_.front();
    std::vector<TcxDAButton*> buttons;
    for (const auto& button : buttons_)
        buttons.push_back(button.get());
    window_->Present(position_, paintStyle_, head.caption, head.text,
                     head.duration == -1 ? duration_ : head.duration,
                     head.transparency == -1 ? transparency_ : head.transparency, head.alert,
                     images_, buttonImages_, buttons, QPoint(dialogLeft_, dialogTop_));
}

void TcxCustomDesktopAlert::AlertFormClosed() {
    // Each close runs its own pause. Finished ones are dropped, but never while one of them is
    // still running its handler.
    if (!advancing_)
        std::erase_if(waiters_, [](const std::unique_ptr<TcxTimer>& t) { return !t->IsActive(); });
    // Growing the vector moves only the owning pointers, so a timer whose handler is running stays
    // where it is in memory.
    waiters_.push_back(environment_.timers->CreateTimer());
    waiters_.back()->Start(kPauseAfterCloseMs, false, [this] {
        advancing_ = true;
        AdvanceQueue();
        advancing_ = false;
    });
}

// The entry removed is the one just closed, which has kept its place through the pause. A notice
// queued during the pause therefore got an index of at least 1 and is shown from here, not by
// ShowAlert.
void TcxCustomDesktopAlert::AdvanceQueue() {
    if (queue_.empty())
        return;
    queue_.pop_front();
    if (!queue_.empty())
        ShowQueuedAlert();
}
