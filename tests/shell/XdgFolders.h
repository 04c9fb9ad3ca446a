/*
 * Points the desktop's folder lookups at a private temporary tree for as long as one object lives.
 * The constructor saves four environment variables, builds the folders and a user-dirs.dirs file
 * naming the desktop folder, and sets the variables last; the destructor puts the old values back.
 * Paths are given relative to the temporary folder.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <utility>
#include <vector>

// The desktop's folders below a temporary folder: the user's desktop, data and configuration,
// and the shared data and configuration folders.
class XdgFolders {
public:
    XdgFolders() {
        for (const char* name :
             {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"})
            saved_.emplace_back(name, qgetenv(name));
        QDir().mkpath(Path("config"));
        QDir().mkpath(Path("data"));
        QDir().mkpath(Path("Desktop"));
        QDir().mkpath(Path("shared-data/applications"));
        QDir().mkpath(Path("shared-config/autostart"));
        QFile dirs(Path("config/user-dirs.dirs"));
        dirs.open(QIODevice::WriteOnly);
        dirs.write("XDG_DESKTOP_DIR=\"" + Path("Desktop").toUtf8() + "\"\n");
        dirs.close();
        qputenv("XDG_CONFIG_HOME", Path("config").toUtf8());
        qputenv("XDG_DATA_HOME", Path("data").toUtf8());
        qputenv("XDG_DATA_DIRS", Path("shared-data").toUtf8());
        qputenv("XDG_CONFIG_DIRS", Path("shared-config").toUtf8());
    }
    ~XdgFolders() {
        // A variable that was unset was saved as a null array, which differs from an empty one, so
        // it is unset again.
        for (const auto& [name, value] : saved_)
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
    }
    QString Path(const char* relative) const {
        return dir_.filePath(QString::fromLatin1(relative));
    }

private:
    // Members go after the destructor's body, so the variables are restored before this folder is
    // removed.
    QTemporaryDir dir_;
    std::vector<std::pair<const char*, QByteArray>> saved_;
};
