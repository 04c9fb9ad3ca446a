#include "shell/navigation/fNavigatorBase.h"

TNavigatorBaseFrame::TNavigatorBaseFrame(QWidget* parent) : QWidget(parent) {
    // The window's colour as background. The frame is no stop of the tab order itself (it would
    // hold the focus with nothing to show it): its trees and links are.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}
