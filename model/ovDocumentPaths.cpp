/*
 * A document or image name is resolved to a local path by searching a fixed order of folders and,
 * when none has a usable copy, by downloading the file. The four public getters differ only in the
 * kind they pass to GetFile, which selects the content pack folder and the folder on the server.
 * SearchPaths and the download both use the name cleaned by SafeFileName, so a copy fetched once
 * is found under the same name later. Folders are stored through FolderPathOf, because names are
 * appended to them directly.
 */
#include "model/ovDocumentPaths.h"

#include "foundation/kpfFileNames.h"
#include "foundation/kpfUtils.h"
#include "model/ovFileDownload.h"
#include "model/ovInstallFolders.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QUrl>

namespace {

// The mount points of optical discs, where a content disc shows up on this system. Only the mount
// table is read: no other file system is touched, so a slow network mount cannot hold this up.
QStringList MountedContentDiscs() {
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return {};
    QStringList discs;
    for (const QByteArray& line : mounts.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The fields are device, mount point and file system type. The empty piece after the last
        // line break has fewer than three and is skipped here.
        if (fields.size() < 3 || (fields[2] != "iso9660" && fields[2] != "udf"))
            continue;
        // Blanks and other special characters of the path come as octal escapes ("\040").
        QByteArray path;
        const QByteArray& raw = fields[1];
        for (qsizetype i = 0; i < raw.size(); ++i) {
            // Three digits must follow the backslash. In "My\040Disc" the digits are octal 40,
            // which is 32, a blank; adding 3 here and 1 in the loop passes the whole escape.
            // Anything that is not octal keeps its backslash.
            if (raw[i] == '\\' && i + 3 < raw.size()) {
                bool ok = false;
                const int code = raw.mid(i + 1, 3).toInt(&ok, 8);
                if (ok) {
                    path += char(code);
                    i += 3;
                    continue;
                }
            }
            path += raw[i];
        }
        // Decoded as UTF-8 only after the bytes are complete, so characters of several bytes stay
        // whole.
        discs << FolderPathOf(QString::fromUtf8(path));
    }
    return discs;
}

} // namespace

TovDocumentPaths::TovDocumentPaths()
    : programFolder_(FolderPathOf(GetAppDirectory())),
      commonFilesFolder_(FolderPathOf(GetProgramFilesDir() +
                                      QStringLiteral("Common Files/Orvane Technologies, Inc."))),
      now_([] { return QDateTime::currentDateTime(); }) {}

TovDocumentPaths::~TovDocumentPaths() = default;

void TovDocumentPaths::SetLocalFolder(const QString& folder) {
    localFolder_ = FolderPathOf(folder);
}

void TovDocumentPaths::SetProgramFolder(const QString& folder) {
    programFolder_ = FolderPathOf(folder);
}

void TovDocumentPaths::SetCommonFilesFolder(const QString& folder) {
    commonFilesFolder_ = FolderPathOf(folder);
}

QString TovDocumentPaths::ContentPackFolder(TovDocumentKind kind) const {
    // The kind's numeric value is the array index, so the array needs an entry for each kind.
    return contentPackFolders_[static_cast<size_t>(kind)];
}

void TovDocumentPaths::SetContentPackFolder(TovDocumentKind kind, const QString& folder) {
    contentPackFolders_[static_cast<size_t>(kind)] = FolderPathOf(folder);
}

void TovDocumentPaths::PurgeFtpLogs() const {
    for (const TovDocumentKind kind :
         {TovDocumentKind::ProductDocument, TovDocumentKind::VehicleDocument,
          TovDocumentKind::ProductImage, TovDocumentKind::VehicleImage}) {
        const QString folder = ContentPackFolder(kind);
        if (folder.isEmpty())
            continue;
        // A link of that name goes, never what it points at.
        const QString log = folder + QStringLiteral("ws_ftp.log");
        const QFileInfo info(log);
        // isSymLink is asked as well because exists follows a link and is false when its target is
        // gone. The first log that cannot be deleted ends the purge, and the remaining folders are
        // left as they are.
        if ((info.exists() || info.isSymLink()) && !ForceDeleteFile(log))
            return;
    }
}

void TovDocumentPaths::SetContentDrives(const QStringList& folders) {
    // Marks the list as settled, so SearchPaths does not read the mount table; an empty list then
    // means no discs.
    contentDrivesKnown_ = true;
    contentDrives_.clear();
    for (const QString& folder : folders)
        contentDrives_ << FolderPathOf(folder);
}

QString TovDocumentPaths::GetProductDocument(const QString& fileName) {
    return GetFile(TovDocumentKind::ProductDocument, fileName);
}

QString TovDocumentPaths::GetProductImage(const QString& fileName) {
    return GetFile(TovDocumentKind::ProductImage, fileName);
}

QString TovDocumentPaths::GetVehicleDocument(const QString& fileName) {
    return GetFile(TovDocumentKind::VehicleDocument, fileName);
}

QString TovDocumentPaths::GetVehicleImage(const QString& fileName) {
    return GetFile(TovDocumentKind::VehicleImage, fileName);
}

QString TovDocumentPaths::KindFolder(TovDocumentKind kind) {
    switch (kind) {
    case TovDocumentKind::ProductDocument:
        return QStringLiteral("product_documents");
    case TovDocumentKind::ProductImage:
        return QStringLiteral("product_images");
    case TovDocumentKind::VehicleDocument:
        return QStringLiteral("vehicle_documents");
    case TovDocumentKind::VehicleImage:
        break;
    }
    return QStringLiteral("vehicle_images");
}

QString TovDocumentPaths::SafeFileName(const QString& serverName) {
    QString name = serverName;
    // Both kinds of slash end a folder part, whichever comes last. With neither, the index is -1
    // and the whole name is kept.
    const qsizetype lastSeparator =
        std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    name = name.mid(lastSeparator + 1);
    QString kept;
    for (const QChar c : name)
        if (IsValidFileNameChar(c))
            kept += c;
    // Leading dots and blanks go after the unusable characters, since dropping those can bring a
    // dot to the front. "brakes/../.manual.pdf" becomes ".manual.pdf" and then "manual.pdf"; ".."
    // shrinks to an empty name before the check below.
    qsizetype start = 0;
    while (start < kept.size() &&
           (kept[start] == QLatin1Char(' ') || kept[start] == QLatin1Char('.')))
        ++start;
    kept = kept.mid(start).trimmed();
    if (!IsValidFileName(kept))
        throw Exception(QStringLiteral("The file name \"%1\" cannot be used for a local file.")
                            .arg(serverName));
    return kept;
}

QStringList TovDocumentPaths::SearchPaths(TovDocumentKind kind, const QString& fileName) const {
    const QString name = SafeFileName(fileName);
    // The order is the priority: GetFile takes the first usable copy, starting with the local
    // folder, where downloads are stored.
    QStringList folders{localFolder_, programFolder_, ContentPackFolder(kind), commonFilesFolder_};
    // The mount table is read at the first search and the result kept for later ones.
    if (!contentDrivesKnown_) {
        contentDrives_ = MountedContentDiscs();
        contentDrivesKnown_ = true;
    }
    folders += contentDrives_;
    QStringList paths;
    for (const QString& folder : folders)
        if (!folder.isEmpty())
            paths << folder + name;
    return paths;
}

bool TovDocumentPaths::IsUsable(const QString& path) const {
    const QFileInfo info(path);
    // An empty or outdated file counts as missing, so the search moves on to the next folder and
    // in the end to the download.
    return info.isFile() && info.size() > 0 && info.lastModified() >= now_().addDays(-kMaxAgeDays);
}

QString TovDocumentPaths::GetFile(TovDocumentKind kind, const QString& fileName) {
    // A blank name simply has no file, whereas a name that cannot be cleaned makes SafeFileName
    // throw out of this method.
    if (fileName.trimmed().isEmpty())
        return QString();
    for (const QString& path : SearchPaths(kind, fileName))
        if (IsUsable(path))
            return path;
    // Without a server address or a folder to store in, only the search applies.
    if (contentUrl_.isEmpty() || localFolder_.isEmpty())
        return QString();

    const QString name = SafeFileName(fileName);
    TovDownloadRequest request;
    // Percent encoding keeps the name one path segment: "a b#1.pdf" becomes "a%20b%231.pdf", where
    // a bare "#" would cut the address short.
    request.Url = QUrl(FolderPathOf(contentUrl_) + KindFolder(kind) + QLatin1Char('/') +
                       QString::fromLatin1(QUrl::toPercentEncoding(name)));
    request.TargetFile = localFolder_ + name;
    request.ProgressAbove = kProgressAbove;
    request.Progress = progress_;
    // Created at the first download and kept for the following ones.
    if (!network_)
        network_ = std::make_unique<QNetworkAccessManager>();
    // Any outcome but Done yields an empty path, so callers have to test for that.
    if (DownloadFile(*network_, request) != TovDownloadResult::Done)
        return QString();
    return request.TargetFile;
}
