// A user's day with the whole program on the demo content: the walk on the in-process server of
// the demo profile, an edit kept over a restart, and the same walk against the HTTP server with
// each fault switch armed for one call.

#include "tests/e2e/ProgramWalk.h"

#include "model/dmApplication.h"

#include "services/users/ovSessionManager.h"

#include <QJsonObject>
#include <QTest>

#include <gtest/gtest-spi.h>

namespace {

using ProgramWalkTest = ProgramWalk;

TEST_F(ProgramWalkTest, TheDemoDayOnTheDemoProfile) {
    UseInProcessServer();
    EXPECT_EQ(Run([&](TMainForm& window) {
                  for (const TStep& step : FirstRunSteps()) {
                      SCOPED_TRACE(step.Name);
                      (this->*step.Run)(window);
                      if (HasFatalFailure())
                          return;
                  }
              }),
              0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    FilesAreWhole();

    // The next run of the program, with a new server on the profile's data: the edit is there.
    server_->Control(QStringLiteral("restart"));
    shotPrefix_ = QStringLiteral("e2e-restart");
    EXPECT_EQ(Run([&](TMainForm& window) { SeeTheEditKept(window); }), 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    FilesAreWhole();
}

TEST_F(ProgramWalkTest, AServerFaultForOneCallIsToldOrOvercomeAndTheNextStepWorks) {
    UseHttpServer();
    // The control requests that arm the fault; a part of the message the user is shown, or null
    // when the program overcomes the fault without troubling the user. The fault meets
    // the display of a vehicle just picked in the selection boxes; the next step displays it.
    struct Case {
        const char* Name;
        QStringList Arm;
        const char* Told;
        TVehiclePick Pick;
        // The re-login window the case before opened closes first.
        bool AfterReloginWindow = false;
    };
    const Case cases[] = {
        {"expired session",
         {QStringLiteral("expire-sessions")},
         nullptr,
         {"2019", "CONVERTIBLE", "LIMITED", "LEFT HAND DRIVE", 100354}},
        {"delay",
         {QStringLiteral("fault?name=delay")},
         nullptr,
         {"2019", "CONVERTIBLE", "TOURING", "RIGHT HAND DRIVE", 100357}},
        {"cut reply",
         {QStringLiteral("fault?name=cut-short")},
         "failed: transfer closed",
         {"2020", "CONVERTIBLE", "LUXURY", nullptr, 100362}},
        {"garbage",
         {QStringLiteral("fault?name=garbage")},
         "The message is not wrapped",
         {"2021", "SUV", "LIMITED", nullptr, 100367}},
        {"dropped connection",
         {QStringLiteral("fault?name=close-connection")},
         "failed: transfer closed",
         {"2022", "SUV", "SE", nullptr, 100373}},
        // Last: after a refused re-login the program makes no other until the user logs in.
        {"refused login",
         {QStringLiteral("fault?name=invalid-session"), QStringLiteral("fault?name=refuse-logins")},
         "Invalid login for user",
         {"2023", "SUV", "XLE", "LEFT HAND DRIVE", 100378},
         true},
    };
    EXPECT_EQ(Run([&](TMainForm& window) {
                  LogIn(window);
                  for (const Case& c : cases) {
                      SCOPED_TRACE(c.Name);
                      shotPrefix_ = QStringLiteral("e2e-fault-%1").arg(c.Pick.VehicleId);
                      if (c.AfterReloginWindow)
                          QTest::qWait(int(TovSessionManager::kReloginWindowMs) + 100);
                      PickVehicle(window, c.Pick);
                      ASSERT_FALSE(HasFatalFailure());
                      messages.clear();
                      for (const QString& request : c.Arm)
                          server_->Control(request);
                      DisplayPicked(window);
                      EXPECT_TRUE(server_->Control(QStringLiteral("status"))
                                      .value(QStringLiteral("faults"))
                                      .toObject()
                                      .isEmpty())
                          << "the fault met a call";
                      server_->Control(QStringLiteral("clear-faults"));
                      if (c.Told) {
                          EXPECT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
                          if (!messages.isEmpty()) {
                              EXPECT_TRUE(messages.front().contains(QString::fromLatin1(c.Told)))
                                  << messages.front().toStdString();
                          }
                          messages.clear();
                          // The next step: the user displays the vehicle once more.
                          ASSERT_TRUE(window.RunCommand(QStringLiteral("SelectVehicleAction")));
                          DisplayPicked(window);
                      }
                      ExpectVehicleShown(window, c.Pick.VehicleId);
                      EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
                      Shot(window, QStringLiteral("shown"));
                  }
              }),
              0);
}

} // namespace
