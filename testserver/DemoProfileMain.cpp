// Writes the demo profile into the registry file named by $SELFIX_REGISTRY:
//     selfix-demo-profile <service location> [<site address>]

#include "platform/base/Exception.h"
#include "testserver/tsDemoProfile.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2 || arguments.size() > 3 ||
        qEnvironmentVariableIsEmpty("SELFIX_REGISTRY")) {
        std::fprintf(stderr,
                     "usage: SELFIX_REGISTRY=FILE selfix-demo-profile LOCATION [SITE-ADDRESS]\n");
        return 2;
    }
    try {
        WriteDemoProfile(arguments[1], arguments.value(2));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "selfix-demo-profile: %s\n", error.what());
        return 1;
    }
    return 0;
}
