#pragma once

#include "foundation/kpfFileNames.h"
#include "platform/base/DateTime.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class QWidget;

// The program's ways into the operating system: special folders, its own file and folder, whole
// file reads and writes, file tests, version texts, starting programs, file operations, opening
// documents and addresses, and a few user-interface adjustments. Folder paths returned end with
// "/" or are empty. The functions return a neutral value rather than raising, except where a
// function says otherwise. Main thread only.

// Special-folder kinds, numbered as the program has always numbered them. Where each one lies on
// Linux (XDG base directories, xdg-user-dirs and QStandardPaths):
//
//   kind                            Linux location
//   0  AdministrativeTools          none (empty)
//   1  AppData                      $XDG_DATA_HOME (GenericDataLocation, ~/.local/share/)
//   2  Cache                        $XDG_CACHE_HOME (GenericCacheLocation, ~/.cache/)
//   3  CDBurning                    none (empty)
//   4  Cookies                      none (empty)
//   5  Desktop                      XDG_DESKTOP_DIR (DesktopLocation)
//   6  Favorites                    none (empty)
//   7  Fonts                        $XDG_DATA_HOME/fonts/ (FontsLocation)
//   8  History                      none (empty)
//   9  LocalAppData                 $XDG_DATA_HOME, as AppData (Linux has no roaming profile)
//   10 LocalSettings                $XDG_CONFIG_HOME (GenericConfigLocation, ~/.config/)
//   11 MyMusic                      XDG_MUSIC_DIR (MusicLocation)
//   12 MyPictures                   XDG_PICTURES_DIR (PicturesLocation)
//   13 MyVideo                      XDG_VIDEOS_DIR (MoviesLocation)
//   14 NetHood                      none (empty)
//   15 Personal                     XDG_DOCUMENTS_DIR (DocumentsLocation)
//   16 PrintHood                    none (empty)
//   17 Programs                     $XDG_DATA_HOME/applications/ (ApplicationsLocation: menu
//                                   entries, the .desktop files that stand for shell links)
//   18 Recent                       none (empty)
//   19 SendTo                       none (empty)
//   20 StartMenu                    $XDG_DATA_HOME/applications/, as Programs
//   21 Startup                      $XDG_CONFIG_HOME/autostart/ (XDG autostart)
//   22 Templates                    XDG_TEMPLATES_DIR from user-dirs.dirs; empty when not set
//   23 QuickLaunch                  none (empty): Linux desktops have no quick-launch bar
//   24 Windows                      GetWindowsDirectoryPath ("/usr/")
//   25 System                       GetSystemDirectoryPath ("/usr/bin/")
//   26 CommonAdministrativeTools    none (empty)
//   27 CommonAppData                first of $XDG_DATA_DIRS (e.g. /usr/local/share/)
//   28 CommonDesktop                none (empty): there is no desktop shared by all users
//   29 CommonDocuments              none (empty)
//   30 CommonFavorites              none (empty)
//   31 CommonPrograms               first of $XDG_DATA_DIRS + applications/
//   32 CommonStartMenu              first of $XDG_DATA_DIRS + applications/, as CommonPrograms
//   33 CommonStartup                first of $XDG_CONFIG_DIRS + autostart/ (e.g.
//   /etc/xdg/autostart/) 34 CommonTemplates              none (empty) 35 CommonMusic none (empty)
//   36 CommonPictures               none (empty)
//   37 CommonVideo                  none (empty)
enum TSpecialFolder {
    sfAdministrativeTools = 0,
    sfAppData = 1,
    sfCache = 2,
    sfCDBurning = 3,
    sfCookies = 4,
    sfDesktop = 5,
    sfFavorites = 6,
    sfFonts = 7,
    sfHistory = 8,
    sfLocalAppData = 9,
    sfLocalSettings = 10,
    sfMyMusic = 11,
    sfMyPictures = 12,
    sfMyVideo = 13,
    sfNetHood = 14,
    sfPersonal = 15,
    sfPrintHood = 16,
    sfPrograms = 17,
    sfRecent = 18,
    sfSendTo = 19,
    sfStartMenu = 20,
    sfStartup = 21,
    sfTemplates = 22,
    sfQuickLaunch = 23,
    sfWindows = 24,
    sfSystem = 25,
    sfCommonAdministrativeTools = 26,
    sfCommonAppData = 27,
    sfCommonDesktop = 28,
    sfCommonDocuments = 29,
    sfCommonFavorites = 30,
    sfCommonPrograms = 31,
    sfCommonStartMenu = 32,
    sfCommonStartup = 33,
    sfCommonTemplates = 34,
    sfCommonMusic = 35,
    sfCommonPictures = 36,
    sfCommonVideo = 37,
};

// The folder of a kind, or empty when Linux has none for it (see the table above).
QString GetSpecialFolder(TSpecialFolder kind);
bool SpecialFolderExists(TSpecialFolder kind);

// The running executable's full file name and its folder.
QString GetAppFileName();
QString GetAppDirectory();
// The folder of the system's programs ("/usr/bin/") and its parent ("/usr/").
QString GetSystemDirectoryPath();
QString GetWindowsDirectoryPath();
// Where add-on programs are installed ("/opt/").
QString GetProgramFilesDir();

// The whole file, every byte as it is. Raises EFOpenError when the file cannot be opened or read.
QByteArray LoadTextFile(const QString& fileName);
// Creates or truncates the file and writes the bytes. Raises EFCreateError.
void SaveTextFile(const QString& fileName, const QByteArray& bytes);
// Empty when the file does not exist, else LoadTextFile.
QByteArray LoadFileToString(const QString& fileName);
void SaveStringToFile(const QString& fileName, const QByteArray& bytes);
// For callers that hold text (install descriptions, notes): the file as UTF-8 and back, so no
// character is lost either way. Raise as LoadTextFile and SaveTextFile do.
QString LoadUtf8TextFile(const QString& fileName);
void SaveUtf8TextFile(const QString& fileName, const QString& text);
// The file's size (low 32 bits) when it can be opened for reading, else 0.
int GetFileSizeByName(const QString& fileName);
// Makes the file writable, then deletes it; true when it was deleted.
bool ForceDeleteFile(const QString& fileName);
// The creation time (the change time where the file system keeps none) of the first file that
// matches fileName (wildcards * and ? allowed in the name part), in local time, in 2-second steps;
// 0 when nothing matches.
TDateTime GetFileCreationTime(const QString& fileName);
// Entries of any kind (hidden ones included) in folder, without "." and "..".
int CountDirectoryEntries(const QString& folder);
bool IsDirectoryEmpty(const QString& folder);
// The description of the file's type from the shared MIME database, by its extension (the file
// need not exist); the extension itself (with its point) when the type is unknown; empty for an
// empty name.
QString GetFileTypeName(const QString& fileName);

// File operations, silent and without confirmation; a deleted item goes to the desktop's trash
// (freedesktop.org trash) so that it can be restored.
enum TShellFileOperation { foCopy = 0, foDelete = 1, foMove = 2, foRename = 3 };
// Copy and move put from into the folder to when to is an existing folder, else at to (folders
// are copied with their content; existing files are replaced); rename gives from the path to (a
// bare name stays in from's folder); delete moves from to the trash. True on success. A kind
// outside 0 to 3 raises Exception "Unhandled operation".
bool ShellFileOperation(const QString& from, const QString& to, int kind);

// Version numbers of a file. Linux executables carry no version resource: only the program's own
// executable has one, the build's version (SELFIX_VERSION). False and all 0 for any other file.
bool GetFileVersionNumbers(const QString& fileName, std::uint16_t& major, std::uint16_t& minor,
                           std::uint16_t& release, std::uint16_t& build);
// "Major.Minor.Release (Build N)"; "1.0.0 (Build 0)" for a file without version.
QString GetFileVersionText(const QString& fileName);
// Total physical memory in kilobytes, right-aligned in 10 characters with thousands separators,
// followed by " KB".
QString GetPhysicalMemoryText();
// The process runs with administrator rights (effective user id 0).
bool IsUserAdmin();

// Result of RunProcess and ExecuteFile when the program was started without waiting.
constexpr int kStillActive = 259;
// Starts program with the argument list (never a command line to be split), in directory when
// it is not empty. Without wait: kStillActive once started. With wait: waits 100 ms at a time,
// processing the application's pending events in between, and returns the exit code (-1 when the
// program ended by a signal). When the program cannot be started: 2 (not found), 13 (not
// executable) or 1 (any other failure).
int RunProcess(const QString& program, const QStringList& arguments, const QString& directory,
               bool wait);
// RunProcess in directory, or, when that is empty, in the folder of fileName (the current folder
// when fileName has none).
int ExecuteFile(const QString& fileName, const QStringList& parameters, bool wait,
                const QString& directory = QString());

// Opens an outside address in the user's browser or mail program: only http, https and mailto
// addresses are opened; false for any other and when nothing could open it.
bool ShellOpenUrl(const QString& address);
// Opens a local file or folder with the desktop's application for it (as a file URL).
bool ShellOpenFile(const QString& fileName);

// The left mouse button is down, as the application last saw it.
bool IsLeftButtonDown();
// When the form's font is not "Segoe UI" and that font is installed: one point larger, then
// "Segoe UI". Applying it twice changes the form once.
void SetVistaFont(QWidget* form);
