// The application object of the model tests: the busy cursor needs a GUI application (offscreen)
// and the downloads an event loop; one is created before any test.

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

class ModelApplication : public ::testing::Environment {
public:
    void SetUp() override {
        if (QCoreApplication::instance())
            return;
        static int argc = 1;
        static char name[] = "test_model";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new ModelApplication);

} // namespace
