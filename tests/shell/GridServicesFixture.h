#pragma once

#include "foundation/kpfSettings.h"
#include "shell/pagebase/ovGridServicesHost.h"
#include "tests/support/TestApplication.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// The application around the grid and printing services: a registry of its own in a temporary
// folder, the program's settings key, a data folder there, and the messages it was asked to show.
class FakeGridServicesHost : public IovGridServicesHost {
public:
    explicit FakeGridServicesHost(const QString& folder) : folder_(folder) { NewSettings(); }

    // A fresh settings cache, as at the next start (the old one writes its values first).
    void NewSettings() {
        settings_.reset();
        settings_ = std::make_unique<TkpfSettings>();
        settings_->SetKey(QStringLiteral("Software\\Orvane Technologies, Inc.\\Selfix Guide\\"));
    }

    TkpfSettings& Settings() override { return *settings_; }
    bool DefaultsRestored() const override { return defaultsRestored; }
    QString DataFolder() override {
        QDir().mkpath(folder_ + QStringLiteral("/data"));
        return folder_ + QStringLiteral("/data/");
    }
    QString PrintingFolder() override {
        QDir().mkpath(DataFolder() + QStringLiteral("Printing"));
        return DataFolder() + QStringLiteral("Printing/");
    }
    QString ApplicationTitle() const override { return QStringLiteral("Selfix Guide"); }
    QWidget* DialogParent() const override { return nullptr; }
    void ShowInformation(const QString& text) override { information << text; }
    void ShowError(const QString& text) override { errors << text; }
    bool RibbonVisible() const override { return false; }

    bool defaultsRestored = false;
    QStringList information;
    QStringList errors;

private:
    QString folder_;
    std::unique_ptr<TkpfSettings> settings_;
};

class GridServicesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        ASSERT_TRUE(dir_.isValid());
        qputenv("SELFIX_REGISTRY", dir_.filePath(QStringLiteral("registry.reg")).toUtf8());
        host_ = std::make_unique<FakeGridServicesHost>(dir_.path());
    }
    void TearDown() override {
        host_.reset();
        qunsetenv("SELFIX_REGISTRY");
    }

    QTemporaryDir dir_;
    std::unique_ptr<FakeGridServicesHost> host_;
};
