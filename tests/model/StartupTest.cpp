// The data module's start-up and shut-down: the command line, the probe loop and its dialog, the
// server-key move, the data settings, the shut-down saves, and the rules of the notices.

#include "tests/model/ModelFixture.h"

#include "foundation/kpfPromptOverrides.h"
#include "foundation/kpfSettings.h"
#include "model/ovAlerts.h"
#include "model/ovCommandLine.h"
#include "model/ovMailSignature.h"
#include "platform/remoting/Exceptions.h"
#include "services/common/ovCommon_Intf.h"

#include <QDir>

namespace {

// The helper's key comes without a leading backslash; these constants add it, as the tests open
// their keys by absolute path.
const QString kKey = QLatin1Char('\\') + SettingsKey();
const QString kRecentKey = QLatin1Char('\\') + RecentVehiclesKey();

class StartupTest : public ModelFixture {};

TEST(CommandLineTest, WholeArgumentsInAnyCase) {
    struct Case {
        const char* argument;
        int flag;
    };
    // A switch counts only if the whole argument matches, whatever its case. A longer word, a
    // character or a blank in front, or a dash in place of the slash gives 0, as does an argument
    // that is no switch at all.
    for (const Case c :
         {Case{"/NoInternetCheck", clfNoInternetCheck},
          Case{"/nointernetcheck", clfNoInternetCheck},
          Case{"/NOINTERNETCHECK", clfNoInternetCheck}, Case{"/NoInternetCheckNow", 0},
          Case{"x/NoInternetCheck", 0}, Case{" /NoInternetCheck", 0},
          Case{"/LocalHomepage", clfLocalHomepage}, Case{"/localHOMEpage", clfLocalHomepage},
          Case{"/Debug", clfDebug}, Case{"/debug", clfDebug}, Case{"-Debug", 0},
          Case{"/ShowVehicle", 0}, Case{"", 0}})
        EXPECT_EQ(CommandLineSwitchFlag(QString::fromLatin1(c.argument)), c.flag) << c.argument;
    // The program's own name is no switch.
    EXPECT_EQ(ParseCommandLineFlags({QStringLiteral("/Debug"), QStringLiteral("/localhomepage"),
                                     QStringLiteral("/DEBUG")}),
              clfLocalHomepage | clfDebug);
}

TEST_F(StartupTest, NoInternetCheckInAnyCaseSkipsTheProbe) {
    // With the server unreachable, a probe made in spite of the switch would fail and bring up the
    // dialog, so the empty dialog list below also shows that none was made.
    reachable_ = false;
    TApplicationData& data = Data({QStringLiteral("/nointernetCHECK")});
    data.DataModuleCreate();
    EXPECT_EQ(probes_, 0);
    EXPECT_TRUE(data.InternetAvailable);
    EXPECT_TRUE(data.DataSettingsLoaded);
    EXPECT_EQ(shell_.PrinterSettingsLoaded, 1);
    EXPECT_TRUE(shell_.Dialogs.isEmpty());
    EXPECT_EQ(shell_.SkinsApplied, 1);
    EXPECT_EQ(shell_.Progress, (std::vector<int>{25, 30, 45}));
    EXPECT_EQ(shell_.ProgressTexts, QStringList{QStringLiteral("Loading data settings...")});
}

TEST_F(StartupTest, ProbeLoopRetriesUntilTheServerAnswersOrTheUserDecides) {
    struct Case {
        std::deque<TovModalResult> answers;
        // Counted from 1. The probe counter is raised before it is compared, so 0 never matches
        // and the server stays unreachable for the whole case.
        int reachableAtProbe; // 0: never
        bool available;
        bool aborted;
        int probes;
    };
    const Case cases[] = {
        {{}, 1, true, false, 1},
        {{ovmrRetry}, 2, true, false, 2},
        // Closing the dialog another way probes again too.
        {{ovmrNone, ovmrRetry}, 3, true, false, 3},
        {{ovmrRetry, ovmrIgnore}, 0, true, false, 2},
        {{ovmrAbort}, 0, false, true, 1},
    };
    // Each case needs a shell and a module of its own, as the answers are used up and the outcome
    // flags are set during one start. With the answers None and Retry and the server reachable at
    // probe 3, probes 1 and 2 fail and use up one answer each, and probe 3 ends the loop without
    // another dialog.
    for (const Case& c : cases) {
        TFakeAppShell shell;
        shell.Answers = c.answers;
        TApplicationData data(shell, {QStringLiteral("selfix-guide")});
        int probes = 0;
        data.SetContentHostProbe([&] { return ++probes == c.reachableAtProbe; });
        data.DataModuleCreate();
        // Ignore counts as available although no probe succeeded: the case with Retry and Ignore
        // makes two failed probes and still goes on to load the data settings. Only Abort leaves
        // the settings unloaded.
        EXPECT_EQ(data.InternetAvailable, c.available);
        EXPECT_EQ(data.StartupAborted, c.aborted);
        EXPECT_EQ(data.DataSettingsLoaded, c.available);
        EXPECT_EQ(probes, c.probes);
        for (const QString& title : shell.Dialogs)
            EXPECT_EQ(title, QStringLiteral("Internet Connection"));
    }
}

TEST_F(StartupTest, AbortLeavesTheStoredRecentVehiclesAsTheyWere) {
    PutString(kRecentKey, QStringLiteral("7001"), QStringLiteral("2004 Harbor Coupe"));
    PutString(kRecentKey, QStringLiteral("7002"), QStringLiteral("2011 Northgate Van"));
    // An unreachable server and a single Abort end the start before the recent vehicles are read.
    // Saving the list at shut-down would then replace the two stored entries with an empty one,
    // which is what the checks after FreeData rule out.
    reachable_ = false;
    shell_.Answers = {ovmrAbort};
    Data({}).DataModuleCreate();
    EXPECT_TRUE(Data().StartupAborted);
    FreeData();
    // Neither loaded nor saved: the stored printer settings stay as they were too.
    EXPECT_EQ(shell_.PrinterSettingsLoaded, 0);
    EXPECT_EQ(shell_.PrinterSettingsSaved, 0);
    EXPECT_EQ(GetString(kRecentKey, QStringLiteral("7001")), QStringLiteral("2004 Harbor Coupe"));
    EXPECT_EQ(GetString(kRecentKey, QStringLiteral("7002")), QStringLiteral("2011 Northgate Van"));
}

TEST_F(StartupTest, ShutDownStoresTheRecentListInItsOrder) {
    // The value name is the vehicle id and the value its caption. Starting from 7001 "old", the
    // test adds 7002 and then "OLD" as 7003. Captions are compared without regard to case, so 7003
    // takes the place of 7001, and the stored names must be 7002 and 7003 in that order.
    PutString(kRecentKey, QStringLiteral("7001"), QStringLiteral("old"));
    TApplicationData& data = Data();
    data.DataModuleCreate();
    ASSERT_EQ(data.RecentVehicles.Count(), 1);
    data.RecentVehicles.Add(QStringLiteral("2011 Northgate Van"), 7002);
    data.RecentVehicles.Add(QStringLiteral("OLD"), 7003);
    EXPECT_EQ(shell_.PrinterSettingsSaved, 0);
    FreeData();
    EXPECT_EQ(shell_.PrinterSettingsSaved, 1);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(kRecentKey));
    // The value 7001 was in the registry before the start, so its absence shows that the save also
    // removes entries that have left the list, and doesn't merely write the current ones over
    // them.
    EXPECT_EQ(registry.GetValueNames(),
              (QStringList{QStringLiteral("7002"), QStringLiteral("7003")}));
    EXPECT_EQ(registry.ReadString(QStringLiteral("7003")), QStringLiteral("OLD"));
    // The image cache's index is written too.
    EXPECT_TRUE(QFile::exists(
        DataHome() + QStringLiteral("/Orvane Technologies, Inc./Selfix Guide/Cache/cache.dat")));
}

TEST_F(StartupTest, RestoreDefaultsResetsThePromptsOnceAndReadsFalseAfterwards) {
    {
        // The block closes this registry object before the module starts and reads the same key.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kKey, true));
        registry.WriteBool(QStringLiteral("RestoreDefaults"), true);
        registry.WriteInteger(QStringLiteral("PrintPrices"), 2);
        registry.WriteInteger(QStringLiteral("DeleteAppointment"), 0);
    }
    TApplicationData& data = Data();
    data.DataModuleCreate();
    EXPECT_TRUE(data.DefaultsRestored);
    EXPECT_EQ(data.GetPromptOverrides().GetCount(), 11);
    // The 2 is the value stored under PrintPrices: in the run that finds RestoreDefaults set, the
    // override still shows what was stored. The reset to -1 is checked in the registry after the
    // module has gone.
    EXPECT_EQ(data.GetPromptOverrides().GetItem(8)->Value(), 2);
    FreeData();
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(kKey));
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("PrintPrices")), -1);
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("DeleteAppointment")), -1);
    // This prompt had no stored value beforehand, yet it reads -1 as well, like the two that were
    // set to 2 and 0.
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("ChangeInstallers")), -1);
    EXPECT_FALSE(registry.ReadBool(QStringLiteral("RestoreDefaults")));

    // A second module over the same registry must find the request already used up; otherwise the
    // prompts would be reset at each start.
    Data().DataModuleCreate();
    EXPECT_FALSE(Data().DefaultsRestored);
}

TEST_F(StartupTest, ServerKeyIsCopiedOnlyWhenTheNewOneIsMissingAndTheOldStays) {
    const QString oldKey = QLatin1Char('\\') + OldServerKey();
    const QString newKey = QLatin1Char('\\') + ServerKey();
    PutString(oldKey, QStringLiteral("Description"), QStringLiteral("old entry"));
    // A subkey with a value of its own shows that the copy takes in the whole tree below the old
    // key and not just its top level.
    PutString(oldKey + QStringLiteral("\\installer"), QStringLiteral("Password"),
              QStringLiteral("cipher"));
    Data().MigrateServerKey();
    EXPECT_EQ(GetString(newKey, QStringLiteral("Description")), QStringLiteral("old entry"));
    EXPECT_EQ(GetString(newKey + QStringLiteral("\\installer"), QStringLiteral("Password")),
              QStringLiteral("cipher"));
    EXPECT_TRUE(KeyExists(oldKey));

    // Once the new key exists it is left alone.
    PutString(newKey, QStringLiteral("Description"), QStringLiteral("new entry"));
    // This subkey is added to the old key after the first move. The second call must not bring it
    // over: the presence of the new key alone decides, and nothing is merged into it.
    PutString(oldKey + QStringLiteral("\\kpatel"), QStringLiteral("Password"),
              QStringLiteral("other"));
    Data().MigrateServerKey();
    EXPECT_EQ(GetString(newKey, QStringLiteral("Description")), QStringLiteral("new entry"));
    EXPECT_FALSE(KeyExists(newKey + QStringLiteral("\\kpatel")));
    EXPECT_TRUE(KeyExists(oldKey + QStringLiteral("\\kpatel")));
}

TEST_F(StartupTest, NoServerKeysNoMove) {
    Data().MigrateServerKey();
    // With no old key to copy from, the call must not leave an empty new key behind, since its
    // mere presence would keep a later call from copying.
    EXPECT_FALSE(KeyExists(QLatin1Char('\\') + ServerKey()));
}

TEST(NoticeRulesTest, UpdateCheckEverySevenWholeDays) {
    // A TDateTime counts days, with the time of day as the fraction, so differences are in days
    // too. 6.9 days ago is still six whole days and not due, while exactly 7 is due. A last check
    // of 0 lies some 45000 days back and is due as well.
    const TDateTime now = 45000.25;
    EXPECT_TRUE(IsUpdateCheckDue(0, now));
    EXPECT_FALSE(IsUpdateCheckDue(now - 6.9, now));
    EXPECT_TRUE(IsUpdateCheckDue(now - 7, now));
    EXPECT_TRUE(IsUpdateCheckDue(now - 30, now));
    EXPECT_FALSE(IsUpdateCheckDue(now, now));
}

TEST_F(StartupTest, LargeFontsAlertAbove110PixelsPerInch) {
    // The limit itself raises no alert: 110 stays quiet and 111 is the first of these values to
    // bring the notice.
    for (const double dpi : {96.0, 110.0, 111.0}) {
        TFakeAppShell shell;
        shell.PixelsPerInch = dpi;
        TApplicationData data(shell, {QStringLiteral("selfix-guide")});
        // Checked for updates a moment ago: only the screen is looked at.
        data.GetSettings().WriteFloat(QStringLiteral("LastUpdateCheck"), NowDateTime());
        data.RunStartupChecks();
        if (dpi > 110) {
            EXPECT_EQ(shell.Alerts, std::vector<int>{alLargeFonts});
            EXPECT_EQ(shell.AlertCaptions, QStringList{QStringLiteral("Large Fonts Detected")});
            // A click on the notice opens the help on large fonts.
            data.DesktopAlertClick(alLargeFonts);
            EXPECT_EQ(shell.HelpContexts, std::vector<int>{57});
        } else {
            EXPECT_TRUE(shell.Alerts.empty()) << dpi;
        }
    }
}

TEST_F(StartupTest, ForumNoticeOpensOnlyAWebAddress) {
    struct Case {
        // A null pointer leaves the setting unwritten, and the click then opens the built-in
        // address; this differs from a setting that is present but refused.
        const char* setting; // nullptr: not set
        bool opened;
    };
    // Only http and https addresses are opened, with the scheme in any case. A file address, a
    // script or a bare program path opens nothing, and there is no fallback to the built-in
    // address either.
    for (const Case c : {Case{nullptr, true}, Case{"https://forums.example/board", true},
                         Case{"HTTP://forums.example/", true}, Case{"file:///etc/passwd", false},
                         Case{"javascript:alert(1)", false}, Case{"/usr/bin/xterm", false}}) {
        TFakeAppShell shell;
        TApplicationData data(shell, {QStringLiteral("selfix-guide")});
        if (c.setting != nullptr)
            data.GetSettings().WriteString(QStringLiteral("ForumWebSite"),
                                           QString::fromLatin1(c.setting));
        data.DesktopAlertClick(alForumNotice);
        // A click on this other notice must open no address, so the count below comes from the
        // forum notice alone.
        data.DesktopAlertClick(alStructureCacheError);
        EXPECT_EQ(shell.OpenedAddresses.size(), c.opened ? 1 : 0) << (c.setting ? c.setting : "");
    }
}

TEST_F(StartupTest, FoldersLieInTheUsersDataFolderAndAreCreated) {
    TApplicationData& data = Data();
    const QString base = DataHome() + QStringLiteral("/Orvane Technologies, Inc./Selfix Guide/");
    EXPECT_EQ(data.GetDataFolder(), base);
    EXPECT_EQ(data.GetCacheFolder(), base + QStringLiteral("Cache/"));
    EXPECT_EQ(data.GetPrintingFolder(), base + QStringLiteral("Printing/"));
    EXPECT_TRUE(QDir(base + QStringLiteral("Printing")).exists());
    // Without a CommonFolder setting the shared folder is the user's data folder. A stored path
    // gets its closing slash added when it lacks one, because callers append file names directly.
    EXPECT_EQ(data.GetCommonFolder(), base);
    data.GetSettings().WriteString(QStringLiteral("CommonFolder"), DataHome() + "/common");
    EXPECT_EQ(data.GetCommonFolder(), DataHome() + "/common/");
    // Where programs are installed is no place for shared data.
    for (const char* folder : {"/opt/Selfix/", "/usr/share/selfix", "/mnt/c/Program Files/x"}) {
        // Each of these is refused whether or not it ends in a slash, and the folder falls back to
        // the user's data folder instead of failing.
        data.GetSettings().WriteString(QStringLiteral("CommonFolder"), QString::fromLatin1(folder));
        EXPECT_EQ(data.GetCommonFolder(), base) << folder;
    }
    data.GetSettings().WriteString(QStringLiteral("InstallsPath"), DataHome() + "/installs");
    EXPECT_EQ(data.GetInstallsPath(), DataHome() + "/installs/");
    // Asking for the path is enough to create the folder; nothing else in this test touches it.
    EXPECT_TRUE(QDir(DataHome() + "/installs").exists());
}

TEST_F(StartupTest, TitlesAndEditions) {
    TApplicationData& data = Data();
    EXPECT_EQ(data.GetApplicationTitle(), QStringLiteral("Selfix Guide"));
    EXPECT_EQ(data.GetMenuShortApplicationTitle(), QStringLiteral("Selfix Guide"));
    EXPECT_TRUE(
        TApplicationData::IsEdition(QStringLiteral("{3f6a2d91-5c0b-4e7a-9d14-8b2e6c47a0f3}")));
    EXPECT_FALSE(
        TApplicationData::IsEdition(QStringLiteral("{00000000-0000-0000-0000-000000000000}")));
    EXPECT_FALSE(data.GetShowUniversalProducts());
    // -1 stands for no current vehicle. The vehicle object still exists then and carries the same
    // id, so callers can ask for it without checking first.
    EXPECT_EQ(data.CurrentVehicleId(), -1);
    EXPECT_EQ(data.GetCurrentVehicle().GetVehicleID(), -1);
    // Two calls must give the same object, as a history built anew for each caller would lose its
    // entries.
    EXPECT_EQ(&data.GetHistory(), &data.GetHistory());
}

TEST_F(StartupTest, MailSignatureIsPlainTextWithLineBreaks) {
    // No contact setting is stored yet, so each field falls back to its placeholder. The second
    // address line and the fax have no placeholder: without a value their lines are left out
    // entirely, as the expected text shows.
    TkpfSettings& settings = Data().GetSettings();
    const QString defaults = BuildMailSignature(settings, QStringLiteral("Selfix Guide"),
                                                QStringLiteral("25.0.0 (Build 0)"));
    EXPECT_EQ(defaults,
              QStringLiteral("\r\n\r\nSincerely,\r\n\r\nYour Name\r\nYour Company Name\r\n"
                             "Your Address\r\nYour City, State Postal Code\r\n"
                             "Your Country\r\n\r\nPhone: Your Phone Number\r\n\r\n"
                             "Application: Selfix Guide\r\n"
                             "Application Version: 25.0.0 (Build 0)\r\n"));
    settings.WriteString(QStringLiteral("ContactCompany"),
                         QStringLiteral("Bass & <Treble> \"Co\""));
    settings.WriteString(QStringLiteral("ContactAddress2"), QStringLiteral("Suite 4"));
    settings.WriteString(QStringLiteral("ContactFax"), QStringLiteral("555-0100"));
    // The three values written above change the result in different ways: the company replaces its
    // placeholder, while the second address line and the fax number each add a line after the
    // address and the phone.
    const QString text =
        BuildMailSignature(settings, QStringLiteral("A & B"), QStringLiteral("1.0.0 (Build 0)"));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nBass & <Treble> \"Co\"\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Your Address\r\nSuite 4\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Phone: Your Phone Number\r\nFax: 555-0100\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Application: A & B\r\n")));
    // The text must carry its characters as typed. Percent codes or HTML entities would mean that
    // it had been encoded for a link or a page, and the reader of the mail would see them
    // literally.
    for (const char* encoded : {"%26", "%0D%0A", "&amp;", "&lt;", "&quot;"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(encoded))) << encoded;
}

} // namespace
