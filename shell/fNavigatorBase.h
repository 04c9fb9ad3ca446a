#pragma once

#include <QWidget>

// The base of the frames that the navigation bar's groups host. The main window talks to a
// group's frame only through these hooks, which do nothing here.
class TNavigatorBaseFrame : public QWidget {
    Q_OBJECT
public:
    explicit TNavigatorBaseFrame(QWidget* parent = nullptr);

    // The frame's group became the active one.
    virtual void GroupActivated() {}
    virtual void ApplyOptions() {}
    virtual void ApplyLookAndFeel() {}
    virtual bool CanRefresh() { return false; }
    virtual void RefreshFrame() {}
};
