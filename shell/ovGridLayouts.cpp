/*
 * Keeps the layout and the filter of grid views in two files per store, under the user's data
 * folder. A table names the stores; loading checks the stored revision first, then applies the
 * layout file and the filter file, while saving writes both and then records the revision. The
 * revision setting is what links the two directions: files saved under another revision are left
 * unread. File problems end as warnings on stderr, so a view can still open with its built-in
 * design.
 */
#include "shell/ovGridLayouts.h"

#include "foundation/kpfSettings.h"
#include "platform/base/SafeFiles.h"
#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridLayout.h"
#include "platform/widgets/cxGridTableView.h"
#include "shell/ovGridServicesHost.h"

#include <QDir>

#include <cstdio>
#include <functional>

namespace {

// The name the layout text carries: the view's owner first.
QString LayoutName(const TcxGridTableView& view) {
    // Walks from the view up through its parents, putting outer names in front: a view "GridView"
    // in a page "Page" gives "Page.GridView". Objects without a name add nothing, and the walk
    // ends after the first window, whose own name is still included.
    QStringList parts;
    for (const QObject* object = &view; object; object = object->parent()) {
        if (!object->objectName().isEmpty())
            parts.prepend(object->objectName());
        if (object->isWidgetType() && static_cast<const QWidget*>(object)->isWindow())
            break;
    }
    return parts.join(QLatin1Char('.'));
}

void Warn(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// Hands the file's content to apply when the file exists; a file that cannot be read or applied
// is passed over with a warning, so that the view keeps its design.
void ApplyStored(const QString& fileName, const QString& what,
                 const std::function<void(const QByteArray&)>& apply) {
    const TFileRead read = ReadFileWithLimit(fileName, kLayoutFileLimit);
    if (read.Status == TFileReadStatus::Missing)
        return;
    // The size and read failures are thrown inside the try so that they share the one warning
    // below with a file whose content is rejected. Only EGridLayoutError is held back here;
    // another exception from apply goes on to the caller.
    try {
        if (read.Status == TFileReadStatus::TooLarge)
            throw EGridLayoutError(
                QStringLiteral("It is larger than %1 MiB.").arg(kLayoutFileLimit / (1024 * 1024)));
        if (read.Status == TFileReadStatus::Unreadable)
            throw EGridLayoutError(read.Error);
        apply(read.Bytes);
    } catch (const EGridLayoutError& error) {
        Warn(QStringLiteral("Warning: the grid %1 file \"%2\" is ignored: %3")
                 .arg(what, QDir::toNativeSeparators(fileName), error.Message()));
    }
}

bool WriteWhole(const QString& fileName, const QByteArray& data) {
    // The reason is filled in by SaveWholeFile for the warning; the caller learns only that the
    // write failed.
    QString error;
    if (SaveWholeFile(fileName, data, TSavedFileMode::Shared, &error))
        return true;
    Warn(QStringLiteral("Warning: the grid layout file \"%1\" cannot be written: %2")
             .arg(QDir::toNativeSeparators(fileName), error));
    return false;
}

} // namespace

// Built on the first call and kept until the program ends, so the pointers FindGridStore gives out
// stay valid. The name becomes the stem of the file names, the noun goes into the reset notice,
// and the last two entries are the revision and the setting that remembers it.
const std::vector<TovGridStore>& GridStores() {
    static const std::vector<TovGridStore> stores = {
        {"Documents", "document", "{7BC2C9CC-EC54-49C1-8DB5-1ABD9B3A2EB3}",
         "DocumentsViewRevision"},
        {"Products", "product", "{D40D8DF0-07FC-4FCC-A2F8-7C01B1120AEB}", "ProductsViewRevision"},
        {"Installs", "custom install", "{6B16621E-388B-47BA-9CA0-64BED14273AB}",
         "InstallsViewRevision"},
        {"Forums", "forum", "{68A50429-B02D-4E45-BA23-767CC08AFD10}", "ForumsViewRevision"},
        {"Topics", "topic", "{AAF6F898-2EF0-4CAF-8FAA-B32794D72856}", "TopicsViewRevision"},
        {"VehicleTopics", "topic", "{639E774A-0EF9-4749-8F5F-9BE6E2650FC9}",
         "VehicleTopicsViewRevision"},
        {"VehicleDocuments", "document", "{FB0F73F0-CD40-4CAA-BF29-90965CFD9FA9}",
         "VehicleDocumentsViewRevision"},
        {"VehicleProducts", "product", "{29BA7C7A-4935-44F7-BB1A-D1B7055D9656}",
         "VehicleProductsViewRevision"},
        {"Solvers", "problem solver", "{E13F6053-7EA5-40FE-801B-DDBA8599816F}",
         "SolversViewRevision"},
        {"Manufacturers", "manufacturer", "{7BC2C9CC-EC54-49C1-8DB5-1ABD9B3A2EB3}",
         "ManufacturersViewRevision"},
        {"Vehicle", "vehicle", "{FF89AD46-4C40-4BCE-ACA1-12E9A1006EEE}", "BrowseViewRevision"},
    };
    return stores;
}

// Asking for "documents" finds "Documents". Callers that go on with the found store use the
// table's spelling, which keeps the file names the same where the file system tells case apart.
const TovGridStore* FindGridStore(const QString& name) {
    for (const TovGridStore& store : GridStores()) {
        if (store.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &store;
    }
    return nullptr;
}

TovGridLayouts::TovGridLayouts(IovGridServicesHost& host) : host_(host) {}

QString TovGridLayouts::Folder() const {
    // Nothing is put between the parts, so the host's data folder must end with "/".
    return host_.DataFolder() + QStringLiteral("GridViews/");
}

QString TovGridLayouts::ViewFileName(const QString& storeName) const {
    return Folder() + storeName + QStringLiteral("View.dat");
}

QString TovGridLayouts::FilterFileName(const QString& storeName) const {
    return Folder() + storeName + QStringLiteral("Filter.dat");
}

QString TovGridLayouts::ResetNotice(const QString& noun) {
    return QStringLiteral(
               "Your %1 data grid customizations have been reset to reflect newly added data grid "
               "columns.")
        .arg(noun.toLower());
}

void TovGridLayouts::LoadGridView(TcxGridTableView& view, const TovGridStore& store) {
    LoadGridView(view, store.Name, store.Noun, store.Revision, store.RevisionSetting);
}

void TovGridLayouts::LoadGridView(TcxGridTableView& view, const QString& storeName,
                                  const QString& noun, const QString& revision,
                                  const QString& revisionSetting) {
    TkpfSettings& settings = host_.Settings();
    // Without advanced grids (off by default), or once the defaults are restored, the view keeps
    // its design and the files are not even looked at.
    if (!settings.ReadBool(QStringLiteral("AdvancedGrids"), false) || host_.DefaultsRestored())
        return;
    if (!revisionSetting.isEmpty()) {
        const QString stored = settings.ReadString(revisionSetting, QString());
        // No stored revision counts as a match. A different one stops the load, and because
        // nothing is written here, the notice comes back on later loads until SaveGridView records
        // the current revision.
        if (!stored.isEmpty() && stored.compare(revision, Qt::CaseInsensitive) != 0) {
            host_.ShowInformation(ResetNotice(noun));
            return;
        }
    }
    // The files are applied independently: a damaged filter file costs only the filter, and the
    // layout restored before it stays.
    ApplyStored(ViewFileName(storeName), QStringLiteral("layout"),
                [&view](const QByteArray& data) { RestoreGridLayout(view, data); });
    ApplyStored(FilterFileName(storeName), QStringLiteral("filter"),
                [&view](const QByteArray& data) { LoadGridFilter(view, data); });
}

bool TovGridLayouts::SaveGridView(TcxGridTableView& view, const TovGridStore& store) {
    return SaveGridView(view, store.Name, store.Revision, store.RevisionSetting);
}

bool TovGridLayouts::SaveGridView(TcxGridTableView& view, const QString& storeName,
                                  const QString& revision, const QString& revisionSetting) {
    const QString folder = Folder();
    if (!QDir().mkpath(folder)) {
        Warn(QStringLiteral("Warning: the grid layout folder \"%1\" cannot be created.")
                 .arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    // The && keeps the order: the filter is not written when the layout failed, and the result is
    // true only when both files were written.
    const bool saved =
        WriteWhole(ViewFileName(storeName), SaveGridLayout(view, LayoutName(view))) &&
        WriteWhole(FilterFileName(storeName), SaveGridFilter(view));
    // A layout that was not written keeps the revision of the one still on disk.
    if (saved && !revisionSetting.isEmpty())
        host_.Settings().WriteString(revisionSetting, revision);
    return saved;
}
