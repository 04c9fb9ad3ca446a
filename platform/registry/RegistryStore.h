#pragma once

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryHive.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/types.h>
#include <vector>

// A write that did not reach the file (disk full, no permission). TRegistry turns it into the
// value's "Failed to set data" error and logs the cause.
class ERegistryFileError : public ERegistryException {
public:
    using ERegistryException::ERegistryException;
};

// What tells that another process replaced the file since it was loaded.
struct TRegistryStoreStamp {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    long long ModifiedNs = 0;
    bool operator==(const TRegistryStoreStamp&) const = default;
};

// The registry file shared by every TRegistry of the process, and with other processes through
// a lock file. Reads see the file as it is now; a write takes the lock, merges the change into the
// file's current contents and replaces the file atomically.
//
// A file that does not parse, or is larger than the registry may be, is set aside and the program
// goes on with what could be read. A file that cannot be read at all (no read right, no regular
// file) is never written over: the store then keeps this run's settings in memory only. Either way
// the user is told once, through the notice handler.
class TRegistryStore {
public:
    explicit TRegistryStore(QString path);

    // SELFIX_REGISTRY, else $XDG_CONFIG_HOME/Orvane Technologies, Inc./Selfix Guide/registry.reg.
    static QString DefaultPath();
    // The one store of the process for that file.
    static std::shared_ptr<TRegistryStore> ForPath(const QString& path);

    const QString& Path() const { return path_; }

    void Read(const std::function<void(const TRegistryHive&)>& reader);
    // The writer returns whether it changed anything; only then is the file rewritten. A writer
    // that throws leaves the file as it was.
    void Write(const std::function<bool(TRegistryHive&)>& writer);

    // Who tells the user what happened to a registry file (set aside, or unreadable); called
    // outside every store's lock, on the thread that met the file. Without one, the text goes to
    // the warning log. Process-wide.
    using TNoticeHandler = std::function<void(const QString& text)>;
    static void SetNoticeHandler(TNoticeHandler handler);

private:
    using TStamp = TRegistryStoreStamp;

    TStamp CurrentStamp() const;
    void Refresh(bool locked);
    // With sameBytesSuffice, a file whose bytes equal the loaded ones keeps the loaded tree.
    void Load(bool locked, bool sameBytesSuffice);
    // Renames the file aside; what parsed (nothing, for a file too large) becomes the new file.
    void KeepAside(std::unique_ptr<TRegistryHive> parsed, const QString& why);
    void Refuse(const QString& why);
    void Save();
    void Tell(const QString& text);
    void DeliverNotices();

    QString path_;
    std::mutex mutex_;
    std::unique_ptr<TRegistryHive> hive_;
    TStamp loaded_;
    QByteArray loadedBytes_;
    bool refused_ = false;
    bool swept_ = false;
    std::vector<QString> notices_; // told once the lock is released
};
