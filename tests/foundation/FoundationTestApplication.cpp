// The application object of the foundation tests. Widget tests need a QApplication, and the
// browser needs its environment prepared before it exists, so one is created before any test; it
// ends with them.

#include "foundation/WebBrowserEx.h"
#include "tests/support/EndApplication.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

class FoundationApplication : public ::testing::Environment {
public:
    void SetUp() override {
        if (QCoreApplication::instance())
            return;
        PrepareBrowserEnvironment();
        static int argc = 1;
        static char name[] = "test_foundation";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new FoundationApplication);

} // namespace
