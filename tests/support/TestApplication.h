#pragma once

#include <QApplication>

// The one application object of a widget test program; the Fusion style keeps screenshots alike
// on every machine.
inline QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "selfix-tests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        auto* app = new QApplication(argc, argv);
        QApplication::setStyle(QStringLiteral("Fusion"));
        return app;
    }();
    return *application;
}
