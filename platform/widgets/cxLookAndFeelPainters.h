#pragma once

#include <QColor>
#include <QRect>

class QPainter;
class QWidget;
class TcxLookAndFeel;

enum TcxButtonState { cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled };

// The colours and element drawings that a look-and-feel supplies to the controls. Without a skin
// there are no elements and the text colours are the platform's defaults (an invalid QColor,
// which the controls draw black); a skin draws its elements with the application's Qt style and
// palette, which is where the program's skins take effect.
class TcxLookAndFeelPainter {
public:
    virtual ~TcxLookAndFeelPainter() = default;

    virtual QColor HeaderTextColor(const QWidget* widget) const;
    virtual QColor DefaultEditorTextColor(const QWidget* widget, bool disabled) const;
    virtual QColor DefaultContentTextColor(const QWidget* widget) const;
    virtual QColor DefaultDisabledTextColor(const QWidget* widget) const;
};

class TcxSkinLookAndFeelPainter : public TcxLookAndFeelPainter {
public:
    QColor HeaderTextColor(const QWidget* widget) const override;
    QColor DefaultEditorTextColor(const QWidget* widget, bool disabled) const override;
    QColor DefaultContentTextColor(const QWidget* widget) const override;
    QColor DefaultDisabledTextColor(const QWidget* widget) const override;

    QColor ContainerBorderColor(const QWidget* widget, bool highlighted) const;
    void DrawGroupBoxBody(QPainter& painter, const QWidget* widget, const QRect& rect) const;
    void DrawHeader(QPainter& painter, const QWidget* widget, const QRect& rect,
                    bool selected) const;
    void DrawButton(QPainter& painter, const QWidget* widget, const QRect& rect,
                    TcxButtonState state) const;
    void DrawColumnHeader(QPainter& painter, const QWidget* widget, const QRect& rect,
                          TcxButtonState state) const;
    void DrawSplitter(QPainter& painter, const QWidget* widget, const QRect& rect, bool horizontal,
                      bool pressed, bool hot) const;
    int SplitterThickness(const QWidget* widget) const;
    void DrawSmallCloseButton(QPainter& painter, const QWidget* widget, const QRect& rect,
                              TcxButtonState state) const;
};

// The painter of the look-and-feel: the skin painter when it names a skin, else the plain one.
const TcxLookAndFeelPainter& LookAndFeelPainter(const TcxLookAndFeel& lookAndFeel);
const TcxSkinLookAndFeelPainter& SkinPainter();

// The native parts of the standard look with visual styles, drawn with the widget's Qt style.
// States are numbered as the parts expect them.
namespace cxThemeParts {
// Toolbar button: 1 normal, 2 hot, 3 pressed, 4 disabled, 5 checked, 6 hot and checked.
void DrawToolbarButton(QPainter& painter, const QWidget* widget, const QRect& rect, int state);
void DrawRebarBackground(QPainter& painter, const QWidget* widget, const QRect& rect);
// The grip of a band; horizontal for a strip wider than tall.
void DrawRebarGripper(QPainter& painter, const QWidget* widget, const QRect& rect, bool horizontal);
// The small close button of a window: 1 normal, 2 hot, 3 pressed, 4 disabled.
void DrawSmallCloseButton(QPainter& painter, const QWidget* widget, const QRect& rect, int state);
} // namespace cxThemeParts

// The small plus/minus box that opens and closes a section, per look-and-feel painter.
enum class TcxExpandButtonPainter { WinXP, UltraFlat, Office11, Skin };
int SmallExpandButtonSize(TcxExpandButtonPainter painter);
void DrawSmallExpandButton(QPainter& painter, const QWidget* widget, const QRect& rect,
                           bool expanded, const QColor& borderColor, TcxExpandButtonPainter look);
