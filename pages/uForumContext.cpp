/*
 * Finds the forum context for a control. A window that supplies its own context is asked first,
 * then a main window, and last the program's main window; without a control or a main window the
 * context stays empty.
 */
#include "pages/ovForumContext.h"

#include "model/dmApplication.h"
#include "shell/fBase.h"
#include "shell/fMain.h"
#include "shell/ovPageServices.h"

namespace {

TForumContext MainWindowContext(TMainForm& main) {
    TForumContext context;
    // Before the settings are loaded the context is returned empty, without touching the
    // application data, so callers must be ready for its default values.
    if (!main.SettingsLoaded())
        return context;
    TApplicationData& data = main.ApplicationData();
    context.Session = &data.GetSessionManager();
    context.Settings = &data.GetSettings();
    context.Forums = &data.GetForumStructure();
    context.Hub = &data.GetMessageDispatcher();
    context.DiskCache = &data.GetDiskCache();
    context.Vehicle = &data.GetCurrentVehicleModel();
    context.Images16 = main.GetImages16();
    context.GridServices = &main;
    context.Prompter = &main.Prompter();
    context.MenuApplicationTitle = data.GetMenuApplicationTitle();
    context.ForumWebSite = data.GetForumWebSite();
    TMainForm* window = &main;
    context.ShowAlert = [window](int alert, const QString& caption, const QString& text) {
        window->ShowAlert(alert, caption, text);
    };
    context.Errors = window;
    // Compares identity alone: a control inside the active page does not count as the page.
    context.IsActivePage = [window](const QWidget* page) {
        return static_cast<const QWidget*>(window->GetActivePage()) == page;
    };
    return context;
}

} // namespace

TForumContext ForumContextOf(const QWidget* control) {
    if (!control)
        return {};
    QWidget* window = control->window();
    // Asked before the main window cast, so a window implementing the interface decides its own
    // context.
    if (auto* source = dynamic_cast<IovForumContextSource*>(window))
        return source->ForumContext();
    if (auto* main = qobject_cast<TMainForm*>(window))
        return MainWindowContext(*main);
    // A page is made in its tab sheet before the sheet joins the main window, and prepares itself
    // there: the program's one main window is its window then.
    TMainForm* main = ProgramMainForm();
    return main ? MainWindowContext(*main) : TForumContext();
}
