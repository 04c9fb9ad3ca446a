#pragma once

// The custom installation projects on disk, without windows: the description files, the name
// rule of the name dialogs, the lists of vehicle folders and the changes to projects and images.
// Folders end with "/". Every change checks each step and raises Exception with the reason when
// one fails, undoing the steps it took before, so that a failed change leaves the disk as it was;
// none replaces a file it did not make, and none reaches outside the installs folder.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

// The text shown for a missing, blank or unreadable description.
QString NoDescriptionText();
// "project_description.txt" in the project folder.
QString ProjectDescriptionFile(const QString& projectFolder);
// The description beside an image: its whole file name, extension included, followed by ".txt".
QString ImageDescriptionFile(const QString& imageFile);
// The description as stored (empty when the file is missing or cannot be read).
QString ReadDescription(const QString& descriptionFile);
// The description as shown: NoDescriptionText() for one that is missing or blank.
QString ShownDescription(const QString& descriptionFile);

// The name rule of the name dialogs. A name is refused when it is empty, when it is not a valid
// file name (a control character, a double quote, one of \ / : * ? < > |, or a leading blank or
// dot), or when base folder + name + extension is an existing file or folder other than the item
// under its old name. The extension (with its dot, or empty for a folder) makes the test compare
// whole file names, so that a new image never takes the place of another of the same name.
enum class TInstallNameProblem { None, Empty, InvalidCharacters, Exists };
TInstallNameProblem CheckInstallName(const QString& baseFolder, const QString& name,
                                     const QString& oldName, const QString& extension);
// The dialog's warning for a problem; empty for None.
QString InstallNameWarning(TInstallNameProblem problem, const QString& name);

// An image file's extension with its dot ("" when it has none) and its name without it.
QString ImageExtension(const QString& fileName);
QString ImageName(const QString& fileName);
// The files of a project folder (no sub-folders, no hidden files), by name without regard to
// case, as full paths; the pictures among them are what the thumbnail strip keeps.
QStringList ProjectFiles(const QString& projectFolder);

// One vehicle folder of the "Custom Installs" page's list.
struct TInstallFolderRow {
    QString Name;
    QDateTime Modified;
    QString Folder;
};
// The vehicle folders of the installs folder that hold at least one project: with year -1 those
// whose name begins with no year (shown whole), else those of that model year (shown without it).
std::vector<TInstallFolderRow> InstallFolderRows(const QString& installsPath, int year);

// The changes to the projects of one installs folder.
class TInstallProjects {
public:
    explicit TInstallProjects(QString installsPath);

    const QString& InstallsPath() const { return installsPath_; }

    // Makes vehicleFolder + name (the vehicle folder too, when it is the first project) and
    // writes its description; gives the new project folder.
    QString CreateProject(const QString& vehicleFolder, const QString& name,
                          const QString& description);
    // Gives the project another name (when newName differs) and writes its description; gives
    // the project's folder under its new name.
    QString RenameProject(const QString& projectFolder, const QString& newName,
                          const QString& description);
    // Moves the project folder to the desktop's trash, where the user can restore it.
    void DeleteProject(const QString& projectFolder);

    // Copies the picture into the project under name + its own extension (the source stays as
    // it is) and writes the image's description; gives the new image file.
    QString AddImage(const QString& projectFolder, const QString& sourceFile, const QString& name,
                     const QString& description);
    // Gives the image another name (when newName differs; it keeps its extension), moves its
    // description along and writes it; gives the image file under its new name.
    QString RenameImage(const QString& imageFile, const QString& newName,
                        const QString& description);
    // Deletes the image and its description.
    void RemoveImage(const QString& imageFile);

    // Raises Exception when path does not lie inside the installs folder.
    void CheckInside(const QString& path) const;

private:
    void WriteDescription(const QString& file, const QString& description) const;

    QString installsPath_;
};
