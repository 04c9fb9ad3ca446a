#include "platform/base/SiteSettings.h"

#include "BuildConfig.h"
#include "platform/base/Exception.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <sys/stat.h>

namespace SiteSettings {

QString FilePath() {
    const QString fromEnv = qEnvironmentVariable("SELFIX_SITE_CONFIG");
    if (!fromEnv.isEmpty())
        return fromEnv;
    const QString exeDir =
        QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
    const QString beside = QDir(exeDir).filePath(QStringLiteral("selfix-guide.conf"));
    if (QFileInfo::exists(beside))
        return beside;
    return QStringLiteral(SELFIX_BINARY_DIR "/bin/selfix-guide.conf");
}

namespace {

// The file in use after its checks; empty when there is none.
QString CheckedFile(bool required) {
    const QString path = FilePath();
    if (!QFileInfo::exists(path)) {
        if (required)
            throw Exception(
                QStringLiteral("The site settings file \"%1\" was not found.").arg(path));
        return {};
    }
    // The file holds the keys every message and stored password depends on: a copy that others
    // than its owner may change could hand the program keys of someone else's choosing.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 ||
        (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        throw Exception(
            QStringLiteral("The site settings file \"%1\" may be changed by users other "
                           "than its owner. Make it writable by its owner only "
                           "(chmod go-w) and start the program again.")
                .arg(path));
    return path;
}

} // namespace

QString Value(const QString& key) {
    const QString path = CheckedFile(true);
    QSettings settings(path, QSettings::IniFormat);
    const QVariant value = settings.value(key);
    if (!value.isValid() || value.toString().isEmpty())
        throw Exception(
            QStringLiteral("The site settings file \"%1\" has no value \"%2\".").arg(path, key));
    return value.toString();
}

QString ValueOr(const QString& key, const QString& fallback) {
    const QString path = CheckedFile(false);
    if (path.isEmpty())
        return fallback;
    const QString value = QSettings(path, QSettings::IniFormat).value(key).toString();
    return value.isEmpty() ? fallback : value;
}

} // namespace SiteSettings
