/*
 * Gives typed access to the values and keys of a registry held by store_, starting from a root and
 * one open key. An open key is remembered as a path, not as a pointer: each operation finds it
 * again inside store_->Read or store_->Write, so it may have vanished since it was opened. Typed
 * reads and writes go through ReadData and WriteData, and a Write callback returns whether it
 * changed the hive. Between BeginBatch and ApplyBatch changes are recorded as functions and later
 * run in order in a single Write; until then reads show the store without them.
 */
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryHive.h"
#include "platform/registry/RegistryStore.h"

#include <QStringDecoder>
#include <QtDebug>
#include <cstring>

namespace {

ERegistryException InvalidType(const QString& name) {
    return ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
}

ERegistryException GetFailed(const QString& name) {
    return ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(name));
}

ERegistryException SetFailed(const QString& name) {
    return ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
}

ERegistryException CreateFailed(const QString& key) {
    return ERegistryException(QStringLiteral("Failed to create key %1").arg(key));
}

// Types without a case here, REG_MULTI_SZ among them, become rdUnknown, which ReadBinaryData
// accepts, so their bytes can still be read.
TRegDataType DataTypeOf(std::uint32_t type) {
    switch (type) {
    case REG_SZ:
        return rdString;
    case REG_EXPAND_SZ:
        return rdExpandString;
    case REG_DWORD:
        return rdInteger;
    case REG_BINARY:
        return rdBinary;
    default:
        return rdUnknown;
    }
}

// Lowest byte first, whatever the machine: 258 becomes 02 01 00 00.
QByteArray Dword(std::uint32_t v) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((v >> (8 * i)) & 0xFF);
    return bytes;
}

// Counts the levels below key: 0 without sub-keys, 2 when a child has a child of its own. MoveKey
// adds this to the target's depth.
int Height(const TRegistryHiveKey& key) {
    int height = 0;
    for (const auto& child : key.Keys())
        height = std::max(height, 1 + Height(*child));
    return height;
}

// Compares whole parts without regard to case, so "Soft" is no prefix of "Software". Equal paths
// count as prefixes, which makes MoveKey refuse them too.
bool IsPrefix(const QStringList& prefix, const QStringList& path) {
    if (prefix.size() > path.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (prefix[i].toCaseFolded() != path[i].toCaseFolded())
            return false;
    }
    return true;
}

} // namespace

TRegistry::TRegistry() : store_(TRegistryStore::ForPath(TRegistryStore::DefaultPath())) {}

TRegistry::~TRegistry() = default;

// The open path belongs to the old root, so it is closed rather than carried over to another key
// of the same name.
void TRegistry::SetRootKey(HKEY root) {
    CloseKey();
    rootKey_ = root;
}

// Turns a key name into the list of its parts below the root. With A\B open, "C\" gives A\B\C,
// "\C" gives C, and an empty name gives A\B itself. An empty part in the middle makes it return
// false and leaves path untouched.
bool TRegistry::ResolvePath(const QString& key, QStringList& path) const {
    QString text = key;
    const bool relative = !text.startsWith(u'\\');
    if (!relative)
        text.remove(0, 1);
    if (text.endsWith(u'\\'))
        text.chop(1);
    QStringList parts;
    if (!text.isEmpty())
        parts = text.split(u'\\');
    for (const QString& part : parts) {
        if (part.isEmpty())
            return false;
    }
    // With no key open, a relative name starts at the root as well.
    path = relative && open_ ? currentKey_ + parts : parts;
    return true;
}

// Tests root, depth and each part's name in advance: a batch creates its keys only later, and the
// caller should hear of a hopeless path now. A path of exactly MaxDepth parts passes.
bool TRegistry::Creatable(const QStringList& path) const {
    if (TRegistryHive::RootName(rootKey_).isEmpty() || path.size() > TRegistryHive::MaxDepth)
        return false;
    for (const QString& part : path)
        if (!TRegistryHive::IsValidKeyName(part))
            return false;
    return true;
}

// Looks the key up with Read first, so opening an existing key needs no Write. When it fails, the
// key opened before stays open.
bool TRegistry::OpenKey(const QString& key, bool canCreate) {
    QStringList path;
    if (!ResolvePath(key, path))
        return false;
    bool found = false;
    store_->Read([&](const TRegistryHive& hive) { found = hive.Find(rootKey_, path) != nullptr; });
    if (canCreate && batching_) {
        // Made when the batch is applied, also when a deletion recorded before takes it away.
        if (!found && !Creatable(path))
            return false;
        Record([root = rootKey_, path](TRegistryHive& hive) {
            if (hive.Find(root, path) != nullptr)
                return false;
            if (hive.Create(root, path) == nullptr)
                throw CreateFailed(path.join(u'\\'));
            return true;
        });
        // Counts as open although the store may not hold the key yet. Until ApplyBatch reads find
        // nothing there, while writes recorded from now on run after the creation.
        found = true;
    } else if (!found && canCreate) {
        store_->Write([&](TRegistryHive& hive) {
            found = hive.Create(rootKey_, path) != nullptr;
            return found;
        });
    }
    if (!found)
        return false;
    open_ = true;
    readOnly_ = false;
    currentKey_ = path;
    currentPath_ = path.join(u'\\');
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& key) {
    if (!OpenKey(key, false))
        return false;
    // Set after OpenKey, which clears it. The flag covers the whole object, not just this key:
    // CreateKey, MoveKey, DeleteKey, DeleteValue and WriteData refuse until another OpenKey or
    // CloseKey.
    readOnly_ = true;
    return true;
}

void TRegistry::CloseKey() {
    open_ = false;
    readOnly_ = false;
    currentKey_.clear();
    currentPath_.clear();
}

// An existing key counts as success, and the open key does not change. In a batch only what
// Creatable can see throws here; a later failure throws from ApplyBatch.
bool TRegistry::CreateKey(const QString& key) {
    QStringList path;
    if (!ResolvePath(key, path) || readOnly_)
        throw CreateFailed(key);
    if (batching_) {
        if (!Creatable(path))
            throw CreateFailed(key);
        Record([root = rootKey_, path, key](TRegistryHive& hive) {
            if (hive.Find(root, path) != nullptr)
                return false;
            if (hive.Create(root, path) == nullptr)
                throw CreateFailed(key);
            return true;
        });
        return true;
    }
    bool created = false;
    store_->Write([&](TRegistryHive& hive) {
        // Returning false tells the store that nothing changed, while created still reports
        // success.
        if (hive.Find(rootKey_, path) != nullptr) {
            created = true;
            return false;
        }
        created = hive.Create(rootKey_, path) != nullptr;
        return created;
    });
    if (!created)
        throw CreateFailed(key);
    return true;
}

bool TRegistry::DeleteKey(const QString& key) {
    QStringList path;
    // An empty path is the root itself, which cannot be deleted. An empty name with a key open
    // resolves to that key, and so deletes it.
    if (!ResolvePath(key, path) || path.isEmpty() || readOnly_)
        return false;
    // The result tells whether the store holds the key now, regardless of changes already
    // recorded. The deletion is recorded either way, since an earlier change in the batch may
    // create the key.
    if (batching_) {
        bool exists = false;
        store_->Read(
            [&](const TRegistryHive& hive) { exists = hive.Find(rootKey_, path) != nullptr; });
        Record([root = rootKey_, path](TRegistryHive& hive) { return hive.Remove(root, path); });
        return exists;
    }
    bool deleted = false;
    store_->Write([&](TRegistryHive& hive) {
        deleted = hive.Remove(rootKey_, path);
        return deleted;
    });
    return deleted;
}

bool TRegistry::KeyExists(const QString& key) {
    QStringList path;
    if (!ResolvePath(key, path))
        return false;
    bool found = false;
    store_->Read([&](const TRegistryHive& hive) { found = hive.Find(rootKey_, path) != nullptr; });
    return found;
}

// Copies the key with all below it to the new path and, with deleteOld, removes the original. A
// missing source or an existing target makes it do nothing, without an error; a target inside the
// source or too deep throws.
void TRegistry::MoveKey(const QString& oldName, const QString& newName, bool deleteOld) {
    QStringList from;
    QStringList to;
    if (!ResolvePath(oldName, from) || from.isEmpty())
        return;
    if (!ResolvePath(newName, to) || readOnly_)
        throw CreateFailed(newName);
    // Captures copies, because in a batch this runs after the call has returned and the object may
    // have another root by then. The limits are tested before Create, so a refusal leaves no empty
    // target behind. A target 3 parts deep and a source of height 2 need 5 levels.
    const auto move = [root = rootKey_, from, to, deleteOld](TRegistryHive& hive, bool& failed) {
        const TRegistryHiveKey* source = hive.Find(root, from);
        if (source == nullptr || hive.Find(root, to) != nullptr)
            return false;
        // A copy into the key's own sub-tree would never end.
        if (IsPrefix(from, to) || to.size() + Height(*source) > TRegistryHive::MaxDepth) {
            failed = true;
            return false;
        }
        TRegistryHiveKey* target = hive.Create(root, to);
        if (target == nullptr) {
            failed = true;
            return false;
        }
        target->CopyFrom(*source);
        // The target cannot lie inside the source at this point, so removing the source leaves the
        // copy whole.
        if (deleteOld)
            hive.Remove(root, from);
        return true;
    };
    if (batching_) {
        Record([move, newName](TRegistryHive& hive) {
            bool failed = false;
            const bool moved = move(hive, failed);
            if (failed)
                throw CreateFailed(newName);
            return moved;
        });
        return;
    }
    // The failure is carried out of the callback in a flag and thrown once Write has returned.
    bool failed = false;
    store_->Write([&](TRegistryHive& hive) { return move(hive, failed); });
    if (failed)
        throw CreateFailed(newName);
}

// Also false when no key is open or the open key has since been deleted.
bool TRegistry::ValueExists(const QString& name) {
    std::uint32_t type = 0;
    bool found = false;
    ReadData(name, type, found);
    return found;
}

bool TRegistry::HasSubKeys() {
    if (!open_)
        return false;
    bool result = false;
    store_->Read([&](const TRegistryHive& hive) {
        const TRegistryHiveKey* key = hive.Find(rootKey_, currentKey_);
        result = key != nullptr && !key->Keys().empty();
    });
    return result;
}

// A key deleted since it was opened gives an empty list, just like a key without values.
QStringList TRegistry::GetValueNames() {
    QStringList names;
    if (!open_)
        return names;
    store_->Read([&](const TRegistryHive& hive) {
        if (const TRegistryHiveKey* key = hive.Find(rootKey_, currentKey_)) {
            for (const auto& value : key->Values())
                names << value.Name;
        }
    });
    return names;
}

QStringList TRegistry::GetKeyNames() {
    QStringList names;
    if (!open_)
        return names;
    store_->Read([&](const TRegistryHive& hive) {
        if (const TRegistryHiveKey* key = hive.Find(rootKey_, currentKey_)) {
            for (const auto& child : key->Keys())
                names << child->Name();
        }
    });
    return names;
}

// info is reset even when the value is missing. DataSize counts the stored bytes, so "abc" saved
// by WriteString has size 4 with its closing null.
bool TRegistry::GetDataInfo(const QString& name, TRegDataInfo& info) {
    std::uint32_t type = 0;
    bool found = false;
    const QByteArray data = ReadData(name, type, found);
    info = TRegDataInfo();
    if (!found)
        return false;
    info.RegData = DataTypeOf(type);
    info.DataSize = int(data.size());
    return true;
}

// rdUnknown may mean a missing value as well as a type without a kind; GetDataInfo tells them
// apart.
TRegDataType TRegistry::GetDataType(const QString& name) {
    TRegDataInfo info;
    return GetDataInfo(name, info) ? info.RegData : rdUnknown;
}

// -1 means missing; 0 is a value that exists with no data.
int TRegistry::GetDataSize(const QString& name) {
    TRegDataInfo info;
    return GetDataInfo(name, info) ? info.DataSize : -1;
}

bool TRegistry::DeleteValue(const QString& name) {
    if (!open_ || readOnly_)
        return false;
    // As in DeleteKey, the result describes the store as it is now, and the removal is recorded
    // even for a value that only the batch will write.
    if (batching_) {
        const bool exists = ValueExists(name);
        Record([root = rootKey_, path = currentKey_, name](TRegistryHive& hive) {
            TRegistryHiveKey* key = hive.Find(root, path);
            return key != nullptr && key->RemoveValue(name);
        });
        return exists;
    }
    bool deleted = false;
    store_->Write([&](TRegistryHive& hive) {
        TRegistryHiveKey* key = hive.Find(rootKey_, currentKey_);
        deleted = key != nullptr && key->RemoveValue(name);
        return deleted;
    });
    return deleted;
}

// The common path of the reads. Data is taken over inside the callback, so nothing points into the
// hive afterwards. When found is false, type keeps the caller's value.
QByteArray TRegistry::ReadData(const QString& name, std::uint32_t& type, bool& found) {
    QByteArray data;
    found = false;
    if (!open_)
        return data;
    store_->Read([&](const TRegistryHive& hive) {
        const TRegistryHiveKey* key = hive.Find(rootKey_, currentKey_);
        const TRegistryHiveValue* value = key != nullptr ? key->FindValue(name) : nullptr;
        if (value != nullptr) {
            found = true;
            type = value->Type;
            data = value->Data;
        }
    });
    return data;
}

// The common path of the writes. It throws at once when no key is open, the key is read-only or
// the name is not valid.
void TRegistry::WriteData(const QString& name, std::uint32_t type, const QByteArray& data) {
    if (!open_ || readOnly_ || !TRegistryHive::IsValidValueName(name))
        throw SetFailed(name);
    if (batching_) {
        // The first value written gives its name to the error that ApplyBatch raises if the file
        // cannot be saved.
        if (batchName_.isNull())
            batchName_ = name;
        // Root and path are copied, so opening or closing keys later does not redirect this write.
        Record([root = rootKey_, path = currentKey_, name, type, data](TRegistryHive& hive) {
            TRegistryHiveKey* key = hive.Find(root, path);
            if (key == nullptr)
                throw SetFailed(name);
            const TRegistryHiveValue* old = key->FindValue(name);
            if (old != nullptr && old->Type == type && old->Data == data)
                return false;
            key->SetValue(name, type, data);
            return true;
        });
        return;
    }
    bool keyFound = true;
    try {
        store_->Write([&](TRegistryHive& hive) {
            TRegistryHiveKey* key = hive.Find(rootKey_, currentKey_);
            if (key == nullptr) {
                keyFound = false;
                return false;
            }
            // Writing the same type and bytes again reports no change to the store.
            const TRegistryHiveValue* old = key->FindValue(name);
            if (old != nullptr && old->Type == type && old->Data == data)
                return false;
            key->SetValue(name, type, data);
            return true;
        });
    } catch (const ERegistryFileError& e) {
        // The caller gets the same kind of error as for other failed writes; the file's own reason
        // goes to the log only.
        qWarning("Registry: %s", e.what());
        throw SetFailed(name);
    }
    if (!keyFound)
        throw SetFailed(name);
}

// A missing value gives a null string, while a value of another type throws.
QString TRegistry::ReadString(const QString& name) {
    std::uint32_t type = 0;
    bool found = false;
    QByteArray data = ReadData(name, type, found);
    if (!found)
        return QString();
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throw InvalidType(name);
    // Cuts at the first null, which drops the terminator that WriteString adds, and also any text
    // after a null inside the value.
    const qsizetype end = data.indexOf('\0');
    if (end >= 0)
        data.truncate(end);
    return TRegistryHive::TextFromUtf8(data);
}

void TRegistry::WriteString(const QString& name, const QString& value) {
    WriteData(name, REG_SZ, value.toUtf8() + '\0');
}

// Differs from WriteString in the type alone; ReadString returns such a text without an expanding
// step.
void TRegistry::WriteExpandString(const QString& name, const QString& value) {
    WriteData(name, REG_EXPAND_SZ, value.toUtf8() + '\0');
}

// Unlike ReadString, throws for a missing value, as no int could stand for "not there".
int TRegistry::ReadInteger(const QString& name) {
    std::uint32_t type = 0;
    bool found = false;
    const QByteArray data = ReadData(name, type, found);
    if (!found)
        throw GetFailed(name);
    // The size check keeps the copy below within the data.
    if (type != REG_DWORD || data.size() != 4)
        throw InvalidType(name);
    std::int32_t value = 0;
    // Takes the bytes in the machine's own order, which agrees with Dword on little-endian
    // machines: FF FF FF FF is read back as -1.
    std::memcpy(&value, data.constData(), 4);
    return value;
}

void TRegistry::WriteInteger(const QString& name, int value) {
    WriteData(name, REG_DWORD, Dword(std::uint32_t(value)));
}

// Any number but 0 is true, not just the 1 that WriteBool stores; a missing value throws as in
// ReadInteger.
bool TRegistry::ReadBool(const QString& name) {
    return ReadInteger(name) != 0;
}

void TRegistry::WriteBool(const QString& name, bool value) {
    WriteInteger(name, value ? 1 : 0);
}

double TRegistry::ReadFloat(const QString& name) {
    std::uint32_t type = 0;
    bool found = false;
    const QByteArray data = ReadData(name, type, found);
    if (!found)
        throw GetFailed(name);
    // Doubles have no type of their own: any binary value of 8 bytes is taken as one, in the
    // machine's byte order.
    if (type != REG_BINARY || data.size() != int(sizeof(double)))
        throw InvalidType(name);
    double value = 0;
    std::memcpy(&value, data.constData(), sizeof value);
    return value;
}

void TRegistry::WriteFloat(const QString& name, double value) {
    WriteData(name, REG_BINARY, QByteArray(reinterpret_cast<const char*>(&value), sizeof value));
}

// A missing value and an empty one both give an empty array; ValueExists tells them apart.
QByteArray TRegistry::ReadBinaryData(const QString& name) {
    std::uint32_t type = 0;
    bool found = false;
    const QByteArray data = ReadData(name, type, found);
    if (!found)
        return QByteArray();
    const TRegDataType kind = DataTypeOf(type);
    if (kind != rdBinary && kind != rdUnknown)
        throw InvalidType(name);
    return data;
}

// Throws before copying anything when the buffer is too small, and returns the number of bytes
// copied. With no data the buffer is not touched.
int TRegistry::ReadBinaryData(const QString& name, void* buffer, int bufSize) {
    const QByteArray data = ReadBinaryData(name);
    if (data.size() > bufSize)
        throw InvalidType(name);
    if (!data.isEmpty())
        std::memcpy(buffer, data.constData(), size_t(data.size()));
    return int(data.size());
}

// A negative size stores an empty value.
void TRegistry::WriteBinaryData(const QString& name, const void* buffer, int bufSize) {
    WriteData(name, REG_BINARY,
              QByteArray(static_cast<const char*>(buffer), bufSize < 0 ? 0 : bufSize));
}

void TRegistry::WriteBinaryData(const QString& name, const QByteArray& data) {
    WriteData(name, REG_BINARY, data);
}

bool TRegistry::ReadRawValue(const QString& name, std::uint32_t& type, QByteArray& data) {
    bool found = false;
    data = ReadData(name, type, found);
    return found;
}

void TRegistry::WriteRawValue(const QString& name, std::uint32_t type, const QByteArray& data) {
    if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
        // Text types are kept as UTF-8; other bytes would not survive the file.
        QStringDecoder decoder(QStringDecoder::Utf8);
        // The text itself is not used; decoding shows whether the bytes are valid UTF-8.
        const QString text = decoder.decode(data);
        if (decoder.hasError())
            throw SetFailed(name);
    }
    WriteData(name, type, data);
}

// Batches do not nest: changes recorded earlier and not applied are dropped.
void TRegistry::BeginBatch() {
    CancelBatch();
    batching_ = true;
}

void TRegistry::CancelBatch() {
    batching_ = false;
    batch_.clear();
    batchName_ = QString();
}

// Does nothing without a batch, and does not write for an empty one.
void TRegistry::ApplyBatch() {
    if (!batching_)
        return;
    std::vector<TChange> changes;
    // The changes are moved out and the batch ended before anything runs, so after an exception
    // the object is out of batch mode and cannot apply them twice.
    changes.swap(batch_);
    const QString name = batchName_;
    CancelBatch();
    if (changes.empty())
        return;
    try {
        store_->Write([&](TRegistryHive& hive) {
            bool changed = false;
            // The call stands left of ||; the other way round, the first change that reports true
            // would keep all later ones from running.
            for (const TChange& change : changes)
                changed = change(hive) || changed;
            return changed;
        });
    } catch (const ERegistryFileError& e) {
        // With no value name recorded, as in a batch of key changes only, there is nothing to name
        // in SetFailed, so the file error goes on unchanged.
        if (name.isNull())
            throw;
        qWarning("Registry: %s", e.what());
        throw SetFailed(name);
    }
}
