// A user's day with the whole program on the demo content: the walk on the in-process server of
// the demo profile, and an edit kept over a restart. The server's faults meet every action in
// FaultTableTest.

#include "tests/e2e/ProgramWalk.h"

#include <gtest/gtest.h>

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

} // namespace
