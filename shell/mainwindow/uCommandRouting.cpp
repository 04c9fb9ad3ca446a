/*
 * Decides which part of the window carries out an edit, translate or refresh command, and carries
 * out the first two. The Can and Run helpers pair up for each target and turn a command value into
 * the matching call on the page, the active control or the active grid. EditRoute and
 * TranslateRoute only ask, and return the first target that answers yes; RunEditCommand and
 * RunTranslate call them before acting, so asking and running follow the same order. No state is
 * kept between calls: the answer depends on the context passed in and on what is active at that
 * moment.
 */
#include "shell/mainwindow/uCommandRouting.h"

#include "foundation/kpfEditFuncs.h"
#include "foundation/kpfGridEditFuncs.h"
#include "shell/pagebase/fBase.h"

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a command is added. PageRun, ControlCan, ControlRun, GridCan and GridRun need the same new case.
bool PageCan(TEditCommand command, TBasePage& page) {
    switch (command) {
    case TEditCommand::Undo:
        return page.CanUndo();
    case TEditCommand::Redo:
        return page.CanRedo();
    case TEditCommand::Cut:
        return page.CanCut();
    case TEditCommand::Copy:
        return page.CanCopy();
    case TEditCommand::Paste:
        return page.CanPaste();
    case TEditCommand::Delete:
        return page.CanDelete();
    case TEditCommand::SelectAll:
        return page.CanSelectAll();
    }
    // Reached only by a value outside the enumerators, which then counts as not possible.
    return false;
}

// Asks nothing itself: the caller must first have had a yes from PageCan for the same command, as
// EditRoute sees to.
void PageRun(TEditCommand command, TBasePage& page) {
    switch (command) {
    case TEditCommand::Undo:
        return page.Undo();
    case TEditCommand::Redo:
        return page.Redo();
    case TEditCommand::Cut:
        return page.Cut();
    case TEditCommand::Copy:
        return page.Copy();
    case TEditCommand::Paste:
        return page.Paste();
    case TEditCommand::Delete:
        return page.Delete();
    case TEditCommand::SelectAll:
        return page.SelectAll();
    }
}

bool ControlCan(TEditCommand command) {
    switch (command) {
    case TEditCommand::Undo:
        return ActiveControlCanUndo();
    case TEditCommand::Redo:
        return ActiveControlCanRedo();
    case TEditCommand::Cut:
        return ActiveControlCanCut();
    case TEditCommand::Copy:
        return ActiveControlCanCopy();
    case TEditCommand::Paste:
        return ActiveControlCanPaste();
    case TEditCommand::Delete:
        return ActiveControlCanDelete();
    case TEditCommand::SelectAll:
        return ActiveControlCanSelectAll();
    }
    return false;
}

void ControlRun(TEditCommand command) {
    switch (command) {
    case TEditCommand::Undo:
        return ActiveControlUndo();
    case TEditCommand::Redo:
        return ActiveControlRedo();
    case TEditCommand::Cut:
        return ActiveControlCut();
    case TEditCommand::Copy:
        return ActiveControlCopy();
    case TEditCommand::Paste:
        return ActiveControlPaste();
    case TEditCommand::Delete:
        return ActiveControlDelete();
    case TEditCommand::SelectAll:
        return ActiveControlSelectAll();
    }
}

bool GridCan(TEditCommand command) {
    switch (command) {
    case TEditCommand::Undo:
        return ActiveGridCanUndo();
    case TEditCommand::Redo:
        return ActiveGridCanRedo();
    case TEditCommand::Cut:
        return ActiveGridCanCut();
    case TEditCommand::Copy:
        return ActiveGridCanCopy();
    case TEditCommand::Paste:
        return ActiveGridCanPaste();
    case TEditCommand::Delete:
        return ActiveGridCanDelete();
    case TEditCommand::SelectAll:
        return ActiveGridCanSelectAll();
    }
    return false;
}

void GridRun(TEditCommand command) {
    switch (command) {
    case TEditCommand::Undo:
        return ActiveGridUndo();
    case TEditCommand::Redo:
        return ActiveGridRedo();
    case TEditCommand::Cut:
        return ActiveGridCut();
    case TEditCommand::Copy:
        return ActiveGridCopy();
    case TEditCommand::Paste:
        return ActiveGridPaste();
    case TEditCommand::Delete:
        return ActiveGridDelete();
    case TEditCommand::SelectAll:
        return ActiveGridSelectAll();
    }
}

// An active page counts only while the focus lies inside the page area; otherwise the result is
// null, as with no page at all, and callers need just one null test.
TBasePage* RoutedPage(const TRouteContext& context) {
    return context.FocusInsidePages ? context.Page : nullptr;
}

} // namespace

// A page that declines does not end the search: Copy with CanCopy false goes on to the control and
// then the grid, while Undo goes on to the grid and then the control.
TCommandRoute EditRoute(TEditCommand command, const TRouteContext& context) {
    if (TBasePage* page = RoutedPage(context); page && PageCan(command, *page))
        return TCommandRoute::Page;
    // Undo and redo ask the grid first: a cell editor's history is the nearer one.
    const bool gridFirst = command == TEditCommand::Undo || command == TEditCommand::Redo;
    if (gridFirst && GridCan(command))
        return TCommandRoute::Grid;
    if (ControlCan(command))
        return TCommandRoute::Control;
    // Undo and redo have already had their answer from the grid above, so the test of gridFirst
    // keeps it from being asked twice.
    if (!gridFirst && GridCan(command))
        return TCommandRoute::Grid;
    return TCommandRoute::None;
}

TCommandRoute RunEditCommand(TEditCommand command, const TRouteContext& context) {
    const TCommandRoute route = EditRoute(command, context);
    switch (route) {
    case TCommandRoute::Page:
        // Page cannot be null here, since EditRoute answers Page only after testing the pointer in
        // the same context.
        PageRun(command, *context.Page);
        break;
    case TCommandRoute::Control:
        ControlRun(command);
        break;
    case TCommandRoute::Grid:
        GridRun(command);
        break;
    case TCommandRoute::None:
        break;
    }
    return route;
}

TCommandRoute TranslateRoute(const TRouteContext& context, bool translationVisible) {
    if (!translationVisible)
        return TCommandRoute::None;
    if (TBasePage* page = RoutedPage(context); page && page->CanTranslate())
        return TCommandRoute::Page;
    // Only an empty text passes the command on; a text of blanks still takes this route.
    if (!GetActiveControlText().isEmpty())
        return TCommandRoute::Control;
    if (!GetActiveGridCellText().isEmpty())
        return TCommandRoute::Grid;
    return TCommandRoute::None;
}

TCommandRoute RunTranslate(const TRouteContext& context, bool translationVisible,
                           const std::function<void(const QString& text)>& showTranslation) {
    const TCommandRoute route = TranslateRoute(context, translationVisible);
    switch (route) {
    case TCommandRoute::Page:
        context.Page->Translate();
        break;
    case TCommandRoute::Control:
        // The text is read again because TranslateRoute returns only the route. showTranslation
        // must hold a callable here and in the grid case, as calling an empty std::function
        // throws.
        showTranslation(GetActiveControlText());
        break;
    case TCommandRoute::Grid:
        showTranslation(GetActiveGridCellText());
        break;
    case TCommandRoute::None:
        break;
    }
    return route;
}

TRefreshTarget RefreshTarget(const TRouteContext& context) {
    return RoutedPage(context) ? TRefreshTarget::Page : TRefreshTarget::Navigator;
}
