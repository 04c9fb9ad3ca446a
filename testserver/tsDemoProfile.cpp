/*
 * Prepares a profile folder and registry in which a client can run against the test server. The
 * three functions share no state and can be called in any order: one writes registry values, one
 * makes desktop folders and the file that names them, one fills a data folder. Each stops at its
 * first failure by raising an exception and leaves in place what it had already written, so
 * calling it again after the cause is gone completes the work.
 */
#include "testserver/tsDemoProfile.h"

#include "foundation/kpfStringFuncs.h"
#include "platform/base/Exception.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <utility>

void WriteDemoProfile(const QString& serviceLocation, const QString& siteBase) {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (!registry.OpenKey(QStringLiteral("\\Software\\Orvane Technologies, Inc.\\Selfix Guide"),
                          true))
        throw ERegistryException(QStringLiteral("Cannot open the settings key of the profile"));
    registry.WriteBool(QStringLiteral("DefaultService"), false);
    registry.WriteString(QStringLiteral("ServiceLoc"), serviceLocation);
    registry.WriteString(QStringLiteral("LastUser"), QString::fromLatin1(kDemoUser));
    // Stored as the program stores a saved password: through the string cipher.
    registry.WriteString(QStringLiteral("LastPassword"),
                         EncryptString(QString::fromLatin1(kDemoPassword)));
    if (!siteBase.isEmpty()) {
        registry.WriteString(QStringLiteral("ContentServer"), siteBase);
        registry.WriteString(QStringLiteral("TranslationEndpoint"),
                             siteBase + QStringLiteral("/Translation/Translate.asmx"));
        // The site serves the demo posts' pictures and smileys under their relative addresses.
        registry.WriteString(QStringLiteral("ForumWebSite"), siteBase + QLatin1Char('/'));
    }
}

void WriteDemoDesktopFolders(const QString& profileFolder) {
    const QDir profile(profileFolder);
    const QString config = profile.filePath(QStringLiteral("config"));
    QByteArray dirs = "# The desktop folders of the demo profile.\n";
    for (const auto& [key, name] :
         {std::pair{"XDG_DOCUMENTS_DIR", "Documents"}, std::pair{"XDG_DESKTOP_DIR", "Desktop"}}) {
        // The path must be absolute, since the user-dirs format takes only absolute paths or ones
        // that start with $HOME.
        const QString folder = profile.absoluteFilePath(QString::fromLatin1(name));
        if (!QDir().mkpath(folder))
            throw Exception(QStringLiteral("Cannot create the folder \"%1\".").arg(folder));
        // For a profile in /tmp/p the first round adds XDG_DOCUMENTS_DIR="/tmp/p/Documents".
        dirs += QByteArray(key) + "=\"" + folder.toUtf8() + "\"\n";
    }
    if (!QDir().mkpath(config))
        throw Exception(QStringLiteral("Cannot create the folder \"%1\".").arg(config));
    // QSaveFile writes to a temporary file and replaces the real one only in commit(), so a failed
    // write leaves an earlier user-dirs.dirs whole.
    QSaveFile file(QDir(config).filePath(QStringLiteral("user-dirs.dirs")));
    if (!file.open(QIODevice::WriteOnly) || file.write(dirs) != dirs.size() || !file.commit())
        throw Exception(QStringLiteral("Cannot write the file \"%1\": %2")
                            .arg(file.fileName(), file.errorString()));
}

void CopyDemoData(const QString& folder) {
    const QDir source(QStringLiteral(SELFIX_TESTSERVER_DATA_DIR));
    const QDir target(folder);
    // The generator scripts and their caches are no data.
    QDirIterator files(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        // The path below the source folder serves both the filter and the target, so a
        // "__pycache__" higher up in the source path excludes nothing.
        const QString relative = source.relativeFilePath(file.filePath());
        if (file.suffix() == QLatin1String("py") || relative.contains(QLatin1String("__pycache__")))
            continue;
        const QString copy = target.filePath(relative);
        // This keeps the changes a server has written into its copy. It is also what lets a second
        // call succeed, because QFile::copy refuses to overwrite and would end in the exception
        // below.
        if (QFileInfo::exists(copy))
            continue;
        // QFile::copy makes no folders, so the subfolder has to exist first; mkpath also succeeds
        // when it already does.
        if (!QDir().mkpath(QFileInfo(copy).path()) || !QFile::copy(file.filePath(), copy))
            throw Exception(QStringLiteral("Cannot copy the demo data file \"%1\" to \"%2\".")
                                .arg(file.filePath(), copy));
        // A copy of a read-only checkout is read-only too; the server writes the copy.
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                   QFile::ReadOther);
    }
}
