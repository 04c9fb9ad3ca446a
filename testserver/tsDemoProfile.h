#pragma once

#include <QString>

// The demo profile of the client: in the registry the program's settings point it at the given
// service location (the in-process test server) with the demo account's saved login, so that it
// logs in with no dialog. With the address of the server's site ("http://127.0.0.1:PORT") the
// documents, images, the home page and the translation service are the site's too. Other values of the profile stay as
// they are.
void WriteDemoProfile(const QString& serviceLocation, const QString& siteBase = QString());

// The demo account of testserver/data/users.json.
inline constexpr char kDemoUser[] = "demo";
inline constexpr char kDemoPassword[] = "Selfix-Demo";
