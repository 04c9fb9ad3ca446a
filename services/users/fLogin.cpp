/*
 * Shows the login dialog and logs the session in with what was entered. Construction builds the
 * controls, loads the server list and preselects the last server, user and password; from then on
 * editing the server refills the users, and editing the user updates the password. OK points the
 * session at the chosen server and tries the login; after a success it writes the settings,
 * records server and user in the list, saves the list and closes. A refusal or an exception keeps
 * the dialog open.
 */
#include "services/users/fLogin.h"

#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/controls/cxOfficeGizmoPainters.h"
#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfSettings.h"
#include "foundation/kpfStringFuncs.h"
#include "foundation/kpfUtils.h"
#include "platform/widgets/cxFormLook.h"
#include "services/users/ovConnectionHost.h"
#include "services/users/ovServerChoice.h"
#include "services/users/ovServerManager.h"
#include "services/users/ovSessionManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kHeaderImage = 61; // of the 48-pixel list
// Lower limit of the header's height. With a font line of 16 pixels two lines need 2 * 16 + 8 =
// 40, so 56 stands; with 30 pixels the header grows to 68.
constexpr int kHeaderHeight = 56;

} // namespace

TLoginForm::TLoginForm(IovConnectionData& data, IovConnectionWindow& window, QWidget* parent)
    // During start-up the main window is hidden: the dialog then stands on its own, with its own
    // entry in the task bar, instead of hanging off an invisible window.
    : QDialog(window.IsMainWindowVisible() ? parent : nullptr), data_(data), window_(window) {
    // FormCreate
    if (!window_.IsMainWindowVisible())
        window_.ApplySavedSkin();
    setWindowTitle(QStringLiteral("Login"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    CreateControls();
    // Look and font are applied before the size is fixed below, because sizeHint depends on the
    // fonts in use.
    FollowApplicationLook(*this);
    SetVistaFont(this);
    // Needed by LoadSettings and, through FillUsers, by the server box's handler, so it is created
    // before any text is set.
    serverManager_ = std::make_unique<TovServerManager>();
    headerPanel_->SetImages(window_.GetImages48());
    browseButton_->SetImages(window_.GetImages16());
    // A single fixed border: the designed size, or what the fonts need when that is more. The
    // header's caption wraps (or ends in an ellipsis) rather than widening the dialog.
    setFixedSize(sizeHint().expandedTo(QSize(355, 253)));
    LoadSettings();
}

TLoginForm::~TLoginForm() = default;

void TLoginForm::CreateControls() {
    headerPanel_ = new TcxOfficeGizmo(this);
    headerPanel_->setObjectName(QStringLiteral("HeaderPanel"));
    headerPanel_->SetKind(gkHeader);
    headerPanel_->SetBorders(bBottom);
    headerPanel_->SetCaption(QStringLiteral("  Enter your login information below."));
    headerPanel_->SetShowCaption(true);
    headerPanel_->SetImageIndex(kHeaderImage);
    // Two lines of the caption fit at every font: the designed 56 pixels, more at large fonts.
    headerPanel_->setFixedHeight(
        std::max(kHeaderHeight, 2 * QFontMetrics(OfficeGizmoHeaderFont()).height() + 8));

    // The ampersand makes Alt+S a shortcut, and the buddy set below is the box that then takes the
    // focus; without a buddy the label would show the ampersand itself.
    cxLabel3_ = new QLabel(QStringLiteral("&Server:"), this);
    serverComboBox_ = ServerChoice::NewEditableComboBox(this);
    serverComboBox_->setObjectName(QStringLiteral("ServerComboBox"));
    cxLabel3_->setBuddy(serverComboBox_);

    browseButton_ = ServerChoice::NewBrowseButton(this, 21);

    cxLabel1_ = new QLabel(QStringLiteral("&Username:"), this);
    userComboBox_ = ServerChoice::NewEditableComboBox(this);
    userComboBox_->setObjectName(QStringLiteral("UserComboBox"));
    cxLabel1_->setBuddy(userComboBox_);

    cxLabel2_ = new QLabel(QStringLiteral("&Password:"), this);
    passwordEdit_ = new QLineEdit(this);
    passwordEdit_->setObjectName(QStringLiteral("PasswordEdit"));
    passwordEdit_->setEchoMode(QLineEdit::Password);
    cxLabel2_->setBuddy(passwordEdit_);

    saveCheckBox_ = new QCheckBox(QStringLiteral("Save Password"), this);
    saveCheckBox_->setObjectName(QStringLiteral("SaveCheckBox"));
    saveCheckBox_->setChecked(true);

    bevel1_ = new QFrame(this);
    bevel1_->setFrameShape(QFrame::HLine);
    bevel1_->setFrameShadow(QFrame::Sunken);

    okButton_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                                QStringLiteral("OK"), this);
    okButton_->setObjectName(QStringLiteral("OkButton"));
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                    QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("CancelButton"));

    auto* serverRow = new QHBoxLayout;
    serverRow->setSpacing(4);
    serverRow->addWidget(serverComboBox_, 1);
    serverRow->addWidget(browseButton_);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(16, 14, 16, 6);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    grid->addWidget(cxLabel3_, 0, 0);
    grid->addLayout(serverRow, 0, 1);
    grid->addWidget(cxLabel1_, 1, 0);
    grid->addWidget(userComboBox_, 1, 1);
    grid->addWidget(cxLabel2_, 2, 0);
    grid->addWidget(passwordEdit_, 2, 1);
    grid->addWidget(saveCheckBox_, 3, 1);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 8, 16, 10);
    // The column around it is packed tight (spacing 0); the buttons keep the style's own gap.
    buttons->setSpacing(ServerChoice::ButtonSpacing(*this));
    buttons->addStretch(1);
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(headerPanel_);
    column->addLayout(grid);
    column->addStretch(1);
    column->addWidget(bevel1_);
    column->addLayout(buttons);

    setTabOrder(serverComboBox_, browseButton_);
    setTabOrder(browseButton_, userComboBox_);
    setTabOrder(userComboBox_, passwordEdit_);
    setTabOrder(passwordEdit_, saveCheckBox_);
    setTabOrder(saveCheckBox_, okButton_);
    setTabOrder(okButton_, cancelButton_);

    connect(serverComboBox_, &QComboBox::editTextChanged, this,
            &TLoginForm::ServerComboBoxPropertiesChange);
    connect(userComboBox_, &QComboBox::editTextChanged, this,
            &TLoginForm::UserComboBoxPropertiesChange);
    connect(browseButton_, &TcxOfficeGizmo::OnClick, this, &TLoginForm::BrowseButtonClick);
    // Not connected to accept directly, because the dialog may close only after OkButtonClick has
    // logged in.
    connect(okButton_, &QPushButton::clicked, this, &TLoginForm::OkButtonClick);
    connect(cancelButton_, &QPushButton::clicked, this, &TLoginForm::CancelButtonClick);
}

// Runs again whenever the dialog is shown, so centred_ limits the centring to the first time and a
// place chosen by the user stays. The focus is set anew each time.
void TLoginForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!centred_) {
        // Centred on the screen, not on the main window.
        centred_ = true;
        // For an available area of 1920 by 1080 at the origin and a dialog of 355 by 253, the
        // centre (959, 539) less (177, 126) puts the corner at (782, 413).
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    FormActivate();
}

void TLoginForm::FormActivate() {
    if (!userComboBox_->currentText().isEmpty())
        passwordEdit_->setFocus();
    else
        userComboBox_->setFocus();
}

void TLoginForm::AddBuiltInServer() {
    ServerChoice::AddBuiltInServer(*serverManager_);
}

void TLoginForm::LoadSettings() {
    TkpfSettings& settings = data_.GetSettings();
    // The built-in server has to come first in the list: the box is filled in list order, and both
    // the selection of row 0 below and IsBuiltInChoice take that row for it.
    AddBuiltInServer();
    serverManager_->Load(ServerChoice::ServersPath);
    FillServers();
    ServerChoice::NormalizeServiceLocation(settings);
    const QString location = settings.ReadString(QStringLiteral("ServiceLoc"), QString()).trimmed();
    // Signals are not blocked here, unlike in FillServers, so a changed text refills the users at
    // once; the FillUsers call below also covers a text that stayed the same.
    if (settings.ReadBool(QStringLiteral("DefaultService"), true) || location.isEmpty())
        serverComboBox_->setCurrentIndex(0);
    else
        serverComboBox_->setEditText(location);
    FillUsers();
    const QString user = settings.ReadString(QStringLiteral("LastUser"), QString()).trimmed();
    // Without a saved user the box keeps what FillUsers left there.
    if (!user.isEmpty())
        userComboBox_->setEditText(user);
    ShowUserPassword();
    // Read after ShowUserPassword so that a saved password replaces what that call left in the
    // box; an empty one changes nothing.
    const QString password =
        DecryptString(settings.ReadString(QStringLiteral("LastPassword"), QString()).trimmed());
    if (!password.isEmpty())
        passwordEdit_->setText(password);
}

// Tries to keep the text across the rebuild. The blocker hides the changes in between, and the
// handler is called once at the end if the text differs after all.
void TLoginForm::FillServers() {
    BusyCursorGuard busy;
    const QString remembered = serverComboBox_->currentText();
    {
        const QSignalBlocker blocker(serverComboBox_);
        serverComboBox_->clear();
        const TovServerList& servers = serverManager_->Servers();
        for (int i = 0; i < servers.GetCount(); ++i) {
            // Each server gets a row here, the built-in one under its name and the others under
            // their location, so the box's text is not always an address. TryLogin translates it.
            TovServer* server = servers.GetItems(i);
            ServerChoice::AddServerItem(
                *serverComboBox_, server->BuiltIn() ? server->Name() : server->Location(), server);
        }
        serverComboBox_->setCurrentIndex(-1);
        ServerChoice::SelectItem(*serverComboBox_, remembered);
    }
    if (serverComboBox_->currentText() != remembered)
        ServerComboBoxPropertiesChange();
}

void TLoginForm::FillUsers() {
    BusyCursorGuard busy;
    // Goes by the text, since a typed location need not be a row. A negative index means no such
    // server, and the user box is then refilled for a null one.
    const int index = FindServer(serverComboBox_->currentText());
    TovServer* server = index >= 0 ? serverManager_->Servers().GetItems(index) : nullptr;
    if (ServerChoice::RefillUserBox(*userComboBox_, server, true))
        UserComboBoxPropertiesChange();
}

int TLoginForm::FindServer(const QString& text) const {
    return ServerChoice::FindServer(serverManager_->Servers(), text);
}

void TLoginForm::ShowUserPassword() {
    ServerChoice::ShowUserPassword(*userComboBox_, *passwordEdit_, *saveCheckBox_);
}

// With no radio button on this dialog the text decides: the first row's text and the built-in
// address both count, so picking the row or typing the address gives the same result.
bool TLoginForm::IsBuiltInChoice() const {
    const QString text = serverComboBox_->currentText().trimmed();
    return SameTextAscii(text, serverComboBox_->itemText(0)) ||
           ServerChoice::IsBuiltInLocation(text);
}

void TLoginForm::ServerComboBoxPropertiesChange() {
    FillUsers();
}

void TLoginForm::UserComboBoxPropertiesChange() {
    ShowUserPassword();
}

void TLoginForm::BrowseButtonClick() {
    serverComboBox_->setEditText(
        ServerChoice::BrowseForServerFile(this, serverComboBox_->currentText()));
}

// False means a blank server or a login the session refused; a failure that throws passes through
// to OkButtonClick.
bool TLoginForm::TryLogin() {
    const QString location = serverComboBox_->currentText().trimmed();
    if (location.isEmpty()) {
        QMessageBox::information(this, data_.GetApplicationTitle(),
                                 QStringLiteral("Please select a valid server."), QMessageBox::Ok);
        serverComboBox_->setFocus();
        return false;
    }
    BusyCursorGuard busy;
    TovSessionManager& session = data_.GetSessionManager();
    // The location has to be set before Login. The built-in server's row shows a name, so its real
    // address is put in here.
    session.SetLocation(IsBuiltInChoice() ? ServerChoice::BuiltInServiceLocation() : location);
    return session.Login(ServerChoice::ApplicationId(), userComboBox_->currentText().trimmed(),
                         passwordEdit_->text().trimmed());
}

void TLoginForm::OkButtonClick() {
    // A refused login or a failed connection leaves the dialog open with everything as typed.
    try {
        if (!TryLogin())
            return;
        // Reached only after a successful login, so a refused server or account is not written to
        // the settings.
        TkpfSettings& settings = data_.GetSettings();
        if (IsBuiltInChoice()) {
            settings.WriteBool(QStringLiteral("DefaultService"), true);
        } else {
            settings.WriteBool(QStringLiteral("DefaultService"), false);
            settings.WriteString(QStringLiteral("ServiceLoc"),
                                 serverComboBox_->currentText().trimmed());
        }
        const QString password = passwordEdit_->text().trimmed();
        settings.WriteString(QStringLiteral("LastUser"), userComboBox_->currentText().trimmed());
        // The password is kept for the next start only when the user asked for it.
        settings.WriteString(QStringLiteral("LastPassword"),
                             saveCheckBox_->isChecked() ? EncryptString(password) : QString());
        // The server goes in before its user, and the list is saved after both. An exception from
        // these steps also ends in the handler below: the dialog stays open although the session
        // is logged in and the settings are written.
        SaveServer();
        SaveUser();
        ServerChoice::SaveServerList(*serverManager_, window_);
        accept();
    } catch (const std::exception& error) {
        window_.ReportException(error);
    }
}

void TLoginForm::CancelButtonClick() {
    reject();
}

// Blank text needs no check here, since TryLogin has already turned it away.
void TLoginForm::SaveServer() {
    if (IsBuiltInChoice())
        return;
    ServerChoice::StoreServer(serverManager_->Servers(), serverComboBox_->currentText(),
                              data_.GetApplicationTitle());
}

// Works on the manager's list only; the SaveServerList call in OkButtonClick has to follow for the
// account to be stored.
void TLoginForm::SaveUser() {
    ServerChoice::StoreChosenUser(serverManager_->Servers(), IsBuiltInChoice(),
                                  serverComboBox_->currentText(), userComboBox_->currentText(),
                                  passwordEdit_->text(), saveCheckBox_->isChecked());
}
