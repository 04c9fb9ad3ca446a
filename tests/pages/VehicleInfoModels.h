#pragma once

// The models the vehicle information page reads, as the application data module holds them, made
// by hand over a session on the in-process test server: settings and ranks in a registry file of
// the test's own, the structures, the displayed vehicle, the manufacturers, the remote-data
// module and the document paths. A fake vehicle categories frame gives the page its chosen nodes;
// reports go to a PDF file; errors and previews are recorded. The benchmark uses it too.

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
#include "pages/ovVehicleInfoContext.h"
#include "platform/widgets/cxImageList.h"
#include "services/users/ovSessionManager.h"
#include "services/vehicles/ovVehicles_Intf.h"
#include "shell/ovVehicleCategoryTrees.h"
#include "shell/uLayoutThrottle.h"
#include "tests/support/RecordedErrors.h"
#include "tests/testserver/TestServerHarness.h"

#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

// The vehicle categories frame as a test sets it: the selected nodes of each tree, the last of
// them the tree's selected node.
class TFakeCategoryTrees : public IovVehicleCategoryTrees {
public:
    std::optional<TovCategoryNode> SelectedNode(TovCategoryTreeKind tree) const override;
    std::vector<TovCategoryNode> SelectedNodes(TovCategoryTreeKind tree) const override;
    std::optional<TovCategoryNode> SelectedFavoriteNode() const override { return Favorite; }

    // Only this node is selected, in its tree; the other tree's selection is cleared.
    void Select(const TovCategoryNode& node);

    std::vector<TovCategoryNode> Category;
    std::vector<TovCategoryNode> CommonInstalls;
    std::optional<TovCategoryNode> Favorite;
};

// A node of the category tree for an attribute category, with its path.
TovCategoryNode AttributeNode(TovAttributeCategory& category, const QStringList& path);
// A node for a row bookmark of a remote table.
TovCategoryNode BookmarkNode(TovCategoryTreeKind tree, TDABookmark bookmark,
                             const QStringList& path);

class TVehicleInfoModels : public IovCurrentVehicleHost,
                           public IovVehicleDisplayShell,
                           public IovDataAbstractHost,
                           public IovPrompter {
public:
    // Logs in as the user given (the installer may keep local values; the administrator may also
    // change the shared ones) and loads the structures and the common-install tables; raises
    // when that fails.
    explicit TVehicleInfoModels(const char* user, const char* password);
    ~TVehicleInfoModels() override;

    TVehicleInfoContext Context();
    void Display(int vehicleId) { Vehicle->DisplayVehicle(vehicleId); }
    // Every call the server was asked for of the operation, since the journal was last cleared.
    int Calls(const char* operation);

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
    void RefreshVehicleCategoryTree() override { ++TreeRefreshes; }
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
    TcxImageList Images32{32};
    TFakeCategoryTrees Trees;
    TLayoutThrottle Throttle{1000};

    // Where PreviewReport writes the report; empty: nowhere.
    QString ReportFile;
    int Reports = 0;
    QStringList Errors;
    TRecordedErrors ErrorGuard{Errors};
    QStringList Dialogs;
    QStringList Previews;
    int TreeRefreshes = 0;
    // Every frame a re-layout ran for.
    std::vector<QPointer<QObject>> Relayouts;
};

// The first vehicle of the demo catalogue with products in attribute groups, a tabular value and
// values in most categories.
int RichDemoVehicle();
