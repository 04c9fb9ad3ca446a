#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

// The parsed registry tree and its text form (docs/registry-hive.md). Names compare without regard
// to case and keep the case of their first writer; keys and values keep insertion order.

struct TRegistryHiveValue {
    QString Name;
    std::uint32_t Type = 0;
    QByteArray Data; // text types: UTF-8 with its NUL; numbers little-endian
};

class TRegistryHiveKey {
public:
    explicit TRegistryHiveKey(QString name) : name_(std::move(name)) {}
    TRegistryHiveKey(const TRegistryHiveKey&) = delete;
    TRegistryHiveKey& operator=(const TRegistryHiveKey&) = delete;

    const QString& Name() const { return name_; }

    TRegistryHiveKey* FindKey(const QString& name) const;
    TRegistryHiveKey& AddKey(const QString& name); // finds or appends
    bool RemoveKey(const QString& name);
    const std::vector<std::unique_ptr<TRegistryHiveKey>>& Keys() const { return keys_; }

    const TRegistryHiveValue* FindValue(const QString& name) const;
    void SetValue(const QString& name, std::uint32_t type, const QByteArray& data);
    bool RemoveValue(const QString& name);
    const std::vector<TRegistryHiveValue>& Values() const { return values_; }

    // Copies values and sub-keys (recursively) of source into this key.
    void CopyFrom(const TRegistryHiveKey& source);

private:
    QString name_;
    std::vector<std::unique_ptr<TRegistryHiveKey>> keys_;
    QHash<QString, int> keyIndex_;
    std::vector<TRegistryHiveValue> values_;
    QHash<QString, int> valueIndex_;
};

// Where a file did not parse: the first fault and how many lines were dropped.
struct TRegistryParseError {
    int Line = 0;
    QString Reason;
    int Count = 0;
};

class TRegistryHive {
public:
    static constexpr int MaxDepth = 512; // key levels below a root
    static constexpr int MaxKeyNameLength = 255;
    static constexpr int MaxValueNameLength = 16383;

    TRegistryHive();

    // nullptr for an unknown root.
    TRegistryHiveKey* Root(std::uint32_t hkey) const;
    static QString RootName(std::uint32_t hkey);

    // Walks path components from the root; nullptr when a key is missing.
    TRegistryHiveKey* Find(std::uint32_t hkey, const QStringList& path) const;
    // Creates what is missing; nullptr when a name cannot be a key or the path is too deep.
    TRegistryHiveKey* Create(std::uint32_t hkey, const QStringList& path);
    bool Remove(std::uint32_t hkey, const QStringList& path);

    static bool IsValidKeyName(const QString& name);
    static bool IsValidValueName(const QString& name);
    // Whether two key or value names name the same entry: their case is folded throughout
    // Unicode, so "josé" and "JOSÉ" are one key.
    static bool SameName(const QString& a, const QString& b);
    // Decodes stored text without dropping a leading byte-order mark.
    static QString TextFromUtf8(const QByteArray& utf8);

    // Parses the text form. What parses is kept; a fault is returned (Count 0 when none).
    TRegistryParseError Parse(const QByteArray& text);
    QByteArray Serialize() const;

private:
    std::unique_ptr<TRegistryHiveKey> currentUser_;
    std::unique_ptr<TRegistryHiveKey> localMachine_;
};
