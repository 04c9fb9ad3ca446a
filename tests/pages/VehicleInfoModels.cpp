/*
 * Builds the page's models over one logged-in session and tears them down in the opposite
 * direction, so that a model goes before the objects it borrows. The constructor points the
 * registry at a temporary folder, resets the shared server, logs in, then loads structures,
 * vehicle and common installs. Context() hands out pointers into this object, and the object
 * itself serves the models as host, shell and prompter. The node helpers and the fake trees supply
 * the page's selection, and RichDemoVehicle() picks the vehicle to show.
 */
#include "tests/pages/VehicleInfoModels.h"

#include "platform/base/Exception.h"
#include "platform/widgets/dxComponentPrinter.h"
#include "services/common/kpfROFuncs.h"
#include "shell/uImageLists.h"
#include "testserver/tsVehicleCatalogue.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <map>
#include <set>

std::optional<TovCategoryNode> TFakeCategoryTrees::SelectedNode(TovCategoryTreeKind tree) const {
    const auto& nodes = tree == TovCategoryTreeKind::CategoryTree ? Category : CommonInstalls;
    if (nodes.empty())
        return std::nullopt;
    return nodes.back();
}

std::vector<TovCategoryNode> TFakeCategoryTrees::SelectedNodes(TovCategoryTreeKind tree) const {
    return tree == TovCategoryTreeKind::CategoryTree ? Category : CommonInstalls;
}

// The argument must not refer to an element of Category or CommonInstalls: both lists are emptied
// before the node is copied in.
void TFakeCategoryTrees::Select(const TovCategoryNode& node) {
    Category.clear();
    CommonInstalls.clear();
    (node.Tree == TovCategoryTreeKind::CategoryTree ? Category : CommonInstalls).push_back(node);
}

// The category's address serves as both identity and data, so the category must outlive the node.
// Tree is left at its default.
TovCategoryNode AttributeNode(TovAttributeCategory& category, const QStringList& path) {
    TovCategoryNode node;
    node.Id = &category;
    node.Path = path;
    node.Data.Kind = TovCategoryNodeData::ndAttributeCategory;
    node.Data.Object = &category;
    return node;
}

// Doubling the bookmark frees the lowest bit for the tree: bookmark 7 gives 15 in the category
// tree and 14 in the other, so equal bookmarks never share an Id.
TovCategoryNode BookmarkNode(TovCategoryTreeKind tree, TDABookmark bookmark,
                             const QStringList& path) {
    TovCategoryNode node;
    // A bookmark is unique within its table; the tree keeps the two tables apart.
    node.Id = reinterpret_cast<const void*>(
        static_cast<std::uintptr_t>(bookmark * 2 + (tree == TovCategoryTreeKind::CategoryTree)));
    node.Tree = tree;
    node.Path = path;
    node.Data.Kind = TovCategoryNodeData::ndBookmark;
    node.Data.Bookmark = bookmark;
    return node;
}

namespace {

const QString kSettingsKey = QStringLiteral("Software\\Orvane Technologies, Inc.\\Selfix Guide\\");

} // namespace

TVehicleInfoModels::TVehicleInfoModels(const char* user, const char* password) {
    if (!Folder.isValid())
        throw Exception(QStringLiteral("No temporary folder for the models."));
    // Set before the settings below get their keys, so that they work on the test's own registry
    // file.
    qputenv("SELFIX_REGISTRY", Folder.filePath(QStringLiteral("registry.reg")).toUtf8());
    // The server is shared with other users of the harness, hence the reset before the login.
    Server = &SharedServer(TServerKind::InProcess);
    Server->Reset();
    FreeServiceObjects();
    Session = std::make_unique<TovSessionManager>();
    Session->SetLocation(Server->Location());
    if (!Session->Login(QString::fromLatin1(kAppId), QString::fromLatin1(user),
                        QString::fromLatin1(password)))
        throw Exception(QStringLiteral("The test server refused the login of %1.")
                            .arg(QString::fromLatin1(user)));
    MainSettings.SetRootKey(HKEY_CURRENT_USER);
    MainSettings.SetKey(kSettingsKey);
    RankSettings.SetRootKey(HKEY_CURRENT_USER);
    RankSettings.SetKey(kSettingsKey + QStringLiteral("Rank\\"));
    Selected.SetVehicleID(-1);
    Makers.SetSessionManager(Session.get());
    Favorites.SetPath(kSettingsKey + QStringLiteral("Favorites\\"));
    StructureTrees =
        std::make_unique<TovStructures>(*Session, MainSettings, GetDataFolder(), nullptr);
    StructureTrees->LoadStructures();
    // Passed twice, as host and as display shell. SessionManager() and Structures() dereference
    // their pointers, so both objects have to exist by now.
    Vehicle = std::make_unique<TovCurrentVehicle>(*this, *this);
    DataAbstract = std::make_unique<TDataAbstractData>(*this);
    DataAbstract->LoadCommonInstallStructure();
    DocumentPaths.SetLocalFolder(GetDataFolder() + QStringLiteral("Documents/"));
    UseDefaultIconTheme();
    FillImageList(Images16);
    FillImageList(Images32);
    // The frame is held as a QPointer, which turns null if the frame is deleted later.
    // AdjustGroupHeights is called by name, so the frame must expose it as a slot or invokable
    // method.
    Throttle.Run = [this](QObject* frame) {
        Relayouts.emplace_back(frame);
        QMetaObject::invokeMethod(frame, "AdjustGroupHeights");
    };
    // Drops the calls made by login and loading, so that Calls() counts from the end of the setup.
    Server->ClearJournal();
}

TVehicleInfoModels::~TVehicleInfoModels() {
    // These three were built on the session and the settings, so they go first.
    DataAbstract.reset();
    Vehicle.reset();
    StructureTrees.reset();
    // Blank keys: the settings do not save themselves once the registry file has gone.
    MainSettings.SetKey(QString());
    RankSettings.SetKey(QString());
    Session.reset();
    FreeServiceObjects();
    qunsetenv("SELFIX_REGISTRY");
}

// The pointers and both callbacks refer to this object, so a context must not be used after it is
// destroyed.
TVehicleInfoContext TVehicleInfoModels::Context() {
    TVehicleInfoContext context;
    context.Session = Session.get();
    context.Settings = &MainSettings;
    context.RankSettings = &RankSettings;
    context.Structures = StructureTrees.get();
    context.Vehicle = Vehicle.get();
    context.Manufacturers = &Makers;
    context.DataAbstract = DataAbstract.get();
    context.DocumentPaths = &DocumentPaths;
    context.CategoryTrees = &Trees;
    context.Images16 = &Images16;
    context.Images32 = &Images32;
    context.PreviewReport = [this](TdxReportLink& link) {
        // Counted even when ReportFile is empty and nothing is exported.
        ++Reports;
        if (!ReportFile.isEmpty()) {
            TdxComponentPrinter printer;
            printer.ExportToPdf(link, ReportFile);
        }
    };
    context.RequestTabularLayout = [this](QObject* frame) { Throttle.Request(frame); };
    context.Errors = &ErrorGuard;
    return context;
}

int TVehicleInfoModels::Calls(const char* operation) {
    int count = 0;
    for (const QJsonValue& entry : Server->Journal())
        if (entry.toObject().value(QStringLiteral("operation")).toString() ==
            QLatin1String(operation))
            ++count;
    return count;
}

// Scans the whole catalogue once and keeps the answer for later calls. The score is 1000 for each
// manufacturer in the best-filled group plus the number of shared values: 3 makers and 40 values
// give 3040, ahead of 2 makers and 900 values with 2900. The result is -1 if no vehicle scores
// above zero.
int RichDemoVehicle() {
    static const int id = [] {
        const TVehicleCatalogue catalogue{QStringLiteral(SELFIX_TESTSERVER_DATA_DIR)};
        int best = -1;
        size_t bestScore = 0;
        for (const TCatalogueMake& make : catalogue.Makes())
            for (const TCatalogueVehicle* vehicle : catalogue.BrowseRows(make.Id)) {
                // The most manufacturers in one attribute group counts most, then the values.
                std::map<int, std::set<int>> makersByGroup;
                // Sets count a manufacturer once per group, however many products it has there.
                for (const QJsonObject& product : catalogue.VehicleProducts(vehicle->Id, false))
                    for (const QJsonValue group :
                         product.value(QStringLiteral("AttributeGroups")).toArray())
                        makersByGroup[group.toInt()].insert(
                            product.value(QStringLiteral("ManufacturerID")).toInt());
                size_t makers = 0;
                for (const auto& [group, ids] : makersByGroup)
                    makers = std::max(makers, ids.size());
                const size_t score = catalogue.SharedValues(vehicle->Id).size() + 1000 * makers;
                // Strictly greater, so on a tie the vehicle met first stays.
                if (score > bestScore) {
                    bestScore = score;
                    best = vehicle->Id;
                }
            }
        return best;
    }();
    return id;
}
