/*
 * Lists the documents attached to a product and previews the one in focus, fetching its local copy
 * first when the server's checksum differs from the copy's. ShowDocuments fills visible and hidden
 * grid columns from a documents table and its detail table. From then on the focus handler and
 * Download read ids, paths and checksums back from the grid rows, not from the tables. A set of
 * ids already asked for, emptied at each fill, keeps a document from being fetched again every
 * time its row gets the focus.
 */
#include "pages/fProductImages.h"

#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfCrc32.h"
#include "model/ovDocumentPaths.h"
#include "model/ovServiceCalls.h"
#include "pages/uPictureBox.h"
#include "platform/base/SafeFiles.h"
#include "platform/remotedata/DADataSource.h"
#include "platform/remotedata/DADataTable.h"
#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridSetup.h"
#include "platform/widgets/cxGridTableView.h"
#include "services/vehicles/ovDocuments_Intf.h"
#include "shell/uListPageParts.h"

#include <QDir>
#include <QFileInfo>
#include <QSplitter>
#include <QVBoxLayout>

#include <exception>

namespace {

// Hidden columns are not spare: the focus handler and Download read the id, the path and both
// checksums from them.
struct ColumnRow {
    const char* Caption;
    bool Visible;
};

// In field order.
constexpr ColumnRow kColumns[TProductImagesFrame::FieldCount] = {
    {"Document Id", false},     {"Document Name", true},    {"Create Date", false},
    {"Date Modified", true},    {"Created By", false},      {"Updated By", false},
    {"Local File Path", false}, {"Order", false},           {"File Name", true},
    {"Local Checksum", false},  {"Remote Checksum", false},
};

// Reads a field of the table's current row. A table without that field gives an invalid QVariant,
// which later converts to 0 or an empty string.
QVariant Cell(const TDADataTable& table, const char* field) {
    const int index = table.Fields().IndexOf(QString::fromLatin1(field));
    if (index < 0)
        return {};
    return TDADataSource::ToVariant(table.Value(index), table.Fields()[index].DataType);
}

} // namespace

// The file is named after the document id, so two documents with the same server name do not share
// a copy; only the extension comes from the server. Folder "C:/Data", id 42 and "front.view.jpg"
// give "C:/Data/Product Images/42.jpg", provided SafeFileName leaves the name as it is, because
// suffix() takes what follows the last dot.
QString ProductDocumentPath(const QString& dataFolder, int documentId,
                            const QString& serverFileName) {
    QString extension;
    try {
        extension = QFileInfo(TovDocumentPaths::SafeFileName(serverFileName)).suffix();
    } catch (const Exception&) {
        // Nothing of the name is safe to use: the file goes without an extension.
    }
    QString folder = dataFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("Product Images/") + QString::number(documentId) +
           (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
}

// A remote checksum of 0 or less counts as none given and never asks for a download. With a remote
// value of 500, a local 500 is current and a local 0 is stale.
bool DocumentCopyStale(std::int64_t remoteChecksum, std::int64_t localChecksum) {
    return remoteChecksum > 0 && remoteChecksum != localChecksum;
}

// The CRC starts with all bits set and is inverted at the end. It is widened from an unsigned
// 32-bit value, so a sum such as 3000000000 stays positive and compares equal to the same number
// from the server.
std::int64_t BytesCrc32(const QByteArray& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    UpdateCrc32(bytes.constData(), std::uint32_t(bytes.size()), crc);
    return std::int64_t(crc ^ 0xFFFFFFFFu);
}

TProductImagesFrame::TProductImagesFrame(const TPageServices& services, QWidget* parent)
    : QWidget(parent), services_(services) {
    setObjectName(QStringLiteral("ProductImagesFrame"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->setObjectName(QStringLiteral("Splitter"));
    grid_ = new TcxGrid(splitter_);
    grid_->setObjectName(QStringLiteral("DocumentsGrid"));
    grid_->SetBorderVisible(false);
    view_ = grid_->ActiveView();
    view_->setObjectName(QStringLiteral("DocumentsView"));
    view_->DataController()->SetFieldCount(FieldCount);
    // Column n is bound to field n, so a new field needs its entry at the same place in kColumns.
    for (int field = 0; field < FieldCount; ++field) {
        TcxGridColumn* made = view_->CreateColumn();
        made->SetCaption(QString::fromLatin1(kColumns[field].Caption));
        made->SetField(field);
        made->SetVisible(kColumns[field].Visible);
        made->SetAllowEditing(false);
    }
    view_->SetCellSelect(false);
    view_->SetColumnAutoWidth(true);
    SetupGridView(*view_, false);
    // The handler rethrows download failures, and an exception must not leave a slot into Qt's
    // event loop, hence Guarded.
    connect(view_, &TcxGridTableView::FocusedRecordChanged, this,
            [this] { Guarded(services_.Errors, [this] { DocumentsViewFocusedRecordChanged(); }); });
    splitter_->addWidget(grid_);
    preview_ = new TPictureBox(Qt::FastTransformation, splitter_);
    preview_->setObjectName(QStringLiteral("PreviewImage32"));
    preview_->setMinimumHeight(96);
    splitter_->addWidget(preview_);
    // Spare height is shared 1 to 3: of 400 pixels the grid gets about 100 and the preview 300.
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 3);
    column->addWidget(splitter_);
    preview_->hide();
}

// The ids asked for go together with the rows, so they do not count against the next product.
void TProductImagesFrame::Clear() {
    refused_.clear();
    view_->DataController()->SetRecordCount(0);
    preview_->Clear();
    preview_->hide();
}

// Makes one row per document and returns whether any of them had a detail record. A document
// without one still gets a row, holding just its id and order. A null, inactive or empty documents
// table leaves the grid empty and gives false. The cursors of both tables move; the documents
// table ends on its first row.
bool TProductImagesFrame::ShowDocuments(TDADataTable* documents, TDADataTable* details) {
    refused_.clear();
    bool anyDetails = false;
    {
        BusyCursorGuard busy;
        TViewUpdateGuard update(*view_);
        TcxGridDataController& data = *view_->DataController();
        data.SetRecordCount(0);
        if (!documents || !documents->Active() || documents->IsEmpty()) {
            preview_->hide();
            return false;
        }
        const QString dataFolder = services_.DataFolder ? services_.DataFolder() : QString();
        // Moving the documents table moves its details to the document's own.
        documents->First();
        while (!documents->Eof()) {
            const int row = data.RecordCount();
            data.SetRecordCount(row + 1);
            data.SetValue(row, DocumentIdField, Cell(*documents, "DocumentId"));
            data.SetValue(row, OrderField, Cell(*documents, "Order"));
            if (details && details->Active() && !details->IsEmpty()) {
                anyDetails = true;
                // Only the first detail record of a document is used.
                details->First();
                const int id = int(details->FieldValue(QStringLiteral("DocumentId")).Int());
                const QString fileName = details->FieldValue(QStringLiteral("FileName")).Text();
                // The local path is worked out here, not delivered with the record. It is stored
                // between Edit and Post, and the grid cell below reads it back from the record.
                details->Edit();
                details->SetFieldValue(
                    QStringLiteral("LocalFilePath"),
                    TDAValue::FromText(ProductDocumentPath(dataFolder, id, fileName)));
                details->Post();
                data.SetValue(row, DocumentNameField, Cell(*details, "DocumentName"));
                data.SetValue(row, CreateDateField, Cell(*details, "CreateDate"));
                data.SetValue(row, DateModifiedField, Cell(*details, "UpdateDate"));
                data.SetValue(row, CreatedByField, Cell(*details, "CreatedBy"));
                data.SetValue(row, UpdatedByField, Cell(*details, "UpdatedBy"));
                data.SetValue(row, FileNameField, Cell(*details, "FileName"));
                data.SetValue(row, LocalFilePathField, Cell(*details, "LocalFilePath"));
                data.SetValue(row, RemoteChecksumField, Cell(*details, "FileChecksum"));
                data.SetValue(row, LocalChecksumField, Cell(*details, "LocalChecksum"));
            }
            documents->Next();
        }
        documents->First();
    }
    // Comes after the block, when the update guard has ended: the focus change may start a
    // download and the preview, and both need the finished rows.
    FocusFirstGridRecord(*view_);
    return anyDetails;
}

// Brings the local copy up to date where needed, then shows it. A download error is held back
// until the preview has been set and is then passed on. Without a focused record the path stays
// empty, so the preview is hidden.
void TProductImagesFrame::DocumentsViewFocusedRecordChanged() {
    BusyCursorGuard busy;
    const int record = view_->FocusedRecordIndex();
    QString path;
    std::exception_ptr failure;
    if (record >= 0) {
        const TcxGridDataController& data = *view_->DataController();
        const int id = data.Value(record, DocumentIdField).toInt();
        const qint64 remote = data.Value(record, RemoteChecksumField).toLongLong();
        const qint64 local = data.Value(record, LocalChecksumField).toLongLong();
        path = data.Value(record, LocalFilePathField).toString();
        // Document 7 with remote 500 and local 0 is fetched at its first focus. At the second
        // focus 7 is in refused_, so the handler goes straight to the preview.
        if (DocumentCopyStale(remote, local) && !refused_.count(id) && !path.isEmpty()) {
            // Asked once per product, whatever comes of it: a failing or damaged download is
            // not repeated on every focus, and a good one leaves the copy current.
            refused_.insert(id);
            try {
                Download(record);
            } catch (...) {
                failure = std::current_exception();
            }
        }
    }
    // The preview shows what is on disk now, also when the download failed.
    const bool shown = !path.isEmpty() && QFileInfo::exists(path) && preview_->LoadFromFile(path);
    preview_->setVisible(shown);
    if (!shown)
        preview_->Clear();
    if (failure)
        std::rethrow_exception(failure);
}

// Checks the received bytes before it touches the disk, so a damaged download leaves an older copy
// in place. Without a session, or when the service has no file for the id, it returns quietly;
// damaged data and failed saves throw.
void TProductImagesFrame::Download(int record) {
    if (!services_.Session)
        return;
    TcxGridDataController& data = *view_->DataController();
    const int id = data.Value(record, DocumentIdField).toInt();
    const qint64 remote = data.Value(record, RemoteChecksumField).toLongLong();
    const QString path = data.Value(record, LocalFilePathField).toString();
    auto service = NewServiceProxy<CoovDocumentServices>(*services_.Session);
    std::unique_ptr<TROBinaryMemoryStream> file;
    const bool found = service->GetDocumentById(services_.Session->GetSessionId(), id, file);
    if (!found || !file)
        return;
    if (BytesCrc32(file->Data()) != remote)
        throw Exception(QStringLiteral("The product document \"%1\" arrived damaged: its checksum "
                                       "is not the one the server gives. It was not saved.")
                            .arg(data.Value(record, DocumentNameField).toString()));
    // mkpath also succeeds when the folder is already there, so only a real failure throws.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw Exception(QStringLiteral("The folder \"%1\" cannot be created.")
                            .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
    QString error;
    if (!SaveWholeFile(path, file->Data(), TSavedFileMode::Shared, &error))
        throw Exception(QStringLiteral("The product document cannot be saved as \"%1\": %2")
                            .arg(QDir::toNativeSeparators(path), error));
    // Taken from the file as saved, not from the bytes in memory, so the row tells what is on
    // disk. Once it equals the remote checksum, DocumentCopyStale is false for this row.
    data.SetValue(record, LocalChecksumField, qlonglong(GetFileCrc32(path)));
}
