// The update wizard against the in-process test server on every path: an update downloaded,
// verified and handed to the installer; no update; an update without what's-new text; the
// wizard cancelled while it downloads; a package whose signature does not verify; a download
// cut short. And the time estimate, which never divides by nothing.

#include "tests/shell/ShellDataFixture.h"

#include "foundation/WebBrowserEx.h"
#include "shell/fUpdate.h"
#include "shell/uUpdateDownload.h"
#include "tests/support/RecordedErrors.h"
#include "tests/support/TestScreenshot.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// Drives a real TUpdatesForm through its pages by clicking its buttons while the test server
// decides what is offered and which fault occurs. A check leads from Welcome to Start when there
// is an update and straight to Finish when there is none or the check fails; a download leads from
// Start to Finish. Clicks return only when the step is over, so the tests read the page directly
// afterwards. Errors, answers to questions and started installers are recorded instead of shown or
// run. The last test checks the time estimate on plain numbers, without form or server.
std::string S(const QString& text) {
    return text.toStdString();
}

// The package in the server's data folder, for comparison with what was downloaded. EXPECT is used
// because ASSERT cannot stand in a function that returns a value; if the file does not open, the
// test fails and the result is empty.
QByteArray PackageBytes() {
    QFile file(
        QStringLiteral(SELFIX_TESTSERVER_DATA_DIR "/files/updates/selfix-guide_25.1.0_amd64.deb"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// The expected texts are written with CRLF, while the labels hold a plain LF.
QString Shown(const char* text) {
    return QString::fromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

class UpdateWizardTest : public ShellDataTest {
protected:
    // The offer and the list of downloads live in the server, so they are set to a known state
    // before the form exists. With a step pause of 0 the wizard goes on without waiting, and
    // OnRunInstaller only notes the file, so no installer starts during a test.
    void SetUp() override {
        ShellDataTest::SetUp();
        Offer("newer");
        server_->Control(QStringLiteral("clear-downloads"));
        form_ = std::make_unique<TUpdatesForm>(Data(), shell_, &commands_);
        form_->SetStepPause(0);
        form_->Errors = &errorGuard_;
        form_->OnRunInstaller = [this](const QString& file) { installed_ << file; };
        form_->show();
    }
    // The form goes first, while the data, the shell and the server it works with are still there.
    // The offer is put back so that a test that chose another one leaves no trace in the server.
    void TearDown() override {
        form_.reset();
        Offer("newer");
        ShellDataTest::TearDown();
    }
    // Sets what the next check will find: "newer" is an update with what's-new text, "plain" one
    // without it, and "none" no update.
    void Offer(const char* kind) {
        server_->Control(QStringLiteral("update-reply?kind=") + QLatin1String(kind));
    }
    QString SetupPath() { return Data().GetCommonFolder() + QStringLiteral("Updates/setup.deb"); }
    // Hidden files are listed too, so a leftover temporary file is noticed even under a dotted
    // name. A missing folder gives an empty list.
    QStringList UpdateFiles() {
        return QDir(Data().GetCommonFolder() + QStringLiteral("Updates"))
            .entryList(QDir::Files | QDir::Hidden);
    }
    // From Welcome through the check to the page it leads to.
    void Check() {
        // A failed ASSERT leaves only this helper, not the test that called it, so the tests
        // assert the page they expect after the call.
        ASSERT_EQ(form_->ActiveSheet(), TUpdatesForm::WelcomeSheet);
        form_->NextButton()->click();
    }
    // The server's own account of the downloads it served, which also tells whether each one was
    // complete.
    QJsonArray Downloads() {
        return server_->Control(QStringLiteral("downloads"))[QStringLiteral("downloads")].toArray();
    }

    std::unique_ptr<TUpdatesForm> form_;
    QStringList errors_;
    TRecordedErrors errorGuard_{errors_};
    // The files handed to OnRunInstaller, in order; it stays empty as long as nothing would have
    // been installed.
    QStringList installed_;
};

TEST_F(UpdateWizardTest, AnUpdateIsDownloadedVerifiedAndHandedToTheInstaller) {
    // An earlier download of the same name is replaced.
    QDir().mkpath(Data().GetCommonFolder() + QStringLiteral("Updates"));
    {
        // The inner block closes the file, so its content is on disk before the wizard replaces
        // it.
        QFile old(SetupPath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older package");
    }
    EXPECT_FALSE(form_->BackButton()->isEnabled());
    EXPECT_TRUE(form_->CancelButton()->isEnabled());
    Check();
    ASSERT_EQ(form_->ActiveSheet(), TUpdatesForm::StartSheet) << S(errors_.join(' '));
    EXPECT_EQ(S(form_->TitleLabel()->text()), "New Updates Available");
    EXPECT_EQ(form_->VersionText(), QStringLiteral("25.1.0"));
    EXPECT_EQ(form_->DownloadUrl(),
              SiteBase() + QStringLiteral("/updates/selfix-guide_25.1.0_amd64.deb"));
    EXPECT_EQ(form_->UpdatesLabel()->text(),
              Shown("There are updates available for your application. The latest version "
                    "available is 25.1.0.  You can review the changes in recent versions "
                    "below.\r\n\r\nClick the Next button below to download the latest updates."));
    // Asks whether the holder would show within the form, whatever the state of the form itself.
    EXPECT_TRUE(form_->WhatsNewHolder1()->isVisibleTo(form_.get()));
    EXPECT_TRUE(form_->BackButton()->isEnabled());
    // The default of 0 stands for a missing value, so a larger number proves that the check stored
    // its date.
    EXPECT_GT(Data().GetSettings().ReadFloat(QStringLiteral("LastUpdateCheck"), 0), 0);
    // Gives the browser time to lay out the what's-new text before the picture is taken.
    PumpEvents(300);
    form_->grab().save(ScreenshotPath(QStringLiteral("update-wizard-new-updates")));

    form_->NextButton()->click();
    ASSERT_EQ(form_->ActiveSheet(), TUpdatesForm::FinishSheet) << S(errors_.join(' '));
    EXPECT_TRUE(errors_.isEmpty());
    EXPECT_EQ(form_->SetupFile(), SetupPath());
    QFile setup(SetupPath());
    ASSERT_TRUE(setup.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE so that a mismatch does not print the whole package.
    EXPECT_TRUE(setup.readAll() == PackageBytes());
    EXPECT_EQ(UpdateFiles(), QStringList{QStringLiteral("setup.deb")}) << "no temporary left";
    // The download took less than a second: no estimate was ever made.
    EXPECT_EQ(S(form_->RemainingLabel()->text()), "Estimated time remaining: unknown");
    EXPECT_EQ(form_->FinishedLabel()->text(),
              Shown("Updates for your application have been successfully downloaded.\r\n\r\n"
                    "Click the Finish button below to exit the application and install the "
                    "downloaded updates."));
    EXPECT_EQ(S(form_->NextButton()->text()), "Finish");
    EXPECT_FALSE(form_->CancelButton()->isEnabled());
    form_->grab().save(ScreenshotPath(QStringLiteral("update-wizard-finished")));

    form_->NextButton()->click();
    // The installer gets the verified file exactly once, and only on this last click; reaching the
    // page alone starts nothing.
    EXPECT_EQ(installed_, QStringList{SetupPath()});
    EXPECT_EQ(form_->result(), QDialog::Accepted);
    EXPECT_FALSE(form_->isVisible());
}

TEST_F(UpdateWizardTest, WithoutAnUpdateFinishClosesAndStartsNothing) {
    Offer("none");
    Check();
    ASSERT_EQ(form_->ActiveSheet(), TUpdatesForm::FinishSheet);
    EXPECT_EQ(form_->FinishedLabel()->text(),
              Shown("There are no updates available for your application. The version you are "
                    "using is the latest version.\r\n\r\nClick the Finish button below to exit "
                    "the wizard."));
    // A check that finds nothing still counts as a check and stores its date.
    EXPECT_GT(Data().GetSettings().ReadFloat(QStringLiteral("LastUpdateCheck"), 0), 0);
    form_->NextButton()->click();
    EXPECT_TRUE(installed_.isEmpty());
    EXPECT_TRUE(shell_.Dialogs.isEmpty()) << "closing on Finished asks nothing";
    EXPECT_EQ(form_->result(), QDialog::Accepted);
    EXPECT_TRUE(Downloads().isEmpty());
}

TEST_F(UpdateWizardTest, WithoutWhatsNewTheBrowsersAndTheReviewSentenceStayAway) {
    Offer("plain");
    Check();
    ASSERT_EQ(form_->ActiveSheet(), TUpdatesForm::StartSheet);
    EXPECT_TRUE(form_->WhatsNew().isEmpty());
    EXPECT_FALSE(form_->WhatsNewHolder1()->isVisibleTo(form_.get()));
    EXPECT_FALSE(form_->WhatsNewHolder2()->isVisibleTo(form_.get()));
    EXPECT_EQ(form_->UpdatesLabel()->text(),
              Shown("There are updates available for your application. The latest version "
                    "available is 25.1.0.\r\n\r\nClick the Next button below to download the "
                    "latest updates."));
    // Back checks again.
    server_->ClearJournal();
    form_->BackButton()->click();
    EXPECT_EQ(form_->ActiveSheet(), TUpdatesForm::StartSheet);
    // The journal was cleared just before Back, so the single entry is the new check. It finds the
    // same update and ends on the same page.
    ASSERT_EQ(server_->Journal().size(), 1);
    EXPECT_EQ(S(server_->Journal()[0][QStringLiteral("operation")].toString()), "CheckForUpdates");
}

TEST_F(UpdateWizardTest, CancelAsksWhileDownloadingAndYesStopsTheDownload) {
    // Goes to the Start page without a check, so the one slow download prepared below is met by
    // the package itself.
    form_->ShowAvailableUpdate(
        QStringLiteral("25.1.0"),
        SiteBase() + QStringLiteral("/updates/selfix-guide_25.1.0_amd64.deb"), QString());
    ASSERT_EQ(form_->ActiveSheet(), TUpdatesForm::StartSheet);
    server_->Fault(QStringLiteral("slow-download"), 1);
    // The first Cancel is answered No, the second Yes.
    shell_.Answers = {ovmrCancel, ovmrOk};
    QString estimate;
    // Both timers are set before the click on Next, which does not return until the download has
    // ended; they fire while it is running. The first Cancel at 400 ms is refused and the download
    // goes on.
    QTimer::singleShot(400, form_.get(), [this] { form_->CancelButton()->click(); });
    // At 1600 ms the first second has passed, so the label holds a real estimate. It has to be
    // read before the click, which ends the download.
    QTimer::singleShot(1600, form_.get(), [this, &estimate] {
        estimate = form_->RemainingLabel()->text();
        form_->grab().save(ScreenshotPath(QStringLiteral("update-wizard-downloading")));
        form_->CancelButton()->click();
    });
    form_->NextButton()->click();
    EXPECT_EQ(shell_.Dialogs.size(), 2);
    EXPECT_FALSE(form_->isVisible());
    EXPECT_EQ(form_->result(), QDialog::Rejected);
    EXPECT_NE(form_->ActiveSheet(), TUpdatesForm::FinishSheet);
    EXPECT_TRUE(form_->SetupFile().isEmpty());
    // Neither a partial file nor a setup.deb remains, and the next line shows that a cancelled
    // download is not reported as an error.
    EXPECT_TRUE(UpdateFiles().isEmpty()) << S(UpdateFiles().join(' '));
    EXPECT_TRUE(errors_.isEmpty()) << S(errors_.join(' '));
    // Past the first second the estimate came from the pace so far.
    EXPECT_THAT(S(estimate), MatchesRegex("Estimated time remaining: [0-9]+ (second|minute).*"));
    // The server may notice the broken connection a little later than the wizard closes, so the
    // test waits for the entry before reading it.
    ASSERT_TRUE(PumpUntil([this] { return !Downloads().isEmpty(); }));
    EXPECT_FALSE(Downloads()[0][QStringLiteral("complete")].toBool());
}

TEST_F(UpdateWizardTest, APackageThatDoesNotVerifyNeverReachesTheInstaller) {
    const struct {
        const char* Fault;
        const char* Error;
    } cases[] = {
        {"bad-signature", "could not be verified"},
        {"short-download", "ended early"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Fault);
        errors_.clear();
        installed_.clear();
        // Each case needs a new wizard, because the previous one has ended on its last page. SetUp
        // also offers "newer" again, so the plain offer must come after it.
        TearDown();
        SetUp();
        // Without what's new: its picture would be the site's first download.
        Offer("plain");
        server_->Fault(QLatin1String(c.Fault), 1);
        Check();
        ASSERT_EQ(form_->ActiveSheet(), TUpdatesForm::StartSheet);
        form_->NextButton()->click();
        ASSERT_EQ(form_->ActiveSheet(), TUpdatesForm::FinishSheet);
        // The failure is reported once and the wizard still reaches its last page, where the text
        // says so. With no setup file kept, Finish only closes.
        ASSERT_EQ(errors_.size(), 1);
        EXPECT_THAT(S(errors_[0]), HasSubstr(c.Error));
        EXPECT_THAT(S(form_->FinishedLabel()->text()), HasSubstr("could not be downloaded"));
        EXPECT_TRUE(form_->SetupFile().isEmpty());
        EXPECT_TRUE(UpdateFiles().isEmpty()) << S(UpdateFiles().join(' '));
        form_->NextButton()->click();
        EXPECT_TRUE(installed_.isEmpty());
    }
}

TEST_F(UpdateWizardTest, APackageChangedAfterItsCheckIsNotInstalled) {
    Check();
    form_->NextButton()->click();
    ASSERT_EQ(form_->ActiveSheet(), TUpdatesForm::FinishSheet);
    {
        // One byte is added after the check has passed and before Finish is clicked. The file is
        // therefore checked again at that click, and a changed one is deleted, not only refused.
        QFile setup(SetupPath());
        ASSERT_TRUE(setup.open(QIODevice::Append));
        setup.write("x");
    }
    form_->NextButton()->click();
    EXPECT_TRUE(installed_.isEmpty());
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_THAT(S(errors_[0]), HasSubstr("changed after it was verified"));
    EXPECT_FALSE(QFile::exists(SetupPath()));
}

TEST_F(UpdateWizardTest, AFailingCheckEndsOnTheLastPageWithoutTheCheckDate) {
    server_->Fault(QStringLiteral("garbage"), 1);
    Check();
    ASSERT_EQ(form_->ActiveSheet(), TUpdatesForm::FinishSheet);
    EXPECT_EQ(errors_.size(), 1);
    EXPECT_THAT(S(form_->FinishedLabel()->text()), HasSubstr("could not check for updates"));
    // The date stays unset, so a failed check is not taken for a completed one.
    EXPECT_EQ(Data().GetSettings().ReadFloat(QStringLiteral("LastUpdateCheck"), 0), 0);
}

TEST_F(UpdateWizardTest, TheSheetsAtBothFonts) {
    AtScreenshotFonts([&](double points) {
        // Built inside the callback, so that the form is laid out with the font set for this
        // round.
        TUpdatesForm form(Data(), shell_, &commands_);
        form.show();
        EXPECT_GE(form.width(), 569);
        EXPECT_GE(form.height(), 400);
        EXPECT_FALSE(form.HelpButton()->isVisible()) << "no help without the Help command";
        form.grab().save(ScreenshotPath(QStringLiteral("update-wizard-welcome-%1pt").arg(points)));
        // The address is never fetched here; only the page and its text matter.
        form.ShowAvailableUpdate(QStringLiteral("25.1.0"), SiteBase(),
                                 QStringLiteral("<h3>What's new</h3><ul><li>Faster</li></ul>"));
        PumpEvents(300);
        form.grab().save(ScreenshotPath(QStringLiteral("update-wizard-start-%1pt").arg(points)));
        // Every text fits: the labels are as high as they need at this font.
        EXPECT_GE(form.UpdatesLabel()->height(),
                  form.UpdatesLabel()->heightForWidth(form.UpdatesLabel()->width()));
        // Closing before the last page asks for confirmation, and this answer lets the form go.
        shell_.Answers = {ovmrOk};
        form.close();
    });
}

TEST_F(UpdateWizardTest, HelpOpensTheWizardsTopic) {
    // Set before the form is built, since the Help button shows only when this command is visible.
    commands_.Visible = {QStringLiteral("HelpAction")};
    TUpdatesForm form(Data(), shell_, &commands_);
    form.show();
    ASSERT_TRUE(form.HelpButton()->isVisible());
    form.HelpButton()->click();
    EXPECT_EQ(commands_.HelpContexts, QList<int>{6});
    EXPECT_TRUE(commands_.Ran.isEmpty()) << "not the help's contents";
    shell_.Answers = {ovmrOk};
    form.close();
}

TEST(UpdateEstimateTest, TheRestAtThePaceSoFarAtLeastOneSecond) {
    // The rest is elapsed time times missing bytes divided by received bytes. For 2000 ms, 1000 of
    // 31000 bytes, that is 2000 * 30000 / 1000 = 60000 ms, one minute. Without received bytes or a
    // total there is no pace or no goal, so the answer is "unknown" and nothing is divided by
    // zero.
    const struct {
        qint64 Elapsed, Received, Total;
        const char* Text;
    } cases[] = {
        {1500, 0, 1000, "unknown"},     // no byte yet
        {0, 0, 0, "unknown"},           // nothing known at all
        {1500, 500, 0, "unknown"},      // no announced size
        {2000, 900, 1000, "1 second"},  // 222 ms left: at least a second
        {1000, 500, 1000, "1 second"},  // exactly a second
        {1000, 1000, 1000, "1 second"}, // all there
        {2000, 1000, 31000, "1 minute, 0 seconds"},
        {3000, 1000, 3000, "6 seconds"},
        {1000, 2000, 1000, "1 second"}, // more than announced: nothing left to wait for
    };
    for (const auto& c : cases)
        EXPECT_EQ(S(UpdateRemainingText(c.Elapsed, c.Received, c.Total)),
                  std::string("Estimated time remaining: ") + c.Text)
            << c.Elapsed << " " << c.Received << " " << c.Total;
}

} // namespace
