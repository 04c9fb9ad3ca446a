#pragma once

#include <QString>

#include <functional>

class TBasePage;

// Where the main window's edit, translate and refresh commands go. Each command tries the
// active page while the focus lies inside the page area, then the focused control, then the
// focused grid's current cell; the first that can act performs it.

enum class TEditCommand { Undo, Redo, Cut, Copy, Paste, Delete, SelectAll };

enum class TCommandRoute { None, Page, Control, Grid };

// What the routing needs to know of the window at the moment.
struct TRouteContext {
    // The active page; null when no tab is active.
    TBasePage* Page = nullptr;
    // The focused control lies inside the page area.
    bool FocusInsidePages = false;
};

// The route that would perform the command now (None when nothing can).
TCommandRoute EditRoute(TEditCommand command, const TRouteContext& context);
// Performs the command on its route; answers the route taken.
TCommandRoute RunEditCommand(TEditCommand command, const TRouteContext& context);

// Translation: the page translates itself; the control's or the grid cell's whole text goes to
// the translation panel through `showTranslation` when it is not empty. Nothing while the
// Translation command is hidden.
TCommandRoute TranslateRoute(const TRouteContext& context, bool translationVisible);
TCommandRoute RunTranslate(const TRouteContext& context, bool translationVisible,
                           const std::function<void(const QString& text)>& showTranslation);

// Refresh goes to the page while the focus is inside the page area and a page is active, else
// to the navigation bar's active frame.
enum class TRefreshTarget { Page, Navigator };
TRefreshTarget RefreshTarget(const TRouteContext& context);
