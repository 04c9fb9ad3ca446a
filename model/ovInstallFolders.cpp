/*
 * Turns vehicle descriptions into folder paths and reads years and captions back out of folder
 * names. VehicleFolderPath relies on SafeFolderName for the name and then checks that the result
 * is a direct child of the installs folder. Paths are compared as cleaned text; only
 * ListSubFolders, and HasSubFolders through it, look at the disk.
 */
#include "model/ovInstallFolders.h"

#include "foundation/kpfFileNames.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The longest folder name most Linux file systems take is 255 bytes.
constexpr int kMaxNameBytes = 255;

// Empty parts are dropped, so "2019  Red  Truck" gives "2019" and the rest "Red Truck"; a blank
// name gives an empty word.
QString FirstWord(const QString& name, QString* rest) {
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (rest)
        *rest = words.mid(1).join(QLatin1Char(' '));
    return words.value(0);
}

// The limit counts UTF-8 bytes, not characters: 200 letters of two bytes each are cut to 127,
// which is 254 bytes.
QString TruncatedToBytes(QString name) {
    while (name.toUtf8().size() > kMaxNameBytes) {
        name.chop(1);
        // A character made of two UTF-16 units must go whole; half of it would be invalid text.
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);
    }
    // The cut may fall just after a blank, which would otherwise end the name.
    return name.trimmed();
}

} // namespace

QString SafeFolderName(const QString& name) {
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) {
        // Tested first, because tabs and line breaks are control characters and would become "-"
        // instead of a blank.
        if (c.isSpace())
            safe += QLatin1Char(' ');
        else
            safe += IsValidFileNameChar(c) ? c : QLatin1Char('-');
    }
    safe = safe.simplified();
    qsizetype start = 0;
    // Dots and blanks are skipped together, so ".. .x" becomes "x" and "..." becomes empty.
    while (start < safe.size() &&
           (safe[start] == QLatin1Char('.') || safe[start] == QLatin1Char(' ')))
        ++start;
    return TruncatedToBytes(safe.mid(start));
}

int InstallFolderYear(const QString& folderName) {
    const QString word = FirstWord(folderName, nullptr);
    // Nine digits reach at most 999999999, which fits an int, so the conversion below cannot
    // overflow.
    if (word.isEmpty() || word.size() > 9)
        return -1;
    for (const QChar c : word)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    return word.toInt();
}

QString InstallFolderCaption(const QString& folderName) {
    QString rest;
    FirstWord(folderName, &rest);
    if (InstallFolderYear(folderName) < 0 || rest.isEmpty())
        return folderName;
    return rest;
}

QString FolderPathOf(const QString& path) {
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

bool IsInsideFolder(const QString& path, const QString& folder) {
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString inner = QDir::cleanPath(path);
    // The closing "/" keeps "/a/bc" from counting as inside "/a/b". Cleaning resolves "..", so
    // "/a/b/../c" is outside too.
    const QString outer = FolderPathOf(QDir::cleanPath(folder));
    return inner.startsWith(outer) && inner.size() > outer.size();
}

QString VehicleFolderPath(const QString& installsPath, const QString& vehicleDescription) {
    const QString name = SafeFolderName(vehicleDescription);
    if (name.isEmpty() || installsPath.isEmpty())
        return {};
    const QString folder = FolderPathOf(installsPath) + name + QLatin1Char('/');
    // One component directly below the installs folder, whatever the name held.
    if (!IsInsideFolder(folder, installsPath) ||
        QDir::cleanPath(ParentFolder(folder)) != QDir::cleanPath(installsPath))
        return {};
    return folder;
}

QStringList ListSubFolders(const QString& folder) {
    QStringList folders;
    if (folder.isEmpty())
        return folders;
    const QDir dir(folder);
    if (!dir.exists())
        return folders;
    // Hidden folders are requested and dot names dropped below, so a folder hidden by an attribute
    // alone is still listed.
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                            QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names)
        if (!name.startsWith(QLatin1Char('.')))
            folders << FolderPathOf(dir.filePath(name));
    return folders;
}

bool HasSubFolders(const QString& folder) {
    return !ListSubFolders(folder).isEmpty();
}

QString FolderName(const QString& path) {
    // Without the cleaning, "/a/b/" would give an empty name, as nothing follows its last "/".
    return QFileInfo(QDir::cleanPath(path)).fileName();
}

QString ParentFolder(const QString& path) {
    return FolderPathOf(QFileInfo(QDir::cleanPath(path)).path());
}
