// The quiet update check of the application data module against the in-process test server: at
// most once in seven days, the update it finds kept for the notice and shown as one, nothing
// written when the call fails, and the notice's click handing the update to the wizard once.

#include "tests/model/ModelFixture.h"

#include "BuildConfig.h"

#include "foundation/kpfSettings.h"
#include "foundation/kpfStringFuncs.h"
#include "model/ovAlerts.h"
#include "model/ovUpdateCheck.h"
#include "model/ovUpdateWizardHost.h"
#include "platform/base/Exception.h"
#include "services/updates/ovUpdates_Intf.h"
#include "services/users/ovServerChoice.h"
#include "tests/testserver/TestServerHarness.h"

#include <QJsonArray>

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;

// Runs the data module's update check against the test server and compares four places where its
// outcome shows: the server's journal, the shell's alerts, the three update fields and the stored
// LastUpdateCheck. SetUp first points the settings at the server, then logs in, then clears the
// journal, so that a test starts with a live session and no recorded calls. The kind of reply is
// chosen through Offer, and because the server is shared between tests it is put back to "newer"
// at the end. The fake wizard host records what the notice's click hands over and can be told to
// fail.
class TFakeWizardHost : public IovUpdateWizardHost {
public:
    void ShowUpdateWizard(const QString& version, const QString& url,
                          const QString& whatsNew) override {
        // Recorded before the throw, so that a call that fails still counts as one showing.
        Shown << version + QLatin1Char('|') + url + QLatin1Char('|') + whatsNew;
        if (Fail)
            throw Exception(QStringLiteral("The wizard failed."));
    }
    QStringList Shown;
    bool Fail = false;
};

class UpdateCheckTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        server_ = &SharedServer(TServerKind::InProcess);
        server_->Reset();
        TkpfSettings& settings = Data().GetSettings();
        // EnsureLoggedIn below has to reach the test server, so the location and the user are in
        // the settings before it runs.
        settings.WriteBool(QStringLiteral("DefaultService"), false);
        settings.WriteString(QStringLiteral("ServiceLoc"), server_->Location());
        settings.WriteString(QStringLiteral("LastUser"), QString::fromLatin1(kInstaller));
        settings.WriteString(QStringLiteral("LastPassword"),
                             EncryptString(QString::fromLatin1(kInstallerPassword)));
        ASSERT_TRUE(Data().EnsureLoggedIn());
        server_->ClearJournal();
        Offer("newer");
    }
    void TearDown() override {
        Offer("newer");
        ModelFixture::TearDown();
    }
    void Offer(const char* kind) {
        server_->Control(QStringLiteral("update-reply?kind=") + QLatin1String(kind));
    }
    // Counts the calls the server received, so a check that was skipped differs from one that
    // found nothing.
    int Checks() {
        int count = 0;
        for (const QJsonValue& entry : server_->Journal())
            count +=
                entry[QStringLiteral("operation")].toString() == QLatin1String("CheckForUpdates");
        return count;
    }
    // Gives 0 when no check has been stored, which the failing-call test relies on.
    TDateTime LastCheck() {
        return Data().GetSettings().ReadFloat(QStringLiteral("LastUpdateCheck"), 0);
    }
    QString SiteBase() {
        return server_->Control(QStringLiteral("status"))[QStringLiteral("downloadBase")]
            .toString();
    }

    TServerUnderTest* server_ = nullptr;
};

TEST_F(UpdateCheckTest, ANewerVersionIsKeptAndShownAsANotice) {
    // Taken before the check, and compared with "not earlier", since the stored time may equal it.
    const TDateTime before = NowDateTime();
    Data().CheckForUpdatesIfDue();
    EXPECT_EQ(Checks(), 1);
    EXPECT_EQ(shell_.Alerts, std::vector<int>{alUpdatesAvailable});
    EXPECT_EQ(shell_.AlertCaptions, QStringList{QStringLiteral("Updates Available")});
    EXPECT_EQ(Data().UpdateVersion, QStringLiteral("25.1.0"));
    EXPECT_EQ(Data().UpdateDownloadUrl,
              SiteBase() + QStringLiteral("/updates/selfix-guide_25.1.0_amd64.deb"));
    EXPECT_THAT(Data().UpdateWhatsNew.toStdString(), HasSubstr("What's new in Selfix Guide"));
    EXPECT_GE(LastCheck(), before);

    // Within the week the check is not made again.
    Data().CheckForUpdatesIfDue();
    EXPECT_EQ(Checks(), 1);
}

TEST_F(UpdateCheckTest, TheCheckIsDueAfterSevenWholeDays) {
    // The limit itself is due: 6.9 days make no call, 7.0 days make one.
    const struct {
        double DaysAgo;
        bool Checked;
    } cases[] = {{6.9, false}, {7.0, true}, {400, true}};
    for (const auto& c : cases) {
        // Cleared for each case, so that the count is 0 or 1 rather than a running sum.
        server_->ClearJournal();
        Data().GetSettings().WriteFloat(QStringLiteral("LastUpdateCheck"),
                                        NowDateTime() - c.DaysAgo);
        Data().CheckForUpdatesIfDue();
        EXPECT_EQ(Checks(), c.Checked ? 1 : 0) << c.DaysAgo;
    }
}

TEST_F(UpdateCheckTest, NoUpdateShowsNothingAndStillCountsAsACheck) {
    Offer("none");
    // Called directly, without the test for being due. The stored time must move past 0 even when
    // nothing is offered, or the next check would not wait its week.
    Data().CheckForUpdatesQuietly();
    EXPECT_TRUE(shell_.Alerts.empty());
    EXPECT_TRUE(Data().UpdateDownloadUrl.isEmpty());
    EXPECT_GT(LastCheck(), 0);
}

TEST_F(UpdateCheckTest, AFailingCallRaisesAndWritesNothing) {
    server_->Fault(QStringLiteral("garbage"), 1);
    EXPECT_THROW(Data().CheckForUpdatesIfDue(), std::exception);
    // With the time still at 0 the check stays due and can be tried again.
    EXPECT_EQ(LastCheck(), 0);
    EXPECT_TRUE(shell_.Alerts.empty());
}

TEST_F(UpdateCheckTest, TheNoticesClickShowsTheUpdateOnceEvenWhenTheWizardFails) {
    TFakeWizardHost host;
    Data().SetUpdateWizardHost(&host);
    Data().CheckForUpdatesQuietly();
    // Copied now, because the click empties the field.
    const QString url = Data().UpdateDownloadUrl;
    ASSERT_FALSE(url.isEmpty());
    host.Fail = true;
    EXPECT_THROW(Data().DesktopAlertClick(alUpdatesAvailable), Exception);
    ASSERT_EQ(host.Shown.size(), 1);
    EXPECT_THAT(host.Shown[0].toStdString(), HasSubstr("25.1.0|" + url.toStdString() + "|<html>"));
    // The fields are emptied although the wizard threw, so the same update is not offered twice.
    EXPECT_TRUE(Data().UpdateVersion.isEmpty());
    EXPECT_TRUE(Data().UpdateDownloadUrl.isEmpty());
    EXPECT_TRUE(Data().UpdateWhatsNew.isEmpty());
    // Nothing is kept: a second click shows nothing.
    Data().DesktopAlertClick(alUpdatesAvailable);
    EXPECT_EQ(host.Shown.size(), 1);
    // The host is a local of this test, so the data module must let go of it before it is
    // destroyed.
    Data().SetUpdateWizardHost(nullptr);
}

TEST(UpdateRequestTest, TheRequestNamesTheApplicationAndTheRunningVersion) {
    ovUpdatesRequest request;
    FillUpdatesRequest(request);
    EXPECT_EQ(request.GetApplicationId(), ServerChoice::ApplicationId());
    const QStringList version = QStringLiteral(SELFIX_VERSION).split(QLatin1Char('.'));
    ASSERT_EQ(version.size(), 3);
    EXPECT_EQ(request.GetVersion()->GetMajor(), version[0].toInt());
    EXPECT_EQ(request.GetVersion()->GetMinor(), version[1].toInt());
    EXPECT_EQ(request.GetVersion()->GetRelease(), version[2].toInt());
    // A version such as 3.4.5 is sent as major 3, minor 4, release 5 and build 0, and its text
    // comes back without the zero build.
    EXPECT_EQ(request.GetVersion()->GetBuild(), 0);
    EXPECT_EQ(UpdateVersionText(*request.GetVersion()), QStringLiteral(SELFIX_VERSION));
}

} // namespace
