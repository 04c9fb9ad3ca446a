/*
 * Fills the frame with the palette's Base color and lets it take the focus by Tab only.
 */
#include "shell/fNavigatorBase.h"

TNavigatorBaseFrame::TNavigatorBaseFrame(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setFocusPolicy(Qt::TabFocus);
}
