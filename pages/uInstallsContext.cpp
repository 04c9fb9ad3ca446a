#include "pages/ovInstallsContext.h"

#include "model/dmApplication.h"
#include "pages/uMainWindowServices.h"
#include "platform/widgets/dxNavBar.h"
#include "shell/fBase.h"
#include "shell/fMain.h"
#include "shell/ovInstallCategories.h"
#include "shell/ovVehicleCategoryTrees.h"

namespace {

// The navigation bar's frames that show projects: the vehicle categories frame is the one that
// also shows the vehicle's category trees.
IInstallCategories* FindInstallCategories(TMainForm& main, bool vehicleFrame) {
    for (QWidget* child : main.findChildren<QWidget*>())
        if (auto* categories = dynamic_cast<IInstallCategories*>(child))
            if ((dynamic_cast<IovVehicleCategoryTrees*>(child) != nullptr) == vehicleFrame)
                return categories;
    return nullptr;
}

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
    context.GridServices = MainWindowGridServices(main);
    context.DialogParent = &main;
    context.ApplicationTitle = data.GetApplicationTitle();
    TApplicationData* module = &data;
    context.InstallsPath = [module] { return module->GetInstallsPath(); };
    context.VehicleDescription = [module] {
        return module->CurrentVehicleId() < 0 ? QString() : module->GetVehicleDescription();
    };
    TMainForm* window = &main;
    context.ShowDocumentPreview = [window](const QString& file) {
        window->ShowDocumentPreview(file);
    };
    context.ReportError = [window](const std::exception& error) { window->ReportError(error); };
    context.IsActivePage = [window](const QWidget* page) {
        const TBasePage* active = window->GetActivePage();
        return active && (active == page || TMainForm::IsControlInside(page, active));
    };
    context.HelpVisible = [window] {
        return window->IsCommandVisible(QStringLiteral("HelpAction"));
    };
    context.ShowHelp = [window](int helpContext) { window->ShowHelpContext(helpContext); };
    context.InstallCategories = [window] { return FindInstallCategories(*window, false); };
    context.VehicleCategories = [window] { return FindInstallCategories(*window, true); };
    context.ShowInstallsGroup = [window] {
        if (auto* bar = window->findChild<TdxNavBar*>())
            if (TdxNavBarGroup* group = bar->FindGroup(QStringLiteral("InstallsGroup")))
                if (bar->ActiveGroup() != group)
                    bar->SetActiveGroup(group);
    };
    return context;
}

} // namespace

TInstallsContext InstallsContextOf(const QWidget* control) {
    if (!control)
        return {};
    if (auto* source = dynamic_cast<IovInstallsContextSource*>(control->window()))
        return source->InstallsContext();
    TMainForm* main = ProgramMainWindow(control);
    return main ? MainWindowContext(*main) : TInstallsContext();
}

void RunInstallsAction(const TInstallsContext& context, const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& error) {
        if (context.ReportError)
            context.ReportError(error);
        else
            qWarning("%s", error.what());
    }
}
