/*
 * Exercises the connection options page against a host and a registry-like store prepared by the
 * fixture. A test first writes servers, users and the last account, then builds the page, which
 * takes its initial state from them, operates its controls and calls SaveOptions(). The outcome is
 * read back from the settings, from the stored server keys and from the host's counters. Data must
 * be stored before NewPage(), since the checks rely on what the page shows right after
 * construction. The last tests measure the page's layout at several font sizes and save pictures
 * of it.
 */
#include "ConnectionTestHost.h"
#include "tests/support/AppFont.h"
#include "tests/support/LayoutCheck.h"

#include "BuildConfig.h"
#include "foundation/controls/cxFlowPanel.h"
#include "foundation/kpfStringFuncs.h"
#include "services/users/fConnectionOptions.h"
#include "services/users/ovServerManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// This is the key under which the built-in server's users are stored, so tests reach a user as
// this name, a backslash and the user name.
const QString kBuiltInName = QStringLiteral("Quellbrook Web Service");

class ConnectionOptionsTest : public ConnectionFixture {
protected:
    std::unique_ptr<TConnectionOptionsFrame> NewPage() {
        // The same host object serves as both constructor arguments, so its counters see what the
        // page does through either of them.
        return std::make_unique<TConnectionOptionsFrame>(Host(), Host());
    }
    TkpfSettings& Settings() { return Host().GetSettings(); }
    // First has no users and Second has one, sam, with a remembered password. In the page's server
    // box First is index 0 and Second index 1, which the tests below rely on. The custom
    // descriptions make it visible when an entry is rewritten.
    void StoreServers() {
        PutString("First", "Location", "http://first.example/BIN");
        PutString("First", "Description", "Mine");
        PutString("Second", "Location", "http://second.example/BIN");
        PutString("Second", "Description", "Mine too");
        PutInteger("Second\\sam", "RememberPassword", 1);
        PutString("Second\\sam", "Password", EncryptString("sam-pass"));
    }
};

TEST_F(ConnectionOptionsTest, CaptionsNameTheApplication) {
    auto page = NewPage();
    EXPECT_EQ(page->DefaultRadioButton()->text(), "Quellbrook Server");
    EXPECT_EQ(page->ServerPanel()->Title(), "Server Setup");
    EXPECT_EQ(page->ServerPanel()->Caption(),
              "Below you can customize the server to which Selfix Guide connects for retrieving "
              "and exchanging information.");
    EXPECT_EQ(page->LoginPanel()->Title(), "Server Authentication");
    EXPECT_EQ(page->LoginPanel()->Caption(),
              "Below you can customize the account used to login to the above Selfix Guide "
              "server.");
    EXPECT_EQ(page->GetPageHelpContext(), 4);
    // A page nobody has touched already reports itself modified, which fits with SaveOptions()
    // reconnecting even when nothing was edited.
    EXPECT_TRUE(page->IsModified());
}

TEST_F(ConnectionOptionsTest, WithoutStoredServersTheBoxIsEmptyUntilOtherIsChosen) {
    auto page = NewPage();
    EXPECT_TRUE(page->DefaultRadioButton()->isChecked());
    EXPECT_EQ(page->ServerComboBox()->count(), 0);
    EXPECT_FALSE(page->ServerComboBox()->isEnabled());
    EXPECT_FALSE(page->BrowseButton()->isEnabled());
    // Only the radio buttons govern whether the server box and the browse button are enabled;
    // having no stored servers does not keep them disabled.
    page->OtherRadioButton()->click();
    EXPECT_TRUE(page->ServerComboBox()->isEnabled());
    EXPECT_TRUE(page->BrowseButton()->isEnabled());
    page->DefaultRadioButton()->click();
    EXPECT_FALSE(page->ServerComboBox()->isEnabled());
}

TEST_F(ConnectionOptionsTest, BuiltInChoiceShowsTheOldLocationGreyedAndKeepsIt) {
    StoreServers();
    Settings().WriteBool("DefaultService", true);
    // The location is kept beside the built-in choice: the box shows it greyed, and saving must
    // neither clear it nor switch DefaultService off.
    Settings().WriteString("ServiceLoc", "http://second.example/BIN");
    auto page = NewPage();
    EXPECT_TRUE(page->DefaultRadioButton()->isChecked());
    EXPECT_FALSE(page->ServerComboBox()->isEnabled());
    EXPECT_EQ(page->ServerComboBox()->currentText(), "http://second.example/BIN");
    // The built-in entry is not among the items.
    EXPECT_EQ(page->ServerComboBox()->count(), 2);
    EXPECT_TRUE(page->SaveOptions());
    EXPECT_TRUE(Settings().ReadBool("DefaultService", false));
    EXPECT_EQ(Settings().ReadString("ServiceLoc", ""), "http://second.example/BIN");
    EXPECT_EQ(Host().Reconnects, 1);
}

TEST_F(ConnectionOptionsTest, BuiltInUsersAreListedAndTheUserIsStoredUnderTheBuiltInEntry) {
    PutInteger(kBuiltInName + "\\carol", "RememberPassword", 1);
    PutString(kBuiltInName + "\\carol", "Password", EncryptString("carol-pass"));
    Settings().WriteString("LastUser", "carol");
    // The list and the last account hold different passwords for carol on purpose, so the text in
    // the password box tells which of the two was used.
    Settings().WriteString("LastPassword", EncryptString("last-pass"));
    auto page = NewPage();
    ASSERT_EQ(page->UserComboBox()->count(), 1);
    EXPECT_EQ(page->UserComboBox()->currentText(), "carol");
    EXPECT_TRUE(page->SaveCheckBox()->isChecked());
    // The saved account's password wins over the list's.
    EXPECT_EQ(page->PasswordEdit()->text(), "last-pass");

    page->UserComboBox()->setEditText("newbie");
    page->PasswordEdit()->setText("new-pass");
    page->SaveCheckBox()->setChecked(true);
    EXPECT_TRUE(page->SaveOptions());
    EXPECT_EQ(KeyNames(""), QStringList{kBuiltInName});
    // Saving adds newbie next to carol instead of replacing the list of users.
    EXPECT_EQ(KeyNames(kBuiltInName), (QStringList{"carol", "newbie"}));
    EXPECT_EQ(DecryptString(ReadString(kBuiltInName + "\\newbie", "Password")), "new-pass");
    // The built-in entry is stored for its users only, and no location is written under it.
    EXPECT_TRUE(ReadString(kBuiltInName, "Location").isEmpty());
}

TEST_F(ConnectionOptionsTest, SameUserOnAnotherServerShowsThatServersPassword) {
    StoreServers();
    // The same name exists on both servers with opposite remember flags: 0 on the built-in one, 1
    // on Second.
    PutInteger(kBuiltInName + "\\sam", "RememberPassword", 0);
    Settings().WriteString("LastUser", "sam");
    auto page = NewPage();
    ASSERT_EQ(page->UserComboBox()->currentText(), "sam");
    EXPECT_FALSE(page->SaveCheckBox()->isChecked());

    page->OtherRadioButton()->click();
    // The user text stays "sam" through the switch, so a refresh triggered only by a changed name
    // would miss it. The check box and password have to follow the server as well.
    page->ServerComboBox()->setCurrentIndex(1);
    ASSERT_EQ(page->UserComboBox()->currentText(), "sam");
    EXPECT_TRUE(page->SaveCheckBox()->isChecked());
    EXPECT_EQ(page->PasswordEdit()->text(), "sam-pass");

    page->DefaultRadioButton()->click();
    ASSERT_EQ(page->UserComboBox()->currentText(), "sam");
    EXPECT_FALSE(page->SaveCheckBox()->isChecked());
    EXPECT_EQ(page->PasswordEdit()->text(), "");
}

TEST_F(ConnectionOptionsTest, FirstStoredServerIsNotRewrittenALaterOneIs) {
    StoreServers();
    {
        auto page = NewPage();
        page->OtherRadioButton()->click();
        page->ServerComboBox()->setCurrentIndex(0);
        page->SaveOptions();
    }
    EXPECT_EQ(ReadString("First", "Description"), "Mine");
    {
        auto page = NewPage();
        page->OtherRadioButton()->click();
        page->ServerComboBox()->setCurrentIndex(1);
        EXPECT_EQ(page->UserComboBox()->currentText(), "sam");
        EXPECT_EQ(page->PasswordEdit()->text(), "sam-pass");
        page->SaveOptions();
    }
    // Saving with Second chosen replaces its key by one named after its location, and the
    // description changes with it. First keeps both key and description, although it was chosen
    // and saved too.
    EXPECT_EQ(KeyNames(""), (QStringList{"First", "http://second.example/BIN"}));
    EXPECT_EQ(ReadString("http://second.example/BIN", "Description"), "Added by Selfix Guide");
    EXPECT_EQ(KeyNames("http://second.example/BIN"), QStringList{"sam"});
    EXPECT_FALSE(Settings().ReadBool("DefaultService", true));
    EXPECT_EQ(Settings().ReadString("ServiceLoc", ""), "http://second.example/BIN");
}

TEST_F(ConnectionOptionsTest, TypedBuiltInLocationNeverRenamesTheBuiltInEntry) {
    PutInteger(kBuiltInName + "\\carol", "RememberPassword", 0);
    auto page = NewPage();
    page->OtherRadioButton()->click();
    // A leading blank and upper case must still be recognised as the built-in location. The users
    // of the built-in entry appear as soon as the text is typed, and saving then sets
    // DefaultService although the other radio button was chosen.
    page->ServerComboBox()->setEditText(" " + QString(SELFIX_BUILTIN_SERVICE_LOCATION).toUpper());
    EXPECT_EQ(page->UserComboBox()->currentText(), "carol");
    page->SaveOptions();
    EXPECT_TRUE(Settings().ReadBool("DefaultService", false));
    EXPECT_EQ(KeyNames(""), QStringList{kBuiltInName});
    EXPECT_EQ(KeyNames(kBuiltInName), QStringList{"carol"});
}

TEST_F(ConnectionOptionsTest, EmptySavedAccountEmptiesTheBoxes) {
    Settings().WriteString("LastUser", "");
    Settings().WriteString("LastPassword", "");
    auto page = NewPage();
    EXPECT_EQ(page->UserComboBox()->currentText(), "");
    EXPECT_EQ(page->PasswordEdit()->text(), "");
    EXPECT_FALSE(page->SaveCheckBox()->isChecked());
}

TEST_F(ConnectionOptionsTest, TypedUserWithBlanksUpdatesTheStoredUser) {
    StoreServers();
    auto page = NewPage();
    page->OtherRadioButton()->click();
    page->ServerComboBox()->setCurrentIndex(1);
    // The blanks are trimmed and the case is ignored when looking for the stored user, so "  SAM "
    // updates sam. The typed spelling is what stays: the only key afterwards is "SAM".
    page->UserComboBox()->setEditText("  SAM ");
    // Not an item as typed: the box forgets the password until one is given.
    EXPECT_FALSE(page->SaveCheckBox()->isChecked());
    EXPECT_EQ(page->PasswordEdit()->text(), "");
    // The password and the check box are set after the name, because editing the name clears both.
    page->PasswordEdit()->setText("changed");
    page->SaveCheckBox()->setChecked(true);
    page->SaveOptions();
    EXPECT_EQ(KeyNames("http://second.example/BIN"), QStringList{"SAM"});
    EXPECT_EQ(DecryptString(ReadString("http://second.example/BIN\\SAM", "Password")), "changed");
}

TEST_F(ConnectionOptionsTest, ReconnectUsesTheTypedAccountButKeepsThePasswordOnlyWhenAsked) {
    QString userSeen;
    QString passwordSeen;
    // The hook runs inside the reconnect and captures the settings as they are at that moment. The
    // typed password has to be there, trimmed from " secret " to "secret", even though it is not
    // to be kept.
    Host().OnReconnect = [&] {
        userSeen = Settings().ReadString("LastUser", "");
        passwordSeen = DecryptString(Settings().ReadString("LastPassword", ""));
    };
    auto page = NewPage();
    page->UserComboBox()->setEditText(" typed ");
    page->PasswordEdit()->setText(" secret ");
    page->SaveCheckBox()->setChecked(false);
    page->SaveOptions();
    EXPECT_EQ(userSeen, "typed");
    EXPECT_EQ(passwordSeen, "secret");
    // After the reconnect the password is blanked again, while the user name stays. The default
    // "unset" would show up if the value were missing altogether.
    EXPECT_EQ(Settings().ReadString("LastPassword", "unset"), "");
    EXPECT_EQ(Settings().ReadString("LastUser", ""), "typed");
    // The key is opened directly because reading the value as text could not tell an absent
    // password from an empty one.
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(kServersKey + kBuiltInName + "\\typed"));
    EXPECT_FALSE(registry.ValueExists("Password"));

    // The same page can be saved again: the typed password is still in its box, so ticking the
    // check box is enough to keep it this time.
    page->SaveCheckBox()->setChecked(true);
    page->SaveOptions();
    EXPECT_EQ(DecryptString(Settings().ReadString("LastPassword", "")), "secret");
}

TEST_F(ConnectionOptionsTest, EveryApplyReconnectsAndLoadsTheMakesOnce) {
    auto page = NewPage();
    page->SaveOptions();
    page->SaveOptions();
    EXPECT_EQ(Host().Reconnects, 2);
    // The second save reconnects again but does not fill the list of makes again.
    EXPECT_EQ(Host().MakeListFills, 1);
}

TEST_F(ConnectionOptionsTest, NameClashPropagatesWithTheSettingsWrittenAndTheListNot) {
    // A stored server named like the new location's key but at another location.
    PutString("C:/srv/app.dll", "Location", "http://elsewhere.example/BIN");
    auto page = NewPage();
    page->OtherRadioButton()->click();
    page->ServerComboBox()->setEditText("C:\\srv\\app.dll");
    try {
        page->SaveOptions();
        FAIL() << "no clash";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "A server named 'C:/srv/app.dll' already exists");
    }
    // The settings are written before the server list is saved, so the new location is already in
    // place when the exception arrives, and the clashing entry is untouched.
    EXPECT_EQ(Settings().ReadString("ServiceLoc", ""), "C:\\srv\\app.dll");
    EXPECT_EQ(ReadString("C:/srv/app.dll", "Location"), "http://elsewhere.example/BIN");
    EXPECT_EQ(page->ServerManager().Servers().GetCount(), 2);
}

TEST_F(ConnectionOptionsTest, EveryControlFitsThePlaceTheOptionsDialogGivesThePage) {
    auto page = NewPage();
    const QSize needed = page->minimumSizeHint();
    EXPECT_LE(needed.width(), 468);
    EXPECT_LE(needed.height(), 285);
}

// At its own minimum size the page holds at every font: every control inside it at its own
// height, none over another, and the panels tall enough for their wrapped text.
TEST_F(ConnectionOptionsTest, ItsMinimumSizeHoldsAtEveryFont) {
    const QString location =
        "/opt/selfix/servers/a-rather-long-folder-name/another-level/libselfix-testserver.so";
    PutString("Local", "Location", location);
    Settings().WriteBool("DefaultService", false);
    Settings().WriteString("ServiceLoc", location);
    // A default QSize is invalid, so the first font has nothing to be compared with. From the
    // second on the page must be taller than before, which needs kFontSizes in ascending order.
    QSize previous;
    for (const double points : kFontSizes) {
        // Declared before the dialog so that it outlives the widgets of this round, which are
        // destroyed first.
        TAppFontSize size(points);
        QWidget dialog;
        // The dialog is the parent and deletes the page, so the raw pointer needs no cleanup.
        auto* page = new TConnectionOptionsFrame(Host(), Host(), &dialog);
        const QSize minimum = page->minimumSizeHint();
        EXPECT_GE(minimum.width(), 468);
        if (previous.isValid()) {
            EXPECT_GT(minimum.height(), previous.height()) << points;
        }
        previous = minimum;
        page->setGeometry(QRect(QPoint(16, 64), minimum));
        // The page sits at (16, 64), so adding 32 and 80 leaves a margin of 16 at the right and at
        // the bottom.
        dialog.resize(minimum + QSize(32, 80));
        dialog.show();
        // Pending show and layout events have to be handled before the geometries below mean
        // anything.
        QApplication::processEvents();
        // The stored location the page shows starts at its beginning.
        ASSERT_EQ(page->ServerComboBox()->currentText(), location);
        // With the cursor at 0 a long path shows its beginning rather than its end; the tool tip
        // carries the full text.
        EXPECT_EQ(page->ServerComboBox()->lineEdit()->cursorPosition(), 0);
        EXPECT_EQ(page->ServerComboBox()->toolTip(), location);
        const QList<QWidget*> controls = {
            page->ServerPanel(),    page->DefaultRadioButton(), page->OtherRadioButton(),
            page->ServerComboBox(), page->BrowseButton(),       page->LoginPanel(),
            page->UserComboBox(),   page->PasswordEdit(),       page->SaveCheckBox()};
        for (QWidget* control : controls) {
            const std::string name = control->objectName().toStdString();
            EXPECT_TRUE(page->rect().contains(control->geometry())) << name << " at " << points;
            // The smaller of the two hints is the limit, so a control is not failed for staying
            // below a minimum hint that exceeds its preferred height.
            EXPECT_GE(control->height(),
                      std::min(control->minimumSizeHint().height(), control->sizeHint().height()))
                << name << " at " << points;
            // For wrapped text the height needed depends on the width the layout gave, so it is
            // asked for at the actual width.
            if (control->hasHeightForWidth()) {
                EXPECT_GE(control->height(), control->heightForWidth(control->width()))
                    << name << " at " << points;
            }
            for (QWidget* other : controls) {
                if (other != control) {
                    EXPECT_FALSE(control->geometry().intersects(other->geometry()))
                        << name << " over " << other->objectName().toStdString() << " at "
                        << points;
                }
            }
        }
    }
}

TEST_F(ConnectionOptionsTest, Screenshot) {
    PutString("Local", "Location", "/opt/selfix/servers/libselfix-testserver.so");
    PutInteger("Local\\installer", "RememberPassword", 1);
    PutString("Local\\installer", "Password", EncryptString("x"));
    Settings().WriteBool("DefaultService", false);
    Settings().WriteString("ServiceLoc", "/opt/selfix/servers/libselfix-testserver.so");
    Settings().WriteString("LastUser", "installer");
    Settings().WriteString("LastPassword", EncryptString("x"));
    for (const double points : kFontSizes) {
        TAppFontSize size(points);
        QWidget dialog;
        // The page has an owner here besides its parent. Being declared after the dialog, it is
        // destroyed first and leaves its parent's child list, so it is not deleted twice.
        auto page = std::make_unique<TConnectionOptionsFrame>(Host(), Host(), &dialog);
        page->setGeometry(QRect(QPoint(16, 64), page->minimumSizeHint()));
        dialog.resize(page->minimumSizeHint() + QSize(32, 80));
        dialog.show();
        // The point size is part of the name, so each font leaves its own picture; 9 points would
        // give connection-options-9pt.png.
        const QString file =
            QStringLiteral(SELFIX_TEST_OUTPUT_DIR "/connection-options-%1pt.png").arg(points);
        EXPECT_TRUE(page->grab().save(file));
        ExpectLayoutHolds(*page, file);
    }
}

} // namespace
