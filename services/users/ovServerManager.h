#pragma once

#include "platform/registry/Registry.h"

#include <QString>
#include <memory>
#include <vector>

// The servers the user has connected to and, per server, the users that logged in there, with
// their registry layout (one key per server below the list's path, one key per user below its
// server). The list knows nothing of the remote service. Names compare as the registry compares
// key names (case folded throughout Unicode), so two entries of the list are never one key on
// disk; nothing here trims, callers trim before they look up.

class TovServerList;
class TovUserList;

class TovUser {
public:
    explicit TovUser(TovUserList* list = nullptr) : list_(list) {}

    TovUserList* List() const { return list_; }
    const QString& Password() const { return password_; }
    bool RememberPassword() const { return rememberPassword_; }
    const QString& Username() const { return username_; }

    void SetPassword(const QString& value) { password_ = value; }
    void SetRememberPassword(bool value) { rememberPassword_ = value; }
    // Raises "A user named '%s' already exists" when another user of the list has that name.
    void SetUsername(const QString& value);
    void CheckUniqueUsername(const QString& value) const;

private:
    TovUserList* list_;
    QString password_; // as typed; enciphered only in the registry
    bool rememberPassword_ = false;
    QString username_;
};

class TovUserList {
public:
    TovUserList() = default;
    TovUserList(const TovUserList&) = delete;
    TovUserList& operator=(const TovUserList&) = delete;

    TovUser* Add();
    int GetCount() const { return static_cast<int>(items_.size()); }
    // Raises EListError for an index outside 0 .. count - 1.
    TovUser* GetItems(int index) const;
    int IndexOf(const QString& username) const;

private:
    std::vector<std::unique_ptr<TovUser>> items_;
};

class TovServer {
public:
    explicit TovServer(TovServerList* list = nullptr) : list_(list) {}

    const QString& Description() const { return description_; }
    TovServerList* List() const { return list_; }
    const QString& Location() const { return location_; }
    const QString& Name() const { return name_; }
    bool BuiltIn() const { return builtIn_; }
    TovUserList& Users() { return users_; }
    const TovUserList& Users() const { return users_; }

    // Raises "A server named '%s' already exists" when another server of the list has that name.
    void SetName(const QString& value);
    void CheckUniqueName(const QString& value) const;
    void SetDescription(const QString& value) { description_ = value; }
    void SetLocation(const QString& value) { location_ = value; }
    void SetBuiltIn(bool value) { builtIn_ = value; }

private:
    QString description_;
    TovServerList* list_;
    QString location_;
    QString name_;
    bool builtIn_ = false;
    TovUserList users_;
};

class TovServerList {
public:
    TovServerList() = default;
    TovServerList(const TovServerList&) = delete;
    TovServerList& operator=(const TovServerList&) = delete;

    TovServer* Add();
    TovServer* AddServer(const QString& name, const QString& description, const QString& location,
                         bool builtIn);
    int GetCount() const { return static_cast<int>(items_.size()); }
    // Raises EListError for an index outside 0 .. count - 1.
    TovServer* GetItems(int index) const;
    int IndexOf(const QString& name) const;

private:
    std::vector<std::unique_ptr<TovServer>> items_;
};

class TovServerManager {
public:
    TovServerManager();
    ~TovServerManager();
    TovServerManager(const TovServerManager&) = delete;
    TovServerManager& operator=(const TovServerManager&) = delete;

    TovServerList& Servers() { return *servers_; }
    const TovServerList& Servers() const { return *servers_; }

    // Merges the entries stored below path into the list, then those an earlier save of this
    // run could not store there; nothing is cleared first, and stored content never makes it
    // fail.
    void Load(HKEY rootKey, const QString& path);
    void Load(const QString& path) { Load(HKEY_CURRENT_USER, path); }

    // Replaces the entries stored below path by the list. The whole replacement is one write of
    // the registry file: when it fails, the stored list is the one from before. Answers the
    // entries the registry cannot hold (a name too long for a key, or with a control character),
    // one line each ("server \"name\"", "user \"name\" of server \"name\""); they are kept in
    // memory, and every later Load of the path in this run offers them again.
    QStringList Save(HKEY rootKey, const QString& path);
    QStringList Save(const QString& path) { return Save(HKEY_CURRENT_USER, path); }

private:
    void LoadFromRegistry(HKEY rootKey, const QString& path);

    std::unique_ptr<TovServerList> servers_;
};
