/*
 * Turns a skin name or a plain look into the text of a Qt style sheet; applying it is left to the
 * caller. A built-in skin is a row of colours in a constant table, poured into one template
 * whenever its sheet is asked for. The user skin is the text of a file, held in a single string
 * that is empty until LoadUserSkin succeeds. An unknown name and the standard look both give an
 * empty string, not an error.
 */
#include "platform/widgets/dxSkins.h"

#include "platform/widgets/dxOffice11.h"

#include <QColor>
#include <QFile>

namespace dxSkins {

namespace {

// The colours a skin is made of.
struct SkinPalette {
    const char* Name;
    const char* Window;    // window and dialog background
    const char* Base;      // edit boxes, lists
    const char* Text;      // text on both
    const char* Button;    // buttons and tabs
    const char* Highlight; // selection and hot items
    const char* HighlightText;
    const char* BarTop; // menu bar, toolbars, headers: a gradient from top to bottom
    const char* BarBottom;
    // Sheet also uses this colour for the border of its focus rules.
    const char* BarText;
    // Doubles as the text colour of disabled buttons and menu items, and as the separator colour.
    const char* Border;
};

// Rows are filled by position, so the strings must follow the field order of SkinPalette; two
// swapped colours, or a missing last one, still compile. In the first row the bars run from
// #e3efff down to #b7d0f0 with #15428b text. BuiltInSkinNames reports the skins in the order of
// these rows.
constexpr SkinPalette kSkins[] = {
    {"Office2007Blue", "#dfe9f5", "#ffffff", "#15283f", "#d5e4f7", "#ffd87a", "#15283f", "#e3efff",
     "#b7d0f0", "#15428b", "#8db2e3"},
    {"Office2007Black", "#d6d6d6", "#ffffff", "#1e1e1e", "#e4e4e4", "#ffd87a", "#1e1e1e", "#5c5c5c",
     "#2f2f2f", "#ffffff", "#767676"},
    {"Office2007Silver", "#e7eaef", "#ffffff", "#2a2a2a", "#eef0f3", "#ffd87a", "#2a2a2a",
     "#f6f7f9", "#cfd4dc", "#3b3b3b", "#a5acb5"},
    {"Office2010Blue", "#cfddee", "#ffffff", "#1e395b", "#e4ecf7", "#fde38a", "#1e395b", "#ecf2fa",
     "#c9d9ed", "#1e395b", "#92acce"},
    {"LiquidSky", "#e8f1fb", "#ffffff", "#1b2e45", "#d9e8f8", "#7fb2ec", "#0c1a2b", "#cfe4fb",
     "#8fbbe8", "#0f2a4a", "#7aa6d6"},
    {"LondonLiquidSky", "#e9edf1", "#ffffff", "#21303f", "#dde4ec", "#8fb4d9", "#0f1d2b", "#d8e1ea",
     "#97aec4", "#14283c", "#8799ab"},
    {"MoneyTwins", "#e6eef6", "#ffffff", "#1f2d3a", "#d3e0ed", "#9ec1e3", "#101c27", "#dbe7f3",
     "#a3bcd6", "#1b3550", "#8aa3bd"},
    {"DarkSide", "#d5d6d9", "#f4f4f5", "#1a1b1e", "#c6c8cc", "#4f6f9f", "#ffffff", "#55595f",
     "#303338", "#f0f0f0", "#6a6e75"},
    {"GlassOceans", "#e2f0f1", "#ffffff", "#12363a", "#cfe6e8", "#6cc3c9", "#06252a", "#cdeef0",
     "#7cc2c8", "#0b3a40", "#74b0b5"},
    {"Summer2008", "#fbf3dc", "#fffdf6", "#3a2a0c", "#f6e4b3", "#f3b448", "#2a1a00", "#fdf0c7",
     "#f0c96a", "#5a3a00", "#d9b262"},
    {"Xmas2008Blue", "#e4ecf8", "#ffffff", "#132a52", "#d3e0f5", "#c8d9f7", "#0b1c3a", "#c9d9f3",
     "#6f92cf", "#ffffff", "#7f9ccc"},
};

// The result points into the constant table, so it stays valid for the whole run; null means no
// built-in skin has the name. "darkside" finds DarkSide.
const SkinPalette* FindPalette(const QString& name) {
    for (const SkinPalette& palette : kSkins)
        if (name.compare(QLatin1String(palette.Name), Qt::CaseInsensitive) == 0)
            return &palette;
    return nullptr;
}

// Markers %1 to %10 stand for the palette fields from Window to Border in declaration order. The
// first arg call replaces %1 to %9 in one pass and leaves %10, which the second call then fills.
// The order of the rules counts too: between rules of equal weight Qt lets the later one win, so a
// selected tab under the mouse takes the hover background %5, not %2.
QString Sheet(const SkinPalette& p) {
    // One template for every built-in skin: the bars carry the gradient, everything else the
    // plain colours, light enough that the program's own controls, which paint their own
    // backgrounds, keep readable text; every control keeps a visible focus.
    return QStringLiteral(
               "QMainWindow, QDialog, QMenu { background: %1; color: %3; }"
               "QMenuBar, QToolBar, QStatusBar {"
               " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %7, stop:1 %8);"
               " color: %9; border: none; }"
               "QMenuBar::item { background: transparent; color: %9; padding: 3px 8px; }"
               "QMenuBar::item:selected, QMenuBar::item:pressed { background: %5; color: %6; }"
               "QToolBar QToolButton { color: %9; border: 1px solid transparent; padding: 2px; }"
               "QToolBar QToolButton:hover { background: %5; color: %6; border-color: %10; }"
               "QToolBar QToolButton:checked, QToolBar QToolButton:pressed {"
               " background: %5; color: %6; border-color: %10; }"
               "QToolBar QToolButton:disabled { color: %10; }"
               "QToolBar QToolButton::menu-button { border: none; width: 12px; }"
               "QToolBar::separator { background: %10; width: 1px; height: 1px; margin: 4px 3px; }"
               "QMenu { border: 1px solid %10; }"
               "QMenu::item { padding: 4px 24px 4px 24px; }"
               "QMenu::item:selected { background: %5; color: %6; }"
               "QMenu::item:disabled { color: %10; }"
               "QMenu::separator { height: 1px; background: %10; margin: 3px 6px; }"
               "QLineEdit, QComboBox, QAbstractSpinBox, QTextEdit, QPlainTextEdit,"
               " QAbstractItemView { background: %2; color: %3; border: 1px solid %10;"
               " selection-background-color: %5; selection-color: %6; }"
               "QLineEdit:focus, QComboBox:focus, QAbstractSpinBox:focus, QTextEdit:focus,"
               " QPlainTextEdit:focus, QAbstractItemView:focus { border: 1px solid %9; }"
               "QPushButton { background: %4; color: %3; border: 1px solid %10;"
               " border-radius: 3px; padding: 3px 12px; min-height: 1.4em; }"
               "QPushButton:hover { background: %5; color: %6; }"
               "QPushButton:focus { border: 1px solid %9; }"
               "QPushButton:default { border: 2px solid %10; }"
               "QPushButton:disabled { color: %10; }"
               "QTabBar::tab { background: %4; color: %3; border: 1px solid %10;"
               " padding: 3px 10px; }"
               "QTabBar::tab:selected { background: %2; }"
               "QTabBar::tab:hover { background: %5; color: %6; }"
               "QSplitter::handle { background: %8; }"
               "QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
               " stop:0 %7, stop:1 %8); color: %9; border: 1px solid %10; padding: 2px; }")
        .arg(QLatin1String(p.Window), QLatin1String(p.Base), QLatin1String(p.Text),
             QLatin1String(p.Button), QLatin1String(p.Highlight), QLatin1String(p.HighlightText),
             QLatin1String(p.BarTop), QLatin1String(p.BarBottom), QLatin1String(p.BarText))
        .arg(QLatin1String(p.Border));
}

// LoadUserSkin writes the user skin through this reference and SkinStyleSheet copies it out.
QString& UserSheet() {
    static QString sheet;
    return sheet;
}

} // namespace

const QStringList& BuiltInSkinNames() {
    // Built from the table on the first call and then kept, so the returned reference stays valid
    // and a new row in kSkins is listed without a change here.
    static const QStringList names = [] {
        QStringList list;
        for (const SkinPalette& palette : kSkins)
            list << QLatin1String(palette.Name);
        return list;
    }();
    return names;
}

bool IsBuiltInSkin(const QString& name) {
    return FindPalette(name) != nullptr;
}

bool LoadUserSkin(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxSkinFileSize)
        return false;
    // Asking for one byte more than the limit reveals a file that has grown since the size check:
    // 1048577 bytes back means it is too large, where a read capped at the limit would silently
    // cut the sheet short.
    const QByteArray data = file.read(kMaxSkinFileSize + 1);
    if (data.size() > kMaxSkinFileSize)
        return false;
    // Assigned only after the checks above, so a refused file leaves the earlier user skin in
    // place. Bytes that are not valid UTF-8 become replacement characters instead of failing the
    // load.
    UserSheet() = QString::fromUtf8(data);
    return true;
}

// Before any user skin is loaded, its name gives the same empty string as an unknown name, so
// callers cannot tell the two apart by the result.
QString SkinStyleSheet(const QString& skinName) {
    if (const SkinPalette* palette = FindPalette(skinName))
        return Sheet(*palette);
    if (skinName.compare(kUserSkinName, Qt::CaseInsensitive) == 0)
        return UserSheet();
    return QString();
}

QString LookStyleSheet(TcxLookAndFeelKind kind) {
    switch (kind) {
    case lfUltraFlat:
    case lfFlat:
        // Flat bars whose hot buttons carry a thin frame.
        return QStringLiteral(
            "QToolBar { border: none; }"
            "QToolBar QToolButton { border: 1px solid transparent; padding: 2px; }"
            "QToolBar QToolButton:hover, QToolBar QToolButton:checked {"
            " background: #c1d2ee; border: 1px solid #316ac5; }"
            "QToolBar QToolButton:pressed { background: #98b5e2; border: 1px solid #316ac5; }"
            "QToolBar QToolButton::menu-button { border: none; width: 12px; }"
            "QMenu::item:selected { background: #c1d2ee; color: black; }");
    case lfOffice11: {
        // The colours are read at each call and written into the string, so a sheet obtained
        // earlier does not follow a later change of them; it has to be asked for again.
        const TdxOffice11Colors c = dxOffice11Colors();
        auto name = [](const QColor& colour) { return colour.name(); };
        return QStringLiteral(
                   "QMenuBar, QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                   " stop:0 %1, stop:1 %2); border: none; }"
                   "QToolBar QToolButton { border: 1px solid transparent; padding: 2px; }"
                   "QToolBar QToolButton:hover { background: %3; border: 1px solid %5; }"
                   "QToolBar QToolButton:checked, QToolBar QToolButton:pressed {"
                   " background: %4; border: 1px solid %5; }"
                   "QToolBar QToolButton::menu-button { border: none; width: 12px; }"
                   "QToolBar::separator { background: %5; width: 1px; margin: 4px 3px; }"
                   "QMenuBar::item:selected { background: %3; color: black; }"
                   "QMenu::item:selected { background: %3; color: black; }"
                   "QStatusBar { background: %2; }")
            .arg(name(c.lightFace), name(c.face), name(c.hot), name(c.down),
                 name(c.selectionBorder));
    }
    // The standard look gets no rules, and a value that matches no case ends in the same empty
    // string.
    case lfStandard:
        break;
    }
    return QString();
}

} // namespace dxSkins
