/*
 * Decides about addresses without loading anything: HomePageAddress builds the configured home
 * address, and ClassifyHomeLink judges each navigation against it. Command links are settled
 * first, by their extension; the rest pass through tests of site, frame and cause, and the first
 * that matches wins. IsHomeOrigin is the shared measure of what belongs to the site.
 */
#include "shell/uHomeLinks.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Both are lower case because the extension is lowered before it is compared with them.
const QString kInternal = QStringLiteral(".internal");
const QString kExecute = QStringLiteral(".execute");

// The link's text as a file name: its part after the last "/", "\" or ":".
QString LinkFileName(const QUrl& url) {
    QString text = url.toString();
    text.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const int cut =
        std::max(text.lastIndexOf(QLatin1Char('\\')), text.lastIndexOf(QLatin1Char(':')));
    return text.mid(cut + 1);
}

QString ExtensionOf(const QString& fileName) {
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot);
}

bool IsWebScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

int DefaultPort(const QUrl& url) {
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
}

} // namespace

QUrl HomePageAddress(const THomePageSource& source) {
    // Empty without membership levels, so it vanishes from the names below; level 3 gives
    // "Home3.htm" or "sfx3/".
    const QString level = source.MembershipLevels ? QString::number(source.Level) : QString();
    if (source.Local)
        return QUrl::fromLocalFile(source.AppDirectory + QStringLiteral("Homepage/Home") + level +
                                   QStringLiteral(".htm"));
    QString folder;
    if (source.HomepagePath.isEmpty())
        folder = QStringLiteral("sfx") + level + QLatin1Char('/');
    else if (source.MembershipLevels)
        folder = source.HomepagePath + level + QLatin1Char('/');
    else
        folder = source.HomepagePath;
    QString server = source.ContentServer;
    // The path below brings its own "/", so those at the end of the server are cut to avoid a
    // double one.
    while (server.endsWith(QLatin1Char('/')))
        server.chop(1);
    return QUrl(server + QStringLiteral("/client_homes/2/%1index.asp").arg(folder));
}

const QStringList& HomePageRefusedCommands() {
    static const QStringList commands = {QStringLiteral("ExitAction"), QStringLiteral("CutAction"),
                                         QStringLiteral("DeleteAction")};
    return commands;
}

bool IsHomeOrigin(const QUrl& url, const QUrl& home) {
    if (!url.isValid() || !home.isValid())
        return false;
    if (home.isLocalFile()) {
        if (!url.isLocalFile())
            return false;
        // Cleaning resolves "..", so a path that climbs out of the folder is compared by where it
        // really leads.
        const QString folder = QDir::cleanPath(QFileInfo(home.toLocalFile()).absolutePath());
        const QString path = QDir::cleanPath(url.toLocalFile());
        // The added "/" keeps a neighbour such as "Homepage2" from matching "Homepage"; files in
        // subfolders do match.
        return path.startsWith(folder + QLatin1Char('/'));
    }
    return IsWebScheme(url) && url.scheme().compare(home.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(home.host(), Qt::CaseInsensitive) == 0 &&
           url.port(DefaultPort(url)) == home.port(DefaultPort(home));
}

THomeLink ClassifyHomeLink(const QUrl& url, const QUrl& fromPage, const QUrl& home, bool mainFrame,
                           THomeNavigation how, const QUrl& served) {
    const QString name = LinkFileName(url);
    const QString extension = ExtensionOf(name).toLower();
    // A link with one of these extensions is settled inside this block and never navigates,
    // whatever its host.
    if (extension == kInternal || extension == kExecute) {
        // Commands run only from the home page's own pages.
        if (!mainFrame || !IsHomeOrigin(fromPage, home))
            return {THomeLinkKind::Refuse, {}};
        if (name.compare(QLatin1String("VEHICLE_SELECTION.INTERNAL"), Qt::CaseInsensitive) == 0)
            return {THomeLinkKind::RunCommand, QStringLiteral("SelectVehicleAction")};
        if (name.compare(QLatin1String("AUTO_UPDATE.INTERNAL"), Qt::CaseInsensitive) == 0)
            return {THomeLinkKind::RunCommand, QStringLiteral("UpdatesAction")};
        if (extension == kExecute) {
            // "PrintAction.Execute" gives "PrintAction". A bare ".Execute" leaves an empty name
            // and, like a refused command, ends as NotImplemented.
            const QString command = name.left(name.size() - kExecute.size());
            if (!command.isEmpty() &&
                !HomePageRefusedCommands().contains(command, Qt::CaseInsensitive))
                return {THomeLinkKind::RunCommand, command};
        }
        return {THomeLinkKind::NotImplemented, {}};
    }
    // The redirected address counts for navigation alone; the command check above compares with
    // the configured home only.
    if (IsHomeOrigin(url, home) || (served.isValid() && IsHomeOrigin(url, served)))
        return {THomeLinkKind::Navigate, {}};
    // A frame inside the page may load any address, since it does not replace the home page.
    if (!mainFrame)
        return {THomeLinkKind::Navigate, {}};
    // A server that sends its page on (http to https, another host) shows it there.
    if (how == THomeNavigation::Redirect && IsWebScheme(url))
        return {THomeLinkKind::Navigate, {}};
    // Another scheme, such as "mailto", fails this test and is refused even when the user clicked
    // it.
    if (how == THomeNavigation::Followed && IsWebScheme(url))
        return {THomeLinkKind::OpenOutside, {}};
    return {THomeLinkKind::Refuse, {}};
}
