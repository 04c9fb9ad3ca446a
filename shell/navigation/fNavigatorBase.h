#pragma once

#include <QWidget>

// The base of the frames that fill the groups of the main window's navigation bar. The main
// window reaches a frame only through these hooks.
class TNavigatorBaseFrame : public QWidget {
    Q_OBJECT
public:
    explicit TNavigatorBaseFrame(QWidget* parent = nullptr);

    // The frame's group became the navigation bar's active group (under the window-update lock).
    virtual void GroupActivated() {}
    // After the options dialog was applied.
    virtual void ApplyOptions() {}
    // After the look or skin changed.
    virtual void ApplyLookAndFeel() {}
    // Whether the Refresh command reaches the frame, and what it does there (both while the
    // focus is outside the page area).
    virtual bool CanRefresh() { return false; }
    virtual void RefreshFrame() {}

    // The help topic of the frame (0: none).
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int context) { helpContext_ = context; }

private:
    int helpContext_ = 0;
};
