/*
 * Keeps the server list in memory and moves it to and from the registry, where a server is a key
 * below the list path and a user a key below its server. Load merges the stored entries into what
 * the list already holds, then lays over them what an earlier Save in this run could not store.
 * Save replaces the keys below the path in one change and returns a text for each entry left out.
 * A built-in entry has to be in the list before Load, since its key holds only users and no
 * location to create it from.
 */
#include "services/users/ovServerManager.h"

#include "foundation/kpfSettings.h"
#include "foundation/kpfStringFuncs.h"
#include "platform/registry/RegistryHive.h"
#include "platform/registry/RegistryStore.h"

#include <QStringList>

#include <map>

namespace {

// Entries a save could not store, per registry file and list path. They stay in the list of every
// later load of that path until the program ends, so an entry is never lost without a word.
struct TKeptUser {
    QString Username;
    QString Password;
    bool RememberPassword = false;
};
struct TKeptServer {
    QString Name, Description, Location;
    bool Whole = false; // the server itself was not stored, not only some of its users
    std::vector<TKeptUser> Users;
};

// One map for the whole process, so the entries outlive the manager whose save left them out.
std::map<QString, std::vector<TKeptServer>>& KeptEntries() {
    static std::map<QString, std::vector<TKeptServer>> kept;
    return kept;
}

QString KeptKey(HKEY rootKey, const QStringList& path) {
    // The store's path keeps the entries of one registry file out of another, and case folding
    // makes "Software\X" and "SOFTWARE\x" one key. Load and Save must prepare the path in the same
    // way, or the kept entries are not found again.
    return TRegistryStore::DefaultPath() + u'|' + QString::number(quintptr(rootKey)) + u'|' +
           path.join(u'\\').toCaseFolded();
}

TKeptUser KeepUser(const TovUser& user) {
    return TKeptUser{user.Username(), user.Password(), user.RememberPassword()};
}

QString WithTrailingBackslash(const QString& path) {
    return path.endsWith(u'\\') ? path : path + u'\\';
}

// The key components of a path from the root, as TRegistry resolves an absolute path; empty
// when a component is empty (such a key never opens).
QStringList PathComponents(const QString& path) {
    // "\Software\Servers\" gives "Software" and "Servers". A doubled backslash in the middle
    // leaves an empty part and so gives an empty list.
    QString text = path;
    if (text.startsWith(u'\\'))
        text.remove(0, 1);
    if (text.endsWith(u'\\'))
        text.chop(1);
    if (text.isEmpty())
        return {};
    QStringList parts = text.split(u'\\');
    for (const QString& part : parts) {
        if (part.isEmpty())
            return {};
    }
    return parts;
}

// The value is stored with its closing zero byte: "ab" takes three bytes, an empty text one.
QByteArray StringData(const QString& text) {
    QByteArray data = text.toUtf8();
    data.append('\0');
    return data;
}

QByteArray DwordData(std::uint32_t value) {
    QByteArray data(4, '\0');
    // The lowest byte comes first, so 1 becomes the bytes 1, 0, 0, 0.
    for (int i = 0; i < 4; ++i)
        data[i] = char((value >> (8 * i)) & 0xFFu);
    return data;
}

// A child key of parent named by one entry's name, created when missing; nullptr when the name
// cannot be a key name (such an entry is skipped, as a key that does not open).
TRegistryHiveKey* ChildKey(TRegistryHiveKey& parent, const QString& name) {
    if (!TRegistryHive::IsValidKeyName(name))
        return nullptr;
    return &parent.AddKey(name);
}

} // namespace

// ---------------------------------------------------------------------------------------------

void TovUser::CheckUniqueUsername(const QString& value) const {
    // A user outside a list has no neighbours to clash with.
    if (list_ == nullptr)
        return;
    for (int i = 0; i < list_->GetCount(); ++i) {
        const TovUser* other = list_->GetItems(i);
        // Names are compared as the registry compares them, because two names it holds equal would
        // share one key when saved. The user itself is skipped, so its own name may change in
        // case.
        if (other != this && TRegistryHive::SameName(other->Username(), value))
            throw Exception(QStringLiteral("A user named '%1' already exists").arg(value));
    }
}

void TovUser::SetUsername(const QString& value) {
    // The check comes before the assignment, so a refused name leaves the old one in place.
    CheckUniqueUsername(value);
    username_ = value;
}

TovUser* TovUserList::Add() {
    // The new user has no name yet; the caller has to set one. Each user is a separate heap
    // object, so pointers handed out earlier stay good when the vector grows.
    items_.push_back(std::make_unique<TovUser>(this));
    return items_.back().get();
}

TovUser* TovUserList::GetItems(int index) const {
    // The -1 that IndexOf gives for an unknown name raises here too, so callers test it first.
    if (index < 0 || index >= GetCount())
        throw EListError::IndexOutOfBounds(index);
    return items_[size_t(index)].get();
}

int TovUserList::IndexOf(const QString& username) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (TRegistryHive::SameName(items_[size_t(i)]->Username(), username))
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------

void TovServer::CheckUniqueName(const QString& value) const {
    if (list_ == nullptr)
        return;
    for (int i = 0; i < list_->GetCount(); ++i) {
        const TovServer* other = list_->GetItems(i);
        // The same rule as for users: the name is the server's key, and the server itself does not
        // count as a clash.
        if (other != this && TRegistryHive::SameName(other->Name(), value))
            throw Exception(QStringLiteral("A server named '%1' already exists").arg(value));
    }
}

void TovServer::SetName(const QString& value) {
    CheckUniqueName(value);
    name_ = value;
}

TovServer* TovServerList::Add() {
    items_.push_back(std::make_unique<TovServer>(this));
    return items_.back().get();
}

TovServer* TovServerList::AddServer(const QString& name, const QString& description,
                                    const QString& location, bool builtIn) {
    TovServer* server = Add();
    try {
        server->SetName(name);
    } catch (...) {
        // A clash must not leave a nameless entry behind in the list.
        items_.pop_back();
        throw;
    }
    server->SetDescription(description);
    server->SetLocation(location);
    server->SetBuiltIn(builtIn);
    return server;
}

TovServer* TovServerList::GetItems(int index) const {
    if (index < 0 || index >= GetCount())
        throw EListError::IndexOutOfBounds(index);
    return items_[size_t(index)].get();
}

int TovServerList::IndexOf(const QString& name) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (TRegistryHive::SameName(items_[size_t(i)]->Name(), name))
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------

TovServerManager::TovServerManager() : servers_(std::make_unique<TovServerList>()) {}

TovServerManager::~TovServerManager() = default;

void TovServerManager::Load(HKEY rootKey, const QString& path) {
    // The registry comes first, so that the kept entries below win over older stored values.
    LoadFromRegistry(rootKey, path);
    const auto kept =
        KeptEntries().find(KeptKey(rootKey, PathComponents(WithTrailingBackslash(path))));
    if (kept == KeptEntries().end())
        return;
    for (const TKeptServer& entry : kept->second) {
        int index = servers_->IndexOf(entry.Name);
        // A server that was left out as a whole is created again. An entry kept only for some of
        // its users needs its server in the list already, and is passed over when it is not there.
        if (index < 0 && entry.Whole) {
            servers_->AddServer(entry.Name, entry.Description, entry.Location, false);
            index = servers_->GetCount() - 1;
        }
        if (index < 0)
            continue;
        TovServer* server = servers_->GetItems(index);
        // The built-in entry keeps the program's location and description; only its users are
        // taken over.
        if (entry.Whole && !server->BuiltIn()) {
            server->SetLocation(entry.Location);
            server->SetDescription(entry.Description);
        }
        for (const TKeptUser& kept : entry.Users) {
            const int found = server->Users().IndexOf(kept.Username);
            TovUser* user = found >= 0 ? server->Users().GetItems(found) : server->Users().Add();
            user->SetUsername(kept.Username);
            user->SetRememberPassword(kept.RememberPassword);
            user->SetPassword(kept.Password);
        }
    }
}

// Nothing is cleared first: a stored name already in the list updates that entry, and a path that
// does not open leaves the list as it is.
void TovServerManager::LoadFromRegistry(HKEY rootKey, const QString& path) {
    const QString base = WithTrailingBackslash(path);
    TRegistry registry;
    registry.SetRootKey(rootKey);
    if (!registry.OpenKeyReadOnly(base))
        return;
    // The names are collected and the key closed before the loop, because the same registry object
    // then opens the server and user keys in turn.
    const QStringList serverKeys = registry.GetKeyNames();
    registry.CloseKey();

    for (const QString& serverKey : serverKeys) {
        // The list gets the trimmed name, but the path keeps the key's name as stored; with its
        // outer blanks cut, such a key would not be found.
        const QString name = serverKey.trimmed();
        const QString serverPath = base + serverKey + u'\\';
        QStringList userKeys;
        if (registry.OpenKeyReadOnly(u'\\' + serverPath)) {
            userKeys = registry.GetKeyNames();
            const QString location =
                RegReadString(registry, QStringLiteral("Location"), {}).trimmed();
            const QString description =
                RegReadString(registry, QStringLiteral("Description"), {}).trimmed();
            // A key without a location makes no server. The key of a built-in server looks like
            // this, and its users are still attached below, by name.
            if (!name.isEmpty() && !location.isEmpty()) {
                const int index = servers_->IndexOf(name);
                if (index < 0) {
                    servers_->AddServer(name, description, location, false);
                } else {
                    TovServer* server = servers_->GetItems(index);
                    if (!server->BuiltIn()) {
                        server->SetName(name);
                        server->SetLocation(location);
                        server->SetDescription(description);
                    }
                }
            }
            registry.CloseKey();
        }

        for (const QString& userKey : userKeys) {
            const QString username = userKey.trimmed();
            if (name.isEmpty() || username.isEmpty())
                continue;
            if (!registry.OpenKeyReadOnly(u'\\' + serverPath + userKey + u'\\'))
                continue;
            const int index = servers_->IndexOf(name);
            // Users of a key that led to no server in the list are skipped.
            if (index >= 0) {
                TovUserList& users = servers_->GetItems(index)->Users();
                const int found = users.IndexOf(username);
                TovUser* user = found >= 0 ? users.GetItems(found) : users.Add();
                user->SetUsername(username);
                // The mark has to be set before the password, because the expression below reads
                // it back. Without the mark the password stays empty and nothing is deciphered.
                user->SetRememberPassword(
                    RegReadBool(registry, QStringLiteral("RememberPassword"), false));
                user->SetPassword(
                    user->RememberPassword()
                        ? DecryptString(RegReadString(registry, QStringLiteral("Password"), {}))
                        : QString());
            }
            registry.CloseKey();
        }
    }
}

QStringList TovServerManager::Save(HKEY rootKey, const QString& path) {
    const QStringList basePath = PathComponents(WithTrailingBackslash(path));
    if (basePath.isEmpty())
        return {};

    // Encipher first: a cipher failure must happen before anything is replaced.
    std::vector<std::vector<QString>> passwords(size_t(servers_->GetCount()));
    for (int s = 0; s < servers_->GetCount(); ++s) {
        const TovUserList& users = servers_->GetItems(s)->Users();
        for (int u = 0; u < users.GetCount(); ++u) {
            const TovUser* user = users.GetItems(u);
            // A user who is not remembered gets an empty placeholder, so that passwords[s][u]
            // keeps the same indexes as the lists.
            passwords[size_t(s)].push_back(
                user->RememberPassword() ? EncryptString(user->Password()) : QString());
        }
    }

    // The old entries are removed and the new ones written in one change of the registry file:
    // the store writes the file only when the whole change is made, and keeps the old file when
    // writing the new one fails, so a failed save never leaves a half-written or empty list.
    std::vector<TKeptServer> kept;
    const std::shared_ptr<TRegistryStore> store =
        TRegistryStore::ForPath(TRegistryStore::DefaultPath());
    store->Write([&](TRegistryHive& hive) {
        // Starts afresh on each run of this callback, so that a repeated run would not list an
        // entry twice.
        kept.clear();
        TRegistryHiveKey* base = hive.Create(rootKey, basePath);
        if (base == nullptr)
            return false;
        // The names are copied first, because RemoveKey changes the collection that the loop would
        // be walking.
        QStringList oldKeys;
        for (const auto& key : base->Keys())
            oldKeys << key->Name();
        for (const QString& name : oldKeys)
            base->RemoveKey(name);

        for (int s = 0; s < servers_->GetCount(); ++s) {
            const TovServer* server = servers_->GetItems(s);
            TRegistryHiveKey* serverKey = nullptr;
            // A built-in server gets no values of its own. Its key is made further down, when the
            // first user who can be stored needs it, so without such a user it leaves no key.
            if (!server->BuiltIn()) {
                serverKey = ChildKey(*base, server->Name());
                if (serverKey != nullptr) {
                    serverKey->SetValue(QStringLiteral("Description"), REG_SZ,
                                        StringData(server->Description()));
                    serverKey->SetValue(QStringLiteral("Location"), REG_SZ,
                                        StringData(server->Location()));
                }
            }
            const TovUserList& users = server->Users();
            // Whole is settled here, before the users: a server that is not built in has no key at
            // this point only when its name cannot be a key name. All its users are then kept with
            // it, even those with valid names.
            TKeptServer entry{server->Name(),
                              server->Description(),
                              server->Location(),
                              !server->BuiltIn() && serverKey == nullptr,
                              {}};
            for (int u = 0; u < users.GetCount(); ++u) {
                const TovUser* user = users.GetItems(u);
                // No server key is made for a user who cannot have one below it.
                const bool storable =
                    !entry.Whole && TRegistryHive::IsValidKeyName(user->Username());
                if (serverKey == nullptr && storable)
                    serverKey = ChildKey(*base, server->Name());
                TRegistryHiveKey* userKey = storable && serverKey != nullptr
                                                ? ChildKey(*serverKey, user->Username())
                                                : nullptr;
                // The user is kept for later loads, and the loop goes on, so one unusable name
                // does not hold back the others.
                if (userKey == nullptr) {
                    entry.Users.push_back(KeepUser(*user));
                    continue;
                }
                userKey->SetValue(QStringLiteral("RememberPassword"), REG_DWORD,
                                  DwordData(user->RememberPassword() ? 1 : 0));
                if (user->RememberPassword())
                    userKey->SetValue(QStringLiteral("Password"), REG_SZ,
                                      StringData(passwords[size_t(s)][size_t(u)]));
                else
                    userKey->RemoveValue(QStringLiteral("Password"));
            }
            // A server stored with all its users leaves no trace here. One with a single unusable
            // user name is kept with Whole false and just that user.
            if (entry.Whole || !entry.Users.empty())
                kept.push_back(std::move(entry));
        }
        return true;
    });

    QStringList unsaved;
    // A server left out as a whole with two users gives three texts, one for itself and one for
    // each user.
    for (const TKeptServer& entry : kept) {
        if (entry.Whole)
            unsaved << QStringLiteral("server \"%1\"").arg(entry.Name);
        // Passing both names to one arg call fills the two marks in a single pass, so a user name
        // that contains "%2" is shown as it is.
        for (const TKeptUser& user : entry.Users)
            unsaved
                << QStringLiteral("user \"%1\" of server \"%2\"").arg(user.Username, entry.Name);
    }
    const QString key = KeptKey(rootKey, basePath);
    // Each save replaces what the previous one kept for this path. Without the erase, an entry
    // since renamed or removed would come back with the next load.
    if (kept.empty())
        KeptEntries().erase(key);
    else
        KeptEntries()[key] = std::move(kept);
    return unsaved;
}
