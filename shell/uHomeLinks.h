#pragma once

// The rules of the home page that hold without a browser: its address, and what becomes of a
// link in it. Links whose file part ends ".Internal" or ".Execute" run a command of the main
// window instead of leading anywhere; only the commands of an allow-list run, and only from
// pages of the home page's own site.

#include <QString>
#include <QStringList>
#include <QUrl>

// What the home page's address is made of.
struct THomePageSource {
    // "/LocalHomepage": the page from the program's folder.
    bool Local = false;
    // The program's folder, ending with "/".
    QString AppDirectory;
    // Scheme and host of the content server ("https://content.example").
    QString ContentServer;
    // The folder part the login result names, empty for the default one.
    QString HomepagePath;
    // Membership editions add the member's level.
    bool MembershipLevels = false;
    int Level = 0;
};

// The local file "<program folder>Homepage/Home.htm", else the content server's
// "/client_homes/2/<folder>index.asp" with the login's folder or "sfx/".
QUrl HomePageAddress(const THomePageSource& source);

// The main-window commands that links of the home page may run.
const QStringList& HomePageCommands();

enum class THomeLinkKind {
    Navigate,       // the browser goes there
    RunCommand,     // the navigation is cancelled and the command runs
    NotImplemented, // cancelled; "Internal link not yet implemented." is shown
    OpenOutside,    // cancelled; the address opens in the user's browser
    Refuse,         // cancelled; nothing else happens
};

struct THomeLink {
    THomeLinkKind Kind = THomeLinkKind::Refuse;
    // The action's name, for RunCommand.
    QString Command;
};

// What a navigation of the home page's browser to `url` does. `fromPage` is the document it
// starts from, `home` the home page's address; `mainFrame` is false for a frame inside the
// page; `userAction` is true for a followed link or a sent form (false for redirects and
// other navigations of the page itself, which never open anything outside).
THomeLink ClassifyHomeLink(const QUrl& url, const QUrl& fromPage, const QUrl& home, bool mainFrame,
                           bool userAction);

// Whether the address lies on the home page's site: the same scheme, host and port, or, for the
// local home page, a file in its folder.
bool IsHomeOrigin(const QUrl& url, const QUrl& home);
