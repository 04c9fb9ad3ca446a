/*
 * Gives each model test a registry file and a data folder of its own through two environment
 * variables, set in SetUp before Data() builds the data module at its first call. TearDown
 * destroys the module first, then the service objects, and only then removes the variables. The
 * registry helpers go past the module, straight to the registry.
 */
#include "tests/model/ModelFixture.h"

#include "services/common/kpfROFuncs.h"

#include <QDir>

QCoreApplication& ModelTestApplication() {
    static int argc = 1;
    static char name[] = "selfix-model-tests";
    static char* argv[] = {name, nullptr};
    // Never deleted, so it serves all later tests; argc and argv are static because Qt keeps
    // referring to them.
    static auto* app = new QCoreApplication(argc, argv);
    return *app;
}

void ModelFixture::SetUp() {
    ModelTestApplication();
    ASSERT_TRUE(dir_.isValid());
    qputenv("SELFIX_REGISTRY", RegistryFile().toUtf8());
    QDir().mkpath(DataHome());
    qputenv("XDG_DATA_HOME", DataHome().toUtf8());
    FreeServiceObjects();
}

void ModelFixture::TearDown() {
    data_.reset();
    FreeServiceObjects();
    qunsetenv("SELFIX_REGISTRY");
    qunsetenv("XDG_DATA_HOME");
}

TApplicationData& ModelFixture::Data(const QStringList& arguments) {
    // The arguments count only for the call that creates the module.
    if (!data_) {
        data_ = std::make_unique<TApplicationData>(
            shell_, QStringList{QStringLiteral("selfix-guide")} + arguments);
        data_->SetContentHostProbe([this] {
            ++probes_;
            return reachable_;
        });
    }
    return *data_;
}

void ModelFixture::PutString(const QString& key, const QString& name, const QString& value) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(key, true));
    registry.WriteString(name, value);
}

QString ModelFixture::GetString(const QString& key, const QString& name) {
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(key) || !registry.ValueExists(name))
        return QStringLiteral("<missing>");
    return registry.ReadString(name);
}

bool ModelFixture::KeyExists(const QString& key) {
    TRegistry registry;
    return registry.KeyExists(key);
}
