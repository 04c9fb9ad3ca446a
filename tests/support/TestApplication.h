#pragma once

#include "platform/widgets/GuardedApplication.h"
#include "tests/support/EndApplication.h"

#include <QApplication>

#include <gtest/gtest.h>

// The one application object of a widget test program, ended once the tests are done; the Fusion
// style keeps screenshots alike on every machine. It is the program's own kind, whose notify is
// the last resort for an exception an entry point let through: a test in which one arrives there
// fails, so the last resort never hides a missing guard.
inline QApplication& TestApplication() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *existing;
    static int argc = 1;
    static char name[] = "selfix-tests";
    static char* argv[] = {name, nullptr};
    auto* application = new TGuardedApplication(argc, argv);
    TGuardedApplication::SetObserver([](const std::exception& error) {
        ADD_FAILURE() << "An exception reached the application's last resort: " << error.what();
    });
    QApplication::setStyle(QStringLiteral("Fusion"));
    return *application;
}
