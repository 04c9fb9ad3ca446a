// SIGTERM, SIGINT and SIGHUP close the program as Exit does: with the main window up it closes,
// saves and logs off; a message box or the login dialog closes first as its Escape does; a second
// signal during the shut-down ends the program at once.

#include "ProgramFixture.h"

#include "model/dmApplication.h"
#include "model/ovFavorites.h"
#include "platform/remoting/CallWait.h"
#include "platform/remoting/Exceptions.h"
#include "services/users/ovSessionManager.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using TerminationSignalsTest = ProgramFixture;

const QString kFavoritesKey = QStringLiteral("Favorites\\");

// Spins the event loop until the window has closed; false when it stayed open.
bool ClosesSoon(QWidget& window) {
    return QTest::qWaitFor([&] { return !window.isVisible(); }, 10000);
}

TEST_F(TerminationSignalsTest, WithTheMainWindowUpItClosesSavesAndLogsOff) {
    bool closedBySignal = false;
    EXPECT_EQ(Run([&](TMainForm& window) {
                  TovVehicleFavorite* favorite =
                      window.ApplicationData().GetVehicleFavorites().Add();
                  favorite->SetName(QStringLiteral("Added before the log-out"));
                  favorite->SetVehicleId(100354);
                  ASSERT_TRUE(QFileInfo::exists(SocketPath()));
                  ::raise(SIGTERM);
                  closedBySignal = ClosesSoon(window);
              }),
              0);
    EXPECT_TRUE(closedBySignal);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    // The shut-down ran whole: the favourite and the window's settings are stored, the session
    // was closed and the socket is gone.
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(QLatin1Char('\\') + SettingsKey() + kFavoritesKey));
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("Added before the log-out")), 100354);
    ASSERT_TRUE(registry.OpenKeyReadOnly(QLatin1Char('\\') + SettingsKey()));
    EXPECT_TRUE(registry.ValueExists(QStringLiteral("NavBarWidth")));
    EXPECT_EQ(Operations().last(), QStringLiteral("Logoff"));
    EXPECT_FALSE(QFileInfo::exists(SocketPath()));
}

TEST_F(TerminationSignalsTest, AMessageBoxClosesAsItsEscapeDoesAndThenTheProgramCloses) {
    struct Case {
        const char* Name;
        std::function<void(QMessageBox& box)> Buttons;
        QMessageBox::StandardButton Result;
    };
    const Case cases[] = {
        {"a question",
         [](QMessageBox& box) { box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); },
         QMessageBox::No},
        // Escape does nothing here: the box is rejected.
        {"no cancel button",
         [](QMessageBox& box) {
             box.addButton(QStringLiteral("Now"), QMessageBox::AcceptRole);
             box.addButton(QStringLiteral("Later"), QMessageBox::AcceptRole);
         },
         QMessageBox::NoButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QString clicked = QStringLiteral("<none>");
        int result = -1;
        bool closed = false;
        // The test's own box is left to the signal.
        runner_.OnDialog = [](QDialog& dialog) {
            return dialog.objectName() == QStringLiteral("SignalledBox");
        };
        EXPECT_EQ(Run([&](TMainForm& window) {
                      QMessageBox box(QMessageBox::Question, QStringLiteral("Selfix Guide"),
                                      QStringLiteral("Remove the favourite?"),
                                      QMessageBox::NoButton, &window);
                      box.setObjectName(QStringLiteral("SignalledBox"));
                      c.Buttons(box);
                      QTimer::singleShot(50, [] { ::raise(SIGTERM); });
                      result = box.exec();
                      if (box.clickedButton())
                          clicked = box.clickedButton()->text();
                      closed = ClosesSoon(window);
                  }),
                  0);
        EXPECT_TRUE(closed);
        if (c.Result == QMessageBox::No)
            EXPECT_EQ(result, QMessageBox::No);
        else
            EXPECT_EQ(clicked, QStringLiteral("<none>")) << "neither button was pressed";
        runner_.OnDialog = nullptr;
    }
}

// A server that never answers holds the program in a blocking call: the signal stops the call as
// the wait's Cancel does, and the shut-down, its log-off included, follows.
TEST_F(TerminationSignalsTest, DuringABlockingCallTheCallStopsAndTheProgramCloses) {
    std::unique_ptr<TServerUnderTest> http = StartHttpServer(true);
    WriteDemoProfile(http->Location());
    bool cancelled = false;
    bool closed = false;
    EXPECT_EQ(Run([&](TMainForm& window) {
                  http->Control(QStringLiteral("fault?name=hold"));
                  // The signal comes from elsewhere once the server holds the call's request.
                  std::atomic<bool> stop{false};
                  TServerUnderTest& server = *http;
                  std::thread sender([&stop, &server] {
                      const auto held = [&server] {
                          return ROCallWait::CallRunning() &&
                                 !server.Control(QStringLiteral("status"))
                                      .value(QStringLiteral("faults"))
                                      .toObject()
                                      .contains(QStringLiteral("hold"));
                      };
                      while (!stop && !held())
                          std::this_thread::sleep_for(std::chrono::milliseconds(5));
                      if (!stop)
                          ::kill(::getpid(), SIGTERM);
                  });
                  try {
                      window.ApplicationData().GetVehicleCaptionById(100201);
                  } catch (const EROCallCancelled&) {
                      cancelled = true;
                  }
                  stop = true;
                  sender.join();
                  closed = ClosesSoon(window);
              }),
              0);
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(closed);
    QStringList operations;
    for (const QJsonValue& entry : http->Journal())
        operations << entry[QStringLiteral("operation")].toString();
    ASSERT_FALSE(operations.isEmpty());
    EXPECT_EQ(operations.last(), QStringLiteral("Logoff")) << operations.join(' ').toStdString();
    http.reset();
}

TEST_F(TerminationSignalsTest, DuringTheLoginDialogItIsCancelledAndTheWindowNeverShows) {
    PutSetting(QStringLiteral("LastPassword"), QString());
    TStartupOptions options;
    options.Arguments = {QStringLiteral("selfix-guide"), QStringLiteral("/NoInternetCheck")};
    options.SplashPauseMs = 0;
    options.OnMainWindowPainted = [](TMainForm&) { ADD_FAILURE() << "the window showed"; };
    // Once the login dialog is up, the signal comes.
    bool signalled = false;
    WhenLoginShows([&signalled](QDialog&) {
        signalled = true;
        ::raise(SIGTERM);
    });
    EXPECT_EQ(RunSelfixGuide(TestApplication(), options), 0);
    EXPECT_TRUE(signalled);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(QLatin1Char('\\') + SettingsKey()));
    EXPECT_FALSE(registry.ValueExists(QStringLiteral("NavBarWidth")));
}

// The program that closes on a signal, with a shut-down that waits on its standard input.
class TSignalChild {
public:
    TSignalChild() {
        int out[2], in[2];
        if (::pipe(out) != 0 || ::pipe(in) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        std::string program = SIGNAL_CHILD;
        char* argv[] = {program.data(), nullptr};
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(in[0]);
        output_ = out[0];
        input_ = in[1];
    }
    ~TSignalChild() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(output_);
        ::close(input_);
    }
    bool Started() const { return pid_ > 0; }
    void Send(int signo) { ::kill(pid_, signo); }
    // The next line it writes; empty when it ended first.
    std::string Line() {
        std::string line;
        char c = 0;
        while (::read(output_, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    // Its wait status once it ended within ten seconds; -1 when it still runs.
    int Ended() {
        for (int i = 0; i < 1000; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return status;
            }
            ::usleep(10000);
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    int input_ = -1;
    bool ended_ = false;
};

TEST(SecondSignalTest, ASecondSignalDuringTheShutDownEndsTheProgramAtOnce) {
    for (int signo : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signo));
        TSignalChild child;
        ASSERT_TRUE(child.Started());
        ASSERT_EQ(child.Line(), "ready");
        child.Send(signo);
        ASSERT_EQ(child.Line(), "closing");
        child.Send(signo);
        const int status = child.Ended();
        ASSERT_NE(status, -1) << "the second signal did not end it";
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signo);
    }
}

} // namespace
