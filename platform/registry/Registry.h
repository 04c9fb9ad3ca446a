#pragma once

#include "platform/base/Exception.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The per-user registry: a typed, case-insensitive and case-preserving tree of keys and values
// kept in one text file (docs/registry-hive.md). `TRegistry` is the object through which code
// opens one key at a time and reads or writes its values; every write reaches the file at once,
// unless it is part of a batch (TRegistryBatch), whose changes reach the file together.

using HKEY = std::uint32_t;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

// Stored value types, with the numbers they carry in the file ("hex(N):").
inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t REG_MULTI_SZ = 7;
inline constexpr std::uint32_t REG_QWORD = 11;

// The kinds a reader distinguishes; every other stored type (REG_QWORD among them) is rdUnknown.
enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegDataInfo {
    TRegDataType RegData = rdUnknown;
    int DataSize = 0;
};

// Raised for a read of the wrong type ("Invalid data type for '%s'"), a refused write ("Failed to
// set data for '%s'") and for a registry file that cannot be read or written.
class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

class TRegistryStore;
class TRegistryHive;

class TRegistry {
public:
    TRegistry();
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Changing the root closes the open key. Roots other than the two constants open nothing.
    HKEY RootKey() const { return rootKey_; }
    void SetRootKey(HKEY root);

    // A key path is relative to the open key, or to the root when none is open; a leading "\"
    // makes it absolute (from the root). A trailing "\" is allowed. Opening makes the key the
    // open one; CurrentPath is then its path from the root, without leading or trailing "\".
    bool OpenKey(const QString& key, bool canCreate);
    bool OpenKeyReadOnly(const QString& key);
    void CloseKey();
    const QString& CurrentPath() const { return currentPath_; }
    bool HasCurrentKey() const { return open_; }

    // Keys relative to the open key (or absolute). CreateKey raises "Failed to create key %s" when
    // the name cannot be a key. DeleteKey removes the key with everything below it.
    bool CreateKey(const QString& key);
    bool DeleteKey(const QString& key);
    bool KeyExists(const QString& key);
    // Copies OldName (values and sub-keys) to NewName when OldName exists and NewName does not;
    // with deleteOld the old key is removed afterwards.
    void MoveKey(const QString& oldName, const QString& newName, bool deleteOld);

    // Values of the open key. The empty name is the key's default value.
    bool ValueExists(const QString& name);
    bool HasSubKeys();
    QStringList GetValueNames();
    QStringList GetKeyNames();
    TRegDataType GetDataType(const QString& name);
    int GetDataSize(const QString& name); // -1 when the value does not exist
    bool GetDataInfo(const QString& name, TRegDataInfo& info);
    bool DeleteValue(const QString& name);

    // A missing value reads as empty text; a value of another type raises.
    QString ReadString(const QString& name);
    void WriteString(const QString& name, const QString& value);
    void WriteExpandString(const QString& name, const QString& value);
    int ReadInteger(const QString& name);
    void WriteInteger(const QString& name, int value);
    bool ReadBool(const QString& name);
    void WriteBool(const QString& name, bool value);
    // An 8-byte REG_BINARY holding an IEEE-754 double.
    double ReadFloat(const QString& name);
    void WriteFloat(const QString& name, double value);
    // Copies at most bufSize bytes; raises when the data is larger. Returns the bytes copied.
    int ReadBinaryData(const QString& name, void* buffer, int bufSize);
    QByteArray ReadBinaryData(const QString& name);
    void WriteBinaryData(const QString& name, const void* buffer, int bufSize);
    void WriteBinaryData(const QString& name, const QByteArray& data);

    // The raw stored form, for types the readers above do not cover (REG_QWORD, REG_MULTI_SZ).
    // Text types hold UTF-8 with its terminating NUL; numbers are little-endian.
    bool ReadRawValue(const QString& name, std::uint32_t& type, QByteArray& data);
    void WriteRawValue(const QString& name, std::uint32_t type, const QByteArray& data);

    // A batch: from BeginBatch on, the changes of this object (values written and deleted, keys
    // created, deleted and moved, keys created by OpenKey) are only recorded; ApplyBatch makes
    // all of them in one replace of the file, so another reader, another process and a kill see
    // all of them or none. Reads meanwhile see the registry without the recorded changes, and
    // the answers of DeleteValue and DeleteKey say whether the value or key is there now. A
    // change that turns out impossible when applied (its key deleted meanwhile) raises and
    // leaves the file as it was. CancelBatch drops what was recorded.
    void BeginBatch();
    void ApplyBatch();
    void CancelBatch();
    bool InBatch() const { return batching_; }

private:
    using TChange = std::function<bool(TRegistryHive&)>;
    // Records a change of the batch; it answers whether it changed the tree.
    void Record(TChange change) { batch_.push_back(std::move(change)); }
    // Whether the path can be a key below the root.
    bool Creatable(const QStringList& path) const;
    bool ResolvePath(const QString& key, QStringList& path) const;
    QByteArray ReadData(const QString& name, std::uint32_t& type, bool& found);
    void WriteData(const QString& name, std::uint32_t type, const QByteArray& data);

    std::shared_ptr<TRegistryStore> store_;
    HKEY rootKey_ = HKEY_CURRENT_USER;
    bool open_ = false;
    bool readOnly_ = false;
    QStringList currentKey_; // components from the root
    QString currentPath_;
    bool batching_ = false;
    std::vector<TChange> batch_;
    QString batchName_; // the first value written, for the error of a batch that fails
};

// Records the changes made through a registry for the life of the object and makes them together
// at Apply; without Apply they are dropped.
class TRegistryBatch {
public:
    explicit TRegistryBatch(TRegistry& registry) : registry_(registry) { registry_.BeginBatch(); }
    ~TRegistryBatch() {
        if (registry_.InBatch())
            registry_.CancelBatch();
    }
    TRegistryBatch(const TRegistryBatch&) = delete;
    TRegistryBatch& operator=(const TRegistryBatch&) = delete;

    void Apply() { registry_.ApplyBatch(); }

private:
    TRegistry& registry_;
};
