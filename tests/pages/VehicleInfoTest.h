#pragma once

// The fixture of the page and sheet tests: the models of the installer (who may keep local
// values) on the rich demo vehicle, and the context the page takes from them.

#include "tests/pages/VehicleInfoModels.h"
#include "tests/support/TestApplication.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

class VehicleInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        models_ = std::make_unique<TVehicleInfoModels>(kInstaller, kInstallerPassword);
        models_->Display(RichDemoVehicle());
        context_ = models_->Context();
    }
    void TearDown() override { models_.reset(); }

    // Lets queued calls and timers run for the time given, and for some rounds at least: a
    // page's layout settles in a chain of posted steps (a header's height, then its parent's
    // layout, then the labels within), which a loaded machine may not finish within the time.
    static void RunEvents(int ms) {
        QElapsedTimer timer;
        timer.start();
        int rounds = 0;
        do
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        while (timer.elapsed() < ms || ++rounds < 10);
    }

    std::unique_ptr<TVehicleInfoModels> models_;
    TVehicleInfoContext context_;
};
