#pragma once

// The rules of the home page that hold without a browser: its address, and what becomes of a
// link in it. Links whose file part ends ".Internal" or ".Execute" run a command of the main
// window instead of leading anywhere, only from pages of the home page's configured site, and
// never a command that ends the program or deletes data without asking.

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

// The main-window commands that links of the home page never run: those that end the program
// or delete data without asking (Exit, Cut and Delete).
const QStringList& HomePageRefusedCommands();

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

// How a navigation of the home page's browser came about.
enum class THomeNavigation {
    Followed, // the user followed a link or sent a form
    Redirect, // the server sent the page on to another address
    Other,    // anything else the page itself starts
};

// What a navigation of the home page's browser to `url` does. `fromPage` is the document it
// starts from, `home` the home page's configured address and `served` the address its loads were
// redirected to (empty when none); `mainFrame` is false for a frame inside the page. Commands run
// only from pages of the configured site; ordinary links of the configured or the served site
// navigate in the page, and so does a redirect of the page to a web address; other links the
// user follows open outside as web addresses; nothing else happens.
THomeLink ClassifyHomeLink(const QUrl& url, const QUrl& fromPage, const QUrl& home, bool mainFrame,
                           THomeNavigation how, const QUrl& served = QUrl());

// Whether the address lies on the home page's site: the same scheme, host and port, or, for the
// local home page, a file in its folder.
bool IsHomeOrigin(const QUrl& url, const QUrl& home);
