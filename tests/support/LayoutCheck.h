#pragma once

// What a user sees cut or overlapping in a window at the application's font, measured on its
// widgets: a label, button or header whose text does not fit its width, two sibling widgets
// that overlap, and two buttons of a row that touch or differ in height.

#include "foundation/controls/cxOfficeGizmo.h"
#include "platform/widgets/dxNavBar.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QToolBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace layout_check {

inline QString Name(const QWidget* widget) {
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QLatin1Char('"') + widget->objectName() + QLatin1Char('"');
    if (const QWidget* parent = widget->parentWidget())
        name += QStringLiteral(" in ") + QString::fromLatin1(parent->metaObject()->className()) +
                (parent->objectName().isEmpty()
                     ? QString()
                     : QLatin1Char('"') + parent->objectName() + QLatin1Char('"'));
    return name;
}

// Shown on the screen: the widget and its parents up to the window, and not clipped away.
inline bool Shown(const QWidget* widget) {
    return widget->isVisible() && widget->width() > 0 && widget->height() > 0 &&
           !widget->visibleRegion().isEmpty();
}

// The widest line of a plain text at the widget's font.
inline int TextWidth(const QWidget* widget, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, widget->fontMetrics().horizontalAdvance(line));
    return widest;
}

inline void CheckLabel(const QLabel* label, QStringList& faults) {
    const QString text = label->text();
    if (text.isEmpty() || label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return;
    const QRect area = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                      -label->margin(), -label->margin());
    QString shown = text;
    if (label->buddy())
        shown.remove(QLatin1Char('&'));
    if (label->wordWrap()) {
        if (label->heightForWidth(label->width()) > label->height() + 1)
            faults << QStringLiteral("%1: \"%2\" needs %3 pixels of height, has %4")
                          .arg(Name(label), text.left(40))
                          .arg(label->heightForWidth(label->width()))
                          .arg(label->height());
        return;
    }
    // Leading blanks count: a picture may stand over them.
    const int needed = TextWidth(label, shown);
    if (needed > area.width() + 1)
        faults << QStringLiteral("%1: \"%2\" needs %3 pixels, has %4")
                      .arg(Name(label), text.left(40))
                      .arg(needed)
                      .arg(area.width());
}

inline void CheckWidget(QWidget* widget, QStringList& faults) {
    if (auto* label = qobject_cast<QLabel*>(widget))
        CheckLabel(label, faults);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget);
             button && !button->text().isEmpty() &&
             button->minimumSizeHint().width() > button->width() + 1)
        faults << QStringLiteral("%1: \"%2\" needs %3 pixels, has %4")
                      .arg(Name(button), button->text())
                      .arg(button->minimumSizeHint().width())
                      .arg(button->width());
    else if (auto* gizmo = qobject_cast<TcxCustomOfficeGizmo*>(widget);
             gizmo && gizmo->ShowCaption() && !gizmo->CaptionFits(gizmo->width(), gizmo->height()))
        faults << QStringLiteral("%1: \"%2\" needs %3 pixels, has %4")
                      .arg(Name(gizmo), gizmo->Caption())
                      .arg(gizmo->ContentWidth())
                      .arg(gizmo->width());
    else if (auto* link = qobject_cast<TdxNavBarItemLink*>(widget);
             link && link->sizeHint().width() > link->width() + 1)
        faults << QStringLiteral("%1: \"%2\" needs %3 pixels, has %4")
                      .arg(Name(link), link->Caption())
                      .arg(link->sizeHint().width())
                      .arg(link->width());
}

// Children a parent places over one another on purpose: the pages of a stack, what a scroll
// area scrolls, the parts of a main window and of a standard control.
inline bool ChildrenMayOverlap(const QWidget* parent) {
    return qobject_cast<const QStackedWidget*>(parent) ||
           qobject_cast<const QAbstractScrollArea*>(parent) ||
           qobject_cast<const QMainWindow*>(parent) || qobject_cast<const QToolBar*>(parent) ||
           parent->inherits("QComboBox") || parent->inherits("QAbstractSpinBox") ||
           parent->inherits("QLineEdit") || parent->inherits("QTabBar") ||
           parent->inherits("QTabWidget") || parent->inherits("QWebEngineView") ||
           parent->inherits("QDockWidget") || parent->inherits("QSplitter") ||
           parent->inherits("QCalendarWidget") || parent->inherits("QPdfView");
}

inline void CheckSiblings(QWidget* parent, QStringList& faults) {
    if (ChildrenMayOverlap(parent))
        return;
    QList<QWidget*> shown;
    for (QObject* child : parent->children())
        if (auto* widget = qobject_cast<QWidget*>(child);
            widget && !widget->isWindow() && Shown(widget))
            shown << widget;
    // A child that reaches past its parent's edge is cut off there.
    const QRect inside = parent->rect();
    for (QWidget* child : shown)
        if (!inside.contains(child->geometry()) && !child->geometry().isEmpty() &&
            !parent->inherits("QScrollArea") &&
            parent->objectName() != QLatin1String("qt_scrollarea_viewport"))
            faults << QStringLiteral("%1 is cut off by the edge of its parent (%2 outside %3)")
                          .arg(Name(child))
                          .arg(QStringLiteral("%1,%2 %3x%4")
                                   .arg(child->x())
                                   .arg(child->y())
                                   .arg(child->width())
                                   .arg(child->height()))
                          .arg(QStringLiteral("%1x%2").arg(inside.width()).arg(inside.height()));
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j) {
            const QRect a = shown[i]->geometry();
            const QRect b = shown[j]->geometry();
            // Lines of text may stack within their leading (a header's labels, 2 pixels).
            const bool stackedLabels = qobject_cast<QLabel*>(shown[i]) &&
                                       qobject_cast<QLabel*>(shown[j]) &&
                                       a.intersected(b).height() <= 2;
            if (a.intersects(b) && !stackedLabels)
                faults << QStringLiteral("%1 and %2 overlap").arg(Name(shown[i]), Name(shown[j]));
            auto* ba = qobject_cast<QPushButton*>(shown[i]);
            auto* bb = qobject_cast<QPushButton*>(shown[j]);
            const bool row = ba && bb && std::abs(a.center().y() - b.center().y()) < a.height();
            // A wizard's Back and Next stand together by the wizards' convention.
            const bool wizardPair =
                row && QStringList{ba->text(), bb->text()}.contains(QStringLiteral("Back"));
            if (row && !wizardPair && (a.right() + 1 == b.left() || b.right() + 1 == a.left()))
                faults << QStringLiteral("%1 and %2 touch").arg(Name(ba), Name(bb));
            if (row && a.height() != b.height())
                faults << QStringLiteral("%1 is %2 pixels high, %3 is %4")
                              .arg(Name(ba))
                              .arg(a.height())
                              .arg(Name(bb))
                              .arg(b.height());
        }
}

} // namespace layout_check

// Everything shown in the window, measured as above; empty when the layout holds.
inline QStringList LayoutFaults(QWidget& window) {
    QStringList faults;
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (QWidget* widget : widgets) {
        if (widget->window() != window.window() || !layout_check::Shown(widget))
            continue;
        layout_check::CheckWidget(widget, faults);
        layout_check::CheckSiblings(widget, faults);
    }
    return faults;
}

// The window's layout holds at the font the picture was taken at: every text fits and nothing
// overlaps (LayoutFaults).
inline void ExpectLayoutHolds(QWidget& window, const QString& picture) {
    // A widget that does not show has no layout to measure.
    ASSERT_TRUE(window.isVisible()) << picture.toStdString() << " does not show";
    const QStringList faults = LayoutFaults(window);
    EXPECT_TRUE(faults.isEmpty()) << picture.toStdString() << ":\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
}
