#pragma once

// The folders of the custom installation projects: under the installs folder (the setting
// "InstallsPath") one folder per vehicle, named by the vehicle's description, and in it one folder
// per project. A vehicle folder's first word is the vehicle's model year; folders whose first
// word is no year are the "Other" folders. Every view of the projects (the navigation trees, the
// installs pages) files and names the folders through these functions, so they agree.

#include <QString>
#include <QStringList>

// The name as one folder name: every character a file name cannot hold (a control character,
// \ / : * ? " < > |) becomes "-", runs of blanks become one blank, and leading blanks and dots go,
// so the name is never ".", ".." or a hidden folder. Digits and the blanks between words stay,
// so a vehicle description keeps its year as the first word. Empty when nothing is left.
QString SafeFolderName(const QString& name);

// The model year a vehicle folder's name begins with: its first blank-separated word when that
// is a whole number written in digits alone; -1 (an "Other" folder) for any other first word.
int InstallFolderYear(const QString& folderName);

// The name under which a vehicle folder shows below its year: the words after the year joined
// by single blanks. A name without a year, or with nothing after it, is shown whole.
QString InstallFolderCaption(const QString& folderName);

// Whether path (a folder, with or without a trailing "/") lies strictly inside folder.
bool IsInsideFolder(const QString& path, const QString& folder);

// The vehicle's folder: installsPath (ending with "/") + the safe form of the description + "/".
// Empty when the description leaves no name or the result would not lie inside installsPath.
QString VehicleFolderPath(const QString& installsPath, const QString& vehicleDescription);

// The sub-folders of a folder whose names do not begin with ".", as full paths ending with "/",
// sorted by name without regard to case; none when the folder does not exist.
QStringList ListSubFolders(const QString& folder);
// Whether the folder holds at least one such sub-folder (files alone do not count).
bool HasSubFolders(const QString& folder);

// The last name of a folder path, with or without a trailing "/".
QString FolderName(const QString& path);
// The folder above a folder path, ending with "/".
QString ParentFolder(const QString& path);
// The path with a trailing "/" (an empty path stays empty).
QString FolderPathOf(const QString& path);
