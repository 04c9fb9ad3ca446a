#pragma once

// Where the documents and images named by the content live on this computer: the first usable
// copy in the search order (the local folder, the program folder, an installed content pack, the
// common-files folder, a content disc), else a fresh copy fetched from the content server into
// the local folder. A copy is usable when it exists, is not empty and is not older than 90 days.
//
// The server's file names are reduced to a safe base name before they become a path: only the
// last component of the name is kept, without the characters a file name cannot hold, so a name
// can never reach outside the folder it is looked up in.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class IovDownloadProgress;
class QNetworkAccessManager;

enum class TovDocumentKind { ProductDocument, ProductImage, VehicleDocument, VehicleImage };

class TovDocumentPaths {
public:
    // Downloads above this size show the progress dialog.
    static constexpr qint64 kProgressAbove = 524288;
    // A local copy older than this is fetched again.
    static constexpr int kMaxAgeDays = 90;

    // The program folder, the common-files folder and the mounted content discs of this system.
    TovDocumentPaths();
    ~TovDocumentPaths();
    TovDocumentPaths(const TovDocumentPaths&) = delete;
    TovDocumentPaths& operator=(const TovDocumentPaths&) = delete;

    // The folder searched first and the target of downloads.
    const QString& LocalFolder() const { return localFolder_; }
    void SetLocalFolder(const QString& folder);
    // The address under which the content server keeps its files, one folder per kind
    // ("product_documents", "product_images", "vehicle_documents", "vehicle_images"); empty for
    // none, and then nothing is downloaded.
    void SetContentUrl(const QString& url) { contentUrl_ = url; }
    const QString& ContentUrl() const { return contentUrl_; }
    void SetDownloadProgress(IovDownloadProgress* progress) { progress_ = progress; }
    IovDownloadProgress* DownloadProgress() const { return progress_; }

    // The other places searched, each a folder with a trailing "/" or empty for none.
    void SetProgramFolder(const QString& folder);
    void SetCommonFilesFolder(const QString& folder);
    // The folders of an installed content pack; empty while none is installed.
    QString ContentPackFolder(TovDocumentKind kind) const;
    void SetContentPackFolder(TovDocumentKind kind, const QString& folder);
    // Deletes the transfer log "ws_ftp.log" that the content packs' copying tools leave in their
    // folders: in the product documents', vehicle documents', product images' and vehicle
    // images' folders that are set, in that order. The first file that cannot be deleted ends
    // the removal; nothing is reported.
    void PurgeFtpLogs() const;
    // The mounted content discs; until set, the optical discs mounted when first searched.
    void SetContentDrives(const QStringList& folders);
    // The clock the age rule goes by (tests move it).
    void SetClock(std::function<QDateTime()> now) { now_ = std::move(now); }

    // The full path of a usable copy of the file, downloaded when there is none; empty when the
    // name is empty, the server does not have the file or the user cancelled its download.
    // Raises EDownloadError when the download fails and Exception for a name with nothing
    // usable left.
    QString GetProductDocument(const QString& fileName);
    QString GetProductImage(const QString& fileName);
    QString GetVehicleDocument(const QString& fileName);
    QString GetVehicleImage(const QString& fileName);
    QString GetFile(TovDocumentKind kind, const QString& fileName);

    // The places a copy of the file is looked for, in order.
    QStringList SearchPaths(TovDocumentKind kind, const QString& fileName) const;
    bool IsUsable(const QString& path) const;

    // The last component of a file name from the server, without the characters a file name
    // cannot hold and without leading blanks and dots; raises Exception when nothing is left.
    static QString SafeFileName(const QString& serverName);
    // The folder of the content server's files of that kind.
    static QString KindFolder(TovDocumentKind kind);

private:
    QString localFolder_;
    QString contentUrl_;
    QString programFolder_;
    QString commonFilesFolder_;
    std::array<QString, 4> contentPackFolders_;
    mutable QStringList contentDrives_;
    mutable bool contentDrivesKnown_ = false;
    std::function<QDateTime()> now_;
    IovDownloadProgress* progress_ = nullptr;
    std::unique_ptr<QNetworkAccessManager> network_;
};
