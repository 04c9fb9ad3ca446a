#include "WidgetsTestSupport.h"

#include <QDir>
#include <QWidget>
#include <gtest/gtest.h>

QString SaveShot(QWidget* widget, const QString& name) {
    const QString folder = QStringLiteral(SELFIX_TEST_OUTPUT_DIR "/gallery");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    widget->grab().save(path);
    return path;
}

namespace {
// Fixtures own widgets as members, so the application must exist before any fixture is built.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TestApplication(); }
};
[[maybe_unused]] ::testing::Environment* const applicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
} // namespace
