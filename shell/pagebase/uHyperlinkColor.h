#pragma once

#include <QColor>

class QWidget;

// The colour of link-style labels in the main window's current look and skin.
QColor ShellHyperlinkColor();
// Gives the label-like widget that colour for its text.
void ApplyHyperlinkColor(QWidget* label, const QColor& color = ShellHyperlinkColor());
