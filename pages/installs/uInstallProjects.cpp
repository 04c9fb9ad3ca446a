/*
 * Reads custom installation projects from disk and carries out the changes to them. A project is a
 * folder with its own description file; an image is described by a text file beside it. The free
 * functions test names, split file names and read lists and descriptions, while the methods of
 * TInstallProjects create, rename, add and delete. These check names and paths before the disk is
 * touched and report failure by an Exception whose text is worded for the user. Where a change
 * takes several steps, a later failure makes the method try to undo the earlier ones before it
 * throws.
 */
#include "pages/installs/uInstallProjects.h"

#include "foundation/kpfFileNames.h"
#include "foundation/kpfUtils.h"
#include "model/ovInstallFolders.h"
#include "platform/base/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <filesystem>

namespace {

const QString kProjectDescription = QStringLiteral("project_description.txt");
const QString kDescriptionSuffix = QStringLiteral(".txt");

// A path without its trailing "/", as the file operations take folders.
QString Bare(const QString& path) {
    // cleanPath also resolves "." and ".." and doubled separators, so "a/b/../c/" becomes "a/c".
    return QDir::cleanPath(path);
}

// Anything at the path, a link that leads nowhere included.
bool Taken(const QString& path) {
    // exists() follows a link and is false when its target is missing, hence the second test.
    const QFileInfo info(Bare(path));
    return info.exists() || info.isSymLink();
}

// Compares what the paths lead to on disk, not their spelling. The error_code overload keeps a
// missing path from throwing; it simply counts as not the same item.
bool SameItem(const QString& a, const QString& b) {
    std::error_code error;
    return std::filesystem::equivalent(std::filesystem::path(Bare(a).toStdString()),
                                       std::filesystem::path(Bare(b).toStdString()), error) &&
           !error;
}

// Throws the same texts that the name test of CheckInstallName leads to, but looks only at the
// name itself; CheckFree covers the disk.
void CheckName(const QString& name) {
    const TInstallNameProblem problem =
        name.isEmpty() ? TInstallNameProblem::Empty
                       : (IsValidFileName(name) ? TInstallNameProblem::None
                                                : TInstallNameProblem::InvalidCharacters);
    if (problem != TInstallNameProblem::None)
        throw Exception(InstallNameWarning(problem, name));
}

void CheckFree(const QString& path, const QString& name) {
    if (Taken(path))
        throw Exception(InstallNameWarning(TInstallNameProblem::Exists, name));
}

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(Bare(path));
}

} // namespace

QString NoDescriptionText() {
    return QStringLiteral("No description available");
}

QString ProjectDescriptionFile(const QString& projectFolder) {
    return FolderPathOf(projectFolder) + kProjectDescription;
}

// The suffix follows the whole file name, so "front.jpg" and "front.png" keep separate
// descriptions, "front.jpg.txt" and "front.png.txt".
QString ImageDescriptionFile(const QString& imageFile) {
    return imageFile + kDescriptionSuffix;
}

// A missing file, a folder of that name and an unreadable file all give an empty string, so a
// caller cannot tell them from an empty description.
QString ReadDescription(const QString& descriptionFile) {
    if (!QFileInfo(descriptionFile).isFile())
        return {};
    try {
        return LoadUtf8TextFile(descriptionFile);
    } catch (const Exception&) {
        // One that cannot be read counts as none.
        return {};
    }
}

// Text of nothing but white space counts as no description.
QString ShownDescription(const QString& descriptionFile) {
    const QString text = ReadDescription(descriptionFile).trimmed();
    return text.isEmpty() ? NoDescriptionText() : text;
}

// Runs from the cheapest test to those that need the disk. An empty or invalid name is refused
// even when it equals the old one. With the extension ".jpg", the name "front" is tested as
// "front.jpg" in the base folder, so a "front.png" there is no obstacle.
TInstallNameProblem CheckInstallName(const QString& baseFolder, const QString& name,
                                     const QString& oldName, const QString& extension) {
    if (name.isEmpty())
        return TInstallNameProblem::Empty;
    if (!IsValidFileName(name))
        return TInstallNameProblem::InvalidCharacters;
    // The item itself occupies its present name, so this must come before the disk is asked.
    if (!oldName.isEmpty() && name == oldName)
        return TInstallNameProblem::None;
    const QString base = FolderPathOf(baseFolder);
    const QString target = base + name + extension;
    if (!Taken(target))
        return TInstallNameProblem::None;
    // A file system that ignores case finds the item itself under another spelling of its name.
    if (!oldName.isEmpty() && SameItem(target, base + oldName + extension))
        return TInstallNameProblem::None;
    return TInstallNameProblem::Exists;
}

QString InstallNameWarning(TInstallNameProblem problem, const QString& name) {
    switch (problem) {
    case TInstallNameProblem::None:
        return {};
    case TInstallNameProblem::Empty:
        return QStringLiteral("Please specify a valid name.");
    case TInstallNameProblem::InvalidCharacters:
        return QStringLiteral("A name cannot contain any of the following characters: "
                              "\\/:*?\"<>|");
    case TInstallNameProblem::Exists:
        return QStringLiteral("%1 already exists. Please specify another name.")
            .arg(QLatin1Char('\'') + name + QLatin1Char('\''));
    }
    return {};
}

// Only the part after the last dot counts: "a.b.jpg" gives ".jpg", and a name without a dot gives
// an empty string, not a lone dot.
QString ImageExtension(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
}

// Cuts off exactly what ImageExtension returns, so the two together give the file name again:
// "front.left.jpg" has 14 characters, less 4 leaves "front.left".
QString ImageName(const QString& fileName) {
    const QString name = QFileInfo(fileName).fileName();
    return name.left(name.size() - ImageExtension(fileName).size());
}

QStringList ProjectFiles(const QString& projectFolder) {
    QStringList files;
    const QDir dir(projectFolder);
    // A QDir of an empty path means the working directory, whose files would otherwise be listed.
    if (projectFolder.isEmpty() || !dir.exists())
        return files;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        files << dir.filePath(name);
    return files;
}

std::vector<TInstallFolderRow> InstallFolderRows(const QString& installsPath, int year) {
    std::vector<TInstallFolderRow> rows;
    for (const QString& folder : ListSubFolders(installsPath)) {
        // A vehicle folder without subfolders holds no projects and gets no row.
        if (!HasSubFolders(folder))
            continue;
        const QString name = FolderName(folder);
        if (InstallFolderYear(name) != year)
            continue;
        // A negative year asks for the folders without a model year; these show their full name
        // instead of the caption.
        rows.push_back({year < 0 ? name : InstallFolderCaption(name),
                        QFileInfo(Bare(folder)).lastModified(), folder});
    }
    return rows;
}

// ---- changes ----

TInstallProjects::TInstallProjects(QString installsPath)
    : installsPath_(FolderPathOf(std::move(installsPath))) {}

// The guard of all changes: with an empty installs path nothing passes, so no method can work
// without a root folder.
void TInstallProjects::CheckInside(const QString& path) const {
    if (installsPath_.isEmpty() || !IsInsideFolder(path, installsPath_))
        throw Exception(
            QStringLiteral("\"%1\" does not lie inside the custom installs folder \"%2\".")
                .arg(Shown(path), Shown(installsPath_)));
}

void TInstallProjects::WriteDescription(const QString& file, const QString& description) const {
    CheckInside(file);
    SaveUtf8TextFile(file, description);
}

QString TInstallProjects::CreateProject(const QString& vehicleFolder, const QString& name,
                                        const QString& description) {
    CheckName(name);
    const QString vehicle = FolderPathOf(Bare(vehicleFolder));
    const QString project = vehicle + name + QLatin1Char('/');
    CheckInside(vehicle);
    CheckInside(project);
    CheckFree(project, name);
    // Must be asked before mkpath, which also makes a missing vehicle folder; the undo below needs
    // to know whose folder it is.
    const bool vehicleExisted = QFileInfo(Bare(vehicle)).isDir();
    // mkpath also succeeds for a folder that already exists, so only CheckFree above keeps an
    // existing project from being taken over.
    if (!QDir().mkpath(Bare(project)))
        throw Exception(QStringLiteral("The custom installation folder \"%1\" could not be made.")
                            .arg(Shown(project)));
    try {
        WriteDescription(ProjectDescriptionFile(project), description);
    } catch (...) {
        // Undone from the inside out, because rmdir removes only empty folders. Files that
        // something else put there therefore survive, along with the folders that hold them.
        QFile::remove(ProjectDescriptionFile(project));
        QDir().rmdir(Bare(project));
        if (!vehicleExisted)
            QDir().rmdir(Bare(vehicle));
        throw;
    }
    return project;
}

QString TInstallProjects::RenameProject(const QString& projectFolder, const QString& newName,
                                        const QString& description) {
    const QString old = FolderPathOf(Bare(projectFolder));
    CheckInside(old);
    QString target = old;
    // An unchanged name skips the name tests and the move, and only the description is written.
    const bool renamed = newName != FolderName(old);
    if (renamed) {
        CheckName(newName);
        target = ParentFolder(old) + newName + QLatin1Char('/');
        CheckInside(target);
        CheckFree(target, newName);
        if (!ShellFileOperation(Bare(old), Bare(target), foRename))
            throw Exception(
                QStringLiteral("The custom installation \"%1\" could not be renamed to \"%2\".")
                    .arg(FolderName(old), newName));
    }
    try {
        // The description file lies inside the folder and moves with it, so it is written at the
        // new place, once the move has succeeded.
        WriteDescription(ProjectDescriptionFile(target), description);
    } catch (...) {
        if (renamed)
            ShellFileOperation(Bare(target), Bare(old), foRename);
        throw;
    }
    return target;
}

void TInstallProjects::DeleteProject(const QString& projectFolder) {
    const QString folder = FolderPathOf(Bare(projectFolder));
    CheckInside(folder);
    // A folder that is already gone ends in the same error as a failed deletion.
    if (!QFileInfo(Bare(folder)).isDir() || !ShellFileOperation(Bare(folder), {}, foDelete))
        throw Exception(
            QStringLiteral("The custom installation \"%1\" could not be moved to the trash.")
                .arg(FolderName(folder)));
}

QString TInstallProjects::AddImage(const QString& projectFolder, const QString& sourceFile,
                                   const QString& name, const QString& description) {
    CheckName(name);
    const QString project = FolderPathOf(Bare(projectFolder));
    CheckInside(project);
    // canRead is a quick test that does not decode the whole picture, so a damaged one may still
    // pass.
    if (!QFileInfo(sourceFile).isFile() || !QImageReader(sourceFile).canRead())
        throw Exception(
            QStringLiteral("\"%1\" is not a picture that can be shown.").arg(Shown(sourceFile)));
    // The copy keeps the source's extension: "IMG_1.JPG" added as "front" becomes "front.JPG".
    const QString target = project + name + ImageExtension(sourceFile);
    CheckInside(target);
    CheckFree(target, name);
    QFile source(sourceFile);
    // Copying never replaces a file of that name that appeared in the meantime.
    if (!source.copy(target))
        throw Exception(QStringLiteral("The image could not be copied to \"%1\". %2")
                            .arg(Shown(target), source.errorString()));
    try {
        WriteDescription(ImageDescriptionFile(target), description);
    } catch (...) {
        // The copy above succeeded, so the file at the target is the one made here and may be
        // removed; the source stays untouched.
        QFile::remove(target);
        throw;
    }
    return target;
}

// Unlike a project's, an image's description does not move along, since its file name derives from
// the image's. Renaming "front.jpg" to "side" moves the picture to "side.jpg", writes
// "side.jpg.txt" and only then deletes "front.jpg.txt", so the old text stays on disk until the
// new one is written.
QString TInstallProjects::RenameImage(const QString& file, const QString& newName,
                                      const QString& description) {
    const QString imageFile = Bare(file);
    CheckInside(imageFile);
    QString target = imageFile;
    const bool renamed = newName != ImageName(imageFile);
    if (renamed) {
        CheckName(newName);
        target = ParentFolder(imageFile) + newName + ImageExtension(imageFile);
        CheckInside(target);
        CheckFree(target, newName);
        if (!ShellFileOperation(imageFile, target, foRename))
            throw Exception(QStringLiteral("The image \"%1\" could not be renamed to \"%2\".")
                                .arg(ImageName(imageFile), newName));
    }
    const auto renameBack = [&] {
        if (renamed)
            ShellFileOperation(target, imageFile, foRename);
    };
    try {
        WriteDescription(ImageDescriptionFile(target), description);
    } catch (...) {
        renameBack();
        throw;
    }
    const QString oldDescription = ImageDescriptionFile(imageFile);
    // Without a rename both description paths are the same, and the file just written would be
    // deleted; hence the test of renamed.
    if (renamed && Taken(oldDescription) && !ForceDeleteFile(oldDescription)) {
        // The old description is still there, so dropping the new one and moving the image back
        // restores the earlier state.
        QFile::remove(ImageDescriptionFile(target));
        renameBack();
        throw Exception(QStringLiteral("The description \"%1\" could not be removed.")
                            .arg(Shown(oldDescription)));
    }
    return target;
}

// Deletes the description first and the image last. If the description cannot be deleted, the
// image has not been touched yet.
void TInstallProjects::RemoveImage(const QString& file) {
    const QString imageFile = Bare(file);
    CheckInside(imageFile);
    const QString description = ImageDescriptionFile(imageFile);
    const bool described = Taken(description);
    QByteArray text;
    if (described) {
        try {
            // The bytes are kept in memory before the deletion, so that they can be written back
            // if the image cannot be removed.
            text = LoadFileToString(description);
        } catch (const Exception&) {
            // Unreadable: nothing to put back should the image stay.
        }
        if (!ForceDeleteFile(description))
            throw Exception(QStringLiteral("The description \"%1\" could not be removed.")
                                .arg(Shown(description)));
    }
    // An image that is already gone is no error; its description has been cleared away all the
    // same.
    if (Taken(imageFile) && !ForceDeleteFile(imageFile)) {
        if (described) {
            try {
                SaveStringToFile(description, text);
            } catch (const Exception&) {
                // The image stays without its description; the error below reports the failure.
            }
        }
        throw Exception(
            QStringLiteral("The image \"%1\" could not be removed.").arg(Shown(imageFile)));
    }
}
