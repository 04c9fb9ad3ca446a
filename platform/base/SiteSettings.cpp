#include "platform/base/SiteSettings.h"

#include "BuildConfig.h"
#include "platform/base/Exception.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace SiteSettings {

QString FilePath() {
    const QString fromEnv = qEnvironmentVariable("SELFIX_SITE_CONFIG");
    if (!fromEnv.isEmpty())
        return fromEnv;
    const QString exeDir = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
    const QString beside = QDir(exeDir).filePath(QStringLiteral("selfix-guide.conf"));
    if (QFileInfo::exists(beside))
        return beside;
    return QStringLiteral(SELFIX_BINARY_DIR "/bin/selfix-guide.conf");
}

QString Value(const QString& key) {
    const QString path = FilePath();
    if (!QFileInfo::exists(path))
        throw Exception(QStringLiteral("The site settings file \"%1\" was not found.").arg(path));
    QSettings settings(path, QSettings::IniFormat);
    const QVariant value = settings.value(key);
    if (!value.isValid() || value.toString().isEmpty())
        throw Exception(QStringLiteral("The site settings file \"%1\" has no value \"%2\".").arg(path, key));
    return value.toString();
}

} // namespace SiteSettings
