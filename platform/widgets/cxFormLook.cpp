#include "platform/widgets/cxFormLook.h"

#include "platform/widgets/cxLookAndFeels.h"
#include "platform/widgets/dxOffice11.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace {

QPalette Office11Palette() {
    const TdxOffice11Colors c = dxOffice11Colors();
    QPalette palette = QApplication::palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, c.lightFace);
        palette.setColor(group, QPalette::Button, c.face);
        palette.setColor(group, QPalette::Light, c.lightFace.lighter(110));
        palette.setColor(group, QPalette::Midlight, c.lightFace);
        palette.setColor(group, QPalette::Mid, c.splitterDark);
        palette.setColor(group, QPalette::Dark, c.frame);
        palette.setColor(group, QPalette::Shadow, c.bandDark);
        palette.setColor(group, QPalette::Highlight, c.bandLight);
        palette.setColor(group, QPalette::WindowText, c.text);
        palette.setColor(group, QPalette::ButtonText, c.text);
        palette.setColor(group, QPalette::Text, c.text);
    }
    palette.setColor(QPalette::Disabled, QPalette::Window, c.lightFace);
    palette.setColor(QPalette::Disabled, QPalette::Button, c.face);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, c.disabledText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, c.disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Text, c.disabledText);
    return palette;
}

void Apply(QWidget& form) {
    const TcxLookAndFeel& look = TcxLookAndFeel::Root();
    const bool office11 = look.SkinName().isEmpty() &&
                          ResolvePaintStyle(psUseLookAndFeel, look) == TcxResolvedLook::Office11;
    // An empty palette lets the form take the application's again.
    form.setPalette(office11 ? Office11Palette() : QPalette());
}

} // namespace

void FollowApplicationLook(QWidget& form) {
    Apply(form);
    QObject::connect(&TcxLookAndFeel::Root(), &TcxLookAndFeel::Changed, &form,
                     [&form] { Apply(form); });
}
