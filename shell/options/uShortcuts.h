#pragma once

#include <QString>

// The program's shortcuts on the desktop, in the applications menu and among the programs the
// desktop starts at log-in: freedesktop.org desktop entries (".desktop" files) in the user's
// folders, where another system's shell links would lie. A copy in the matching folder shared by
// all users counts as present but is never touched.

enum class TShortcutKind { Desktop, StartMenu, QuickLaunch, Startup };

// Where one shortcut lies: the user's folder, where it is made and removed; the shared folder
// (empty when there is none); and the file's path below either, which for the menu is a folder
// of the maker and one of the program.
struct TShortcutPlace {
    QString UserFolder;
    QString CommonFolder;
    QString RelativePath;
    // The desktop's menu and autostart folders are made by the first program that puts an entry
    // there: such a user folder counts as existing while it is named at all.
    bool UserFolderMayBeMade = false;

    QString UserFile() const;
    QString CommonFile() const;
    // The user's folder exists or may be made.
    bool UserFolderUsable() const;
    // Either folder exists.
    bool FoldersExist() const;
    // Present when a folder exists and the file is in the user's or the shared folder.
    bool Present() const;
};

// The place of a kind of shortcut for the program titled `title`, from the desktop's folders
// (GetSpecialFolder). The quick-launch shortcut has no folder on Linux desktops.
TShortcutPlace ShortcutPlace(TShortcutKind kind, const QString& title);

// What a made shortcut runs: the program without arguments, in its folder.
struct TShortcutTarget {
    QString Name;        // the entry's name: the program's title
    QString Program;     // the executable
    QString WorkingDir;  // the folder it runs in
    QString Description; // the entry's comment
};

// The text of the desktop entry that starts the target.
QString DesktopEntryText(const TShortcutTarget& target);
// The program as the "Exec" key needs it: quoted, with the characters the quoting reserves
// escaped, so that blanks or "$" in the path can never split it or reach a shell.
QString DesktopExecArgument(const QString& program);

// Brings the shortcut into the state `wanted`: nothing without the user's folder; made in the
// user's folder (its folders first) when wanted and present in neither folder; removed from the
// user's folder when not wanted, and then for the menu the program's own folder when it is empty
// (never the maker's). Failures are not reported: false tells the caller nothing changed.
bool ApplyShortcut(const TShortcutPlace& place, bool wanted, const TShortcutTarget& target);
