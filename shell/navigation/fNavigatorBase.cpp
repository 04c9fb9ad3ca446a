#include "shell/navigation/fNavigatorBase.h"

TNavigatorBaseFrame::TNavigatorBaseFrame(QWidget* parent) : QWidget(parent) {
    // The window's colour as background, and a place in the tab order.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::TabFocus);
}
