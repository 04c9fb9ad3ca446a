#pragma once

#include <QString>

class QComboBox;
class QWidget;
class TcxOfficeGizmo;
class TkpfSettings;
class TovServer;
class TovServerList;
class TovServerManager;
class TovUser;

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

// Puts the panel button in the tab order; Space or Enter on it clicks it.
void MakeKeyboardButton(TcxOfficeGizmo& button);

// The item of the box whose text equals text (letters A to Z in any case), or -1.
int FindItem(const QComboBox& box, const QString& text);
// The user an item of a user box carries.
TovUser* ItemUser(const QComboBox& box, int index);
void AddServerItem(QComboBox& box, const QString& text, TovServer* server);
void AddUserItem(QComboBox& box, const QString& text, TovUser* user);

} // namespace ServerChoice
