#pragma once

#include "foundation/controls/cxTimers.h"
#include "platform/widgets/cxControls.h"
#include "platform/widgets/cxImageList.h"
#include "platform/widgets/cxLookAndFeels.h"

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QAction;

class TcxCloseButton;
class TcxOfficeGizmo;
class TcxCustomDesktopAlert;

enum TcxDAPosition { apTopLeft, apTopRight, apBottomLeft, apBottomRight, apCenter, apCustom };

// The timing and placement rules of the alert window, as plain functions.
namespace cxDesktopAlertRules {
constexpr int kWindowWidth = 329;
constexpr int kWindowHeight = 74;
constexpr int kFadeStepMs = 10;
constexpr int kPauseAfterCloseMs = 210;
// The alpha at which the window stays while shown: (100 - T) * 255 / 100.
int TargetAlpha(int transparency);
// The display timer's interval: the duration less two fades of one 10 ms step per alpha value.
int DisplayInterval(int durationSeconds, int transparency);
// Top-left corner of a window of the given size for the position, in the work area.
QPoint WindowPosition(TcxDAPosition position, const QRect& workArea, QSize window, int dialogLeft,
                      int dialogTop);
// The window's rectangle moved so that it lies inside the work area.
QRect KeepInside(const QRect& window, const QRect& workArea);
// The display name of an item: the prefix and the smallest number from 1 up not yet taken.
QString UniqueItemName(const QString& prefix, const std::vector<QString>& taken);
// Whether windows of the Qt platform plugin of that name take an opacity: only X11's does among
// the plugins of Linux (offscreen, minimal, VNC, framebuffers and Wayland warn on every attempt).
bool PlatformBlendsWindows(const QString& platformName);
} // namespace cxDesktopAlertRules

// One kind of notice: its image, click action, options button and which small buttons it shows.
class TcxDAAlert : public QObject {
    Q_OBJECT
public:
    explicit TcxDAAlert(const QString& displayName) : displayName_(displayName) {}

    QString DisplayName() const { return displayName_; }
    QAction* Action() const { return action_; }
    // Takes the action's "ImageIndex" property, again on every change of the action, and runs
    // the action on a click.
    void SetAction(QAction* action);
    quint32 Buttons() const { return buttons_; }
    void SetButtons(quint32 mask) { buttons_ = mask; }
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index) { imageIndex_ = index; }
    bool OptionsButton() const { return optionsButton_; }
    void SetOptionsButton(bool value) { optionsButton_ = value; }
    QMenu* OptionsPopup() const { return optionsPopup_; }
    void SetOptionsPopup(QMenu* menu) { optionsPopup_ = menu; }

    // OnClick is connected, or the action has an execute handler.
    bool HasClickHandler() const;
    void Click(QObject* sender);
    bool HasOptionsClickHandler() const;

signals:
    void OnClick(QObject* sender);
    void OnOptionsClick(QObject* sender);

private:
    void CopyFromAction();

    QString displayName_;
    QPointer<QAction> action_;
    QMetaObject::Connection actionChanged_;
    quint32 buttons_ = 0;
    int imageIndex_ = -1;
    bool optionsButton_ = false;
    QPointer<QMenu> optionsPopup_;
};

// One small button that alerts may show.
class TcxDAButton : public QObject {
    Q_OBJECT
public:
    explicit TcxDAButton(const QString& displayName) : displayName_(displayName) {}

    QString DisplayName() const { return displayName_; }
    QAction* Action() const { return action_; }
    // Takes the action's "ImageIndex" property and tool tip, again on every change of the
    // action, and runs the action on a click.
    void SetAction(QAction* action);
    QString Hint() const { return hint_; }
    void SetHint(const QString& hint) { hint_ = hint; }
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index) { imageIndex_ = index; }

    void Click(QObject* sender);

signals:
    void OnClick(QObject* sender);

private:
    void CopyFromAction();

    QString displayName_;
    QPointer<QAction> action_;
    QMetaObject::Connection actionChanged_;
    QString hint_;
    int imageIndex_ = -1;
};

// A label for the alert's caption and text: plain text only (never markup), with mouse-entry
// events and an ellipsis where the text does not fit.
class TcxDALabel : public TcxControl {
    Q_OBJECT
public:
    enum Mode { SingleLineWordEllipsis, WrappedEndEllipsis };
    TcxDALabel(Mode mode, QWidget* parent);

    QString Text() const { return text_; }
    // Sets the text and sizes the label to it within the width (and, for wrapped text, within the
    // height available in the window below the label's top).
    void SetText(const QString& text, int maxWidth, int maxHeight);
    void SetHover(bool hover, const QColor& color);
    bool Hover() const { return hover_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Mode mode_;
    QString text_;
    bool hover_ = false;
    QColor color_;
};

// The fade of the alert window: one alpha value every 10 ms, up to the target or down to 0, on
// timers of the main thread. It reaches the window only through the two handlers.
class TcxDAFader {
public:
    TcxDAFader(TcxTimerSource& timers, std::function<void(int)> postAlpha,
               std::function<void()> postClose);

    void StartFadeIn(int alpha);
    void StartFadeOut(int alpha);
    void SetStop(bool stop);
    bool IsStopRequested() const { return stop_; }
    void SetTransparency(int percentage) { transparency_ = percentage; }
    bool IsRunning() const { return timer_->IsActive(); }
    bool IsFadingIn() const { return IsRunning() && direction_ > 0; }

private:
    void Step();

    std::unique_ptr<TcxTimer> timer_;
    std::function<void(int)> postAlpha_;
    std::function<void()> postClose_;
    int transparency_ = 20;
    int current_ = 0;
    int direction_ = 0;
    bool stop_ = true;
};

// The alert window: icon, caption, text, small buttons, options and close buttons over one
// gradient panel.
class TcxAlertForm : public QWidget {
    Q_OBJECT
public:
    TcxAlertForm(TcxCustomDesktopAlert* owner, TcxTimerSource& timers);
    ~TcxAlertForm() override;

    int Alpha() const { return alpha_; }
    bool MouseInside() const { return mouseInside_; }
    bool DisplayTimerActive() const { return displayTimer_->IsActive(); }
    int DisplayInterval() const { return displayInterval_; }
    TcxDAFader& Fader() { return *fader_; }

    TcxOfficeGizmo* Holder() const { return holder_; }
    TcxOfficeGizmo* SplitterBar() const { return splitter_; }
    TcxOfficeGizmo* PanelCloseButton() const { return panelClose_; }
    TcxCloseButton* CrossCloseButton() const { return crossClose_; }
    TcxOfficeGizmo* OptionsButtonPanel() const { return options_; }
    TcxOfficeGizmo* ButtonBar() const { return buttonBar_; }
    TcxOfficeGizmo* Icon() const { return icon_; }
    TcxDALabel* CaptionLabel() const { return captionLabel_; }
    TcxDALabel* TextLabel() const { return textLabel_; }
    std::vector<TcxOfficeGizmo*> SmallButtons() const { return smallButtons_; }

    // Showing the head of the queue: settings of the entry, then the fade-in.
    void Present(TcxDAPosition position, TcxPaintStyle style, const QString& caption,
                 const QString& text, int duration, int transparency, TcxDAAlert* alert,
                 TcxImageList* images, TcxImageList* buttonImages,
                 const std::vector<TcxDAButton*>& buttons, QPoint customPosition);
    // Closes the window as the close buttons do.
    void CloseAlert();

    // Mouse handling of the window, also reachable from its child controls.
    void HandleEnter();
    void HandleLeave();
    void HandleDragStart(QPoint globalPoint);
    void HandleDragMove(QPoint globalPoint);
    void HandleDragEnd();

signals:
    void Closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetAlpha(int alpha);
    void OnAlphaPosted(int alpha);
    void OnClosePosted();
    void OnDisplayTimer();
    void StartFadeOut();
    void HideAndNotify();
    void LabelEnter();
    void LabelLeave();
    void LabelClick(TcxDALabel* label);
    void OptionsClick();
    void ClearSmallButtons();
    QColor HoverColor() const;

    TcxCustomDesktopAlert* owner_;
    TcxTimerSource& timers_;
    std::unique_ptr<TcxImageList> glyphs_;
    std::unique_ptr<TcxDAFader> fader_;
    std::unique_ptr<TcxTimer> displayTimer_;
    TcxOfficeGizmo* holder_;
    TcxOfficeGizmo* splitter_;
    TcxOfficeGizmo* panelClose_;
    TcxCloseButton* crossClose_;
    TcxOfficeGizmo* options_;
    TcxOfficeGizmo* buttonBar_;
    TcxOfficeGizmo* icon_;
    TcxDALabel* captionLabel_;
    TcxDALabel* textLabel_;
    std::vector<TcxOfficeGizmo*> smallButtons_;
    QPointer<TcxDAAlert> alert_;
    int alpha_ = 255;
    int transparency_ = 20;
    int displayInterval_ = 0;
    bool mouseInside_ = false;
    bool dragging_ = false;
    QPoint dragPoint_;
};

// Where the alert window lives: the timers, the work area, the cursor and whether the desktop
// can blend windows (without, the window shows and goes at once, with no fade). Tests give their
// own.
struct TcxDAEnvironment {
    TcxTimerSource* timers = nullptr;
    std::function<QRect()> primaryWorkArea;
    std::function<QRect(QPoint)> workAreaAt;
    std::function<QPoint()> cursorPos;
    bool layeredWindows = true;

    static TcxDAEnvironment Desktop();
};

// Shows short notices, one at a time from a queue, in a small window near a corner of the
// screen's work area: it fades in, stays, fades out and closes; hovering keeps it.
class TcxCustomDesktopAlert : public QObject {
    Q_OBJECT
public:
    explicit TcxCustomDesktopAlert(QObject* parent = nullptr);
    TcxCustomDesktopAlert(TcxDAEnvironment environment, QObject* parent);
    ~TcxCustomDesktopAlert() override;

    TcxDAAlert* AddAlert();
    int AlertCount() const { return int(alerts_.size()); }
    TcxDAAlert* Alert(int index) const { return alerts_.at(index).get(); }
    TcxDAButton* AddButton();
    int ButtonCount() const { return int(buttons_.size()); }
    TcxDAButton* Button(int index) const { return buttons_.at(index).get(); }

    TcxImageList* ButtonImages() const { return buttonImages_; }
    void SetButtonImages(TcxImageList* images) { buttonImages_ = images; }
    TcxImageList* Images() const { return images_; }
    void SetImages(TcxImageList* images) { images_ = images; }
    int DialogLeft() const { return dialogLeft_; }
    void SetDialogLeft(int value);
    int DialogTop() const { return dialogTop_; }
    void SetDialogTop(int value);
    int Duration() const { return duration_; }
    void SetDuration(int value) { duration_ = value; }
    TcxPaintStyle PaintStyle() const { return paintStyle_; }
    void SetPaintStyle(TcxPaintStyle value) { paintStyle_ = value; }
    TcxDAPosition Position() const { return position_; }
    void SetPosition(TcxDAPosition value) { position_ = value; }
    int Transparency() const { return transparency_; }
    void SetTransparency(int value) { transparency_ = value; }

    // Queues a notice and answers its index in the queue; the first one is shown at once.
    // -1 for the duration or the transparency means the component's value when it is shown.
    int ShowAlert(int alertIndex, const QString& caption, const QString& text, int duration = -1,
                  int transparency = -1);

    int QueueCount() const { return int(queue_.size()); }
    TcxAlertForm* AlertWindow() const { return window_.get(); }
    const TcxDAEnvironment& Environment() const { return environment_; }

private:
    struct QueuedAlert {
        QPointer<TcxDAAlert> alert;
        int duration;
        QString text;
        QString caption;
        int transparency;
    };

    void ShowQueuedAlert();
    void AlertFormClosed();
    void AdvanceQueue();

    TcxDAEnvironment environment_;
    std::vector<std::unique_ptr<TcxDAAlert>> alerts_;
    std::vector<std::unique_ptr<TcxDAButton>> buttons_;
    QPointer<TcxImageList> buttonImages_;
    QPointer<TcxImageList> images_;
    int dialogLeft_ = 0;
    int dialogTop_ = 0;
    int duration_ = 7;
    TcxPaintStyle paintStyle_ = psUseLookAndFeel;
    TcxDAPosition position_ = apBottomRight;
    int transparency_ = 20;
    std::deque<QueuedAlert> queue_;
    std::unique_ptr<TcxAlertForm> window_;
    std::vector<std::unique_ptr<TcxTimer>> waiters_;
    bool advancing_ = false;
};

class TcxDesktopAlert : public TcxCustomDesktopAlert {
    Q_OBJECT
public:
    using TcxCustomDesktopAlert::TcxCustomDesktopAlert;
};
