// The main window's part in showing vehicles and downloads: a vehicle asked for on the command
// line and one asked for by another program over the user's socket are displayed by the data
// module; the download progress dialog follows a download and tells when the user cancels.

#include "model/dmApplication.h"
#include "model/ovCrashReporter.h"
#include "platform/widgets/ProgressDialog.h"
#include "shell/mainwindow/fMain.h"
#include "shell/mainwindow/uEntry.h"
#include "tests/shell/DemoProfileFixture.h"

#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLocalSocket>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using MainWindowVehicleTest = DemoProfileTest;

TEST_F(MainWindowVehicleTest, TheSwitchAndTheSocketDisplayTheVehiclesAskedFor) {
    // The switch asks by a company's number, the socket by the vehicle's id.
    TStartupOptions options;
    options.Arguments = {QStringLiteral("selfix-guide"), QStringLiteral("/NoInternetCheck"),
                         QStringLiteral("/ShowVehicle"), QStringLiteral("1042235"),
                         QStringLiteral("1042")};
    options.SplashPauseMs = 0;
    int atStart = 0;
    int afterMessage = 0;
    QLocalSocket socket;
    options.OnMainWindowPainted = [&](TMainForm& window) {
        TApplicationData& data = window.ApplicationData();
        atStart = data.CurrentVehicleId();
        socket.connectToServer(SocketPath());
        socket.write("100201 0\n");
        socket.flush();
        // The message arrives through the event loop; five seconds at most.
        auto* poll = new QTimer(&window);
        QObject::connect(poll, &QTimer::timeout, &window, [&, poll, polls = 0]() mutable {
            if (data.CurrentVehicleId() != atStart || ++polls > 250) {
                poll->stop();
                afterMessage = data.CurrentVehicleId();
                window.close();
            }
        });
        poll->start(20);
    };
    EXPECT_EQ(RunSelfixGuide(TestApplication(), options), 0);
    EXPECT_EQ(atStart, 100235);
    EXPECT_EQ(afterMessage, 100201);

    const QStringList operations = Operations();
    EXPECT_EQ(operations.count(QStringLiteral("GetCompanyVehicleId")), 1);
    EXPECT_EQ(operations.count(QStringLiteral("GetVehicleValues14")), 2);
}

TEST_F(MainWindowVehicleTest, DownloadDialogFollowsTheDownloadAndTellsOfTheCancel) {
    TovCrashReporter reporter;
    TMainForm window({QStringLiteral("selfix-guide")}, nullptr, reporter, 0);
    window.show();
    IovDownloadProgress& progress = window.DownloadProgressDialog();
    const QFont original = QApplication::font();
    for (const double points : {9.0, 13.5}) {
        QFont font = original;
        font.setPointSizeF(points);
        QApplication::setFont(font);
        progress.BeginDownload(QStringLiteral("WIRING-2018-TOURING.PDF"), 2'000'000);
        TProgressDialog* dialog = window.DownloadDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        EXPECT_EQ(dialog->parentWidget(), &window);
        EXPECT_TRUE(
            dialog->TextLabel()->text().contains(QStringLiteral("WIRING-2018-TOURING.PDF")));

        EXPECT_TRUE(progress.DownloadProgress(1'000'000, 2'000'000));
        EXPECT_EQ(dialog->ProgressBar()->value(), dialog->ProgressBar()->maximum() / 2);
        EXPECT_FALSE(dialog->DetailLabel()->text().isEmpty());
        const QString folder = QStringLiteral(SELFIX_TEST_OUTPUT_DIR "/screenshots");
        QDir().mkpath(folder);
        EXPECT_TRUE(dialog->grab().save(folder + QStringLiteral("/download-%1pt.png").arg(points)));

        // Without an announced size the bar runs without an end.
        EXPECT_TRUE(progress.DownloadProgress(1'200'000, -1));
        EXPECT_EQ(dialog->ProgressBar()->maximum(), 0);

        dialog->CancelButton()->click();
        EXPECT_FALSE(progress.DownloadProgress(1'300'000, 2'000'000));
        progress.EndDownload();
        EXPECT_EQ(window.DownloadDialog(), nullptr);
    }
    QApplication::setFont(original);
    // Progress without a dialog (a small download) goes on.
    EXPECT_TRUE(progress.DownloadProgress(10, 20));
    progress.EndDownload();
}

} // namespace
