/*
 * Builds the paths of the help pages from the program folder and checks which of them are files.
 */
#include "shell/mainwindow/uHelp.h"

#include <QFileInfo>

namespace Help {

QString Folder(const QString& programFolder) {
    QString folder = programFolder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("Selfix Guide Help/");
}

QString ContentsFile(const QString& programFolder) {
    return Folder(programFolder) + QStringLiteral("index.html");
}

// Context 12 gives "12.html" if that file exists; zero and negative contexts go to the contents
// page, which is not checked here.
QString TopicFile(const QString& programFolder, int context) {
    const QString topic = Folder(programFolder) + QStringLiteral("%1.html").arg(context);
    return context > 0 && QFileInfo(topic).isFile() ? topic : ContentsFile(programFolder);
}

bool Exists(const QString& programFolder) {
    return QFileInfo(ContentsFile(programFolder)).isFile();
}

} // namespace Help
