/*
 * Fills the attribute, document and product trees once, each from its cache file when the server
 * has nothing newer and the checksum matches, otherwise from one combined service reply that is
 * then written back to the cache. Every tree has a root at index 0, with the fetched categories
 * below it. The session id must be asked for first, since the dates to compare come from the login
 * result. Empty document and product categories are pruned last, after the caches are saved.
 */
#include "model/ovStructures.h"

#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfCrc32.h"
#include "foundation/kpfErrors.h"
#include "foundation/kpfSettings.h"
#include "foundation/kpfXmlNode.h"
#include "model/dmDataAbstract.h"
#include "model/ovAlerts.h"
#include "model/ovAppShell.h"
#include "model/ovInstallFolders.h"
#include "model/ovServiceCalls.h"
#include "platform/base/SafeFiles.h"
#include "services/vehicles/ovVehicles_Intf.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

// The first name gives the file and the checksum setting, the second the setting with the server's
// date: here AttributeStructure.xml, AttributeStructureCrc and AttributeStructureDate.
const TovStructureCache TovStructures::kAttributeCache = {QStringLiteral("AttributeStructure"),
                                                          QStringLiteral("AttributeStructureDate")};
const TovStructureCache TovStructures::kDocumentCache = {QStringLiteral("DocumentStructure"),
                                                         QStringLiteral("DocumentStructureDate")};
const TovStructureCache TovStructures::kProductCache = {QStringLiteral("ProductStructure2"),
                                                        QStringLiteral("ProductStructure2Date")};

namespace {

// Reads the login result without a null check, so it may be called only after GetSessionId has
// logged in.
ovStructureDates3& ServerDates(TovSessionManager& session) {
    return *session.LoginResult()->GetStructureDates();
}

QString CrcSetting(const QString& cacheName) {
    return cacheName + QStringLiteral("Crc");
}

} // namespace

// shell and dataAbstract may be null; both are tested before use. The resets at the end give each
// tree its root, so the root accessors work before anything is loaded.
TovStructures::TovStructures(TovSessionManager& session, TkpfSettings& settings, QString dataFolder,
                             IovAppShell* shell, TDataAbstractData* dataAbstract)
    : session_(session), settings_(settings), dataFolder_(FolderPathOf(dataFolder)), shell_(shell),
      dataAbstract_(dataAbstract), attributes_(std::make_unique<TovAttributeStructure>()),
      documents_(std::make_unique<TovDocumentCategoryList>()),
      products_(std::make_unique<TovProductCategoryList>()),
      categoryManufacturers_(std::make_unique<ovIntegerIntegerArrayArray>()),
      categoryNonUniversalManufacturers_(std::make_unique<ovIntegerIntegerArrayArray>()) {
    documents_->SetSessionManager(&session_);
    products_->SetSessionManager(&session_);
    ResetAttributeStructure();
    ResetDocumentCategories();
    ResetProductCategories();
}

TovStructures::~TovStructures() = default;

// ---- roots ----

const TovAttributeIndex& TovStructures::AttributeIndex() const {
    // Built on first use and then kept, so code that changes the attribute categories has to call
    // InvalidateAttributeIndex.
    if (!attributeIndex_)
        attributeIndex_ = std::make_unique<TovAttributeIndex>(attributes_->Categories());
    return *attributeIndex_;
}

void TovStructures::ResetAttributeStructure() {
    // The index was built over the categories cleared below, so it goes before them.
    InvalidateAttributeIndex();
    attributes_->AttributeTypes().Clear();
    attributes_->Categories().Clear();
    attributes_->Categories().AddItem()->SetCategory(QStringLiteral("Vehicle Information"));
}

void TovStructures::ResetDocumentCategories() {
    documents_->Clear();
    documents_->Add()->SetCategory(QStringLiteral("Documents"));
}

void TovStructures::ResetProductCategories() {
    products_->Clear();
    products_->Add()->SetCategory(QStringLiteral("Products"));
}

// Relies on item 0 being present, as it is after each reset; the same holds for the other two
// roots.
TovAttributeCategory& TovStructures::AttributeRoot() const {
    return *attributes_->Categories().Items(0);
}

TovDocumentCategory& TovStructures::DocumentRoot() const {
    return *documents_->Items(0);
}

TovProductCategory& TovStructures::ProductRoot() const {
    return *products_->Items(0);
}

// ---- the load ----

void TovStructures::LoadStructures() {
    if (loaded_)
        return;
    BusyCursorGuard busy;
    // Asking for the session may log in first; only then are the server's dates known.
    const QString sessionId = session_.GetSessionId();
    ovStructureRequest3 request;
    // The emptiness test runs only after a successful cache load: a cached structure without a
    // single attribute is requested again. Documents and products have no such test.
    const bool attributes = !LoadCachedAttributeStructure() || IsAttributeStructureEmpty();
    if (attributes) {
        request.SetAttributeCategories(true);
        request.SetAttributeGroups(true);
        request.SetAttributes(true);
        request.SetAttributeTypes(true);
    }
    const bool documents = !LoadCachedDocumentStructure();
    request.SetDocumentCategories(documents);
    const bool products = !LoadCachedProductStructure();
    request.SetProductCategories(products);
    // The manufacturer lists have no cache, so they are requested on every load, and the service
    // is called even when all three caches were good.
    request.SetProductCategoryManufacturers(true);
    request.SetProductCategoryNonUniversalManufacturers(true);

    std::unique_ptr<ovStructureResult4> reply;
    NewServiceProxy<CoovVehicleServices>(session_)->GetMultipleStructures4(sessionId, &request,
                                                                           reply);
    // With an empty result in place of a missing reply, the code below needs no null checks on the
    // reply itself.
    if (!reply)
        reply = std::make_unique<ovStructureResult4>();

    if (attributes) {
        InvalidateAttributeIndex();
        // Loaded below the root, which keeps its own caption.
        AttributeRoot().Categories().LoadFrom(reply->GetAttributeCategories());
        attributes_->AttributeTypes().LoadFrom(reply->GetAttributeTypes());
        SaveAttributeStructureCache();
    }
    if (documents) {
        DocumentRoot().Categories().LoadFrom(reply->GetDocumentCategories());
        SaveDocumentStructureCache();
    }
    if (products) {
        ProductRoot().Categories().LoadFrom(reply->GetProductCategories());
        SaveProductStructureCache();
    }
    categoryManufacturers_->Assign(reply->GetProductCategoryManufacturers());
    categoryNonUniversalManufacturers_->Assign(
        reply->GetProductCategoryNonUniversalManufacturers());
    // Pruning follows the saves, so the cache files keep the full trees, and trees read from the
    // cache are pruned as well. It starts below the root, which therefore stays even when nothing
    // is left under it.
    PruneDocumentCategories(DocumentRoot().Categories());
    PruneProductCategories(ProductRoot().Categories());
    // Nothing more is taken from the reply, so it is freed before the install structure is loaded.
    reply.reset();
    if (dataAbstract_)
        dataAbstract_->LoadCommonInstallStructure();
    // Set last: when the service call raises, the next LoadStructures starts over.
    loaded_ = true;
}

bool TovStructures::IsAttributeStructureEmpty() const {
    // Counts attributes rather than categories, so a tree of categories without attributes is
    // empty too.
    return attributes_->Categories().CountAttributes() == 0;
}

void TovStructures::PruneDocumentCategories(TovDocumentCategoryList& list) {
    list.Prune([](const TovDocumentCategory& category) { return category.ContainsDocuments(); });
}

void TovStructures::PruneProductCategories(TovProductCategoryList& list) {
    // The test looks at all depths, so a category without products of its own stays when a
    // sub-category has some.
    list.Prune([](const TovProductCategory& category) { return category.ContainsProducts(); });
}

// ---- the cache ----

QString TovStructures::CacheFileName(const QString& cacheName) const {
    // The rest is appended directly, so dataFolder_ must end with a separator.
    return dataFolder_ + QStringLiteral("Structure/") + cacheName + QStringLiteral(".xml");
}

bool TovStructures::LoadCachedAttributeStructure() {
    InvalidateAttributeIndex();
    return LoadCached(*attributes_, kAttributeCache, ServerDates(session_).GetAttributes(),
                      [this] { ResetAttributeStructure(); });
}

bool TovStructures::LoadCachedDocumentStructure() {
    return LoadCached(*documents_, kDocumentCache, ServerDates(session_).GetDocuments(),
                      [this] { ResetDocumentCategories(); });
}

bool TovStructures::LoadCachedProductStructure() {
    return LoadCached(*products_, kProductCache, ServerDates(session_).GetProducts(),
                      [this] { ResetProductCategories(); });
}

// Returns true only when the structure now holds the cached content. An outdated cache returns
// before the structure is touched; a failed read leaves the bare root.
template <class TReset>
bool TovStructures::LoadCached(TXObject& structure, const TovStructureCache& cache,
                               double serverDate, TReset reset) {
    // Equal dates keep the cache: with 45000.5 stored, a server date of 45000.5 uses the file and
    // 45001 fetches anew. A date never stored reads as 0, so any positive server date fetches.
    if (serverDate > settings_.ReadFloat(cache.DateName, 0))
        return false;
    // Whatever the file holds replaces the structure, so it starts from its root alone; a read
    // that fails part-way leaves it at that again.
    reset();
    if (LoadCachedStructure(structure, cache.Name))
        return true;
    reset();
    return false;
}

// A missing, oversized or mismatching file returns false quietly, since fetching again settles it.
// An unreadable or unparsable one also shows an alert.
bool TovStructures::LoadCachedStructure(TXObject& structure, const QString& cacheName) {
    try {
        const QString fileName = CacheFileName(cacheName);
        // One read serves the checksum and the parse. A file too large for any reply the server
        // gives is fetched again, as a cache with the wrong checksum is.
        const TFileRead read = ReadFileWithLimit(fileName, kStructureCacheFileLimit);
        if (read.Status == TFileReadStatus::Missing || read.Status == TFileReadStatus::TooLarge)
            return false;
        if (read.Status == TFileReadStatus::Unreadable)
            throw EFOpenError::ForFile(fileName, read.Error);
        const QByteArray& bytes = read.Bytes;
        // The usual CRC-32 convention: start with all bits set and invert the result, hence the
        // ~crc below. The text has to equal what SaveCachedStructure stored from GetFileCrc32.
        std::uint32_t crc = 0xFFFFFFFFu;
        UpdateCrc32(bytes.constData(), std::uint32_t(bytes.size()), crc);
        if (Crc32ToText(~crc).compare(settings_.ReadString(CrcSetting(cacheName), QString()),
                                      Qt::CaseInsensitive) != 0)
            return false;
        // Thrown only to reach the handler below, which shows the alert and returns false, so the
        // load goes on with the server's copy.
        if (LoadXObjectDocument(structure, bytes) == TXDocumentLoad::Failed)
            throw Exception(QStringLiteral("The structure could not be read."));
        return true;
    } catch (const std::exception&) {
        ShowStructureCacheError(cacheName);
        return false;
    }
}

bool TovStructures::SaveAttributeStructureCache() {
    return SaveCache(*attributes_, kAttributeCache, ServerDates(session_).GetAttributes());
}

bool TovStructures::SaveDocumentStructureCache() {
    return SaveCache(*documents_, kDocumentCache, ServerDates(session_).GetDocuments());
}

bool TovStructures::SaveProductStructureCache() {
    return SaveCache(*products_, kProductCache, ServerDates(session_).GetProducts());
}

bool TovStructures::SaveCache(const TXObject& structure, const TovStructureCache& cache,
                              double serverDate) {
    // A file that was not written must not be vouched for by a newer date.
    if (!SaveCachedStructure(structure, cache.Name))
        return false;
    // The server's own date is stored, not the local clock, so later comparisons are unaffected by
    // a wrong clock on this computer.
    settings_.WriteFloat(cache.DateName, serverDate);
    return true;
}

bool TovStructures::SaveCachedStructure(const TXObject& structure, const QString& cacheName) {
    // The structure is loaded and in use whatever happens here; a cache that cannot be written
    // only means the next run asks the server again.
    try {
        const QString fileName = CacheFileName(cacheName);
        // Creates the Structure folder on the first save; an existing folder counts as success.
        if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
            return false;
        TXmlDocument document(cacheName);
        TXmlNode* element = nullptr;
        if (!structure.SaveToXML(document.Root(), element))
            return false;
        // The file comes first because the checksum is taken from what is on disk. If the run ends
        // between the two steps, the old checksum no longer fits the changed file and the
        // structure is fetched again.
        document.SaveToFile(fileName);
        settings_.WriteString(CrcSetting(cacheName),
                              Crc32ToText(static_cast<std::uint32_t>(GetFileCrc32(fileName))));
        return true;
    } catch (const std::exception& error) {
        // Only logged, without the alert a failed read gives. The false result keeps SaveCache
        // from storing the new date.
        qWarning("The %s structure cache was not written: %s", qPrintable(cacheName), error.what());
        return false;
    }
}

void TovStructures::ShowStructureCacheError(const QString& cacheName) {
    // Without a shell the error goes unshown; the caller still returns false and the structure is
    // fetched.
    if (!shell_)
        return;
    // The name is quoted before it is inserted, as in "the cached 'ProductStructure2' structure".
    shell_->ShowAlert(
        alStructureCacheError, QStringLiteral("Error Loading Structure from Cache"),
        QStringLiteral("There was an error loading the cached %1 structure from file.")
            .arg(QLatin1Char('\'') + cacheName + QLatin1Char('\'')));
}
