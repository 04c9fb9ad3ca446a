#pragma once

#include "foundation/controls/cxFlowPanel.h"

// A clickable panel of the options dialog: a title, a caption and a 48-pixel picture. It takes
// the keyboard focus too, shows it by its focused colours, and Enter or Space clicks it.
class TOptionsPanel : public TcxFlowPanel {
    Q_OBJECT
public:
    TOptionsPanel(QWidget* parent, const QString& name, const QString& title,
                  const QString& caption, int imageIndex, TcxImageList* images);

protected:
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The panel is never narrower than its title, which is drawn on one line.
    void KeepTitleWidth();
};
