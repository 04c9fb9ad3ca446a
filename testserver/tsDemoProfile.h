#pragma once

#include <QString>

// The demo profile of the client: in the registry the program's settings point it at the given
// service location (the in-process test server) with the demo account's saved login, so that it
// logs in with no dialog; documents and images come from `contentServer` when one is given (the
// download site of the test server). Other values of the profile stay as they are.
void WriteDemoProfile(const QString& serviceLocation, const QString& contentServer = {});

// The demo account of testserver/data/users.json.
inline constexpr char kDemoUser[] = "demo";
inline constexpr char kDemoPassword[] = "Selfix-Demo";
