// The shared content models of the application data module: each is made on its first request
// with what it needs of the module, owned by the module and freed by its destructor. The
// structures and the displayed vehicle are objects of their own that the module holds and hands
// its operations on to, so their state lives in one place.

#include "model/dmApplication.h"

#include "foundation/kpfSettings.h"
#include "model/dmDataAbstract.h"
#include "model/ovAppShell.h"
#include "model/ovCurrentVehicle.h"
#include "model/ovDocumentPaths.h"
#include "model/ovFavorites.h"
#include "model/ovForumStructure.h"
#include "model/ovManufacturers.h"
#include "model/ovStructures.h"
#include "model/ovVehicleList.h"
#include "services/users/ovServerChoice.h"

#include <QUrl>

// ---- the content models ----

TovVehicleList& TApplicationData::GetVehicleList() {
    // The member is assigned last, once the list has its session manager. An exception on the way
    // therefore leaves it null, and the next request starts again instead of handing out a
    // half-prepared list.
    if (!vehicleList_) {
        auto list = std::make_unique<TovVehicleList>();
        list->SetSessionManager(&GetSessionManager());
        vehicleList_ = std::move(list);
    }
    return *vehicleList_;
}

// Built in the same way as the vehicle list. The reference stays good as long as the module holds
// the object, so callers use it but must not delete it.
TovManufacturerList& TApplicationData::GetManufacturers() {
    if (!manufacturers_) {
        auto list = std::make_unique<TovManufacturerList>();
        list->SetSessionManager(&GetSessionManager());
        manufacturers_ = std::move(list);
    }
    return *manufacturers_;
}

// The fallback keeps just the scheme and the authority (host with any user part and port) of the
// built-in service location; its path and query are dropped. The setting is read anew on each
// call, so a changed value shows in the next result.
QString TApplicationData::GetContentServer() {
    const QUrl builtIn(ServerChoice::BuiltInServiceLocation());
    const QString fallback = builtIn.scheme() + QStringLiteral("://") + builtIn.authority();
    QString server = GetSettings().ReadString(QStringLiteral("ContentServer"), fallback).trimmed();
    // A setting stored as spaces is empty after trimming. Without this check the method would
    // return a lone "/" as the server.
    if (server.isEmpty())
        server = fallback;
    // The result ends in a slash either way: "host" becomes "host/", while "host/" is returned as
    // it is.
    return server.endsWith(QLatin1Char('/')) ? server : server + QLatin1Char('/');
}

// The folder and the server address are handed over once, when the object is made. A later change
// of the ContentServer setting reaches GetContentServer but is not passed on from here to an
// object that already exists.
TovDocumentPaths& TApplicationData::GetDocumentPaths() {
    if (!documentPaths_) {
        auto paths = std::make_unique<TovDocumentPaths>();
        paths->SetLocalFolder(GetCommonFolder());
        paths->SetContentUrl(GetContentServer());
        // The dialog belongs to the shell, which gets asked for it on the first request for the
        // paths, not on the first download.
        paths->SetDownloadProgress(&shell_.DownloadProgressDialog());
        documentPaths_ = std::move(paths);
    }
    return *documentPaths_;
}

// Asking for the forums also asks for the session manager, so the module must be able to supply
// one by then.
TovForumStructure& TApplicationData::GetForumStructure() {
    if (!forumStructure_) {
        auto forums = std::make_unique<TovForumStructure>();
        forums->SetSessionManager(&GetSessionManager());
        forumStructure_ = std::move(forums);
    }
    return *forumStructure_;
}

TovVehicleFavoriteList& TApplicationData::GetVehicleFavorites() {
    if (!vehicleFavorites_) {
        auto favorites = std::make_unique<TovVehicleFavoriteList>();
        // The root key and the path say where in the registry the favorites are, so both must be
        // set before Load. If Load throws, the member is still null and the next request tries
        // again.
        favorites->SetRootKey(HKEY_CURRENT_USER);
        favorites->SetPath(VehicleFavoritesKey());
        favorites->Load();
        vehicleFavorites_ = std::move(favorites);
    }
    return *vehicleFavorites_;
}

// ---- the structures ----

TovStructures& TApplicationData::GetStructures() {
    // Making the structures also asks for the session manager, the settings and the remote-data
    // module. C++ leaves the order of these argument calls open, so none of the getters may count
    // on another having run first.
    if (!structures_)
        structures_ = std::make_unique<TovStructures>(
            GetSessionManager(), GetSettings(), GetDataFolder(), &shell_, &GetDataAbstractData());
    return *structures_;
}

// This getter and those below reach their data through GetStructures, so the first call to
// whichever comes first creates the structures object.
TovAttributeStructure& TApplicationData::GetAttributeStructure() {
    return GetStructures().AttributeStructure();
}

TovDocumentCategoryList& TApplicationData::GetDocumentCategories() {
    return GetStructures().DocumentCategories();
}

TovProductCategoryList& TApplicationData::GetProductCategories() {
    return GetStructures().ProductCategories();
}

ovIntegerIntegerArrayArray& TApplicationData::GetCategoryManufacturers() {
    return GetStructures().CategoryManufacturers();
}

ovIntegerIntegerArrayArray& TApplicationData::GetCategoryNonUniversalManufacturers() {
    return GetStructures().CategoryNonUniversalManufacturers();
}

// Even this question creates the structures object when there is none yet; it is not a way to find
// out whether one exists.
bool TApplicationData::StructuresLoaded() {
    return GetStructures().StructuresLoaded();
}

void TApplicationData::LoadStructures() {
    GetStructures().LoadStructures();
}

// ---- the displayed vehicle ----

TovCurrentVehicle& TApplicationData::GetCurrentVehicleModel() {
    // The new object receives this module while the member is still null. Its constructor must
    // therefore not call the vehicle methods below that go through GetCurrentVehicleModel: they
    // would find null and start making another one, without end.
    if (!currentVehicle_)
        currentVehicle_ = std::make_unique<TovCurrentVehicle>(*this, shell_.VehicleDisplayShell());
    return *currentVehicle_;
}

ovVehicle2& TApplicationData::GetCurrentVehicle() {
    return GetCurrentVehicleModel().GetCurrentVehicle();
}

// Asking for the id creates the vehicle model on the first call, and with it asks the shell for
// its display interface.
int TApplicationData::CurrentVehicleId() {
    return GetCurrentVehicleModel().CurrentVehicleId();
}

bool TApplicationData::VehicleValuesLoaded() {
    return GetCurrentVehicleModel().VehicleValuesLoaded();
}

const TovOwnedList<TovProduct>& TApplicationData::VehicleProducts() {
    return GetCurrentVehicleModel().VehicleProducts();
}

TovTopicSearchResults& TApplicationData::GetVehicleTopics() {
    return GetCurrentVehicleModel().GetVehicleTopics();
}

ovIntegerIntegerArrayArray& TApplicationData::GetVehicleCategoryManufacturers() {
    return GetCurrentVehicleModel().GetVehicleCategoryManufacturers();
}

ovIntegerIntegerArrayArray& TApplicationData::GetVehicleCategoryNonUniversalManufacturers() {
    return GetCurrentVehicleModel().GetVehicleCategoryNonUniversalManufacturers();
}

bool TApplicationData::HideBlankValues() {
    return GetCurrentVehicleModel().HideBlankValues();
}

void TApplicationData::SetHideBlankValues(bool hide) {
    GetCurrentVehicleModel().SetHideBlankValues(hide);
}

void TApplicationData::DisplayVehicle(int vehicleId) {
    GetCurrentVehicleModel().DisplayVehicle(vehicleId);
}

void TApplicationData::DisplayVehicleByLookup(int companyId, int correlatedId) {
    GetCurrentVehicleModel().DisplayVehicleByLookup(companyId, correlatedId);
}

QString TApplicationData::GetVehicleDescription() {
    return GetCurrentVehicleModel().GetVehicleDescription();
}

QString TApplicationData::GetVehicleCaptionById(int vehicleId) {
    return GetCurrentVehicleModel().GetVehicleCaptionById(vehicleId);
}

// Calls a static function, so a caption can be formatted without creating the displayed vehicle or
// asking the shell for anything.
QString TApplicationData::FormatVehicleCaption(ovVehicle& vehicle) {
    return TovCurrentVehicle::FormatVehicleCaption(vehicle);
}

TovAttributeType* TApplicationData::FindAttributeType(int attributeTypeId) {
    return GetCurrentVehicleModel().FindAttributeType(attributeTypeId);
}

QString TApplicationData::GetAttributeDisplayValue(const TovAttribute& attribute) {
    return GetCurrentVehicleModel().GetAttributeDisplayValue(attribute);
}

void TApplicationData::UpdateAttributeValue(TovAttribute& attribute, const QString& value) {
    GetCurrentVehicleModel().UpdateAttributeValue(attribute, value);
}

void TApplicationData::AddVehicleToFavorites(int vehicleId, const QString& proposedName) {
    GetCurrentVehicleModel().AddVehicleToFavorites(vehicleId, proposedName);
}

void TApplicationData::ShowDocumentPreview(const QString& fileOrUrl) {
    GetCurrentVehicleModel().ShowDocumentPreview(fileOrUrl);
}

// Also static: the answer depends on the arguments and not on which vehicle is displayed. The
// thread is a pointer and is passed on unchecked.
bool TApplicationData::TopicMatchesText(const TovTopic& topic, const TovThread* thread,
                                        const QString& text) {
    return TovCurrentVehicle::TopicMatchesText(topic, thread, text);
}

// ---- what the displayed vehicle takes from the module ----

void TApplicationData::AddRecentVehicle(const QString& caption, int vehicleId) {
    RecentVehicles.Add(caption, vehicleId);
}

// The shell is asked each time and the module keeps no copy of the reference, so the prompter
// stays the shell's to manage.
IovPrompter& TApplicationData::Prompter() {
    return shell_.Prompter();
}
