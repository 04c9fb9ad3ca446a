// The program against a server that fails at start or keeps it waiting: a make list that cannot
// be loaded at start is reported and the program carries on, its Refresh loading the list again;
// a call over a second shows the modal wait, which paints while timers and the program's queued
// calls wait for the call's end, and whose Cancel ends the call.

#include "ProgramFixture.h"

#include "model/dmApplication.h"
#include "platform/remoting/Exceptions.h"
#include "platform/widgets/ProgressDialog.h"
#include "shell/fSplash.h"
#include "shell/uCallWait.h"
#include "tests/support/TestScreenshot.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using FailingServerTest = ProgramFixture;

// Arms the fault when the splash window tells of the start-up step, so that it meets the step's
// first call.
class ArmAtStep : public QObject {
public:
    ArmAtStep(TServerUnderTest& server, QString step, QString fault)
        : server_(server), step_(std::move(step)), fault_(std::move(fault)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ArmAtStep() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool Armed = false;

protected:
    bool eventFilter(QObject* watched, QEvent*) override {
        if (auto* label = qobject_cast<QLabel*>(watched);
            !Armed && label && label->text() == step_ &&
            qobject_cast<TSplashForm*>(label->window())) {
            server_.Control(fault_);
            Armed = true;
        }
        return false;
    }

private:
    TServerUnderTest& server_;
    QString step_;
    QString fault_;
};

TEST_F(FailingServerTest, AMakeListThatCannotBeLoadedAtStartIsToldAndRefreshLoadsItAgain) {
    ArmAtStep arm(*server_, QStringLiteral("Preparing vehicle lookup..."),
                  QStringLiteral("fault?name=cut-short"));
    EXPECT_EQ(Run([&](TMainForm& window) {
                  ASSERT_TRUE(arm.Armed);
                  EXPECT_TRUE(window.isVisible());
                  ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
                  EXPECT_TRUE(window.IsMakeListEmpty());
                  messages.clear();
                  window.UpdateActions();
                  EXPECT_TRUE(window.CommandEnabled(QStringLiteral("RefreshAction")));
                  ASSERT_TRUE(window.RunCommand(QStringLiteral("RefreshAction")));
                  EXPECT_FALSE(window.IsMakeListEmpty());
                  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
              }),
              0);
    EXPECT_EQ(starts, 1);
}

// What a test sees of the wait: when it showed and hid, whether it painted, and whether a timer
// or a queued call of the program ran while it showed.
class WaitWatch : public QObject {
public:
    explicit WaitWatch(bool pressCancel) : pressCancel_(pressCancel) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~WaitWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool Shown = false;
    bool Painted = false;
    bool Showing = false;
    QString Text;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* wait = qobject_cast<TProgressDialog*>(watched);
        if (!wait || wait->objectName() != QLatin1String(TCallWaitDialog::kObjectName))
            return false;
        if (event->type() == QEvent::Show) {
            Shown = Showing = true;
            Text = wait->TextLabel()->text();
            EXPECT_TRUE(wait->isModal());
            if (pressCancel_)
                QMetaObject::invokeMethod(wait->CancelButton(), &QPushButton::click,
                                          Qt::QueuedConnection);
            else
                QMetaObject::invokeMethod(
                    wait,
                    [wait] {
                        SaveShot(wait, QStringLiteral("call-wait"));
                        if (QWidget* window = wait->parentWidget())
                            SaveShot(window->window(), QStringLiteral("call-wait-window"));
                    },
                    Qt::QueuedConnection);
        } else if (event->type() == QEvent::Paint) {
            Painted = true;
        } else if (event->type() == QEvent::Hide) {
            Showing = false;
        }
        return false;
    }

private:
    bool pressCancel_;
};

TEST_F(FailingServerTest, ACallOverASecondWaitsInAModalWaitWhoseCancelEndsIt) {
    std::unique_ptr<TServerUnderTest> http =
        StartHttpServer(true, {QStringLiteral("--delay-ms"), QStringLiteral("1500")});
    WriteDemoProfile(http->Location());
    EXPECT_EQ(Run([&](TMainForm& window) {
                  TApplicationData& data = window.ApplicationData();
                  // A slow answer: the wait shows and paints, and a timer and a queued call of the
                  // program run only once the call has ended.
                  {
                      WaitWatch watch(false);
                      bool timerRan = false;
                      bool queuedRan = false;
                      bool timerDuringWait = false;
                      bool queuedDuringWait = false;
                      QTimer::singleShot(1, &window, [&] {
                          timerRan = true;
                          timerDuringWait = watch.Showing;
                      });
                      PostWhenCallEnds(&window, [&] {
                          queuedRan = true;
                          queuedDuringWait = watch.Showing;
                      });
                      http->Control(QStringLiteral("fault?name=delay"));
                      EXPECT_FALSE(data.GetVehicleCaptionById(100201).isEmpty());
                      EXPECT_TRUE(watch.Shown);
                      EXPECT_TRUE(watch.Painted);
                      EXPECT_FALSE(watch.Showing);
                      EXPECT_TRUE(watch.Text.contains(QStringLiteral("GetVehicle")))
                          << watch.Text.toStdString();
                      QTRY_VERIFY(timerRan && queuedRan);
                      EXPECT_FALSE(timerDuringWait);
                      EXPECT_FALSE(queuedDuringWait);
                  }
                  // No answer at all: the user presses Cancel, and the call fails so.
                  {
                      WaitWatch watch(true);
                      http->Control(QStringLiteral("fault?name=hold"));
                      try {
                          data.GetVehicleCaptionById(100201);
                          ADD_FAILURE() << "the call should have been cancelled";
                      } catch (const EROCallCancelled& error) {
                          EXPECT_EQ(error.Message(), QStringLiteral("Cancelled by the user."));
                      }
                      EXPECT_TRUE(watch.Shown);
                      EXPECT_FALSE(watch.Showing);
                  }
                  // The next call works.
                  EXPECT_FALSE(data.GetVehicleCaptionById(100201).isEmpty());
                  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
              }),
              0);
    http.reset();
}

} // namespace
