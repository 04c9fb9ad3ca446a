#pragma once

#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;
class TcxCustomOfficeGizmo;
class TcxOfficeGizmo;
class TkpfSettings;
class TovServer;
class TovServerList;
class TovServerManager;
class TovUser;
class IovConnectionWindow;

// What the login dialog and the connection page share: the built-in server entry, the place of
// the stored list, the look-up of a typed server, the server file dialog and the storing of the
// chosen server and user.

namespace ServerChoice {

extern const QString BuiltInServerName;        // "Quellbrook Web Service"
extern const QString BuiltInServerDescription; // "Built in web service hosted by Quellbrook, Inc."
extern const QString ServersPath; // "Software\Orvane Technologies, Inc.\Selfix Guide\Servers\"

// The build's built-in service location.
QString BuiltInServiceLocation();
// The application identifier every login sends.
QString ApplicationId();
bool IsBuiltInLocation(const QString& text);

// Appends the built-in entry to the manager's list.
TovServer* AddBuiltInServer(TovServerManager& manager);

// The lowest index of a server whose trimmed location equals the trimmed text (letters A to Z in
// any case), failing that of one whose trimmed name does; -1 when neither.
int FindServer(const TovServerList& servers, const QString& text);

// A "ServiceLoc" that names the built-in location (in any case, with blanks around it) becomes
// the built-in choice: "DefaultService" true and "ServiceLoc" empty.
void NormalizeServiceLocation(TkpfSettings& settings);

// The file dialog for a server library, opened in the folder of current (the program's folder
// when that does not exist); the chosen file's full path, or current when none was chosen.
QString BrowseForServerFile(QWidget* parent, const QString& current);

// Adds or updates the entry for a typed location t (trimmed): found by FindServer, or new; named
// t with "\" turned into "/", located at t, described "Added by " + the application title.
// The built-in entry is never changed. Raises "A server named '%s' already exists".
void StoreServer(TovServerList& servers, const QString& t, const QString& applicationTitle);

// Adds or updates the user u (trimmed, not blank) of the server. Raises "A user named '%s'
// already exists".
void StoreUser(TovServer& server, const QString& u, const QString& password, bool remember);
// StoreUser for the chosen server: the built-in entry when builtIn, else the one FindServer finds
// for serverText. A blank user name, or a typed server that is not in the list, stores nothing.
void StoreChosenUser(TovServerList& servers, bool builtIn, const QString& serverText,
                     const QString& username, const QString& password, bool remember);

// Saves the manager's list below ServersPath and warns through the window of the entries the
// registry could not hold (they are kept for the rest of the run).
void SaveServerList(TovServerManager& manager, IovConnectionWindow& window);

// The gap the style puts between two push buttons side by side.
int ButtonSpacing(QWidget& form);

// Puts the panel button in the tab order; Space or Enter on it clicks it.
void MakeKeyboardButton(TcxCustomOfficeGizmo& button);

// The item of the box whose text equals text (letters A to Z in any case), or -1.
int FindItem(const QComboBox& box, const QString& text);
// The user an item of a user box carries.
TovUser* ItemUser(const QComboBox& box, int index);
void AddServerItem(QComboBox& box, const QString& text, TovServer* server);
void AddUserItem(QComboBox& box, const QString& text, TovUser* user);

// An editable box for a server or a user name: typing adds no item, equal names may stand twice.
QComboBox* NewEditableComboBox(QWidget* parent);
// The small "Open" button beside the server box that opens the server file dialog.
TcxOfficeGizmo* NewBrowseButton(QWidget* parent, int width);

// Chooses the item whose text equals text (letters A to Z in any case), failing that the first
// item; false when the box has no items.
bool SelectItem(QComboBox& box, const QString& text);
// Refills the user box with the users of server, sorted by name when byName (letters in any
// case), else as stored, and chooses the name that was typed again when it is one of them,
// failing that the first. Without a server the box keeps only the typed name and false is
// returned; else true when the text counts as changed (emptying the box and choosing the item
// again count, also when the text ends as it was: the same name may now be another server's
// user, with its own password). The box sends no signals meanwhile.
bool RefillUserBox(QComboBox& box, TovServer* server, bool byName);
// Shows the stored password and its "remember" mark of the user chosen in the box; a name that is
// no stored user clears both.
void ShowUserPassword(const QComboBox& users, QLineEdit& password, QCheckBox& save);

} // namespace ServerChoice
