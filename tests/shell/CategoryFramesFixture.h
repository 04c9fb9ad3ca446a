#pragma once

// What the category frame tests share: a navigator host that stands for the main window (its
// images, its commands by name, the active group, pages that record what the frames ask of them),
// and a registry and data folder of each test's own.

#include "platform/widgets/cxImageList.h"
#include "shell/fBase.h"
#include "shell/fNavigatorBase.h"
#include "shell/ovNavigatorHost.h"
#include "shell/uImageLists.h"
#include "tests/support/RecordedErrors.h"
#include "tests/support/TestApplication.h"
#include "tests/support/TestScreenshot.h"

#include <QAction>
#include <QDir>
#include <QFont>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <map>
#include <memory>

class TFramesHost : public IovNavigatorHost {
public:
    TFramesHost() : images_(16) {}

    TApplicationData* Data() override { return DataModule; }
    // Filled when first asked for, once the application exists.
    TcxImageList* GetImages16() override {
        if (images_.Count() == 0) {
            UseDefaultIconTheme();
            FillImageList(images_);
        }
        return &images_;
    }
    QAction* Action(const QString& name) override {
        return actions_.findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
    }
    bool IsActiveNavigator(const TNavigatorBaseFrame* frame) override { return frame == Active; }
    void ActivateNavigator(TNavigatorBaseFrame* frame) override {
        if (frame == Active)
            return;
        Active = frame;
        if (frame)
            frame->GroupActivated();
    }
    TBasePage* ShowPage(const QString& className) override {
        Shown << className;
        const auto page = Pages.find(className);
        if (page == Pages.end())
            return nullptr;
        Open.insert(className);
        ActivePage = page->second;
        return page->second;
    }
    TBasePage* FindPage(const QString& className) override {
        return Open.contains(className) ? Pages[className] : nullptr;
    }
    TBasePage* GetActivePage() override { return ActivePage; }
    void ClosePage(TBasePage* page) override {
        for (const auto& [name, open] : Pages)
            if (open == page)
                Open.remove(name);
        Closed << page;
    }
    IovErrorGuard& Errors() override { return errorGuard_; }

    // A command of the window, counting how often it runs.
    QAction* AddAction(const QString& name, int imageIndex = -1) {
        auto* action = new QAction(&actions_);
        action->setObjectName(name);
        action->setProperty("ImageIndex", imageIndex);
        QObject::connect(action, &QAction::triggered, [this, name] { Triggered << name; });
        return action;
    }

    TApplicationData* DataModule = nullptr;
    TNavigatorBaseFrame* Active = nullptr;
    TBasePage* ActivePage = nullptr;
    std::map<QString, TBasePage*> Pages;
    QSet<QString> Open;
    QStringList Shown;
    QStringList Triggered;
    QList<TBasePage*> Closed;
    // The texts of the errors the frames reported.
    QStringList ErrorTexts;

private:
    TRecordedErrors errorGuard_{ErrorTexts};
    TcxImageList images_;
    QObject actions_;
};

// A page of the page table as the frames see it: it records the calls of its entry.
class TRecordingPage : public TBasePage {
public:
    TRecordingPage() : TBasePage(nullptr) {}
    QStringList Calls;
};

// A registry of its own for each test, and a data folder.
class FramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        ASSERT_TRUE(dir_.isValid());
        qputenv("SELFIX_REGISTRY", dir_.filePath(QStringLiteral("registry.reg")).toUtf8());
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
        QDir().mkpath(dir_.filePath(QStringLiteral("data")));
    }
    void TearDown() override {
        qunsetenv("SELFIX_REGISTRY");
        qunsetenv("XDG_DATA_HOME");
    }

    QString Folder(const QString& name) const { return dir_.filePath(name); }

    // The widget at both fonts of the screenshots, saved under the name and the size.
    static void Shots(QWidget* widget, const QString& name) {
        const QFont original = QApplication::font();
        for (const double points : {9.0, 13.5}) {
            QFont font = original;
            font.setPointSizeF(points);
            widget->setFont(font);
            QApplication::processEvents();
            SaveShot(widget, name + QStringLiteral("-%1pt").arg(points));
        }
        widget->setFont(original);
    }

    TFramesHost host_;
    QTemporaryDir dir_;
};
