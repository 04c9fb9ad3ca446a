#pragma once

// What the custom installs frames, the "Custom Installs" page and their name dialogs take from
// the program around them: the settings, the message hub, the folders and the few services of
// the main window they call. Frames made inside the main window find it there when they first
// need it; a window of another kind (a test's) gives its own through IovInstallsContextSource.
// Nothing here is owned by the frames; a service left empty is one the program does not offer.

#include "shell/ovErrorGuard.h"

#include <QString>

#include <exception>
#include <functional>

class IInstallCategories;
class TFolderNodeList;
class IovGridServicesHost;
class IovPrompter;
class QWidget;
class TcxImageList;
class TkpfSettings;
class TovMessageDispatcher;

struct TInstallsContext {
    TkpfSettings* Settings = nullptr;
    TovMessageDispatcher* Hub = nullptr;
    IovPrompter* Prompter = nullptr;
    TcxImageList* Images16 = nullptr;
    TcxImageList* Images32 = nullptr;
    TcxImageList* Images48 = nullptr;
    // The grid layout stores; null: layouts are neither read nor written.
    IovGridServicesHost* GridServices = nullptr;
    // The window the dialogs belong to, and the title of the questions asked over it.
    QWidget* DialogParent = nullptr;
    QString ApplicationTitle;
    // The installs folder (the setting "InstallsPath"), ending with "/", made when missing.
    std::function<QString()> InstallsPath;
    // The displayed vehicle's description; empty while no vehicle is displayed.
    std::function<QString()> VehicleDescription;
    // The "Document Preview" page opens (or comes forward) on the file.
    std::function<void(const QString& file)> ShowDocumentPreview;
    // The application's one error handler: every entry point of the frames runs its work
    // through it. Null: the work runs unguarded.
    IovErrorGuard* Errors = nullptr;
    // Whether the page is the main window's active page.
    std::function<bool(const QWidget* page)> IsActivePage;
    // The help: whether the program shows it, and its topic of a help context.
    std::function<bool()> HelpVisible;
    std::function<void(int helpContext)> ShowHelp;
    // The project folders of the navigation bar's custom installs tree and of the vehicle
    // categories frame; null while the program has no such frame.
    std::function<IInstallCategories*()> InstallCategories;
    std::function<IInstallCategories*()> VehicleCategories;
    // The custom installs tree selects the node of the vehicle folder, when it has one.
    std::function<void(const QString& vehicleFolder)> SelectVehicleFolder;
    // The navigation bar shows its "Custom Installs" group.
    std::function<void()> ShowInstallsGroup;

    bool IsComplete() const { return Settings && Hub && InstallsPath; }
};

class IovInstallsContextSource {
public:
    virtual ~IovInstallsContextSource() = default;
    virtual TInstallsContext InstallsContext() = 0;
};

// The context of the window the control lives in (a control in no window yet: the program's main
// window); an incomplete one while there is none that gives one, or while the main window's start
// has not loaded the settings yet.
TInstallsContext InstallsContextOf(const QWidget* control);

// Selects the node the list records for the folder (ending with "/") and scrolls to it, without
// opening it: the tree follows what a page shows. False when the list has no such node.
bool SelectFolderNode(const TFolderNodeList& nodes, const QString& folder);
