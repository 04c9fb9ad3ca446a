#pragma once

#include "platform/remoting/DLLChannel.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

// Ends a test program once its tests are done, before its main returns: every test program has
// it (tests/support/EndTestProgram.cpp).
//
// First the in-process service libraries stop: their threads (the test server's site and data
// loaders) must not run on while the C++ run-time frees the globals they read on exit.
//
// Then the application object goes. The browser engine stops its threads only when the
// application object goes: left running while the C++ run-time frees the libraries' globals on
// exit, they corrupt the heap, and a program whose tests have all passed aborts.
class EndApplicationEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        StopServiceLibraries();
        QCoreApplication* application = QCoreApplication::instance();
        if (!application)
            return;
        // Widgets closed with deleteLater hold browser pages that must go before the engine.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete application;
    }
};

// One registration per program, whichever of its files include this.
inline ::testing::Environment* const endApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new EndApplicationEnvironment);
