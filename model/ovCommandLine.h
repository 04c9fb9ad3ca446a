#pragma once

#include <QString>
#include <QStringList>

// The start-up flags the command line sets ("/ShowVehicle" belongs to the main window).
enum TovCommandLineFlag {
    clfLocalHomepage = 1,   // "/LocalHomepage": the home page from the program's folder
    clfNoInternetCheck = 2, // "/NoInternetCheck": no probe of the content server
    clfDebug = 4,           // "/Debug"
};

// The flag a whole argument names, letter case ignored; 0 for any other argument.
int CommandLineSwitchFlag(const QString& argument);
// The flags of every argument after the program's own name (argument 0).
int ParseCommandLineFlags(const QStringList& arguments);
