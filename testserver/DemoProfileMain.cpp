// Writes the demo profile into the registry file named by $SELFIX_REGISTRY, with --server-data
// the profile's writable copy of the demo data into that folder, and with --folders the
// profile's own desktop folders (documents and desktop, named in DIR/config/user-dirs.dirs):
//     selfix-demo-profile [--server-data DIR] [--folders DIR] <service location> [<site address>]

#include "platform/base/Exception.h"
#include "testserver/tsDemoProfile.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    QString serverData;
    QString folders;
    while (arguments.size() > 2 && (arguments[1] == QLatin1String("--server-data") ||
                                    arguments[1] == QLatin1String("--folders"))) {
        (arguments[1] == QLatin1String("--server-data") ? serverData : folders) = arguments[2];
        arguments.remove(1, 2);
    }
    if (arguments.size() < 2 || arguments.size() > 3 ||
        qEnvironmentVariableIsEmpty("SELFIX_REGISTRY")) {
        std::fprintf(stderr, "usage: SELFIX_REGISTRY=FILE selfix-demo-profile [--server-data DIR] "
                             "[--folders DIR] LOCATION [SITE-ADDRESS]\n");
        return 2;
    }
    try {
        if (!serverData.isEmpty())
            CopyDemoData(serverData);
        if (!folders.isEmpty())
            WriteDemoDesktopFolders(folders);
        WriteDemoProfile(arguments[1], arguments.value(2));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "selfix-demo-profile: %s\n", error.what());
        return 1;
    }
    return 0;
}
