#include "pages/ovForumContext.h"

#include "model/dmApplication.h"
#include "model/ovPrompter.h"
#include "shell/fBase.h"
#include "shell/fMain.h"
#include "shell/ovGridServicesHost.h"

#include <QApplication>

namespace {

// The grid layout services over the main window and its data module.
class TMainWindowForumGrids : public QObject, public IovGridServicesHost {
public:
    explicit TMainWindowForumGrids(TMainForm& main) : QObject(&main), main_(main) {
        setObjectName(QStringLiteral("ForumGridServices"));
    }
    TkpfSettings& Settings() override { return main_.ApplicationData().GetSettings(); }
    bool DefaultsRestored() const override { return main_.ApplicationData().DefaultsRestored; }
    QString DataFolder() override { return main_.ApplicationData().GetDataFolder(); }
    QString PrintingFolder() override { return main_.ApplicationData().GetPrintingFolder(); }
    QString ApplicationTitle() const override {
        return main_.ApplicationData().GetApplicationTitle();
    }
    QWidget* DialogParent() const override { return &main_; }
    void ShowInformation(const QString& text) override { Show(TovDialogIcon::Information, text); }
    void ShowError(const QString& text) override { Show(TovDialogIcon::Error, text); }
    bool RibbonVisible() const override { return false; }

private:
    void Show(TovDialogIcon icon, const QString& text) {
        TovTaskDialog dialog;
        dialog.Title = ApplicationTitle();
        dialog.Content = text;
        dialog.MainIcon = icon;
        dialog.Buttons = {{QStringLiteral("OK"), 1, ovmrOk, QString(), true, true}};
        main_.Prompter().ShowTaskDialog(dialog);
    }
    TMainForm& main_;
};

IovGridServicesHost* GridServicesOf(TMainForm& main) {
    if (auto* host = dynamic_cast<IovGridServicesHost*>(&main))
        return host;
    auto* made = main.findChild<TMainWindowForumGrids*>(QStringLiteral("ForumGridServices"),
                                                        Qt::FindDirectChildrenOnly);
    return made ? made : new TMainWindowForumGrids(main);
}

TForumContext MainWindowContext(TMainForm& main) {
    TForumContext context;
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
    context.GridServices = GridServicesOf(main);
    context.Prompter = &main.Prompter();
    context.MenuApplicationTitle = data.GetMenuApplicationTitle();
    context.ForumWebSite = data.GetForumWebSite();
    TMainForm* window = &main;
    context.ShowAlert = [window](int alert, const QString& caption, const QString& text) {
        window->ShowAlert(alert, caption, text);
    };
    context.ReportError = [window](const std::exception& error) { window->ReportError(error); };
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
    if (auto* source = dynamic_cast<IovForumContextSource*>(window))
        return source->ForumContext();
    if (auto* main = qobject_cast<TMainForm*>(window))
        return MainWindowContext(*main);
    // A page is made in its tab sheet before the sheet joins the main window, and prepares itself
    // there: the program's one main window is its window then.
    for (QWidget* topLevel : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<TMainForm*>(topLevel))
            return MainWindowContext(*main);
    return {};
}
