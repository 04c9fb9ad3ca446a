/*
 * Wires the tables, three adapters and one shared message together, then serves rows from disk or
 * from the server. A fetch or update by an adapter first passes through PrepareDataCall, which
 * points the services at the session's channel and puts the session id on the message, while the
 * message's events feed the traffic timer. LoadCommonInstallStructure tries the cache files before
 * it fetches, and the tables' remote-fetch flag tells it which rows came from disk. OpenProduct
 * closes, re-targets and refills the product tables. Once the destructor has begun, handlers left
 * on a shared channel and the traffic log do nothing.
 */
#include "model/dmDataAbstract.h"

#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfCrc32.h"
#include "foundation/kpfSettings.h"
#include "foundation/kpfStringFuncs.h"
#include "platform/base/SafeFiles.h"
#include "platform/remoting/BinMessage.h"
#include "platform/remoting/Channel.h"
#include "platform/remoting/Envelope.h"
#include "services/common/kpfROFuncs.h"
#include "services/users/ovSessionManager.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

namespace {

constexpr int kCompressionBufferSize = 524288;

// Each name serves twice: "CommonInstallCategories" gives the file
// Structure/CommonInstallCategories.dat and the CRC setting CommonInstallCategoriesCrc. Renaming
// one makes existing caches count as missing.
const QString kCategoriesName = QStringLiteral("CommonInstallCategories");
const QString kAttributesName = QStringLiteral("CommonInstallAttributes");
const QString kStructureDateSetting = QStringLiteral("CommonInstallStructureDate");

} // namespace

TDataAbstractData::TDataAbstractData(IovDataAbstractHost& host)
    : host_(host), traffic_(&GetTickCount32, [this](const QString& name, int size, int duration) {
          LogTraffic(name, size, duration);
      }) {
    // The rules classes the tables are bound to below.
    uClientBusinessLogic_Initialization();

    message_ = std::make_shared<TROBinMessage>();
    message_->UseCompression = true;
    message_->CompressionBufferSize = kCompressionBufferSize;
    auto envelope = std::make_shared<TROAESEncryptionEnvelope>();
    envelope->SetPassword(GetEnvelopePassword());
    message_->Envelopes.push_back(TROMessageEnvelopeItem{envelope});
    // The three message events follow one call through the single timer: its name at the start,
    // the request's size when it is written, the reply's size when it is read. The handlers
    // capture this module, which is why the destructor takes them off.
    message_->OnInitializeMessage = [this](TROMessage&, const QString& interfaceName,
                                           const QString& operationName) {
        traffic_.Start(interfaceName, operationName);
    };
    message_->OnWriteToStream = [this](TROMessage&, const QByteArray& data) {
        traffic_.RequestSize(int(data.size()));
    };
    message_->OnReadFromStream = [this](TROMessage&, const QByteArray& data) {
        traffic_.End(int(data.size()));
    };

    // Both hooks do the same, so an update carries the current session and channel just as a fetch
    // does.
    for (TDARemoteDataAdapter* adapter :
         {&structureAdapter_, &documentsAdapter_, &productsAdapter_}) {
        adapter->BeforeGetDataCall = [this](TDARemoteDataAdapter&, DATableRequestArray&) {
            PrepareDataCall();
        };
        adapter->BeforeUpdateDataCall = [this](TDARemoteDataAdapter&, TROBinaryMemoryStream&) {
            PrepareDataCall();
        };
    }

    // Created in the order in which the tables get their business-rules identifiers.
    commonInstallCategories_ = NewTable(CommonInstallCategories_TableInfo, structureAdapter_);
    commonInstallAttributes_ = NewTable(CommonInstallAttributes_TableInfo, structureAdapter_);
    horizontalCategories_ = NewTable(HorizontalCategories_TableInfo, structureAdapter_);
    horizontalGroups_ = NewTable(HorizontalGroups_TableInfo, structureAdapter_);
    horizontalColumns_ = NewTable(HorizontalColumns_TableInfo, structureAdapter_);
    horizontalRows_ = NewTable(HorizontalRows_TableInfo, structureAdapter_);
    horizontalCells_ = NewTable(HorizontalCells_TableInfo, structureAdapter_);
    productVehicleNotes_ = NewTable(ProductVehicleNotes_TableInfo, productsAdapter_);
    productFeatureValues_ = NewTable(ProductFeatureValues_TableInfo, productsAdapter_);
    productDocumentDetails_ = NewTable(Documents2_TableInfo, documentsAdapter_);
    productDocuments_ = NewTable(ProductDocuments_TableInfo, documentsAdapter_);
    accessoryProducts_ = NewTable(AccessoryProducts_TableInfo, productsAdapter_);
    productAccessories_ = NewTable(ProductAccessories_TableInfo, productsAdapter_);
    // Linking waits until all tables exist, because a detail table may be created before its
    // master. A table without a master name is skipped, and a name that no table bears links
    // nothing. The comparison is exact, upper and lower case included.
    for (TDADataTable* table : tables_) {
        const TDATableInfo* info = table->Info();
        if (!info->MasterTable)
            continue;
        for (TDADataTable* master : tables_)
            if (master->LogicalName() == QLatin1String(info->MasterTable))
                table->LinkToMaster(*master);
    }
    // The cells of every group come with the groups until a group asks for its own.
    horizontalCells_->ParamByName(QStringLiteral("GroupId")).Clear();
    commonInstallAttributes_->DisableControls();
}

// The flags go down first, while the members still exist. The message is held by shared pointers
// and may outlive the module, so its handlers, which point back here, are cleared as well.
TDataAbstractData::~TDataAbstractData() {
    destroying_ = true;
    *alive_ = false;
    message_->OnInitializeMessage = nullptr;
    message_->OnWriteToStream = nullptr;
    message_->OnReadFromStream = nullptr;
}

// The list keeps a plain pointer and the caller gets the ownership. Moving the unique_ptr into its
// member does not move the table, so the pointer in tables_ stays valid; tables_ also keeps the
// order of creation.
std::unique_ptr<TDADataTable> TDataAbstractData::NewTable(const TDATableInfo& info,
                                                          TDARemoteDataAdapter& adapter) {
    auto table = std::make_unique<TDADataTable>(info);
    table->SetAdapter(&adapter);
    tables_.push_back(table.get());
    return table;
}

void TDataAbstractData::InstallFailureHandlers(TROTransportChannel& channel) {
    // A data call whose session has gone gets one re-login and a retry, as every other call.
    std::weak_ptr<bool> alive = alive_;
    TovSessionManager* manager = &host_.GetSessionManager();
    // The handler captures the token and the manager but not this module. With the module gone,
    // either the token has expired or its flag is false; the manager is then not touched, and
    // error and retry stay as the channel set them.
    const TROExceptionEvent handler = [alive, manager](TROTransportChannel* sender,
                                                       Exception& error, bool& retry) {
        const auto token = alive.lock();
        if (token && *token)
            manager->ChannelFailure(sender, error, retry);
    };
    channel.OnFailure = handler;
    channel.OnLoginNeeded = handler;
}

// All three services are set although one adapter is about to call; they share the one message, so
// a single client id serves them all.
void TDataAbstractData::PrepareDataCall() {
    TovSessionManager& manager = host_.GetSessionManager();
    const QString location = manager.Location();
    const std::shared_ptr<TROTransportChannel> channel = GetServiceChannel(location);
    for (TDARemoteService* service : {&structureService_, &documentServices_, &productService_}) {
        service->Channel = channel;
        service->Message = message_;
    }
    // The id is asked for after the services have their channel, and the failure handlers go on
    // after that, so they replace whatever a login left on the channel.
    const QString sessionId = manager.GetSessionId();
    // Asking for the session id may have logged in, over the same cached channel.
    InstallFailureHandlers(*GetServiceChannel(location));
    if (sessionId.isEmpty())
        return;
    message_->ClientID = StringToGuid(AddGuidBraces(sessionId));
}

QString TDataAbstractData::CacheFileName(const QString& name) const {
    return QDir(host_.GetDataFolder())
        .filePath(QStringLiteral("Structure/") + name + QStringLiteral(".dat"));
}

// The checks run from cheap to dear: presence and size, then the CRC of the whole file, then
// reading it as a table. A failure at one of them gives false, which the caller takes as a reason
// to fetch.
bool TDataAbstractData::LoadTableFromCache(TDADataTable& table, const QString& name) {
    const QString file = CacheFileName(name);
    const QFileInfo info(file);
    // A file too large for any reply is not read at all: it is fetched and written again.
    if (!info.isFile() || info.size() > kStructureCacheFileLimit)
        return false;
    QString crc;
    try {
        crc = Crc32ToText(std::uint32_t(GetFileCrc32(file)));
    } catch (const Exception&) {
        return false; // unreadable: fetched and written again
    }
    // The CRC texts are compared without regard to case. A setting that was never written reads as
    // an empty text.
    if (crc.compare(host_.GetSettings().ReadString(name + QStringLiteral("Crc"), QString()),
                    Qt::CaseInsensitive) != 0)
        return false;
    // Fetching is switched off before the file is read, so that loading cannot turn into a server
    // request. The failure path below must switch it on again, or the table could not be fetched
    // afterwards.
    table.SetRemoteFetchEnabled(false);
    try {
        table.LoadFromFile(file);
    } catch (const Exception&) {
        // A file with a matching CRC that is no table of this kind (edited with its CRC) is as
        // good as missing.
        table.Close();
        table.SetRemoteFetchEnabled(true);
        return false;
    }
    return true;
}

void TDataAbstractData::SaveTableToCache(TDADataTable& table, const QString& name) {
    const QString file = CacheFileName(name);
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder))
        throw Exception(QStringLiteral("Cannot create the folder \"%1\"").arg(folder));
    table.SaveToFile(file);
    // The CRC is taken from the file as it stands on disk, after it is written. If the run stops
    // between the two steps, the setting still holds the old CRC, and a changed file fails the
    // check next time.
    host_.GetSettings().WriteString(name + QStringLiteral("Crc"),
                                    Crc32ToText(std::uint32_t(GetFileCrc32(file))));
}

bool TDataAbstractData::IsCommonInstallCacheValid() {
    // Equal dates count as valid. With 100.5 stored, a server date of 100.5 goes on to the file
    // checks, while 101 gives false before a file is touched. A missing setting reads as 0, so any
    // positive server date makes the cache stale.
    if (host_.GetCommonInstallsStructureDate() >
        host_.GetSettings().ReadFloat(kStructureDateSetting, 0))
        return false;
    // The attributes file is not tried when the categories fail. When the categories pass and the
    // attributes fail, the categories stay loaded with fetching off, a state
    // LoadCommonInstallStructure has to undo.
    return LoadTableFromCache(*commonInstallCategories_, kCategoriesName) &&
           LoadTableFromCache(*commonInstallAttributes_, kAttributesName);
}

void TDataAbstractData::SaveCommonInstallCache() {
    SaveTableToCache(*commonInstallCategories_, kCategoriesName);
    SaveTableToCache(*commonInstallAttributes_, kAttributesName);
    // The date goes last. If saving either table throws, the old date remains, and a cache that
    // was stale by its date is still stale on the next run.
    host_.GetSettings().WriteFloat(kStructureDateSetting, host_.GetCommonInstallsStructureDate());
}

void TDataAbstractData::LoadCommonInstallStructure() {
    if (commonInstallLoaded_)
        return;
    BusyCursorGuard busy;
    if (!IsCommonInstallCacheValid()) {
        // A half-valid cache (the categories file passed, the attributes file did not) must not
        // leave the attributes missing for the whole run: both tables come from the server again.
        if (commonInstallCategories_->Active() && !commonInstallCategories_->RemoteFetchEnabled()) {
            commonInstallCategories_->Close();
            commonInstallAttributes_->Close();
        }
        commonInstallCategories_->SetRemoteFetchEnabled(true);
        commonInstallAttributes_->SetRemoteFetchEnabled(true);
        // Categories that are already open from the server are left alone, and the cache is not
        // written again for them.
        if (!commonInstallCategories_->Active()) {
            commonInstallCategories_->Open(); // the attributes come in the same request
            // The tables are loaded and in use whatever happens here; a cache that cannot be
            // written (a full disk) only means the next run asks the server again.
            try {
                SaveCommonInstallCache();
            } catch (const std::exception& error) {
                qWarning("The common install cache was not written: %s", error.what());
            }
        }
    }
    // Reached when the cache was good or the tables are open. An exception from Open skips it, so
    // the next call tries again.
    commonInstallLoaded_ = true;
}

// The old condition is cleared first so that nothing of the previous product's filter can remain.
// OpenProduct calls this before its Fill, so that the request asks for the new product.
void TDataAbstractData::SetProductDocumentsFilter(std::int32_t productId) {
    productDocuments_->ClearDynamicWhere();
    productDocuments_->SetDynamicWhere(
        TDAWhereExpression::Equal(QStringLiteral("ProductId"), TDAValue::FromInt(productId)));
}

void TDataAbstractData::SetProductFeatureValuesFilter(std::int32_t productId) {
    productFeatureValues_->ClearDynamicWhere();
    productFeatureValues_->SetDynamicWhere(
        TDAWhereExpression::Equal(QStringLiteral("ProductId"), TDAValue::FromInt(productId)));
}

void TDataAbstractData::OpenProduct(std::int32_t productId) {
    // Details are closed before the documents they belong to. Going through the typed getters also
    // raises a missing rules interface here, before a request is sent.
    GetProductAccessories()->Close();
    GetAccessoryProducts()->Close();
    GetProductVehicleNotes()->Close();
    GetProductFeatureValues()->Close();
    GetProductDocumentDetails()->Close();
    GetProductDocuments()->Close();
    const TDAValue id = TDAValue::FromInt(productId);
    // For product 7 this asks for rows with ProductId 7, while the next table is asked for
    // AccessoryId 7: the same link, read from its two ends. Documents and feature values get the
    // id as a where condition instead of a parameter.
    productAccessories_->ParamByName(QStringLiteral("ProductId")).SetValue(id);
    // The products for which this product is an accessory.
    accessoryProducts_->ParamByName(QStringLiteral("AccessoryId")).SetValue(id);
    productVehicleNotes_->ParamByName(QStringLiteral("ProductId")).SetValue(id);
    SetProductDocumentsFilter(productId);
    SetProductFeatureValuesFilter(productId);
    productsAdapter_.Fill({productAccessories_.get(), accessoryProducts_.get(),
                           productVehicleNotes_.get(), productFeatureValues_.get()});
    documentsAdapter_.Fill({productDocuments_.get()});
    // The details of the listed documents (already here when they came with their master).
    productDocumentDetails_->Open();
}

namespace {

// Turns a missing interface into an exception that names the table, so the getters below do not
// return null and their callers can use the result at once.
template <class I> I* RulesOf(const TDADataTable& table) {
    I* rules = table.RulesAs<I>();
    if (!rules)
        throw Exception(QStringLiteral("Table \"%1\" has no rules of its typed interface")
                            .arg(table.LogicalName()));
    return rules;
}

} // namespace

IovAccessoryProducts* TDataAbstractData::GetAccessoryProducts() const {
    return RulesOf<IovAccessoryProducts>(*accessoryProducts_);
}
IovProductAccessories* TDataAbstractData::GetProductAccessories() const {
    return RulesOf<IovProductAccessories>(*productAccessories_);
}
IovProductDocuments* TDataAbstractData::GetProductDocuments() const {
    return RulesOf<IovProductDocuments>(*productDocuments_);
}
IovDocuments* TDataAbstractData::GetProductDocumentDetails() const {
    return RulesOf<IovDocuments>(*productDocumentDetails_);
}
IovProductFeatureValues* TDataAbstractData::GetProductFeatureValues() const {
    return RulesOf<IovProductFeatureValues>(*productFeatureValues_);
}
IovProductVehicleNotes* TDataAbstractData::GetProductVehicleNotes() const {
    return RulesOf<IovProductVehicleNotes>(*productVehicleNotes_);
}

// A call may still end while the members are being torn down; the flag keeps that from reaching
// the host.
void TDataAbstractData::LogTraffic(const QString& name, int size, int durationMs) {
    if (destroying_)
        return;
    host_.LogDataCall(name, size, durationMs);
}
