#pragma once

// The "Images" sheet of a product's details: the product's documents with a picture preview.
// Each document is kept in the data folder's "Product Images/" under its id; a copy whose
// checksum is not the server's is fetched again when its row is focused, and kept only when
// what arrived has the server's checksum.

#include "shell/pagebase/ovPageServices.h"

#include <QWidget>

#include <cstdint>
#include <set>

class QSplitter;
class TcxGrid;
class TcxGridTableView;
class TDADataTable;
class TPictureBox;

// The file a product document is kept in: the data folder, "Product Images/", the document id
// and the extension of the server's file name, taken from its safe base name (none when nothing
// safe is left of it).
QString ProductDocumentPath(const QString& dataFolder, int documentId,
                            const QString& serverFileName);
// Whether a row's copy is to be fetched: the server names a checksum (above 0) that is not the
// local copy's.
bool DocumentCopyStale(std::int64_t remoteChecksum, std::int64_t localChecksum);
// The CRC-32 of bytes, as GetFileCrc32 gives it for a file of them.
std::int64_t BytesCrc32(const QByteArray& bytes);

class TProductImagesFrame : public QWidget {
    Q_OBJECT
public:
    enum Field {
        DocumentIdField,
        DocumentNameField,
        CreateDateField,
        DateModifiedField,
        CreatedByField,
        UpdatedByField,
        LocalFilePathField,
        OrderField,
        FileNameField,
        LocalChecksumField,
        RemoteChecksumField,
        FieldCount
    };

    TProductImagesFrame(const TPageServices& services, QWidget* parent);

    // One row per record of the documents table, with its details; the details get their local
    // file paths (and so their local checksums). Answers whether any document has details.
    bool ShowDocuments(TDADataTable* documents, TDADataTable* details);
    void Clear();
    // The focused row's copy is fetched when it is stale (once per product: a copy that arrived
    // damaged or not at all is not asked for again), then shown when it is on disk.
    void DocumentsViewFocusedRecordChanged();

    TcxGrid* DocumentsGrid() const { return grid_; }
    TcxGridTableView* DocumentsView() const { return view_; }
    QSplitter* Splitter() const { return splitter_; }
    TPictureBox* PreviewImage32() const { return preview_; }

private:
    void Download(int record);

    const TPageServices& services_;
    QSplitter* splitter_;
    TcxGrid* grid_;
    TcxGridTableView* view_;
    TPictureBox* preview_;
    // The documents asked for in vain while this product is shown.
    std::set<int> refused_;
};
