#pragma once

// The models the document and product pages read, as the application data module holds them,
// made by hand over a session on the in-process test server: settings and ranks in a registry
// file of the test's own, the structures, the displayed vehicle, the manufacturers, the
// remote-data module and the document paths with the server's download site. Previews, opened
// addresses, reports and errors are recorded.

#include "foundation/kpfHistory.h"
#include "foundation/kpfSettings.h"
#include "foundation/ovMessages.h"
#include "model/dmDataAbstract.h"
#include "model/ovCurrentVehicle.h"
#include "model/ovCurrentVehicleHost.h"
#include "model/ovDataAbstractHost.h"
#include "model/ovDocumentPaths.h"
#include "model/ovFavorites.h"
#include "model/ovManufacturers.h"
#include "model/ovPrompter.h"
#include "model/ovStructures.h"
#include "model/ovVehicleDisplayShell.h"
#include "platform/widgets/cxImageList.h"
#include "services/users/ovSessionManager.h"
#include "services/vehicles/ovVehicles_Intf.h"
#include "shell/ovPageServices.h"
#include "tests/support/QStringPrinter.h"
#include "tests/testserver/TestServerHarness.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class TContentPageModels : public IovCurrentVehicleHost,
                           public IovVehicleDisplayShell,
                           public IovDataAbstractHost,
                           public IovPrompter {
public:
    // Logs in as the user given (the administrator may edit, and so print the lists) and loads
    // the structures.
    explicit TContentPageModels(const char* user = kAdmin, const char* password = kAdminPassword);
    ~TContentPageModels() override;

    TPageServices Services();
    void Display(int vehicleId) { Vehicle->DisplayVehicle(vehicleId); }
    // Every call the server was asked for of the operation, since the journal was last cleared.
    int Calls(const char* operation);
    QString DataFolder() { return GetDataFolder(); }

    // IovCurrentVehicleHost
    TovSessionManager& SessionManager() override { return *Session; }
    TkpfSettings& Settings() override { return MainSettings; }
    TovMessageDispatcher& MessageDispatcher() override { return Hub; }
    TkpfHistory& History() override { return HistoryList; }
    void AddRecentVehicle(const QString&, int) override {}
    ovVehicle2& SelectedVehicle() override { return Selected; }
    TovStructures& Structures() override { return *StructureTrees; }
    TovVehicleFavoriteList& VehicleFavorites() override { return Favorites; }
    TovManufacturerList& Manufacturers() override { return Makers; }
    IovPrompter& Prompter() override { return *this; }
    // IovVehicleDisplayShell
    void CancelAttributeEditing() override {}
    void BuildVehicleCategoryTree() override {}
    void ShowVehicleCategories() override {}
    void RefreshVehicleCategoryTree() override {}
    bool AskFavoriteName(QString&) override { return false; }
    void AddFavoriteNode(TovVehicleFavorite&) override {}
    void ShowDocumentPreview(const QString& file) override { Previews << file; }
    // IovDataAbstractHost
    TkpfSettings& GetSettings() override { return MainSettings; }
    QString GetDataFolder() override { return Folder.path() + QStringLiteral("/data/"); }
    TovSessionManager& GetSessionManager() override { return *Session; }
    TDateTime GetCommonInstallsStructureDate() override { return 0; }
    void LogDataCall(const QString&, int, int) override {}
    // IovPrompter
    TovModalResult ShowTaskDialog(const TovTaskDialog& dialog) override {
        Dialogs << dialog.Content;
        return ovmrOk;
    }

    TServerUnderTest* Server = nullptr;
    QTemporaryDir Folder;
    std::unique_ptr<TovSessionManager> Session;
    TkpfSettings MainSettings;
    TkpfSettings RankSettings;
    TovMessageDispatcher Hub;
    TkpfHistory HistoryList;
    ovVehicle2 Selected;
    TovVehicleFavoriteList Favorites;
    TovManufacturerList Makers;
    std::unique_ptr<TovStructures> StructureTrees;
    std::unique_ptr<TovCurrentVehicle> Vehicle;
    std::unique_ptr<TDataAbstractData> DataAbstract;
    TovDocumentPaths DocumentPaths;
    TcxImageList Images16{16};

    // Where PreviewReport writes the report; empty: nowhere.
    QString ReportFile;
    int Reports = 0;
    QStringList Errors;
    QStringList Dialogs;
    QStringList Previews;
    QStringList OpenedUrls;
    QStringList SelectedCategories;
};
