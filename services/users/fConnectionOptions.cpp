/*
 * Drives an options page on which the user picks the built-in server or another location, and the
 * account for it. Construction builds the controls, loads the stored servers and fills the boxes
 * from the settings. After that a change of server refills the user box and a change of user
 * updates the password. Applying writes the settings first, because the reconnect works from them,
 * and only then records server and user in the list and saves it.
 */
#include "services/users/fConnectionOptions.h"

#include "foundation/controls/cxFlowPanel.h"
#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfSettings.h"
#include "foundation/kpfStringFuncs.h"
#include "services/users/ovConnectionHost.h"
#include "services/users/ovServerChoice.h"
#include "services/users/ovServerManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kServerImage = 53; // of the 48-pixel list
constexpr int kLoginImage = 52;  // of the 48-pixel list
constexpr int kHelpContext = 4;
constexpr int kIndent = 64; // the controls line up with the panels' text, right of their image
constexpr int kDesignedWidth = 468; // the host's place for the page at the default font

TcxFlowPanel* NewFlowPanel(QWidget* parent, const QString& title, int imageIndex) {
    auto* panel = new TcxFlowPanel(parent);
    panel->SetTitle(title);
    panel->SetImageIndex(imageIndex);
    panel->SetShowBorder(false);
    panel->SetTransparent(true);
    return panel;
}

} // namespace

TConnectionOptionsFrame::TConnectionOptionsFrame(IovConnectionData& data,
                                                 IovConnectionWindow& window, QWidget* parent)
    : TOptionsBaseFrame(parent), data_(data), window_(window) {
    SetHelpContext(kHelpContext);
    CreateControls();
    // Has to exist before LoadSettings, and before any handler that reaches FillUsers, which
    // dereferences it. Nothing between CreateControls and this line changes a box's text, so no
    // handler runs early.
    serverManager_ = std::make_unique<TovServerManager>();
    serverPanel_->SetImages(window_.GetImages48());
    loginPanel_->SetImages(window_.GetImages48());
    browseButton_->SetImages(window_.GetImages16());
    SetCaptions();
    LoadSettings();
}

// Defined here, where TovServerManager is a complete type: the header only forward declares it,
// and unique_ptr needs the full type to delete it.
TConnectionOptionsFrame::~TConnectionOptionsFrame() = default;

// Relies on the layout that CreateControls installs. The width is settled first, since wrapped
// text changes its height with the width: a layout minimum of 400 gives 468, one of 510 stays 510.
// The height is then the larger of the layout's minimum and what that width takes.
QSize TConnectionOptionsFrame::minimumSizeHint() const {
    const QLayout* column = layout();
    const QSize minimum = column->minimumSize();
    const int width = std::max(minimum.width(), kDesignedWidth);
    const int height = column->hasHeightForWidth() ? column->totalHeightForWidth(width) : 0;
    return QSize(width, std::max(minimum.height(), height));
}

QSize TConnectionOptionsFrame::sizeHint() const {
    return minimumSizeHint();
}

void TConnectionOptionsFrame::CreateControls() {
    resize(514, 285);
    serverPanel_ = NewFlowPanel(this, QStringLiteral("Server Setup"), kServerImage);
    serverPanel_->setObjectName(QStringLiteral("ServerPanel"));
    defaultRadioButton_ = new QRadioButton(this);
    defaultRadioButton_->setObjectName(QStringLiteral("DefaultRadioButton"));
    defaultRadioButton_->setChecked(true);
    otherRadioButton_ = new QRadioButton(QStringLiteral("Other server location"), this);
    otherRadioButton_->setObjectName(QStringLiteral("OtherRadioButton"));
    serverComboBox_ = ServerChoice::NewEditableComboBox(this);
    serverComboBox_->setObjectName(QStringLiteral("ServerComboBox"));
    browseButton_ = ServerChoice::NewBrowseButton(this, 20);

    loginPanel_ = NewFlowPanel(this, QStringLiteral("Server Authentication"), kLoginImage);
    loginPanel_->setObjectName(QStringLiteral("LoginPanel"));
    cxLabel3_ = new QLabel(QStringLiteral("Username:"), this);
    userComboBox_ = ServerChoice::NewEditableComboBox(this);
    userComboBox_->setObjectName(QStringLiteral("UserComboBox"));
    cxLabel3_->setBuddy(userComboBox_);
    cxLabel4_ = new QLabel(QStringLiteral("Password:"), this);
    passwordEdit_ = new QLineEdit(this);
    passwordEdit_->setObjectName(QStringLiteral("PasswordEdit"));
    passwordEdit_->setEchoMode(QLineEdit::Password);
    cxLabel4_->setBuddy(passwordEdit_);
    saveCheckBox_ = new QCheckBox(QStringLiteral("Save Password"), this);
    saveCheckBox_->setObjectName(QStringLiteral("SaveCheckBox"));
    saveCheckBox_->setChecked(true);

    auto* serverRow = new QHBoxLayout;
    serverRow->setContentsMargins(kIndent + 18, 0, 8, 0);
    serverRow->setSpacing(4);
    serverRow->addWidget(serverComboBox_, 1);
    serverRow->addWidget(browseButton_);

    auto* choices = new QVBoxLayout;
    choices->setContentsMargins(kIndent, 0, 8, 0);
    choices->setSpacing(4);
    choices->addWidget(defaultRadioButton_);
    choices->addWidget(otherRadioButton_);

    auto* account = new QGridLayout;
    account->setContentsMargins(kIndent, 0, 8, 0);
    account->setHorizontalSpacing(10);
    account->setVerticalSpacing(4);
    account->addWidget(cxLabel3_, 0, 0);
    account->addWidget(userComboBox_, 0, 1);
    account->addWidget(cxLabel4_, 1, 0);
    account->addWidget(passwordEdit_, 1, 1);
    account->addWidget(saveCheckBox_, 2, 1);
    account->setColumnStretch(1, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    column->addWidget(serverPanel_);
    column->addLayout(choices);
    column->addLayout(serverRow);
    column->addWidget(loginPanel_);
    column->addLayout(account);
    column->addStretch(1);

    setTabOrder(defaultRadioButton_, otherRadioButton_);
    setTabOrder(otherRadioButton_, serverComboBox_);
    setTabOrder(serverComboBox_, browseButton_);
    setTabOrder(browseButton_, userComboBox_);
    setTabOrder(userComboBox_, passwordEdit_);
    setTabOrder(passwordEdit_, saveCheckBox_);

    // setChecked does not emit clicked, so LoadSettings can set a button without running the
    // handler and makes the follow-up calls itself. Both buttons share one slot, which reads the
    // state afresh.
    connect(defaultRadioButton_, &QRadioButton::clicked, this,
            &TConnectionOptionsFrame::DefaultRadioButtonClick);
    connect(otherRadioButton_, &QRadioButton::clicked, this,
            &TConnectionOptionsFrame::DefaultRadioButtonClick);
    connect(serverComboBox_, &QComboBox::editTextChanged, this,
            &TConnectionOptionsFrame::ServerComboBoxPropertiesChange);
    connect(userComboBox_, &QComboBox::editTextChanged, this,
            &TConnectionOptionsFrame::UserComboBoxPropertiesChange);
    connect(browseButton_, &TcxOfficeGizmo::OnClick, this,
            &TConnectionOptionsFrame::BrowseButtonClick);
}

void TConnectionOptionsFrame::SetCaptions() {
    const QString title = data_.GetShortApplicationTitle();
    defaultRadioButton_->setText(QStringLiteral("Quellbrook Server"));
    serverPanel_->SetCaption(QStringLiteral("Below you can customize the server to which %1 "
                                            "connects for retrieving and exchanging information.")
                                 .arg(title));
    loginPanel_->SetCaption(
        QStringLiteral("Below you can customize the account used to login to the above %1 server.")
            .arg(title));
}

void TConnectionOptionsFrame::AddBuiltInServer() {
    ServerChoice::AddBuiltInServer(*serverManager_);
}

void TConnectionOptionsFrame::LoadSettings() {
    TkpfSettings& settings = data_.GetSettings();
    // The built-in server goes in before the stored ones are loaded, as FillUsers takes list
    // position 0 for it.
    AddBuiltInServer();
    serverManager_->Load(ServerChoice::ServersPath);
    FillServers();
    ServerChoice::NormalizeServiceLocation(settings);
    const QString location = settings.ReadString(QStringLiteral("ServiceLoc"), QString()).trimmed();
    // The other location counts only when DefaultService is stored as false and ServiceLoc holds
    // text. A missing DefaultService reads as true, and false with a blank location falls back to
    // the built-in server too.
    if (settings.ReadBool(QStringLiteral("DefaultService"), true) || location.isEmpty())
        defaultRadioButton_->setChecked(true);
    else
        otherRadioButton_->setChecked(true);
    // With the built-in choice the greyed box still shows the last other location.
    {
        // Keeps the new text from refilling the user box here; the FillUsers call below does that
        // once.
        const QSignalBlocker blocker(serverComboBox_);
        serverComboBox_->setEditText(location);
    }
    EnableServerChoice();
    FillUsers();
    {
        const QSignalBlocker blocker(userComboBox_);
        userComboBox_->setEditText(
            settings.ReadString(QStringLiteral("LastUser"), QString()).trimmed());
    }
    // Comes before the saved password is set, so LastPassword has the final word over whatever
    // this call puts into the box, even when it is empty.
    ShowUserPassword();
    passwordEdit_->setText(
        DecryptString(settings.ReadString(QStringLiteral("LastPassword"), QString()).trimmed()));
}

// Rebuilds the rows and tries to keep the text. Signals stay blocked meanwhile, since clearing and
// adding rows could each refill the users; the comparison at the end makes up for it with a single
// handler call if the text did change.
void TConnectionOptionsFrame::FillServers() {
    BusyCursorGuard busy;
    const QString remembered = serverComboBox_->currentText();
    {
        const QSignalBlocker blocker(serverComboBox_);
        serverComboBox_->clear();
        const TovServerList& servers = serverManager_->Servers();
        for (int i = 0; i < servers.GetCount(); ++i) {
            // The built-in server has its own radio button and is left out, so a row's position in
            // the box differs from its server's position in the list. Look servers up by text
            // through FindServer.
            TovServer* server = servers.GetItems(i);
            if (!server->BuiltIn())
                ServerChoice::AddServerItem(*serverComboBox_, server->Location(), server);
        }
        // Adding the first row to an empty box selects it, so selection and text are cleared
        // before the remembered text is looked for.
        serverComboBox_->setCurrentIndex(-1);
        serverComboBox_->setEditText(QString());
        ServerChoice::SelectItem(*serverComboBox_, remembered);
    }
    if (serverComboBox_->currentText() != remembered)
        ServerComboBoxPropertiesChange();
}

void TConnectionOptionsFrame::FillUsers() {
    BusyCursorGuard busy;
    // The default radio button stands for list position 0 whatever the greyed box says. Otherwise
    // the box's text decides, and an unknown location gives a negative index and so a null server.
    const int index =
        defaultRadioButton_->isChecked() ? 0 : FindServer(serverComboBox_->currentText());
    TovServer* server = index >= 0 ? serverManager_->Servers().GetItems(index) : nullptr;
    if (ServerChoice::RefillUserBox(*userComboBox_, server, false))
        UserComboBoxPropertiesChange();
}

int TConnectionOptionsFrame::FindServer(const QString& text) const {
    return ServerChoice::FindServer(serverManager_->Servers(), text);
}

void TConnectionOptionsFrame::ShowUserPassword() {
    ServerChoice::ShowUserPassword(*userComboBox_, *passwordEdit_, *saveCheckBox_);
}

void TConnectionOptionsFrame::EnableServerChoice() {
    serverComboBox_->setEnabled(otherRadioButton_->isChecked());
    browseButton_->setEnabled(serverComboBox_->isEnabled());
}

// Switching the choice changes the server without touching the box's text, so editTextChanged does
// not fire and the users are refilled from here.
void TConnectionOptionsFrame::DefaultRadioButtonClick() {
    EnableServerChoice();
    FillUsers();
}

void TConnectionOptionsFrame::ServerComboBoxPropertiesChange() {
    FillUsers();
}

void TConnectionOptionsFrame::UserComboBoxPropertiesChange() {
    ShowUserPassword();
}

// Setting the text is enough: a different path fires editTextChanged, which refills the users,
// while an unchanged one does nothing.
void TConnectionOptionsFrame::BrowseButtonClick() {
    serverComboBox_->setEditText(
        ServerChoice::BrowseForServerFile(this, serverComboBox_->currentText()));
}

// While the default button is checked the box is not consulted, as it may still show another
// location.
bool TConnectionOptionsFrame::IsBuiltInChoice() const {
    return defaultRadioButton_->isChecked() ||
           ServerChoice::IsBuiltInLocation(serverComboBox_->currentText());
}

bool TConnectionOptionsFrame::SaveOptions() {
    TkpfSettings& settings = data_.GetSettings();
    // A built-in choice leaves ServiceLoc alone, which lets LoadSettings show the last other
    // location in the greyed box next time.
    if (IsBuiltInChoice()) {
        settings.WriteBool(QStringLiteral("DefaultService"), true);
    } else {
        settings.WriteString(QStringLiteral("ServiceLoc"),
                             serverComboBox_->currentText().trimmed());
        settings.WriteBool(QStringLiteral("DefaultService"), false);
    }
    settings.WriteString(QStringLiteral("LastUser"), userComboBox_->currentText().trimmed());
    // The reconnect logs in with the saved account, so the password is saved for it; when the
    // user did not ask to keep it, it is taken out again afterwards (unless a login dialog shown
    // meanwhile stored another one).
    const QString enciphered = EncryptString(passwordEdit_->text().trimmed());
    settings.WriteString(QStringLiteral("LastPassword"), enciphered);
    {
        // Cleanup in a destructor also runs when the reconnect throws. The enciphered text is kept
        // for the comparison, so the password need not be enciphered a second time.
        struct ForgetPassword {
            TkpfSettings& settings;
            QString enciphered;
            bool forget;
            ~ForgetPassword() {
                if (forget &&
                    settings.ReadString(QStringLiteral("LastPassword"), QString()) == enciphered)
                    settings.WriteString(QStringLiteral("LastPassword"), QString());
            }
        } forget{settings, enciphered, !saveCheckBox_->isChecked()};
        // If this throws, the steps below are skipped: the settings are written, but this page
        // adds nothing to the server list.
        data_.ReconnectToService();
    }
    // The server goes first so that a newly typed location is already in the list when SaveUser
    // passes that list on; SaveServerList then covers both.
    SaveServer();
    SaveUser();
    ServerChoice::SaveServerList(*serverManager_, window_);
    if (window_.IsMakeListEmpty())
        window_.FillMakeList();
    return true;
}

void TConnectionOptionsFrame::SaveServer() {
    const QString text = serverComboBox_->currentText();
    if (IsBuiltInChoice() || text.trimmed().isEmpty())
        return;
    // The first stored server, chosen as it is, needs no rewrite.
    if (serverComboBox_->count() > 0 && SameTextAscii(text, serverComboBox_->itemText(0)))
        return;
    ServerChoice::StoreServer(serverManager_->Servers(), text, data_.GetApplicationTitle());
}

// The built-in flag goes along with the box's text because under the default choice that text can
// still name another server.
void TConnectionOptionsFrame::SaveUser() {
    ServerChoice::StoreChosenUser(serverManager_->Servers(), IsBuiltInChoice(),
                                  serverComboBox_->currentText(), userComboBox_->currentText(),
                                  passwordEdit_->text(), saveCheckBox_->isChecked());
}
