/*
 * Creates and removes the program's launcher files. ShortcutPlace turns a kind into a user folder,
 * a common folder and a path below them; ApplyShortcut looks in both folders but writes and
 * deletes only in the user's. The command line is escaped twice, by DesktopExecArgument and then
 * by EntryValue.
 */
#include "shell/uShortcuts.h"

#include "foundation/kpfUtils.h"
#include "platform/base/SafeFiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kMaker = QStringLiteral("Quellbrook, Inc.");
const QString kSuffix = QStringLiteral(".desktop");

QString Joined(const QString& folder, const QString& path) {
    // An empty folder must stay empty: adding the slash would turn the path into one below the
    // root.
    if (folder.isEmpty())
        return QString();
    return folder.endsWith(QLatin1Char('/')) ? folder + path : folder + QLatin1Char('/') + path;
}

bool IsDir(const QString& folder) {
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

// A value of a desktop entry's string key: backslashes and line breaks escaped.
QString EntryValue(QString text) {
    // Backslashes go first; otherwise those added for line breaks and tabs would be doubled in
    // turn.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    text.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return text;
}

} // namespace

QString TShortcutPlace::UserFile() const {
    return Joined(UserFolder, RelativePath);
}

QString TShortcutPlace::CommonFile() const {
    return Joined(CommonFolder, RelativePath);
}

bool TShortcutPlace::UserFolderUsable() const {
    // A missing folder counts when it may be made, since ApplyShortcut creates the path before
    // saving.
    return IsDir(UserFolder) || (UserFolderMayBeMade && !UserFolder.isEmpty());
}

bool TShortcutPlace::FoldersExist() const {
    return UserFolderUsable() || IsDir(CommonFolder);
}

bool TShortcutPlace::Present() const {
    if (!FoldersExist())
        return false;
    return (IsDir(UserFolder) && QFileInfo(UserFile()).isFile()) ||
           (IsDir(CommonFolder) && QFileInfo(CommonFile()).isFile());
}

TShortcutPlace ShortcutPlace(TShortcutKind kind, const QString& title) {
    const QString file = title + kSuffix;
    switch (kind) {
    case TShortcutKind::Desktop:
        return {GetSpecialFolder(sfDesktop), GetSpecialFolder(sfCommonDesktop), file};
    case TShortcutKind::StartMenu:
        return {GetSpecialFolder(sfPrograms), GetSpecialFolder(sfCommonPrograms),
                kMaker + QLatin1Char('/') + title + QLatin1Char('/') + file, true};
    case TShortcutKind::QuickLaunch:
        return {GetSpecialFolder(sfQuickLaunch), QString(), file};
    case TShortcutKind::Startup:
        return {GetSpecialFolder(sfStartup), GetSpecialFolder(sfCommonStartup), file, true};
    }
    // An empty place has no usable user folder, so ApplyShortcut refuses it.
    return {};
}

QString DesktopExecArgument(const QString& program) {
    // Inside double quotes the characters '"', '`', '$' and '\' take a backslash; "%" is a field
    // code unless doubled. The string escapes of the entry's value come on top.
    QString quoted;
    // For example, a$b% becomes "a\$b%%" with its quotes, and EntryValue then doubles the
    // backslash.
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString DesktopEntryText(const TShortcutTarget& target) {
    // All values go into one arg call, so a "%2" inside a name is left alone; chained calls would
    // replace it.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Version=1.0\n"
                          "Name=%1\n"
                          "Comment=%2\n"
                          "Exec=%3\n"
                          "Path=%4\n"
                          "Terminal=false\n")
        .arg(EntryValue(target.Name), EntryValue(target.Description),
             EntryValue(DesktopExecArgument(target.Program)), EntryValue(target.WorkingDir));
}

// True means that the user's file was written or removed; no change and failure both answer false.
bool ApplyShortcut(const TShortcutPlace& place, bool wanted, const TShortcutTarget& target) {
    if (!place.UserFolderUsable())
        return false;
    const QString file = place.UserFile();
    if (wanted) {
        // A shortcut in the common folder is enough, so no second one is made for the user.
        if (place.Present())
            return false;
        if (!QDir().mkpath(QFileInfo(file).absolutePath()))
            return false;
        // Desktops start a launcher on the desktop only when it may be executed.
        return SaveWholeFile(file, DesktopEntryText(target).toUtf8(), TSavedFileMode::Launcher);
    }
    if (!QFileInfo(file).isFile() || !QFile::remove(file))
        return false;
    // The menu's shortcut sits in a folder of its own below the maker's: that folder goes with
    // its last entry.
    const QString folder = QFileInfo(file).absolutePath();
    // A bare file name has the path ".", which keeps the desktop or start-up folder itself from
    // being removed. For the menu, only the title's folder goes and the maker's stays.
    if (QFileInfo(place.RelativePath).path() != QStringLiteral(".") && IsDirectoryEmpty(folder))
        QDir().rmdir(folder);
    return true;
}
