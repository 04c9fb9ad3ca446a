#pragma once

#include "foundation/kpfSettings.h"
#include "platform/base/Exception.h"
#include "platform/widgets/cxImageList.h"
#include "services/users/ovConnectionHost.h"
#include "services/users/ovSessionManager.h"
#include "tests/services/users/ServerListRegistry.h"
#include "tests/support/TestApplication.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// What the application data module and the main window give the login dialog and the
// connection page, for tests: settings in a temporary registry, a session manager, image lists
// with the indexes the dialog and the page use, and a record of what was asked of it.
class TConnectionTestHost : public IovConnectionData, public IovConnectionWindow {
public:
    TConnectionTestHost() : images16_(16), images48_(48) {
        settings_.SetKey(QStringLiteral("Software\\Orvane Technologies, Inc.\\Selfix Guide\\"));
        FillImages(images16_, {{38, QStyle::SP_DirOpenIcon}});
        FillImages(images48_, {{52, QStyle::SP_DialogYesButton},
                               {53, QStyle::SP_DriveNetIcon},
                               {61, QStyle::SP_ComputerIcon}});
    }

    TkpfSettings& GetSettings() override { return settings_; }
    TovSessionManager& GetSessionManager() override { return session_; }
    QString GetApplicationTitle() override { return QStringLiteral("Selfix Guide"); }
    QString GetShortApplicationTitle() override { return QStringLiteral("Selfix Guide"); }
    void ReconnectToService() override {
        ++Reconnects;
        if (OnReconnect)
            OnReconnect();
    }

    bool IsMainWindowVisible() override { return MainWindowVisible; }
    void ApplySavedSkin() override { ++SkinsApplied; }
    TcxImageList* GetImages16() override { return &images16_; }
    TcxImageList* GetImages48() override { return &images48_; }
    bool IsMakeListEmpty() override { return MakeListEmpty; }
    void FillMakeList() override {
        ++MakeListFills;
        MakeListEmpty = false;
    }
    void ReportException(const std::exception& error) override {
        const auto* own = dynamic_cast<const Exception*>(&error);
        Errors << (own != nullptr ? own->Message() : QString::fromUtf8(error.what()));
    }
    void ReportWarning(const QString& text) override { Warnings << text; }

    bool MainWindowVisible = true;
    bool MakeListEmpty = true;
    int Reconnects = 0;
    int SkinsApplied = 0;
    int MakeListFills = 0;
    QStringList Errors;
    QStringList Warnings;
    std::function<void()> OnReconnect;

private:
    // Every index up to the highest one used holds an image, the used ones a recognisable one.
    static void FillImages(TcxImageList& list,
                           std::vector<std::pair<int, QStyle::StandardPixmap>> used) {
        int last = 0;
        for (const auto& [index, pixmap] : used)
            last = std::max(last, index);
        for (int i = 0; i <= last; ++i) {
            QImage image(list.Width(), list.Height(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            for (const auto& [index, pixmap] : used) {
                if (index == i)
                    image = QApplication::style()
                                ->standardIcon(pixmap)
                                .pixmap(list.Width(), list.Height())
                                .toImage();
            }
            list.Add(image);
        }
    }

    TkpfSettings settings_;
    TovSessionManager session_;
    TcxImageList images16_;
    TcxImageList images48_;
};

// A fresh registry file for each test; the host (whose settings are written back when it is
// freed) goes before the registry is pointed back.
class ConnectionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        ASSERT_TRUE(dir_.isValid());
        qputenv("SELFIX_REGISTRY", dir_.filePath("registry.reg").toUtf8());
        host_ = std::make_unique<TConnectionTestHost>();
    }
    void TearDown() override {
        host_.reset();
        qunsetenv("SELFIX_REGISTRY");
    }

    TConnectionTestHost& Host() { return *host_; }
    QString Folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<TConnectionTestHost> host_;
};
