/*
 * Sets up a flow panel that works as a button by mouse and keyboard. Two things then follow Qt
 * events: the minimum width, measured again when the font changes, and the focused painting,
 * switched as focus comes and goes.
 */
#include "shell/options/uOptionsPanel.h"

#include "services/users/ovServerChoice.h"

#include <QEvent>
#include <QFontMetrics>

TOptionsPanel::TOptionsPanel(QWidget* parent, const QString& name, const QString& title,
                             const QString& caption, int imageIndex, TcxImageList* images)
    : TcxFlowPanel(parent) {
    setObjectName(name);
    SetTitle(title);
    SetCaption(caption);
    SetImages(images);
    SetImageIndex(imageIndex);
    SetShowBorder(false);
    SetTransparent(true);
    ServerChoice::MakeKeyboardButton(*this);
    // Comes last because the width is measured from the title, images and image index set above.
    KeepTitleWidth();
}

void TOptionsPanel::KeepTitleWidth() {
    // The title is measured in bold, so the width leaves room for the wider letters.
    QFont bold = font();
    bold.setBold(true);
    const bool shown = ImageShown();
    const int left = cxFlowPanelRules::LeftOffset(ContentOffset(), shown,
                                                  shown ? Images()->Width() : 0, ImageOffset());
    setMinimumWidth(left + QFontMetrics(bold).horizontalAdvance(Title()) + ContentOffset() + 2);
}

void TOptionsPanel::changeEvent(QEvent* event) {
    TcxFlowPanel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        KeepTitleWidth();
}

void TOptionsPanel::focusInEvent(QFocusEvent* event) {
    TcxFlowPanel::focusInEvent(event);
    SetPaintFocused(true);
}

void TOptionsPanel::focusOutEvent(QFocusEvent* event) {
    TcxFlowPanel::focusOutEvent(event);
    SetPaintFocused(false);
}
