/*
 * Gives a page the services it works with, gathered from the window its control lives in. A window
 * that supplies its own context is asked first, then the main window, whose settings, images and
 * navigation are packed into a TInstallsContext. Values such as the title are copied when the
 * context is made, while the callbacks ask the window or its data module at each call.
 * SelectFolderNode serves the folder callback and can also be called directly.
 */
#include "pages/ovInstallsContext.h"

#include "model/dmApplication.h"
#include "platform/widgets/dxNavBar.h"
#include "shell/fBase.h"
#include "shell/fInstallCategories.h"
#include "shell/fMain.h"
#include "shell/fVehicleCategories.h"
#include "shell/ovPageServices.h"
#include "shell/uNavigationBar.h"

#include <QTreeWidget>

namespace {

// Until the settings are loaded the context comes back with its defaults, so a caller has to
// expect unset members. The callbacks hold plain pointers to the window and its data module, so
// the context must not be used after either is gone.
TInstallsContext MainWindowContext(TMainForm& main) {
    TInstallsContext context;
    if (!main.SettingsLoaded())
        return context;
    TApplicationData& data = main.ApplicationData();
    context.Settings = &data.GetSettings();
    context.Hub = &data.GetMessageDispatcher();
    context.Prompter = &main.Prompter();
    context.Images16 = main.GetImages16();
    context.Images32 = main.GetImages32();
    context.Images48 = main.GetImages48();
    context.GridServices = &main;
    context.DialogParent = &main;
    context.ApplicationTitle = data.GetApplicationTitle();
    TApplicationData* module = &data;
    context.InstallsPath = [module] { return module->GetInstallsPath(); };
    context.VehicleDescription = [module] {
        // A negative id means that no vehicle is current; the description is then empty and the
        // module is not asked for one.
        return module->CurrentVehicleId() < 0 ? QString() : module->GetVehicleDescription();
    };
    TMainForm* window = &main;
    context.ShowDocumentPreview = [window](const QString& file) {
        window->ShowDocumentPreview(file);
    };
    context.Errors = window;
    context.IsActivePage = [window](const QWidget* page) {
        const TBasePage* active = window->GetActivePage();
        // A page counts as active when it is the active page itself or when IsControlInside
        // relates the two, which covers a page nested in another.
        return active && (active == page || TMainForm::IsControlInside(page, active));
    };
    context.HelpVisible = [window] {
        return window->IsCommandVisible(QStringLiteral("HelpAction"));
    };
    context.ShowHelp = [window](int helpContext) { window->ShowHelpContext(helpContext); };
    context.InstallCategories = [window]() -> IInstallCategories* {
        return window->Navigation().InstallCategories();
    };
    context.VehicleCategories = [window]() -> IInstallCategories* {
        return window->Navigation().VehicleCategories();
    };
    context.SelectVehicleFolder = [window](const QString& vehicleFolder) {
        // The frame is fetched at each call and may be null, in which case the request does
        // nothing.
        if (TInstallCategoriesFrame* frame = window->Navigation().InstallCategories())
            SelectFolderNode(frame->GetVehicleFolderPaths(), vehicleFolder);
    };
    context.ShowInstallsGroup = [window] {
        TdxNavBarGroup* group = window->NavigatorGroup(QStringLiteral("InstallsGroup"));
        // A group that is already active is left alone, so a repeated call does not activate it
        // again.
        if (group && window->NavigationBar()->ActiveGroup() != group)
            window->NavigationBar()->SetActiveGroup(group);
    };
    return context;
}

} // namespace

TInstallsContext InstallsContextOf(const QWidget* control) {
    if (!control)
        return {};
    // This test comes before the main window's, so a window that implements the interface decides
    // its own context whatever else it is.
    if (auto* source = dynamic_cast<IovInstallsContextSource*>(control->window()))
        return source->InstallsContext();
    if (auto* main = qobject_cast<TMainForm*>(control->window()))
        return MainWindowContext(*main);
    // A page is made in its tab sheet before the sheet joins the main window.
    TMainForm* main = ProgramMainForm();
    return main ? MainWindowContext(*main) : TInstallsContext();
}

bool SelectFolderNode(const TFolderNodeList& nodes, const QString& folder) {
    QTreeWidgetItem* node = nodes.Find(folder);
    QTreeWidget* tree = node ? node->treeWidget() : nullptr;
    // Covers both a folder that is not in the list and a node that is not in a tree at the moment.
    if (!tree)
        return false;
    // ClearAndSelect drops the earlier selection, so the node ends up as the only one selected.
    tree->setCurrentItem(node, 0, QItemSelectionModel::ClearAndSelect);
    tree->scrollToItem(node);
    return true;
}
