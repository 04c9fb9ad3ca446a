/*
 * Helpers for choosing, showing and storing a login server and its user. Box items carry raw
 * pointers to servers and users that the manager's lists own, so a box must be refilled when those
 * objects go away. Typed text is resolved by FindServer everywhere: StoreServer adds or updates
 * the entry, StoreChosenUser then finds it again by the same text, and SaveServerList writes the
 * whole list. The built-in entry must stand first in the list, because StoreChosenUser takes index
 * 0 for it.
 */
#include "services/users/ovServerChoice.h"

#include "BuildConfig.h"
#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/kpfSettings.h"
#include "foundation/kpfUtils.h"
#include "services/users/ovConnectionHost.h"
#include "services/users/ovServerManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>
#include <vector>

namespace {

constexpr int kBrowseImage = 38; // of the 16-pixel list

} // namespace

namespace ServerChoice {

const QString BuiltInServerName = QStringLiteral("Quellbrook Web Service");
const QString BuiltInServerDescription =
    QStringLiteral("Built in web service hosted by Quellbrook, Inc.");
const QString ServersPath =
    QStringLiteral("Software\\Orvane Technologies, Inc.\\Selfix Guide\\Servers\\");

QString BuiltInServiceLocation() {
    return QStringLiteral(SELFIX_BUILTIN_SERVICE_LOCATION);
}

QString ApplicationId() {
    return QStringLiteral(SELFIX_APP_GUID);
}

bool IsBuiltInLocation(const QString& text) {
    return SameTextAscii(text.trimmed(), BuiltInServiceLocation());
}

// Call this on an empty list, before the stored servers are loaded: index 0 then stays the
// built-in entry, and loading can attach its stored users by name. A second call on the same list
// raises an exception, as the name is taken.
TovServer* AddBuiltInServer(TovServerManager& manager) {
    return manager.Servers().AddServer(BuiltInServerName, BuiltInServerDescription,
                                       BuiltInServiceLocation(), true);
}

int FindServer(const TovServerList& servers, const QString& text) {
    const QString wanted = text.trimmed();
    // Locations are searched through the whole list before names, so a server located at the text
    // wins over an earlier one that is merely named so.
    for (int i = 0; i < servers.GetCount(); ++i) {
        if (SameTextAscii(servers.GetItems(i)->Location().trimmed(), wanted))
            return i;
    }
    for (int i = 0; i < servers.GetCount(); ++i) {
        if (SameTextAscii(servers.GetItems(i)->Name().trimmed(), wanted))
            return i;
    }
    return -1;
}

void NormalizeServiceLocation(TkpfSettings& settings) {
    // The built-in location is also the default for a missing value, so settings without
    // "ServiceLoc" end up on the built-in choice too. A different location leaves both settings
    // untouched.
    const QString location =
        settings.ReadString(QStringLiteral("ServiceLoc"), BuiltInServiceLocation()).trimmed();
    if (SameTextAscii(location, BuiltInServiceLocation())) {
        settings.WriteBool(QStringLiteral("DefaultService"), true);
        settings.WriteString(QStringLiteral("ServiceLoc"), QString());
    }
}

QString BrowseForServerFile(QWidget* parent, const QString& current) {
    // The folder is what comes before the last separator; both kinds are accepted, and ":" for
    // a drive-letter location typed on another system.
    const qsizetype cut = std::max(
        {current.lastIndexOf(u'\\'), current.lastIndexOf(u'/'), current.lastIndexOf(u':')});
    // "C:\lib\srv.dll" has its last separator at 6 and gives "C:\lib". A bare "srv.dll" gives -1,
    // an empty folder and so the program's folder.
    QString folder = cut >= 0 ? current.left(cut) : QString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = GetAppDirectory();

    QFileDialog dialog(parent, QStringLiteral("Open"), folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(QStringLiteral("dll"));
    // Server libraries are ".so" files here; ".dll" names are accepted as well.
    dialog.setNameFilter(QStringLiteral("Application Extensions (*.dll *.so)"));
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return current;
    return QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
}

void StoreServer(TovServerList& servers, const QString& t, const QString& applicationTitle) {
    const QString location = t.trimmed();
    QString name = location;
    // The name becomes a registry key when the list is saved, and a backslash separates keys
    // there: "\\srv\guide" is named "//srv/guide".
    name.replace(u'\\', u'/');
    const QString description = QStringLiteral("Added by ") + applicationTitle;
    const int index = FindServer(servers, location);
    if (index < 0) {
        servers.AddServer(name, description, location, false);
        return;
    }
    TovServer* server = servers.GetItems(index);
    // A typed built-in location means the built-in entry, whose name and location are the
    // program's: renaming it would strand its users under a key no load finds again.
    if (server->BuiltIn())
        return;
    // SetName raises when another server has the name. It runs first, so that such a clash leaves
    // the entry as it was.
    server->SetName(name);
    server->SetLocation(location);
    server->SetDescription(description);
}

void StoreUser(TovServer& server, const QString& u, const QString& password, bool remember) {
    const QString username = u.trimmed();
    if (username.isEmpty())
        return;
    TovUserList& users = server.Users();
    const int index = users.IndexOf(username);
    TovUser* user = nullptr;
    if (index >= 0) {
        user = users.GetItems(index);
        // Takes over the new spelling, such as "Ann" for a stored "ann"; the uniqueness check
        // skips the user itself, so this does not clash.
        user->SetUsername(username);
    } else {
        user = users.Add();
        user->SetUsername(username); // a new user's name is free: IndexOf found none
    }
    // The password goes into the list even without the mark; saving the list writes it only for a
    // remembered user.
    user->SetPassword(password);
    user->SetRememberPassword(remember);
}

void StoreChosenUser(TovServerList& servers, bool builtIn, const QString& serverText,
                     const QString& username, const QString& password, bool remember) {
    const QString u = username.trimmed();
    if (u.isEmpty())
        return;
    const int index = builtIn ? 0 : FindServer(servers, serverText);
    if (index < 0)
        return;
    StoreUser(*servers.GetItems(index), u, password, remember);
}

void SaveServerList(TovServerManager& manager, IovConnectionWindow& window) {
    const QStringList unsaved = manager.Save(ServersPath);
    if (unsaved.isEmpty())
        return;
    QStringList lines;
    // A 300-character entry shows its first 80 and last 37 characters around the dots, 120 in all.
    // The tail keeps a short server name readable when the user's name is the long part.
    for (const QString& entry : unsaved)
        lines << QStringLiteral("- ") +
                     (entry.size() > 120 ? entry.left(80) + QStringLiteral("...") + entry.right(37)
                                         : entry);
    window.ReportWarning(
        QStringLiteral("The registry cannot hold these entries of the server list (a name longer "
                       "than 255 characters, or one with a control character). They stay in the "
                       "list until the program is closed:\n%1")
            .arg(lines.join(u'\n')));
}

int ButtonSpacing(QWidget& form) {
    const int spacing = form.style()->combinedLayoutSpacing(
        QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal, nullptr, &form);
    // A style may give no fixed spacing here and answer with a negative number. The layout metric
    // then decides, with 6 as the least, so a metric of -1 also gives 6.
    return spacing > 0 ? spacing
                       : std::max(6, form.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing,
                                                               nullptr, &form));
}

void MakeKeyboardButton(TcxCustomOfficeGizmo& button) {
    // The panel turns Space and Enter into its click itself; here it takes a click's focus too.
    button.setFocusPolicy(Qt::StrongFocus);
}

int FindItem(const QComboBox& box, const QString& text) {
    for (int i = 0; i < box.count(); ++i) {
        if (SameTextAscii(box.itemText(i), text))
            return i;
    }
    return -1;
}

TovUser* ItemUser(const QComboBox& box, int index) {
    // Index -1, or an item without data, gives a null pointer. The box does not own the user, so
    // the pointer is good only while the user stays in its list.
    return reinterpret_cast<TovUser*>(box.itemData(index).value<quintptr>());
}

void AddServerItem(QComboBox& box, const QString& text, TovServer* server) {
    box.addItem(text, QVariant::fromValue(reinterpret_cast<quintptr>(server)));
}

void AddUserItem(QComboBox& box, const QString& text, TovUser* user) {
    box.addItem(text, QVariant::fromValue(reinterpret_cast<quintptr>(user)));
}

QComboBox* NewEditableComboBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    // Enter must not turn typed text into an item: such an item would carry no server or user
    // pointer.
    box->setInsertPolicy(QComboBox::NoInsert);
    // The width follows the 20 characters set below, not the longest item, so a long location does
    // not stretch the form.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(20);
    box->setDuplicatesEnabled(true);
    // A long location put in by the program shows its start, not its tail with the first letter
    // cut; the whole text is in the tool tip. Setting a text moves the caret to its end (even a
    // text equal to the one shown, without any change signal), so every move of the caret while
    // the user is elsewhere goes back to the start; what the user types keeps the caret where it
    // is. (The edit's own signals: they also come while the box's signals are blocked.)
    QLineEdit* edit = box->lineEdit();
    QObject::connect(edit, &QLineEdit::textChanged, box,
                     [box](const QString& text) { box->setToolTip(text); });
    // Moving the caret raises this signal again with position 0, which the first test stops.
    QObject::connect(edit, &QLineEdit::cursorPositionChanged, box, [edit](int, int position) {
        if (position != 0 && !edit->hasFocus())
            edit->setCursorPosition(0);
    });
    return box;
}

TcxOfficeGizmo* NewBrowseButton(QWidget* parent, int width) {
    auto* button = new TcxOfficeGizmo(parent);
    button->setObjectName(QStringLiteral("BrowseButton"));
    button->SetKind(gkButton);
    button->SetShowCaption(false);
    button->SetImageIndex(kBrowseImage);
    button->SetImageAlignment(iaLeft);
    button->SetImageOffset(2);
    button->setFixedSize(width, 21);
    button->setToolTip(QStringLiteral("Open"));
    MakeKeyboardButton(*button);
    return button;
}

bool SelectItem(QComboBox& box, const QString& text) {
    const int found = FindItem(box, text);
    if (found >= 0)
        box.setCurrentIndex(found);
    else if (box.count() > 0)
        box.setCurrentIndex(0);
    else
        return false;
    return true;
}

bool RefillUserBox(QComboBox& box, TovServer* server, bool byName) {
    // Read before clear(), which empties the edit as well.
    const QString remembered = box.currentText();
    {
        // Change handlers would otherwise run on a half-filled box. As none runs, the caller has
        // to act on the returned value instead.
        const QSignalBlocker blocker(&box);
        box.clear();
        if (server == nullptr) {
            box.setEditText(remembered);
            return false;
        }
        TovUserList& users = server->Users();
        // Sorting works on a copy of the pointers, so the server's own order of users stays as
        // stored.
        std::vector<TovUser*> list;
        for (int i = 0; i < users.GetCount(); ++i)
            list.push_back(users.GetItems(i));
        if (byName)
            std::stable_sort(list.begin(), list.end(), [](const TovUser* a, const TovUser* b) {
                return a->Username().compare(b->Username(), Qt::CaseInsensitive) < 0;
            });
        for (TovUser* user : list)
            AddUserItem(box, user->Username(), user);
        // Adding the first item to an empty box makes it current; this drops that choice so that
        // SelectItem decides alone.
        box.setCurrentIndex(-1);
        if (!SelectItem(box, remembered))
            box.setEditText(QString());
    }
    // With "ann" typed and a server without users the text ends empty, yet the answer is true.
    // With a server it is false only when the text was empty before and after.
    return !remembered.isEmpty() || !box.currentText().isEmpty();
}

void ShowUserPassword(const QComboBox& users, QLineEdit& password, QCheckBox& save) {
    // The look-up goes by the text, because typing does not move the current index, which may
    // still point to the item chosen before.
    const int index = FindItem(users, users.currentText());
    const TovUser* user = index >= 0 ? ItemUser(users, index) : nullptr;
    if (user != nullptr) {
        save.setChecked(user->RememberPassword());
        password.setText(user->RememberPassword() ? user->Password() : QString());
    } else {
        save.setChecked(false);
        password.clear();
    }
}

} // namespace ServerChoice
