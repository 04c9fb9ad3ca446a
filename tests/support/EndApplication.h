#pragma once

#include "platform/remoting/DLLChannel.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SELFIX_TESTS_CHECK_LEAKS 1
#endif
#endif

// Under the leak checker, every library loaded now stays loaded to the end. The graphics driver
// is unloaded when the application object closes its display; what it keeps would then be
// reported with no name, and no suppression could name the library it belongs to.
inline void KeepLoadedLibrariesToTheEnd() {
#ifdef SELFIX_TESTS_CHECK_LEAKS
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* list) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string>*>(list)->emplace_back(info->dlpi_name);
            return 0;
        },
        &names);
    for (const std::string& name : names)
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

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
        // First, so that the service libraries the stop below unloads stay mapped too: what
        // they keep would otherwise be reported with no name.
        KeepLoadedLibrariesToTheEnd();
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
