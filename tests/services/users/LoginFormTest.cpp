/*
 * Drives the login dialog against a temporary registry and an in-process server, checking what the
 * controls show and what ends up in the settings and the stored server list. A test writes its
 * settings and server entries first, then builds the dialog, which reads them while it is
 * constructed, and then types, picks or clicks as a user would. Clicking OK with valid input logs
 * in through the host's session manager, and the host collects the errors and warnings reported on
 * the way. The last tests look at spacing, focus cue, size at several fonts and colours instead,
 * and some save pictures of the dialog.
 */
#include "ConnectionTestHost.h"
#include "tests/support/AppFont.h"
#include "tests/support/LayoutCheck.h"

#include "BuildConfig.h"
#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/kpfStringFuncs.h"
#include "platform/registry/Registry.h"
#include "platform/widgets/cxLookAndFeels.h"
#include "platform/widgets/dxOffice11.h"
#include "services/users/fLogin.h"
#include "services/users/ovServerChoice.h"
#include "services/users/ovServerManager.h"
#include "tests/testserver/TestServerHarness.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

const QString kSettingsKey = QStringLiteral("Software\\Orvane Technologies, Inc.\\Selfix Guide\\");
// Both the text shown in the server box and the name of the registry key that holds the users of
// the built-in server.
const QString kBuiltInName = QStringLiteral("Quellbrook Web Service");
// The in-process test server and an account of its demo data.
const QString kServerFile = TestServerModulePath();
const QString kUser = QString::fromLatin1(kInstaller);
const QString kPassword = QString::fromLatin1(kInstallerPassword);

// The focus of the dialog is in the control (an editable box passes it to its edit line).
bool FocusIsIn(QWidget* form, QWidget* control) {
    // Asks the form for its own focus widget, not the application, so the answer does not depend
    // on the window being active.
    QWidget* focus = form->focusWidget();
    return focus != nullptr &&
           (focus == control || focus->focusProxy() == control || control->isAncestorOf(focus));
}

// Runs action once the next modal window is up, with that window.
void WhenModal(std::function<void(QWidget*)> action) {
    // Call this before the step that opens the window: that step blocks in the window's own event
    // loop, and the timer fires there. Nothing in between may process events, or the timer would
    // run while no modal window is up and the assertion would fail. The action has to close the
    // window, or the blocked step never returns.
    QTimer::singleShot(0, [action] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        action(modal);
    });
}

// Adds the test server and helpers that fill the registry to the fixture that owns the host. Tests
// call the store helpers before NewForm, since a dialog takes its lists from what is stored when
// it is built.
class LoginFormTest : public ConnectionFixture {
protected:
    void SetUp() override {
        ConnectionFixture::SetUp();
        // One server instance serves all tests of the program, so state left by an earlier test
        // has to go. The base SetUp comes first because it creates the application and points the
        // registry at the temporary file.
        Server().Reset();
    }
    // Loaded once for the test program, as the client's channel loads it.
    static TServerUnderTest& Server() {
        static const std::unique_ptr<TServerUnderTest> server = InProcessServer();
        return *server;
    }
    // The host plays both roles, application data and main window. No parent is passed, so the
    // returned pointer is the sole owner of the dialog.
    std::unique_ptr<TLoginForm> NewForm() { return std::make_unique<TLoginForm>(Host(), Host()); }
    TkpfSettings& Settings() { return Host().GetSettings(); }
    // A stored server at the test server with one remembered user.
    void StoreTestServer() {
        // The key name differs from the location on purpose: a test can then tell whether the
        // entry was stored again under its location. The password goes in encrypted, as the dialog
        // decrypts what it reads.
        PutString("Local", "Location", kServerFile);
        PutString("Local", "Description", "Added by Selfix Guide");
        PutInteger("Local\\" + kUser, "RememberPassword", 1);
        PutString("Local\\" + kUser, "Password", EncryptString(kPassword));
    }
    // Writes only the user below the built-in server's key, with no location or description value;
    // the dialog still lists such a user under the built-in server.
    void StoreBuiltInUser(const QString& name) {
        PutInteger(kBuiltInName + "\\" + name, "RememberPassword", 1);
        PutString(kBuiltInName + "\\" + name, "Password", EncryptString("builtin-pass"));
    }
};

TEST_F(LoginFormTest, FirstStartChoosesTheBuiltInServer) {
    auto form = NewForm();
    EXPECT_EQ(form->windowTitle(), "Login");
    EXPECT_EQ(form->ServerComboBox()->currentText(), kBuiltInName);
    EXPECT_EQ(form->ServerComboBox()->count(), 1);
    // The fallback values here differ from the expected ones, so the checks pass only if the
    // dialog really wrote both settings. An empty ServiceLoc together with DefaultService set is
    // how the built-in choice is saved.
    EXPECT_TRUE(Settings().ReadBool("DefaultService", false));
    EXPECT_EQ(Settings().ReadString("ServiceLoc", "unset"), "");
    EXPECT_EQ(form->UserComboBox()->currentText(), "");
    EXPECT_EQ(form->UserComboBox()->count(), 0);
    EXPECT_FALSE(form->SaveCheckBox()->isChecked());
    form->show();
    // With no user to offer, the user name is the first thing to fill in, so the focus starts
    // there and not in the password.
    EXPECT_TRUE(FocusIsIn(form.get(), form->UserComboBox()));
}

// The settings contradict each other at the start: the location is the built-in one, but
// DefaultService is off. Building the dialog compares the location without its outer blanks and
// letter case, and turns the pair into the saved form of the built-in choice.
TEST_F(LoginFormTest, StoredBuiltInLocationInAnyCaseBecomesTheDefaultChoice) {
    Settings().WriteString("ServiceLoc",
                           "  " + QString(SELFIX_BUILTIN_SERVICE_LOCATION).toUpper() + " ");
    Settings().WriteBool("DefaultService", false);
    auto form = NewForm();
    EXPECT_TRUE(Settings().ReadBool("DefaultService", false));
    EXPECT_EQ(Settings().ReadString("ServiceLoc", "unset"), "");
    EXPECT_EQ(form->ServerComboBox()->currentText(), kBuiltInName);
}

TEST_F(LoginFormTest, DuringStartUpTheDialogStandsAloneAndShowsTheSavedLook) {
    Host().MainWindowVisible = false;
    // Declared before the dialogs so that it is destroyed after them; a parent that went first
    // would try to delete a child living on the stack.
    QWidget mainWindow;
    TLoginForm form(Host(), Host(), &mainWindow);
    // While the main window is hidden the dialog drops the parent it was given and applies the
    // skin itself. Once the window is visible the parent is kept and the count stays at 1.
    EXPECT_EQ(Host().SkinsApplied, 1);
    EXPECT_EQ(form.parentWidget(), nullptr);

    Host().MainWindowVisible = true;
    TLoginForm later(Host(), Host(), &mainWindow);
    EXPECT_EQ(Host().SkinsApplied, 1);
    EXPECT_EQ(later.parentWidget(), &mainWindow);
}

TEST_F(LoginFormTest, SavedChoiceAndUserAreShownWithTheirPassword) {
    StoreTestServer();
    Settings().WriteBool("DefaultService", false);
    Settings().WriteString("ServiceLoc", kServerFile);
    Settings().WriteString("LastUser", kUser);
    auto form = NewForm();
    EXPECT_EQ(form->ServerComboBox()->currentText(), kServerFile);
    EXPECT_EQ(form->UserComboBox()->currentText(), kUser);
    EXPECT_EQ(form->PasswordEdit()->text(), kPassword);
    EXPECT_TRUE(form->SaveCheckBox()->isChecked());
    form->show();
    // Server and user are already filled in from the settings, so the focus goes on to the
    // password.
    EXPECT_TRUE(FocusIsIn(form.get(), form->PasswordEdit()));
}

TEST_F(LoginFormTest, StoredServerIsFoundWhateverTheCaseAndBlanksOfTheTypedLocation) {
    PutString("Remote", "Location", "http://Remote.example/BIN");
    PutInteger("Remote\\zoe", "RememberPassword", 0);
    PutInteger("Remote\\Adam", "RememberPassword", 0);
    auto form = NewForm();
    // Changing the text alone triggers the lookup and refills the user box; no key press or loss
    // of focus is needed. The entry is found by its location, since its name, Remote, does not
    // match the text.
    form->ServerComboBox()->setEditText("  HTTP://remote.EXAMPLE/bin ");
    ASSERT_EQ(form->UserComboBox()->count(), 2);
    // The user box is sorted.
    EXPECT_EQ(form->UserComboBox()->itemText(0), "Adam");
    EXPECT_EQ(form->UserComboBox()->itemText(1), "zoe");
    // With no user name chosen before, the first one of the sorted list is taken.
    EXPECT_EQ(form->UserComboBox()->currentText(), "Adam");
}

TEST_F(LoginFormTest, TypedBuiltInLocationListsTheBuiltInUsers) {
    StoreBuiltInUser("carol");
    auto form = NewForm();
    // The text is the location and not the displayed name, so this covers the lookup of the
    // built-in entry by location.
    form->ServerComboBox()->setEditText(QString(SELFIX_BUILTIN_SERVICE_LOCATION).toLower());
    ASSERT_EQ(form->UserComboBox()->count(), 1);
    EXPECT_EQ(form->UserComboBox()->currentText(), "carol");
}

TEST_F(LoginFormTest, UnknownUserForgetsThePasswordAndAStoredOneBringsItBack) {
    StoreTestServer();
    Settings().WriteBool("DefaultService", false);
    Settings().WriteString("ServiceLoc", kServerFile);
    auto form = NewForm();
    // A name that is not stored must clear both the tick and the password, or the password of the
    // previous user would be sent with the new name.
    form->UserComboBox()->setEditText("somebody else");
    EXPECT_FALSE(form->SaveCheckBox()->isChecked());
    EXPECT_EQ(form->PasswordEdit()->text(), "");
    // User names are matched without regard to letter case, so the upper-case form finds the
    // stored user and its password again.
    form->UserComboBox()->setEditText(kUser.toUpper());
    EXPECT_TRUE(form->SaveCheckBox()->isChecked());
    EXPECT_EQ(form->PasswordEdit()->text(), kPassword);
}

// Three servers share one user name: the built-in one with its own password, Local with the test
// password, and Plain with none remembered. The password must follow the pair of server and user,
// so an unchanged user name is no reason to skip the update.
TEST_F(LoginFormTest, SameUserOnAnotherServerShowsThatServersPassword) {
    StoreTestServer();
    PutInteger(kBuiltInName + "\\" + kUser, "RememberPassword", 1);
    PutString(kBuiltInName + "\\" + kUser, "Password", EncryptString("builtin-pass"));
    PutString("Plain", "Location", "http://plain.example/BIN");
    PutInteger("Plain\\" + kUser, "RememberPassword", 0);
    auto form = NewForm();
    ASSERT_EQ(form->UserComboBox()->currentText(), kUser);
    EXPECT_EQ(form->PasswordEdit()->text(), "builtin-pass");

    // The user name stays, but it now names the user of the other server.
    form->ServerComboBox()->setCurrentIndex(1);
    ASSERT_EQ(form->UserComboBox()->currentText(), kUser);
    EXPECT_TRUE(form->SaveCheckBox()->isChecked());
    EXPECT_EQ(form->PasswordEdit()->text(), kPassword);

    form->ServerComboBox()->setEditText("http://plain.example/BIN");
    ASSERT_EQ(form->UserComboBox()->currentText(), kUser);
    // The user is known here but stored without a password, so the one shown for the previous
    // server has to disappear.
    EXPECT_FALSE(form->SaveCheckBox()->isChecked());
    EXPECT_EQ(form->PasswordEdit()->text(), "");
}

TEST_F(LoginFormTest, BlankServerAsksForOneAndKeepsTheDialogOpen) {
    auto form = NewForm();
    form->show();
    form->ServerComboBox()->setEditText("   ");
    QString shown;
    // Queued before the click, because the click does not return until the message box is closed.
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        shown = box->text();
        box->accept();
    });
    form->OkButton()->click();
    EXPECT_EQ(shown, "Please select a valid server.");
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(FocusIsIn(form.get(), form->ServerComboBox()));
    // The missing server is told in a message box of the dialog and does not pass through the
    // host's error report.
    EXPECT_TRUE(Host().Errors.isEmpty());
}

TEST_F(LoginFormTest, StoredServerLogsInAndBecomesTheSavedChoice) {
    StoreTestServer();
    StoreBuiltInUser("carol");
    auto form = NewForm();
    form->show();
    // The built-in server takes index 0, so the stored one is at index 1.
    form->ServerComboBox()->setCurrentIndex(1);
    ASSERT_EQ(form->ServerComboBox()->currentText(), kServerFile);
    EXPECT_EQ(form->UserComboBox()->currentText(), kUser);
    EXPECT_EQ(form->PasswordEdit()->text(), kPassword);
    form->OkButton()->click();

    ASSERT_TRUE(Host().Errors.isEmpty()) << Host().Errors.join("\n").toStdString();
    // The click returns only after the login is done, so the result can be checked at once without
    // waiting for events.
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(Host().GetSessionManager().LoggedIn());
    EXPECT_EQ(Host().GetSessionManager().Location(), kServerFile);
    EXPECT_FALSE(Settings().ReadBool("DefaultService", true));
    EXPECT_EQ(Settings().ReadString("ServiceLoc", ""), kServerFile);
    EXPECT_EQ(Settings().ReadString("LastUser", ""), kUser);
    // LastPassword is kept encrypted, so it is decrypted before the comparison.
    EXPECT_EQ(DecryptString(Settings().ReadString("LastPassword", "")), kPassword);
    // The chosen entry is stored again under its location.
    EXPECT_EQ(KeyNames(""), (QStringList{kBuiltInName, kServerFile}));
    EXPECT_EQ(ReadString(kServerFile, "Location"), kServerFile);
    EXPECT_EQ(KeyNames(kServerFile), QStringList{kUser});
    // Saving writes the server list again; users of servers that were not chosen have to come
    // through unchanged.
    EXPECT_EQ(KeyNames(kBuiltInName), QStringList{"carol"});
}

TEST_F(LoginFormTest, WrongPasswordReportsTheServersErrorAndChangesNothing) {
    StoreTestServer();
    auto form = NewForm();
    form->show();
    form->ServerComboBox()->setCurrentIndex(1);
    form->PasswordEdit()->setText("wrong password");
    // Taken in its encrypted form, so that even a rewrite with another password would show up in
    // the comparison below.
    const QString registryBefore = ReadString("Local\\" + kUser, "Password");
    form->OkButton()->click();

    ASSERT_EQ(Host().Errors.size(), 1);
    EXPECT_TRUE(Host().Errors[0].contains("Invalid user name or password."))
        << Host().Errors[0].toStdString();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->result(), 0);
    EXPECT_FALSE(Host().GetSessionManager().LoggedIn());
    EXPECT_EQ(form->ServerComboBox()->currentText(), kServerFile);
    EXPECT_EQ(form->UserComboBox()->currentText(), kUser);
    EXPECT_EQ(form->PasswordEdit()->text(), "wrong password");
    // Choosing index 1 has not touched the settings: they still name the built-in server, as
    // written when the dialog was built. The choice is saved only after a login has succeeded.
    EXPECT_TRUE(Settings().ReadBool("DefaultService", false));
    EXPECT_EQ(Settings().ReadString("LastUser", ""), "");
    EXPECT_EQ(ReadString("Local\\" + kUser, "Password"), registryBefore);

    // Cancel after the failure closes with nothing written; the session keeps the location it
    // tried.
    form->CancelButton()->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(Settings().ReadString("LastUser", ""), "");
    EXPECT_EQ(Host().GetSessionManager().Location(), kServerFile);
}

TEST_F(LoginFormTest, RefusedLoginShowsWhoWasRefusedAndTheNextTrySucceeds) {
    StoreTestServer();
    auto form = NewForm();
    form->show();
    form->ServerComboBox()->setCurrentIndex(1);
    // Set after the dialog is filled and just before the click. The fault covers one login: the
    // next click succeeds although nothing here clears it.
    Server().Fault(QStringLiteral("refuse-logins"));
    form->OkButton()->click();
    EXPECT_EQ(Host().Errors.join("\n").toStdString(),
              ("Invalid login for user " + kUser).toStdString());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(Host().GetSessionManager().LoggedIn());

    // The host only ever appends errors, so the list is emptied to let the check below speak for
    // the second try alone.
    Host().Errors.clear();
    form->OkButton()->click();
    EXPECT_TRUE(Host().Errors.isEmpty()) << Host().Errors.join("\n").toStdString();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(Host().GetSessionManager().LoggedIn());
}

TEST_F(LoginFormTest, NewServerIsStoredAndBecomesTheDefaultWhileBuiltInUsersSurvive) {
    StoreBuiltInUser("carol");
    StoreBuiltInUser("dave");
    auto form = NewForm();
    form->show();
    // The blanks around the location and the user name must not reach the registry; the key names
    // checked below are the trimmed ones.
    form->ServerComboBox()->setEditText("  " + kServerFile + "  ");
    // No entry matches this location yet, so there are no users to offer and carol and dave must
    // not remain from the built-in server.
    EXPECT_EQ(form->UserComboBox()->count(), 0);
    form->UserComboBox()->setEditText("  " + kUser + " ");
    form->PasswordEdit()->setText(kPassword);
    form->SaveCheckBox()->setChecked(false);
    form->OkButton()->click();

    ASSERT_TRUE(Host().Errors.isEmpty()) << Host().Errors.join("\n").toStdString();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(Host().GetSessionManager().Location(), kServerFile);
    EXPECT_FALSE(Settings().ReadBool("DefaultService", true));
    EXPECT_EQ(Settings().ReadString("ServiceLoc", ""), kServerFile);
    EXPECT_EQ(Settings().ReadString("LastUser", ""), kUser);
    // Not asked to keep the password: it is kept nowhere.
    EXPECT_EQ(Settings().ReadString("LastPassword", "unset"), "");

    EXPECT_EQ(KeyNames(""), (QStringList{kBuiltInName, kServerFile}));
    // The built-in server was not the one used, yet its users are still listed after the save.
    EXPECT_EQ(KeyNames(kBuiltInName), (QStringList{"carol", "dave"}));
    EXPECT_EQ(ReadString(kServerFile, "Location"), kServerFile);
    EXPECT_EQ(ReadString(kServerFile, "Description"), "Added by Selfix Guide");
    EXPECT_EQ(KeyNames(kServerFile), QStringList{kUser});
    TRegistry registry;
    // Opens the user's key directly, because a missing password must be told apart from an empty
    // one, which reading a string could hide.
    ASSERT_TRUE(registry.OpenKeyReadOnly(kServersKey + kServerFile + "\\" + kUser));
    EXPECT_EQ(registry.ReadInteger("RememberPassword"), 0);
    EXPECT_FALSE(registry.ValueExists("Password"));

    // The next dialog offers the new server as the choice.
    auto next = NewForm();
    EXPECT_EQ(next->ServerComboBox()->currentText(), kServerFile);
    EXPECT_EQ(next->UserComboBox()->currentText(), kUser);
    // The user is remembered without a password, so the name returns and the password box stays
    // empty.
    EXPECT_EQ(next->PasswordEdit()->text(), "");
}

TEST_F(LoginFormTest, LocationTooLongForTheRegistryIsReportedAndOfferedAgain) {
    // A server library whose path is longer than a registry key name may be.
    QString folder = Folder();
    // Grows the path in steps of 61 characters until it has at least 300. A temporary folder of 40
    // characters, for example, ends at 345 after five steps. Each folder name stays at 60, which
    // file systems accept, while the whole path exceeds the 255 characters of a registry key name.
    while (folder.size() < 300)
        folder += "/" + QString(60, 'd');
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString location = folder + "/server.so";
    // A link makes the long path lead to the real server library, so the login itself succeeds and
    // only the storing can fail.
    ASSERT_TRUE(QFile::link(kServerFile, location));

    auto form = NewForm();
    form->show();
    form->ServerComboBox()->setEditText(location);
    form->UserComboBox()->setEditText(kUser);
    form->PasswordEdit()->setText(kPassword);
    form->SaveCheckBox()->setChecked(true);
    form->OkButton()->click();
    ASSERT_TRUE(Host().Errors.isEmpty()) << Host().Errors.join("\n").toStdString();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // Failing to store the entry is a warning and not an error: the user is logged in and the
    // dialog closes as accepted.
    ASSERT_EQ(Host().Warnings.size(), 1);
    EXPECT_TRUE(Host().Warnings[0].contains("cannot hold these entries of the server list"))
        << Host().Warnings[0].toStdString();
    EXPECT_TRUE(Host().Warnings[0].contains(location.left(60))) << Host().Warnings[0].toStdString();
    // No server key exists in the registry now, so the server list offered by the next dialog
    // cannot have been read from there.
    EXPECT_EQ(KeyNames(""), QStringList{});

    // For the rest of the run the next dialog still offers the server with its user.
    auto next = NewForm();
    EXPECT_EQ(next->ServerComboBox()->currentText(), location);
    EXPECT_EQ(next->UserComboBox()->currentText(), kUser);
    EXPECT_EQ(next->PasswordEdit()->text(), kPassword);
}

TEST_F(LoginFormTest, TypedUserWithBlanksUpdatesTheStoredUser) {
    StoreTestServer();
    auto form = NewForm();
    form->show();
    form->ServerComboBox()->setCurrentIndex(1);
    form->UserComboBox()->setEditText("  " + kUser + "  ");
    form->PasswordEdit()->setText(kPassword);
    form->SaveCheckBox()->setChecked(true);
    form->OkButton()->click();
    ASSERT_TRUE(Host().Errors.isEmpty()) << Host().Errors.join("\n").toStdString();
    // Without trimming, the typed name would count as a new user and a second key would appear
    // beside the stored one.
    EXPECT_EQ(KeyNames(kServerFile), QStringList{kUser});
    EXPECT_EQ(DecryptString(ReadString(kServerFile + "\\" + kUser, "Password")), kPassword);
}

TEST_F(LoginFormTest, BrowseButtonPutsTheChosenFileIntoTheServerBox) {
    const QString file = Folder() + "/server.so";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A stored entry at the file to be chosen; its user erin shows later that the chosen path also
    // went through the server lookup.
    PutString("Other", "Location", file);
    PutInteger("Other\\erin", "RememberPassword", 0);
    auto form = NewForm();
    form->show();
    // The file does not exist but its folder does, and the file dialog is expected to open in that
    // folder.
    form->ServerComboBox()->setEditText(Folder() + "/nothing-here.so");
    QString title;
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        // Canonical paths are compared because the temporary folder may be reached through a
        // symbolic link.
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(Folder()).canonicalPath());
        dialog->selectFile(file);
        // QFileDialog makes accept protected, while QDialog has it public. The call is virtual, so
        // the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
    // Emits the button's signal directly; the call comes back once the file dialog has been closed
    // by the queued action.
    emit form->BrowseButton()->OnClick();
    EXPECT_EQ(title, "Open");
    EXPECT_EQ(QFileInfo(form->ServerComboBox()->currentText()).canonicalFilePath(),
              QFileInfo(file).canonicalFilePath());
    EXPECT_EQ(form->UserComboBox()->currentText(), "erin");
}

TEST_F(LoginFormTest, CancelledBrowseKeepsTheText) {
    auto form = NewForm();
    form->show();
    form->ServerComboBox()->setEditText("http://typed.example/BIN");
    bool opened = false;
    WhenModal([&](QWidget* modal) {
        opened = qobject_cast<QFileDialog*>(modal) != nullptr;
        static_cast<QDialog*>(modal)->reject();
    });
    // The button is in the tab order after the server box, and Space clicks it.
    QApplication::setActiveWindow(form.get());
    form->ServerComboBox()->setFocus();
    QTest::keyClick(form->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(form->focusWidget(), form->BrowseButton());
    // The file dialog opens inside this key click, and the click returns after the queued action
    // has rejected it.
    QTest::keyClick(form->BrowseButton(), Qt::Key_Space);
    EXPECT_TRUE(opened);
    EXPECT_EQ(form->ServerComboBox()->currentText(), "http://typed.example/BIN");
}

TEST_F(LoginFormTest, OkAndCancelStandApartByTheStylesSpacing) {
    for (const double points : kFontSizes) {
        TAppFontSize size(points);
        auto form = NewForm();
        form->show();
        // QRect::right() is the last column inside the rectangle, hence the extra 1. A button at
        // 100 that is 75 wide has right() 174, so with the next one at 181 the gap is 181 - 174 -
        // 1 = 6.
        const int gap =
            form->CancelButton()->geometry().left() - form->OkButton()->geometry().right() - 1;
        EXPECT_GE(gap, 6) << points << " pt";
        EXPECT_EQ(gap, ServerChoice::ButtonSpacing(*form)) << points << " pt";
    }
}

TEST_F(LoginFormTest, TheBrowseButtonShowsWhenItHasTheFocus) {
    auto form = NewForm();
    form->show();
    QApplication::setActiveWindow(form.get());
    // Moves the focus elsewhere first, so the first picture surely shows the button without its
    // cue.
    form->UserComboBox()->setFocus();
    QApplication::processEvents();
    const QImage without = form->BrowseButton()->grab().toImage();
    form->BrowseButton()->setFocus();
    // Lets pending focus and paint events run before the second picture is taken.
    QApplication::processEvents();
    ASSERT_TRUE(form->BrowseButton()->hasFocus());
    const QImage with = form->BrowseButton()->grab().toImage();
    EXPECT_NE(with, without);
    form->grab().save(QStringLiteral(SELFIX_TEST_OUTPUT_DIR "/login-dialog-browse-focused.png"));
    // The cue lies inside the button's edge, around its image.
    int changed = 0;
    for (int x = 0; x < with.width(); ++x)
        for (int y = 0; y < with.height(); ++y)
            changed += with.pixel(x, y) != without.pixel(x, y);
    // More than 20 pixels must differ, so a stray pixel or two does not pass for a visible cue.
    EXPECT_GT(changed, 20);
}

TEST_F(LoginFormTest, KeepsItsDesignedSizeAtTheDefaultFontAndGrowsWithLargerOnes) {
    // Starts as an invalid size of -1 by -1. Comparing each pass with the one before means the
    // font sizes have to come in ascending order.
    QSize previous;
    for (const double points : kFontSizes) {
        TAppFontSize size(points);
        auto form = NewForm();
        form->show();
        if (points == 9) {
            EXPECT_EQ(form->size(), QSize(355, 253));
        } else {
            EXPECT_GE(form->width(), previous.width()) << points;
            EXPECT_GE(form->height(), previous.height()) << points;
        }
        previous = form->size();
        // Every control lies inside the dialog at its own height, and none overlaps another.
        const QList<QWidget*> controls = {form->ServerComboBox(), form->BrowseButton(),
                                          form->UserComboBox(),   form->PasswordEdit(),
                                          form->SaveCheckBox(),   form->OkButton(),
                                          form->CancelButton(),   form->HeaderPanel()};
        for (QWidget* control : controls) {
            EXPECT_TRUE(form->rect().contains(control->geometry())) << points;
            // The smaller of the two hints is the limit. A widget that gives no hint reports -1,
            // which any height satisfies.
            EXPECT_GE(control->height(),
                      std::min(control->minimumSizeHint().height(), control->sizeHint().height()))
                << control->objectName().toStdString() << " at " << points;
            for (QWidget* other : controls) {
                // Geometry is relative to the parent, so only controls with the same parent can be
                // compared.
                if (other != control && other->parentWidget() == control->parentWidget()) {
                    EXPECT_FALSE(control->geometry().intersects(other->geometry()))
                        << control->objectName().toStdString() << " and "
                        << other->objectName().toStdString() << " at " << points;
                }
            }
        }
    }
}

TEST_F(LoginFormTest, ALongLocationShowsItsStartWithTheWholeTextInTheToolTip) {
    const QString location =
        "/opt/selfix/servers/a-rather-long-folder-name/another-level/libselfix-testserver.so";
    Settings().WriteBool("DefaultService", false);
    Settings().WriteString("ServiceLoc", location);
    auto form = NewForm();
    form->show();
    QLineEdit* edit = form->ServerComboBox()->lineEdit();
    ASSERT_EQ(edit->text(), location);
    // A caret at the end would scroll a long text to its tail, so it is put at the start when the
    // dialog fills the box.
    EXPECT_EQ(edit->cursorPosition(), 0);
    EXPECT_EQ(form->ServerComboBox()->toolTip(), location);
    // Typing keeps the caret where the user put it.
    edit->setFocus();
    QApplication::setActiveWindow(form.get());
    QApplication::processEvents();
    // Typing at position 10 must leave the caret at 11. If the dialog moved the caret to the start
    // on every change of the text, it would end at 0.
    edit->setCursorPosition(10);
    QTest::keyClick(edit, Qt::Key_X);
    EXPECT_EQ(edit->cursorPosition(), 11);
}

TEST_F(LoginFormTest, StandardControlsTakeTheOffice11Look) {
    TcxLookAndFeel& root = TcxLookAndFeel::Root();
    // The root look is shared by the whole program, so its kind and native flag are kept and put
    // back at the end. The checks in this test are EXPECT and not ASSERT, as a failed ASSERT would
    // return before the restoring lines.
    const TcxLookAndFeelKind kind = root.Kind();
    const bool native = root.NativeStyle();
    SetVisualStylesAvailable(true);
    root.SetNativeStyle(false);
    root.SetKind(lfOffice11);
    auto form = NewForm();
    form->show();
    const QColor face = dxOffice11Colors().face;
    for (QWidget* control :
         QList<QWidget*>{form->OkButton(), form->CancelButton(), form->ServerComboBox(),
                         form->UserComboBox(), form->SaveCheckBox()})
        EXPECT_EQ(control->palette().color(QPalette::Button), face)
            << control->objectName().toStdString();
    // The OK button's face is drawn in the scheme's blue, not the desktop's grey.
    const QImage ok = form->OkButton()->grab().toImage();
    // Taken a quarter of the way across at half height, beside the centred caption. In a neutral
    // grey red and blue are equal, so the margin of 15 tells the two apart.
    const QColor middle = ok.pixelColor(ok.width() / 4, ok.height() / 2);
    EXPECT_GT(middle.blue(), middle.red() + 15) << middle.name().toStdString();
    form->grab().save(QStringLiteral(SELFIX_TEST_OUTPUT_DIR "/login-dialog-office11.png"));

    // Back in the standard look the form takes the desktop's palette again.
    root.SetKind(lfStandard);
    EXPECT_EQ(form->OkButton()->palette().color(QPalette::Button),
              QApplication::palette().color(QPalette::Button));
    root.SetKind(kind);
    root.SetNativeStyle(native);
}

TEST_F(LoginFormTest, Screenshot) {
    StoreTestServer();
    Settings().WriteBool("DefaultService", false);
    Settings().WriteString("ServiceLoc", kServerFile);
    Settings().WriteString("LastUser", kUser);
    for (const double points : kFontSizes) {
        TAppFontSize size(points);
        auto form = NewForm();
        form->show();
        // The font size becomes part of the name, so 9 gives login-dialog-9pt.png and the sizes do
        // not overwrite each other.
        const QString file =
            QStringLiteral(SELFIX_TEST_OUTPUT_DIR "/login-dialog-%1pt.png").arg(points);
        EXPECT_TRUE(form->grab().save(file));
        ExpectLayoutHolds(*form, file);
        // The designed size is the lower bound at every font size tested.
        EXPECT_GE(form->width(), 355);
        EXPECT_GE(form->height(), 253);
    }
}

} // namespace
