/*
 * Turns a node of the vehicle category tree into the install folder to show. The root node leads
 * to the vehicle's list of projects, a project node to its own folder, and other nodes change
 * nothing. Paths and categories are asked from the context each time, so they follow the displayed
 * vehicle.
 */
#include "pages/info/fInstallsInfo.h"

#include "model/ovInstallFolders.h"
#include "shell/interfaces/ovInstallCategories.h"
#include "shell/interfaces/ovVehicleCategoryTrees.h"

TInstallsInfoFrame::TInstallsInfoFrame(QWidget* parent) : TInstallsBase(parent) {
    setObjectName(QStringLiteral("InstallsInfoFrame"));
    // The lambda asks for the context on each call, so a context set after construction is used
    // too.
    SetInstallCategories([this]() -> IInstallCategories* {
        const TInstallsContext context = Context();
        return context.VehicleCategories ? context.VehicleCategories() : nullptr;
    });
}

QString TInstallsInfoFrame::VehicleFolder() const {
    const TInstallsContext context = Context();
    if (!context.InstallsPath || !context.VehicleDescription)
        return {};
    const QString description = context.VehicleDescription();
    // A blank description gives an empty folder, at which ShowNode stops, rather than a path that
    // names no vehicle.
    return description.trimmed().isEmpty() ? QString()
                                           : VehicleFolderPath(context.InstallsPath(), description);
}

void TInstallsInfoFrame::ShowNode(const TovCategoryNode& node) {
    const QString vehicleFolder = VehicleFolder();
    if (vehicleFolder.isEmpty())
        return;
    if (node.Role == TovCategoryNodeRole::CustomInstallsRoot) {
        ShowProjects(vehicleFolder);
        return;
    }
    if (node.Role != TovCategoryNodeRole::CustomInstallsProject || node.Path.isEmpty())
        return;
    // The folder the tree recorded for the node, else the one its text names.
    QString project;
    if (IInstallCategories* categories = InstallCategories())
        for (const TFolderNodeList::TEntry& entry : categories->GetProjectPaths().Entries())
            if (entry.Node == node.Id && ParentFolder(entry.Path) == vehicleFolder)
                project = entry.Path;
    if (project.isEmpty()) {
        const QString name = SafeFolderName(node.Path.last());
        // A text that leaves no usable folder name falls back to the project list.
        if (name.isEmpty()) {
            ShowProjects(vehicleFolder);
            return;
        }
        // With the vehicle folder "V/" and the name "Brakes" this gives "V/Brakes/".
        project = vehicleFolder + name + QLatin1Char('/');
    }
    ShowProject(project);
}
