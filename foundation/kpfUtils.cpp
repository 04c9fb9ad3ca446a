/*
 * Wraps Qt and a few POSIX calls for folders, files, versions, processes and the desktop. Folders
 * looked up through Qt are normalised by WithSlash, so callers can append a name directly. The
 * byte and UTF-8 text helpers all end in LoadTextFile or SaveTextFile, which turn failures into
 * exceptions. ShellFileOperation settles the destination and tests it before it calls the
 * recursive helpers. ExecuteFile picks a working folder for RunProcess, which resolves the program
 * before it starts anything. No lookup result is kept between calls.
 */
#include "foundation/kpfUtils.h"

#include "BuildConfig.h"
#include "foundation/kpfErrors.h"
#include "platform/base/SafeFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

#include <unistd.h>

namespace {

QString WithSlash(const QString& path) {
    // An empty path must stay empty: with a slash added it would become "/", and a missing folder
    // would pass for the root.
    if (path.isEmpty())
        return path;
    QString clean = QDir::cleanPath(path);
    // cleanPath drops a closing slash except on the root, so "/usr//bin/" becomes "/usr/bin" and
    // gets one slash back, while "/" stays as it is.
    if (!clean.endsWith(QLatin1Char('/')))
        clean += QLatin1Char('/');
    return clean;
}

QString Writable(QStandardPaths::StandardLocation location) {
    return WithSlash(QStandardPaths::writableLocation(location));
}

// The first system-wide entry of a location (XDG_DATA_DIRS, XDG_CONFIG_DIRS).
QString FirstSystemLocation(QStandardPaths::StandardLocation location) {
    const QStringList all = QStandardPaths::standardLocations(location);
    // standardLocations lists the user's writable folder first, so index 1 is the first
    // system-wide one. With a single entry there is none, and the result is empty.
    return all.size() > 1 ? WithSlash(all[1]) : QString();
}

// A folder of xdg-user-dirs that QStandardPaths does not offer, from user-dirs.dirs.
QString UserDir(const QString& name) {
    QFile file(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/user-dirs.dirs"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Entries look like XDG_TEMPLATES_DIR="$HOME/Templates". The leading anchor passes over lines
    // commented out with "#", and the first line that matches decides the result.
    const QRegularExpression line(QStringLiteral("^%1=\"(.*)\"$").arg(name));
    while (!file.atEnd()) {
        const QString text = QString::fromUtf8(file.readLine()).trimmed();
        const auto match = line.match(text);
        if (!match.hasMatch())
            continue;
        QString value = match.captured(1);
        // With the home folder /home/user, "$HOME/Templates" becomes "/home/user/Templates". A
        // value that is still relative after this step is rejected, because its meaning would
        // depend on the current folder.
        value.replace(QStringLiteral("$HOME"), QDir::homePath());
        if (QDir::isRelativePath(value))
            return QString();
        return WithSlash(value);
    }
    return QString();
}

// Copies a file or a folder with its content to target, replacing existing files.
bool CopyRecursively(const QString& source, const QString& target) {
    const QFileInfo info(source);
    // isDir follows links, so a link to a folder is copied as a real folder holding the linked
    // content. The first entry that fails ends the whole copy, and what was copied before it stays
    // in target.
    if (info.isDir()) {
        if (!QDir().mkpath(target))
            return false;
        const QDir dir(source);
        for (const QString& entry :
             dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (!CopyRecursively(dir.filePath(entry), QDir(target).filePath(entry)))
                return false;
        }
        return true;
    }
    if (!info.exists())
        return false;
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return false;
    // QFile::copy refuses to overwrite, so an existing target has to go first.
    if (QFileInfo::exists(target) && !QFile::remove(target))
        return false;
    return QFile::copy(source, target);
}

// Where copy and move put source: into to when to is an existing folder, else at to.
QString DestinationOf(const QString& source, const QString& to) {
    const QFileInfo target(to);
    // cleanPath takes off a closing slash, since fileName is empty for a path that ends with one.
    // Copying "/a/b/" into the existing folder "/c" therefore gives "/c/b".
    if (target.isDir())
        return QDir(to).filePath(QFileInfo(QDir::cleanPath(source)).fileName());
    return to;
}

// Whether path is folder itself or lies below it; a folder cannot be copied or moved there.
bool IsWithinFolder(const QString& path, const QString& folder) {
    if (!QFileInfo(folder).isDir())
        return false;
    const QString base = QFileInfo(folder).canonicalFilePath();
    const QString target = QFileInfo(path).absoluteFilePath();
    // The target may not exist yet: resolve the part of it that does.
    QString existing = target;
    QString rest;
    // Walks up until something exists and collects the missing names in rest. For "/a/b/new/x"
    // with only "/a/b" present, rest grows from "x" to "new/x" and existing ends as "/a/b". The
    // second condition stops the walk at the root, which is its own parent.
    while (!QFileInfo::exists(existing) && existing != QFileInfo(existing).path()) {
        rest = QFileInfo(existing).fileName() + (rest.isEmpty() ? QString() : u'/' + rest);
        existing = QFileInfo(existing).path();
    }
    // Only an existing path has a canonical form, so links are resolved in this part and the
    // missing names are added back afterwards.
    QString resolved = QFileInfo(existing).canonicalFilePath();
    if (!rest.isEmpty())
        resolved += u'/' + rest;
    resolved = QDir::cleanPath(resolved);
    // The slash after base keeps siblings apart: "/a/bc" starts with "/a/b" but does not lie below
    // it.
    return resolved == base || resolved.startsWith(base + u'/');
}

bool RemoveRecursively(const QString& path) {
    const QFileInfo info(path);
    // A link to a folder is deleted as a link; going through it would empty the folder it points
    // to.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

// The program as it would be found for starting: a path, or a name looked up in PATH.
QString ResolveProgram(const QString& program, int& error) {
    error = 0;
    QString path = program;
    // Only a bare name is searched for in PATH. A program of that name in the current folder is
    // not considered unless it is written with a slash, as in "./tool".
    if (!program.contains(QLatin1Char('/')))
        path = QStandardPaths::findExecutable(program);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        error = 2; // not found
        return QString();
    }
    if (info.isDir() || !info.isExecutable()) {
        error = 13; // not executable
        return QString();
    }
    // The path is made absolute here because RunProcess may give the child another working
    // directory, while a relative path was tested against the current one.
    return info.absoluteFilePath();
}

// "25.0.0" or "25.0.0.312": the build's version.
void OwnVersion(std::uint16_t (&parts)[4]) {
    const QStringList texts = QString::fromLatin1(SELFIX_VERSION).split(QLatin1Char('.'));
    // Missing parts count as 0, so "25.0.0" gives 25, 0, 0, 0. toUShort also yields 0 for a part
    // that is not a number or exceeds 65535.
    for (int i = 0; i < 4; ++i)
        parts[i] = i < texts.size() ? static_cast<std::uint16_t>(texts[i].toUShort()) : 0;
}

} // namespace

QString GetSpecialFolder(TSpecialFolder kind) {
    switch (kind) {
    case sfAppData:
    case sfLocalAppData:
        return Writable(QStandardPaths::GenericDataLocation);
    case sfCache:
        return Writable(QStandardPaths::GenericCacheLocation);
    case sfDesktop:
        return Writable(QStandardPaths::DesktopLocation);
    case sfFonts:
        return Writable(QStandardPaths::FontsLocation);
    case sfLocalSettings:
        return Writable(QStandardPaths::GenericConfigLocation);
    case sfMyMusic:
        return Writable(QStandardPaths::MusicLocation);
    case sfMyPictures:
        return Writable(QStandardPaths::PicturesLocation);
    case sfMyVideo:
        return Writable(QStandardPaths::MoviesLocation);
    case sfPersonal:
        return Writable(QStandardPaths::DocumentsLocation);
    case sfPrograms:
    case sfStartMenu:
        return Writable(QStandardPaths::ApplicationsLocation);
    case sfStartup: {
        const QString config = Writable(QStandardPaths::GenericConfigLocation);
        // The test for empty keeps a missing base folder from turning into the relative path
        // "autostart/". The common kinds below guard their suffixes in the same way.
        return config.isEmpty() ? config : config + QStringLiteral("autostart/");
    }
    case sfTemplates:
        return UserDir(QStringLiteral("XDG_TEMPLATES_DIR"));
    case sfWindows:
        return GetWindowsDirectoryPath();
    case sfSystem:
        return GetSystemDirectoryPath();
    case sfCommonAppData:
        return FirstSystemLocation(QStandardPaths::GenericDataLocation);
    case sfCommonPrograms:
    case sfCommonStartMenu: {
        const QString data = FirstSystemLocation(QStandardPaths::GenericDataLocation);
        return data.isEmpty() ? data : data + QStringLiteral("applications/");
    }
    case sfCommonStartup: {
        const QString config = FirstSystemLocation(QStandardPaths::GenericConfigLocation);
        return config.isEmpty() ? config : config + QStringLiteral("autostart/");
    }
    default:
        return QString();
    }
}

bool SpecialFolderExists(TSpecialFolder kind) {
    const QString folder = GetSpecialFolder(kind);
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

QString GetAppFileName() {
    // The kernel keeps this link for the running process, so the answer depends neither on how the
    // program was started nor on the current folder.
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

QString GetAppDirectory() {
    const QString file = GetAppFileName();
    // QFileInfo would resolve an empty name against the current folder, so an unknown executable
    // has to be caught first.
    return file.isEmpty() ? QString() : WithSlash(QFileInfo(file).absolutePath());
}

QString GetSystemDirectoryPath() {
    return QStringLiteral("/usr/bin/");
}

QString GetWindowsDirectoryPath() {
    // cleanPath is needed to climb one level: the parent part of "/usr/bin/" is "/usr/bin",
    // whereas that of "/usr/bin" is "/usr".
    return WithSlash(QFileInfo(QDir::cleanPath(GetSystemDirectoryPath())).absolutePath());
}

QString GetProgramFilesDir() {
    return QStringLiteral("/opt/");
}

QByteArray LoadTextFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError::ForFile(fileName, file.errorString());
    const QByteArray content = file.readAll();
    // readAll has no failure result of its own and may return only part of the content, so the
    // error state is checked before the bytes are handed out.
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError::ForFile(fileName, file.errorString());
    return content;
}

void SaveTextFile(const QString& fileName, const QByteArray& bytes) {
    QString error;
    if (!SaveWholeFile(fileName, bytes, TSavedFileMode::Shared, &error))
        throw EFCreateError::ForFile(fileName, error);
}

QByteArray LoadFileToString(const QString& fileName) {
    if (!QFileInfo::exists(fileName))
        return QByteArray();
    return LoadTextFile(fileName);
}

void SaveStringToFile(const QString& fileName, const QByteArray& bytes) {
    SaveTextFile(fileName, bytes);
}

QString LoadUtf8TextFile(const QString& fileName) {
    return QString::fromUtf8(LoadTextFile(fileName));
}

void SaveUtf8TextFile(const QString& fileName, const QString& text) {
    SaveTextFile(fileName, text.toUtf8());
}

int GetFileSizeByName(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // Only the low 32 bits are kept, so a file of 4294967301 bytes (4 GiB and 5) gives 5.
    return static_cast<int>(static_cast<std::uint32_t>(file.size() & 0xFFFFFFFF));
}

bool ForceDeleteFile(const QString& fileName) {
    const QFileInfo info(fileName);
    // exists follows links, so a link whose target is gone reports false; the second test still
    // lets such a link be deleted.
    if (!info.exists() && !info.isSymLink())
        return false;
    // Changing permissions through a link would alter its target, while remove deletes just the
    // link. Links therefore skip this step.
    if (!info.isSymLink())
        QFile::setPermissions(fileName, info.permissions() | QFileDevice::WriteOwner);
    return QFile::remove(fileName);
}

TDateTime GetFileCreationTime(const QString& fileName) {
    const QFileInfo pattern(fileName);
    QString match;
    if (pattern.fileName().contains(QLatin1Char('*')) ||
        pattern.fileName().contains(QLatin1Char('?'))) {
        const QDir dir = pattern.absoluteDir();
        // Sorting by name settles which match counts as the first. The wildcards apply to the last
        // path part alone; the folder part is taken literally.
        const QStringList names = dir.entryList(
            {pattern.fileName()},
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        if (names.isEmpty())
            return 0;
        match = dir.filePath(names.first());
    } else {
        if (!pattern.exists())
            return 0;
        match = fileName;
    }
    const QFileInfo info(match);
    // birthTime is invalid where the file system records no creation time, and the change time
    // then stands in for it.
    QDateTime created = info.birthTime();
    if (!created.isValid())
        created = info.metadataChangeTime();
    if (!created.isValid())
        return 0;
    // The DOS date-time form keeps even seconds only.
    created = created.toLocalTime();
    const QTime time = created.time();
    // Odd seconds are rounded down and milliseconds dropped: 13:45:07.300 becomes 13:45:06.
    created.setTime(QTime(time.hour(), time.minute(), time.second() - time.second() % 2));
    const QDate date = created.date();
    // The whole part counts days from 30 December 1899 and the fraction is the share of the day
    // gone by, so 1 January 1900 at 06:00 gives 2.25.
    return static_cast<double>(date.toJulianDay() - QDate(1899, 12, 30).toJulianDay()) +
           created.time().msecsSinceStartOfDay() / 86400000.0;
}

int CountDirectoryEntries(const QString& folder) {
    const QDir dir(folder);
    // An empty name needs its own test because QDir takes it as the current folder.
    if (folder.isEmpty() || !dir.exists())
        return 0;
    return static_cast<int>(
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            .size());
}

bool IsDirectoryEmpty(const QString& folder) {
    // A missing folder also counts 0 entries, so true does not prove that the folder exists.
    return CountDirectoryEntries(folder) == 0;
}

QString GetFileTypeName(const QString& fileName) {
    if (fileName.isEmpty())
        return QString();
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    // Names without a known pattern get the database's default type, whose general description
    // would say nothing useful, so the extension is used instead.
    if (type.isValid() && !type.isDefault() && !type.comment().isEmpty())
        return type.comment();
    const QString name = QFileInfo(fileName).fileName();
    // Searching the bare name keeps points in folder names out. "a.b.zzz" gives ".zzz", and a name
    // without a point gives an empty text.
    const int point = name.lastIndexOf(QLatin1Char('.'));
    return point < 0 ? QString() : name.mid(point);
}

bool ShellFileOperation(const QString& from, const QString& to, int kind) {
    // The kind is checked before the paths, so a wrong kind raises even when from is empty or
    // missing.
    if (kind < foCopy || kind > foRename)
        throw Exception(QStringLiteral("Unhandled operation"));
    if (from.isEmpty() || !QFileInfo::exists(from))
        return false;
    switch (kind) {
    case foCopy: {
        if (to.isEmpty())
            return false;
        const QString target = DestinationOf(from, to);
        // The containment test has to come first. CopyRecursively creates target before it lists
        // the source, so a folder copied into itself would meet its own copy among the entries and
        // descend into it again and again.
        return !IsWithinFolder(target, from) && CopyRecursively(from, target);
    }
    case foDelete:
        // The home trash lives in the data folder; a fresh account may not have that folder yet,
        // and without it the item would land in a trash at the top of the file system.
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
        return QFile::moveToTrash(from);
    case foMove: {
        if (to.isEmpty())
            return false;
        const QString target = DestinationOf(from, to);
        if (IsWithinFolder(target, from))
            return false;
        if (QFileInfo::exists(target) && QFileInfo(target).isFile() && QFileInfo(from).isFile())
            QFile::remove(target);
        QDir().mkpath(QFileInfo(target).absolutePath());
        // Any failed rename goes on to the copy below, whatever the cause. The source is removed
        // only after the whole copy has succeeded, and the result is true only if that removal
        // succeeds too.
        if (QDir().rename(from, target))
            return true;
        // Another file system: copy, then remove the source.
        return CopyRecursively(from, target) && RemoveRecursively(from);
    }
    case foRename: {
        if (to.isEmpty())
            return false;
        QString target = to;
        // A bare name is placed beside the source instead of in the current folder: "/a/b.txt"
        // renamed to "c.txt" becomes "/a/c.txt".
        if (!to.contains(QLatin1Char('/')))
            target = QFileInfo(from).absoluteDir().filePath(to);
        // Unlike copy and move, rename never replaces an existing item.
        if (QFileInfo::exists(target))
            return false;
        return QDir().rename(from, target);
    }
    }
    return false;
}

bool GetFileVersionNumbers(const QString& fileName, std::uint16_t& major, std::uint16_t& minor,
                           std::uint16_t& release, std::uint16_t& build) {
    major = minor = release = build = 0;
    const QString own = QFileInfo(GetAppFileName()).canonicalFilePath();
    const QString file = QFileInfo(fileName).canonicalFilePath();
    // Canonical paths make a link to the executable count as the executable. A missing file has an
    // empty canonical path and is ruled out separately, as own could be empty as well.
    if (file.isEmpty() || file != own)
        return false;
    std::uint16_t parts[4];
    OwnVersion(parts);
    major = parts[0];
    minor = parts[1];
    release = parts[2];
    build = parts[3];
    return true;
}

QString GetFileVersionText(const QString& fileName) {
    std::uint16_t major = 1, minor = 0, release = 0, build = 0;
    if (!GetFileVersionNumbers(fileName, major, minor, release, build)) {
        // The failed call has already set all four numbers to 0, so the 1 from the declaration
        // must be put back.
        major = 1;
        minor = release = build = 0;
    }
    return QStringLiteral("%1.%2.%3 (Build %4)").arg(major).arg(minor).arg(release).arg(build);
}

QString GetPhysicalMemoryText() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf returns -1 for a value it cannot tell, which gives 0 here. Otherwise 2097152 pages
    // of 4096 bytes make 8388608 KB.
    const qlonglong kilobytes =
        pages > 0 && pageSize > 0 ? static_cast<qlonglong>(pages) * pageSize / 1024 : 0;
    // With English separators "8,388,608" has 9 characters and gets one leading blank. Longer
    // numbers are not cut but widen the text.
    return QLocale().toString(kilobytes).rightJustified(10, QLatin1Char(' ')) +
           QStringLiteral(" KB");
}

bool IsUserAdmin() {
    return geteuid() == 0;
}

int RunProcess(const QString& program, const QStringList& arguments, const QString& directory,
               bool wait) {
    int error = 0;
    const QString resolved = ResolveProgram(program, error);
    if (error)
        return error;
    if (!wait) {
        qint64 pid = 0;
        return QProcess::startDetached(resolved, arguments, directory, &pid) ? kStillActive : 1;
    }
    QProcess process;
    process.setProgram(resolved);
    process.setArguments(arguments);
    if (!directory.isEmpty())
        process.setWorkingDirectory(directory);
    // The child writes to this process's own output and error streams, so nothing has to be read
    // from it while waiting.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(-1))
        return 1;
    // waitForFinished returns false on a timeout but also when the process has already ended, for
    // instance during processEvents. The state test tells the two apart; without it the loop would
    // not end in the second case. Event handlers can run in here, so callers must expect their own
    // code to be entered again before this returns.
    while (!process.waitForFinished(100)) {
        if (process.state() == QProcess::NotRunning)
            break;
        QCoreApplication::processEvents();
    }
    // exitCode is only meaningful after a normal exit, so a crash is sorted out first.
    if (process.exitStatus() == QProcess::CrashExit)
        return -1;
    return process.exitCode();
}

int ExecuteFile(const QString& fileName, const QStringList& parameters, bool wait,
                const QString& directory) {
    QString folder = directory;
    // A bare name is left without a folder because its place is known only after the PATH search
    // in RunProcess; the child then inherits the current folder.
    if (folder.isEmpty() && fileName.contains(QLatin1Char('/')))
        folder = QFileInfo(fileName).absolutePath();
    return RunProcess(fileName, parameters, folder, wait);
}

bool ShellOpenUrl(const QString& address) {
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // An address typed without a scheme has an empty one and is refused too.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
        scheme != QLatin1String("mailto"))
        return false;
    return QDesktopServices::openUrl(url);
}

bool ShellOpenFile(const QString& fileName) {
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return false;
    // A file URL needs a full path, and fromLocalFile keeps characters such as "#" part of the
    // name instead of the start of a fragment.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
}

bool IsLeftButtonDown() {
    // Mouse state belongs to a GUI application; with a plain QCoreApplication, or none at all, the
    // answer is false.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}

void SetVistaFont(QWidget* form) {
    static const QString segoe = QStringLiteral("Segoe UI");
    if (!form || form->font().family().compare(segoe, Qt::CaseInsensitive) == 0 ||
        !QFontDatabase::hasFamily(segoe))
        return;
    QFont font = form->font();
    // A font sized in pixels reports -1 points and keeps its size; a 9-point font becomes 10. The
    // family set below is what makes a second call return early.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() + 1);
    font.setFamily(segoe);
    form->setFont(font);
}
