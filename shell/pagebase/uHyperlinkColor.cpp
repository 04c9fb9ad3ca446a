/*
 * Takes the link colour from the root look and its skin, and sets it under both text roles of a
 * label's palette, leaving the other roles alone.
 */
#include "shell/pagebase/uHyperlinkColor.h"

#include "platform/widgets/cxLinkColor.h"
#include "platform/widgets/cxLookAndFeels.h"

#include <QWidget>

QColor ShellHyperlinkColor() {
    const TcxLookAndFeel& look = TcxLookAndFeel::Root();
    return GetHyperlinkColor(look, look.SkinName());
}

void ApplyHyperlinkColor(QWidget* label, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
}
