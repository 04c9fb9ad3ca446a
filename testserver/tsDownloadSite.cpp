/*
 * Maps request paths to files under one root folder and keeps a short log of finished downloads.
 * The root is fixed at construction and read without a lock, while the base address and the log
 * can change at run time and are guarded by one mutex. That mutex is not recursive, so a method
 * that holds it must not call another that takes it.
 */
#include "testserver/tsDownloadSite.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

// canonicalFilePath() resolves links and gives an empty string when the folder does not exist;
// Resolve then finds nothing.
TDownloadSite::TDownloadSite(const QString& dataDir)
    : root_(QFileInfo(QDir(dataDir).filePath(QStringLiteral("files"))).canonicalFilePath()) {}

QString TDownloadSite::Base() const {
    std::lock_guard lock(mutex_);
    return base_;
}

void TDownloadSite::SetBase(const QString& base) {
    std::lock_guard lock(mutex_);
    base_ = base;
}

// Base() takes the lock itself, so none is held here. Before an address is set the marker just
// vanishes: "{site}/a.pdf" becomes "/a.pdf".
QString TDownloadSite::Expand(const QString& text) const {
    QString expanded = text;
    return expanded.replace(QLatin1String("{site}"), Base());
}

// Walks down from the root one part at a time, replacing each part by the name found on disk.
// "/vehicle_documents/DOC05001.PDF" finds vehicle_documents, then doc05001.pdf if that is how the
// file is spelled.
std::optional<QString> TDownloadSite::Resolve(const QString& requestPath) const {
    if (root_.isEmpty() || !requestPath.startsWith(QLatin1Char('/')))
        return std::nullopt;
    QString current = root_;
    // "/" alone and a path ending in "/" yield an empty part and are refused in the loop.
    const QStringList parts = requestPath.mid(1).split(QLatin1Char('/'));
    for (const QString& part : parts) {
        // No way up, no hidden files, no second separator, no name the file system would read
        // differently.
        if (part.isEmpty() || part.startsWith(QLatin1Char('.')) ||
            part.contains(QLatin1Char('\\')) || part.contains(QChar(0)))
            return std::nullopt;
        const QDir dir(current);
        QString match;
        // An exact name wins, so files that differ only in letter case each stay reachable; the
        // folder is listed only when there is none.
        if (QFileInfo::exists(dir.filePath(part))) {
            match = part;
        } else {
            for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    match = entry;
                    break;
                }
        }
        if (match.isEmpty())
            return std::nullopt;
        current = dir.filePath(match);
    }
    const QFileInfo file(current);
    const QString canonical = file.canonicalFilePath();
    // The part checks cannot see where a link leads, so the resolved path is compared too. The
    // added slash matters: without it, a root of /data/files would also accept /data/files2/a.pdf.
    if (!file.isFile() || !canonical.startsWith(root_ + QLatin1Char('/')))
        return std::nullopt;
    return canonical;
}

// Goes by the last suffix alone, in any letter case, and never opens the file.
QString TDownloadSite::ContentType(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return QStringLiteral("application/pdf");
    if (suffix == QLatin1String("png"))
        return QStringLiteral("image/png");
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return QStringLiteral("image/jpeg");
    if (suffix == QLatin1String("gif"))
        return QStringLiteral("image/gif");
    if (suffix == QLatin1String("asp") || suffix == QLatin1String("htm") ||
        suffix == QLatin1String("html"))
        return QStringLiteral("text/html; charset=utf-8");
    if (suffix == QLatin1String("deb"))
        return QStringLiteral("application/vnd.debian.binary-package");
    return QStringLiteral("application/octet-stream");
}

void TDownloadSite::Note(const QString& path, int status, qint64 bytes, bool complete) {
    std::lock_guard lock(mutex_);
    downloads_.push_back(QJsonObject{{QStringLiteral("path"), path.left(256)},
                                     {QStringLiteral("status"), status},
                                     {QStringLiteral("bytes"), bytes},
                                     {QStringLiteral("complete"), complete}});
    // The oldest entry goes first: noting a 101st download drops the first one.
    while (downloads_.size() > static_cast<std::size_t>(kMaxNoted))
        downloads_.pop_front();
}

// Returns a copy, oldest first, which later downloads do not change.
QJsonArray TDownloadSite::Downloads() const {
    std::lock_guard lock(mutex_);
    QJsonArray list;
    for (const QJsonObject& d : downloads_)
        list.append(d);
    return list;
}

void TDownloadSite::ClearDownloads() {
    std::lock_guard lock(mutex_);
    downloads_.clear();
}
