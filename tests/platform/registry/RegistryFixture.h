#pragma once

#include "platform/registry/RegistryStore.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Points the registry at a fresh file in a temporary folder for the life of one test, and keeps
// what the registry tells the user in `notices`.
class RegistryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath("registry.reg");
        qputenv("SELFIX_REGISTRY", path_.toUtf8());
        TRegistryStore::SetNoticeHandler([this](const QString& text) { notices << text; });
    }
    void TearDown() override {
        TRegistryStore::SetNoticeHandler(nullptr);
        qunsetenv("SELFIX_REGISTRY");
    }

    const QString& Path() const { return path_; }
    QString Folder() const { return dir_.path(); }

    QByteArray FileText() const {
        QFile file(path_);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void WriteFile(const QByteArray& text) const {
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    QStringList notices;

private:
    QTemporaryDir dir_;
    QString path_;
};
