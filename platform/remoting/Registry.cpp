/*
 * Keeps the process-wide tables that turn names into the static descriptions and factories from
 * which objects are built. One Registries object holds them behind one mutex, and the free
 * functions take that lock around their work on the tables. Classes, enumerations and exceptions
 * share NameTable, indexed by upper-cased name; proxies sit in a plain list compared without
 * regard to case. The mutex is not recursive, so code that holds it must not call another of these
 * locking functions.
 */
#include "platform/remoting/Registry.h"

#include "platform/remoting/Exceptions.h"
#include "platform/remoting/Proxy.h"

#include <QHash>

#include <mutex>

namespace {

// Folds ASCII letters only, so the key does not depend on the locale and the bytes of multi-byte
// UTF-8 characters stay as they are: "TUser" and "tuser" both give "TUSER".
QByteArray Key(const QByteArray& name) {
    QByteArray key = name;
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return key;
}

QByteArray Key(const QString& name) {
    return Key(name.toUtf8());
}

// Names in registration order, with an index from the upper-cased name to the entries under it.
template <class T> class NameTable {
public:
    // Compares addresses, not names: two different tables with the same name can both be
    // registered, and the index then lists both.
    bool Contains(const T* entry) const {
        for (const T* e : order_)
            if (e == entry)
                return true;
        return false;
    }
    // Does not look for duplicates itself; the Register functions test Contains first, under the
    // same lock.
    void Add(const QByteArray& name, const T* entry) {
        order_.push_back(entry);
        index_[Key(name)].push_back(entry);
    }
    // `name` must fold to the key used in Add, or the index would keep a pointer that order_ has
    // lost. Removing the first of several entries under a name makes the next one the answer of
    // Find.
    void Remove(const QByteArray& name, const T* entry) {
        std::erase(order_, entry);
        auto it = index_.find(Key(name));
        if (it != index_.end()) {
            std::erase(*it, entry);
            // Find calls front() without a test, so an empty list must not stay in the index.
            if (it->empty())
                index_.erase(it);
        }
    }
    // Expects a key already folded by Key; a name as written would miss unless it is upper case.
    const T* Find(const QByteArray& key) const {
        auto it = index_.constFind(key);
        return it == index_.constEnd() ? nullptr : it->front();
    }

private:
    std::vector<const T*> order_;
    QHash<QByteArray, std::vector<const T*>> index_;
};

// One pair of names for a value. Both are compared with case, unlike the name of the enumeration
// they belong to.
struct EnumMapping {
    QString Value;
    QString Wire;
};

const TROExceptionClassInfo kSessionNotFound = {"EROSessionNotFound",
                                                &TROCreateException<EROSessionNotFound>};
const TROExceptionClassInfo kSessionExpired = {"EROSessionExpired",
                                               &TROCreateException<EROSessionExpired>};
const TROExceptionClassInfo kSessionNotFoundException = {
    "SessionNotFoundException", &TROCreateException<SessionNotFoundException>};

struct Registries {
    std::mutex Lock;
    NameTable<TROClassInfo> Classes;
    NameTable<TROEnumInfo> Enums;
    QHash<QByteArray, std::vector<EnumMapping>> EnumMappings;
    NameTable<TROExceptionClassInfo> Exceptions;
    std::vector<std::pair<QString, TROProxyFactory>> Proxies;

    Registries() {
        // Adds to the table directly: RegisterExceptionClass would enter R() again while its
        // static object is still under construction.
        for (const TROExceptionClassInfo* e :
             {&kSessionNotFound, &kSessionExpired, &kSessionNotFoundException})
            Exceptions.Add(e->Name, e);
    }
};

// Built on the first call, so a registration from another file's static initialiser finds the
// tables ready.
Registries& R() {
    static Registries registries;
    return registries;
}

} // namespace

void RegisterROClass(const TROClassInfo& cls) {
    std::lock_guard lock(R().Lock);
    if (!R().Classes.Contains(&cls))
        R().Classes.Add(cls.Name, &cls);
}

void UnregisterROClass(const TROClassInfo& cls) {
    std::lock_guard lock(R().Lock);
    R().Classes.Remove(cls.Name, &cls);
}

// The result points at the registered table itself, not into the index, so it stays usable after
// the lock is released.
const TROClassInfo* FindROClass(const QString& name) {
    std::lock_guard lock(R().Lock);
    return R().Classes.Find(Key(name));
}

bool IsROClassRegistered(const TROClassInfo& cls) {
    std::lock_guard lock(R().Lock);
    return R().Classes.Contains(&cls);
}

void RegisterROEnum(const TROEnumInfo& info) {
    std::lock_guard lock(R().Lock);
    if (!R().Enums.Contains(&info))
        R().Enums.Add(info.Name, &info);
}

void UnregisterROEnum(const TROEnumInfo& info) {
    std::lock_guard lock(R().Lock);
    R().Enums.Remove(info.Name, &info);
}

const TROEnumInfo* FindROEnum(const QString& name) {
    std::lock_guard lock(R().Lock);
    return R().Enums.Find(Key(name));
}

void AddROEnumMapping(const QString& enumName, const QString& valueName, const QString& wireName) {
    std::lock_guard lock(R().Lock);
    // The enumeration need not be registered: operator[] starts an empty list for an unknown name.
    auto& list = R().EnumMappings[Key(enumName)];
    for (const EnumMapping& m : list)
        if (m.Value == valueName && m.Wire == wireName)
            return;
    list.push_back({valueName, wireName});
}

void RemoveROEnumMappings(const QString& enumName) {
    std::lock_guard lock(R().Lock);
    R().EnumMappings.remove(Key(enumName));
}

int ROEnumMappingCount(const QString& enumName) {
    std::lock_guard lock(R().Lock);
    auto it = R().EnumMappings.constFind(Key(enumName));
    return it == R().EnumMappings.constEnd() ? 0 : static_cast<int>(it->size());
}

// The first mapping added for the value wins, so a value with two wire names is written under the
// earlier one. An ordinal outside 0..Count-1 raises before the table of names is indexed.
QString ROEnumWireName(const TROEnumInfo& info, int ordinal) {
    if (ordinal < 0 || ordinal >= info.Count)
        throw EROException(QStringLiteral("Invalid value %1 of enumeration %2")
                               .arg(ordinal)
                               .arg(QString::fromUtf8(info.Name)));
    const QString value = QString::fromUtf8(info.Values[ordinal]);
    std::lock_guard lock(R().Lock);
    auto it = R().EnumMappings.constFind(Key(QByteArray(info.Name)));
    if (it != R().EnumMappings.constEnd())
        for (const EnumMapping& m : *it)
            if (m.Value == value)
                return m.Wire;
    return value;
}

// Goes from wire name to value name to ordinal. If "Red" is mapped to "R", both "R" and "Red" give
// Red's ordinal, because a name without mapping is tried as a value name.
int ROEnumOrdinalOfWireName(const TROEnumInfo& info, const QString& wireName) {
    QString valueName = wireName;
    {
        std::lock_guard lock(R().Lock);
        auto it = R().EnumMappings.constFind(Key(QByteArray(info.Name)));
        if (it != R().EnumMappings.constEnd())
            for (const EnumMapping& m : *it)
                if (m.Wire == wireName) {
                    valueName = m.Value;
                    break;
                }
    }
    // Needs no lock: only the enumeration's own table is read from here on.
    for (int i = 0; i < info.Count; ++i)
        if (valueName == QString::fromUtf8(info.Values[i]))
            return i;
    return -1;
}

void RegisterExceptionClass(const TROExceptionClassInfo& info) {
    std::lock_guard lock(R().Lock);
    if (!R().Exceptions.Contains(&info))
        R().Exceptions.Add(info.Name, &info);
}

void UnregisterExceptionClass(const TROExceptionClassInfo& info) {
    std::lock_guard lock(R().Lock);
    R().Exceptions.Remove(info.Name, &info);
}

const TROExceptionClassInfo* FindExceptionClass(const QString& name) {
    std::lock_guard lock(R().Lock);
    return R().Exceptions.Find(Key(name));
}

void RegisterProxyClass(const QString& interfaceId, TROProxyFactory factory) {
    std::lock_guard lock(R().Lock);
    for (const auto& entry : R().Proxies)
        if (entry.first.compare(interfaceId, Qt::CaseInsensitive) == 0)
            return;
    R().Proxies.emplace_back(interfaceId, factory);
}

void UnregisterProxyClass(const QString& interfaceId) {
    std::lock_guard lock(R().Lock);
    std::erase_if(R().Proxies, [&](const auto& entry) {
        return entry.first.compare(interfaceId, Qt::CaseInsensitive) == 0;
    });
}

bool IsProxyClassRegistered(const QString& interfaceId) {
    std::lock_guard lock(R().Lock);
    for (const auto& entry : R().Proxies)
        if (entry.first.compare(interfaceId, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

std::shared_ptr<TROProxy> CreateProxy(const QString& interfaceId,
                                      std::shared_ptr<TROMessage> message,
                                      std::shared_ptr<TROTransportChannel> channel) {
    // Stays null when no entry matches; a null factory registered under the identifier ends in the
    // same exception.
    TROProxyFactory factory = nullptr;
    {
        // The factory is copied out and called after the lock is released, so it may use the
        // registry itself without deadlock.
        std::lock_guard lock(R().Lock);
        for (const auto& entry : R().Proxies)
            if (entry.first.compare(interfaceId, Qt::CaseInsensitive) == 0) {
                factory = entry.second;
                break;
            }
    }
    if (!factory)
        throw EROException(QStringLiteral("Unknown proxy interface \"%1\"").arg(interfaceId));
    return factory(std::move(message), std::move(channel));
}
