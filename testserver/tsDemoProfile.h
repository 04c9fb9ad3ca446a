#pragma once

#include <QString>

// The demo profile of the client: in the registry the program's settings point it at the given
// service location (the in-process test server) with the demo account's saved login, so that it
// logs in with no dialog. With the address of the server's site ("http://127.0.0.1:PORT") the
// documents, images, the home page, the translation service and the forum web site (the posts'
// pictures and smileys) are the site's too. Other values of the profile stay as they are.
void WriteDemoProfile(const QString& serviceLocation, const QString& siteBase = QString());

// The desktop folders of a profile of its own: "Documents/" (where the custom installs and the
// saved PDF files go) and "Desktop/" inside `profileFolder`, made when missing, and named in
// "config/user-dirs.dirs" there, which the desktop reads with $XDG_CONFIG_HOME set to
// `profileFolder`/config. Raises Exception when a folder or the file cannot be made.
void WriteDemoDesktopFolders(const QString& profileFolder);

// Makes `folder` the demo profile's writable copy of the demo data, which a server started with
// KeepChanges writes its changes into: every file of the source tree's data that the copy lacks
// is copied, and the files already there, changed or not, stay. Raises Exception when a file
// cannot be copied.
void CopyDemoData(const QString& folder);

// The demo account of testserver/data/users.json.
inline constexpr char kDemoUser[] = "demo";
inline constexpr char kDemoPassword[] = "Selfix-Demo";
