#pragma once

#include "foundation/kpfTextCase.h"
#include "platform/registry/Registry.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

// The registry-backed cache of the user's settings. A read returns the cached value or fetches the
// registry value once (the caller's default standing in for a missing or mistyped one) and caches
// it; a write changes only the cache; Save writes every cached value, and runs when the object is
// destroyed. All values of one instance are values of the one key RootKey + Key.

class TBaseSetting {
public:
    virtual ~TBaseSetting() = default;
    QString Name; // as the first writer gave it
};

class TBooleanSetting : public TBaseSetting {
public:
    bool Value = false;
};

class TStringSetting : public TBaseSetting {
public:
    QString Value;
};

class TIntegerSetting : public TBaseSetting {
public:
    int Value = 0;
};

class TFloatSetting : public TBaseSetting {
public:
    double Value = 0; // numbers and date-times (days since 1899-12-30)
};

class TStringsSetting : public TBaseSetting {
public:
    QStringList Value;
};

class TFontSetting : public TBaseSetting {
public:
    QFont Font;
    std::uint32_t Color = 0xFF000008u; // the system colour of window text
    int CharSet = 1;                   // the default character set
};

class TCardinalSetting : public TBaseSetting {
public:
    std::uint32_t Value = 0;
};

// An owning list of entries in the order they were added.
template <class TEntry> class TSettingList {
public:
    void Clear() { items_.clear(); }
    int Count() const { return int(items_.size()); }
    TEntry* Items(int index) const;
    // The first entry whose name equals name without regard to the case of ASCII letters, or -1.
    int IndexOf(const QString& name) const;

protected:
    TEntry* AddEntry() {
        items_.push_back(std::make_unique<TEntry>());
        return items_.back().get();
    }

private:
    std::vector<std::unique_ptr<TEntry>> items_;
};

[[noreturn]] void RaiseSettingIndexError(int index);

template <class TEntry> TEntry* TSettingList<TEntry>::Items(int index) const {
    if (index < 0 || index >= Count())
        RaiseSettingIndexError(index);
    return items_[size_t(index)].get();
}

template <class TEntry> int TSettingList<TEntry>::IndexOf(const QString& name) const {
    for (int i = 0; i < Count(); ++i) {
        if (SameTextAscii(items_[size_t(i)]->Name, name))
            return i;
    }
    return -1;
}

// Add creates an entry with an empty name and a zero, false or empty value, appends it and
// returns it.
class TBooleanSettingList : public TSettingList<TBooleanSetting> {
public:
    TBooleanSetting* Add() { return AddEntry(); }
};
class TStringSettingList : public TSettingList<TStringSetting> {
public:
    TStringSetting* Add() { return AddEntry(); }
};
class TIntegerSettingList : public TSettingList<TIntegerSetting> {
public:
    TIntegerSetting* Add() { return AddEntry(); }
};
class TFloatSettingList : public TSettingList<TFloatSetting> {
public:
    TFloatSetting* Add() { return AddEntry(); }
};
// Nothing fills these three; they are kept, cleared and (the first two) saved with the others.
class TStringsSettingList : public TSettingList<TStringsSetting> {};
class TFontSettingList : public TSettingList<TFontSetting> {};
class TCardinalSettingList : public TSettingList<TCardinalSetting> {};

class TkpfSettings {
public:
    TkpfSettings();
    // Saves when Key is not blank. A failing save is logged, never raised.
    ~TkpfSettings();
    TkpfSettings(const TkpfSettings&) = delete;
    TkpfSettings& operator=(const TkpfSettings&) = delete;

    HKEY RootKey() const { return rootKey_; }
    void SetRootKey(HKEY root) { rootKey_ = root; }
    const QString& Key() const { return key_; }
    void SetKey(const QString& key) { key_ = key; }

    bool ReadBool(const QString& name, bool defaultValue);
    int ReadInteger(const QString& name, int defaultValue);
    double ReadFloat(const QString& name, double defaultValue);
    QString ReadString(const QString& name, const QString& defaultValue);
    void WriteBool(const QString& name, bool value);
    void WriteInteger(const QString& name, int value);
    void WriteFloat(const QString& name, double value);
    void WriteString(const QString& name, const QString& value);

    // Writes every cached entry, all in one change of the registry file; values of the key that
    // are not cached stay as they are. When the key cannot be opened nothing is written; a value
    // the registry refuses raises, and then nothing is written.
    void Save();
    void Clear(bool saveFirst);

    TBooleanSettingList& BooleanSettings() { return booleanSettings_; }
    TFloatSettingList& FloatSettings() { return floatSettings_; }
    TFontSettingList& FontSettings() { return fontSettings_; }
    TIntegerSettingList& IntegerSettings() { return integerSettings_; }
    TCardinalSettingList& CardinalSettings() { return cardinalSettings_; }
    TStringSettingList& StringSettings() { return stringSettings_; }
    TStringsSettingList& StringsSettings() { return stringsSettings_; }

private:
    QString KeyPath() const;
    // Opens the key without creating it; false when it does not exist.
    bool OpenForRead(TRegistry& registry) const;

    TBooleanSettingList booleanSettings_;
    TFloatSettingList floatSettings_;
    TFontSettingList fontSettings_;
    TIntegerSettingList integerSettings_;
    TCardinalSettingList cardinalSettings_;
    QString key_;
    HKEY rootKey_ = HKEY_CURRENT_USER;
    TStringSettingList stringSettings_;
    TStringsSettingList stringsSettings_;
};

// Helpers on a key the caller has opened. The readers return the default when the value is
// missing, of another type or size, or cannot be read; they never raise.
QString RegReadString(TRegistry& registry, const QString& name, const QString& defaultValue);
int RegReadInteger(TRegistry& registry, const QString& name, int defaultValue);
double RegReadFloat(TRegistry& registry, const QString& name, double defaultValue);
bool RegReadBool(TRegistry& registry, const QString& name, bool defaultValue);
// Eight values: prefix + ".Font.CharSet", ".Font.Color", ".Font.Name", ".Font.Size" (points),
// ".Font.Bold", ".Font.Italic", ".Font.Underline", ".Font.StrikeOut".
void RegWriteFont(TRegistry& registry, const QString& prefix, const QFont& font,
                  std::uint32_t color, int charSet);
// List the names first, then delete each (sub-keys with everything below them).
void DeleteRegistryValues(TRegistry& registry);
void DeleteRegistrySubKeys(TRegistry& registry);
