/*
 * Gives pages their shared behaviour: the main window's font, the grid-line colour of the current
 * look, and edit commands that fall to the focused control. Each edit command and its Can query go
 * to a matching pair of helpers, so both judge the same control as long as the focus stays put.
 * Translate works differently and needs the page to sit inside a TMainForm.
 */
#include "shell/fBase.h"

#include "foundation/kpfEditFuncs.h"
#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxLookAndFeels.h"
#include "platform/widgets/dxOffice11.h"
#include "shell/fMain.h"
#include "shell/uTranslation.h"

#include <QApplication>

QColor GridLineColorOfLook(const TcxLookAndFeel& look) {
    // A named skin rules the scheme colour out even when the kind is still lfOffice11.
    if (look.Kind() == lfOffice11 && look.SkinName().isEmpty())
        return dxOffice11Colors().face;
    return QColor();
}

TBasePage::TBasePage(QWidget* tabSheet) : QWidget(tabSheet), tabSheet_(tabSheet) {}

TBasePage::~TBasePage() = default;

void TBasePage::ApplyLookAndFeel() {
    // window() is the topmost ancestor, so the font is the right one only once the page sits
    // inside the main window.
    if (QWidget* main = window())
        setFont(main->font());
    ApplyGridLineColors();
}

void TBasePage::ApplyGridLineColors() {
    // The sheets of page controls are children too, shown or not.
    for (TcxGrid* grid : findChildren<TcxGrid*>())
        SetGridLineColor(*grid);
}

void TBasePage::SetGridLineColor(TcxGrid& grid) {
    if (TcxGridTableView* view = grid.ActiveView())
        view->SetGridLineColor(GridLineColorOfLook(TcxLookAndFeel::Root()));
}

void TBasePage::Copy() {
    ActiveControlCopy();
}
bool TBasePage::CanCopy() {
    return ActiveControlCanCopy();
}
void TBasePage::Cut() {
    ActiveControlCut();
}
bool TBasePage::CanCut() {
    return ActiveControlCanCut();
}
void TBasePage::Delete() {
    ActiveControlDelete();
}
bool TBasePage::CanDelete() {
    return ActiveControlCanDelete();
}
void TBasePage::Paste() {
    ActiveControlPaste();
}
bool TBasePage::CanPaste() {
    return ActiveControlCanPaste();
}
void TBasePage::Redo() {
    ActiveControlRedo();
}
bool TBasePage::CanRedo() {
    return ActiveControlCanRedo();
}
void TBasePage::SelectAll() {
    ActiveControlSelectAll();
}
bool TBasePage::CanSelectAll() {
    return ActiveControlCanSelectAll();
}
void TBasePage::Undo() {
    ActiveControlUndo();
}
bool TBasePage::CanUndo() {
    return ActiveControlCanUndo();
}
void TBasePage::Translate() {
    auto* main = qobject_cast<TMainForm*>(window());
    if (!main || IsPasswordBox(QApplication::focusWidget()))
        return;
    // Captions double an ampersand to show one: "Save && Close" is sent as "Save & Close".
    main->ShowTranslation(
        GetActiveControlText().replace(QStringLiteral("&&"), QStringLiteral("&")));
}
bool TBasePage::CanTranslate() {
    // A text of blanks alone counts as nothing to translate.
    const auto* main = qobject_cast<TMainForm*>(window());
    return main && main->IsCommandVisible(QStringLiteral("TranslationAction")) &&
           !IsPasswordBox(QApplication::focusWidget()) &&
           !GetActiveControlText().trimmed().isEmpty();
}
