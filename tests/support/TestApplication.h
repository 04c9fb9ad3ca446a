#pragma once

#include "tests/support/EndApplication.h"

#include <QApplication>

// The one application object of a widget test program, ended once the tests are done; the Fusion
// style keeps screenshots alike on every machine.
inline QApplication& TestApplication() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *existing;
    static int argc = 1;
    static char name[] = "selfix-tests";
    static char* argv[] = {name, nullptr};
    auto* application = new QApplication(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    return *application;
}
