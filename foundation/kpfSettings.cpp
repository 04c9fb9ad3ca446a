/*
 * Holds settings in one list for each type, between the program and a registry key. A read looks
 * in its list, then in the registry, and passes what it got to the matching write, which caches
 * it; Save turns the lists into registry values and Clear empties them. Entries do not remember a
 * key: after SetKey, values read under the old one are saved under the new one unless Clear(false)
 * comes in between. The RegRead helpers turn registry errors into defaults, while RegWriteFont and
 * Save let them through.
 */
#include "foundation/kpfSettings.h"

#include "platform/registry/RegistryHive.h"

#include <QtDebug>
#include <cmath>

namespace {

// Blank after removing leading and trailing blanks and control characters.
bool IsBlankName(const QString& name) {
    for (QChar c : name) {
        if (c.unicode() > 0x20)
            return false;
    }
    return true;
}

void CheckName(const QString& name, const char* message) {
    if (IsBlankName(name))
        throw Exception(QString::fromLatin1(message));
}

// Finds the entry of that name or appends one. The lookup ignores ASCII case, so writing "width"
// after "Width" changes the one entry and keeps its first spelling; without the lookup Save would
// write the name twice.
template <class TList> auto* Entry(TList& list, const QString& name) {
    const int index = list.IndexOf(name);
    if (index >= 0)
        return list.Items(index);
    auto* entry = list.Add();
    entry->Name = name;
    return entry;
}

// A name the registry cannot hold (a control character in it) is left out of the save with a
// warning on standard error, the program's only log; every other value is still saved. The name
// is shown with its control characters spelled out, never the value.
bool Storable(const QString& name) {
    if (TRegistryHive::IsValidValueName(name))
        return true;
    // CheckName passes a name as soon as one character in it is above the blank, so a tab can
    // still be inside; it is shown as \x09.
    QString shown;
    for (QChar c : name)
        shown += c.unicode() < 0x20 || c.unicode() == 0x7F
                     ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                     : QString(c);
    qWarning("The setting \"%s\" was not saved: the registry does not take that name.",
             qUtf8Printable(shown));
    return false;
}

} // namespace

// Out of line so that the list template in the header needs this declaration only, not the error
// type.
void RaiseSettingIndexError(int index) {
    throw EListError::IndexOutOfBounds(index);
}

// ---- registry helpers

QString RegReadString(TRegistry& registry, const QString& name, const QString& defaultValue) {
    // A value of another type makes the read raise; the empty handler then lets control fall
    // through to the default. The other three readers work the same way.
    try {
        if (registry.ValueExists(name))
            return registry.ReadString(name);
    } catch (const Exception&) {
    }
    return defaultValue;
}

int RegReadInteger(TRegistry& registry, const QString& name, int defaultValue) {
    try {
        if (registry.ValueExists(name))
            return registry.ReadInteger(name);
    } catch (const Exception&) {
    }
    return defaultValue;
}

double RegReadFloat(TRegistry& registry, const QString& name, double defaultValue) {
    try {
        if (registry.ValueExists(name))
            return registry.ReadFloat(name);
    } catch (const Exception&) {
    }
    return defaultValue;
}

bool RegReadBool(TRegistry& registry, const QString& name, bool defaultValue) {
    try {
        if (registry.ValueExists(name))
            return registry.ReadBool(name);
    } catch (const Exception&) {
    }
    return defaultValue;
}

void RegWriteFont(TRegistry& registry, const QString& prefix, const QFont& font,
                  std::uint32_t color, int charSet) {
    int size = font.pointSize();
    // Qt gives a point size of -1 for a font set in pixels; at 96 pixels to the inch, 16 pixels
    // become 16 * 72 / 96 = 12 points.
    if (size <= 0 && font.pixelSize() > 0)
        size = int(std::lround(font.pixelSize() * 72.0 / 96.0));
    registry.WriteInteger(prefix + ".Font.CharSet", charSet & 0xFF);
    // The cast keeps the 32 bits, so a colour with the top bit set, such as 0xFF000008, is stored
    // as a negative integer.
    registry.WriteInteger(prefix + ".Font.Color", int(color));
    registry.WriteString(prefix + ".Font.Name", font.family());
    registry.WriteInteger(prefix + ".Font.Size", size);
    registry.WriteBool(prefix + ".Font.Bold", font.bold());
    registry.WriteBool(prefix + ".Font.Italic", font.italic());
    registry.WriteBool(prefix + ".Font.Underline", font.underline());
    registry.WriteBool(prefix + ".Font.StrikeOut", font.strikeOut());
}

void DeleteRegistryValues(TRegistry& registry) {
    for (const QString& name : registry.GetValueNames())
        registry.DeleteValue(name);
}

void DeleteRegistrySubKeys(TRegistry& registry) {
    for (const QString& name : registry.GetKeyNames())
        registry.DeleteKey(name);
}

// ---- settings cache

TkpfSettings::TkpfSettings() = default;

TkpfSettings::~TkpfSettings() {
    // An empty key would make KeyPath a lone backslash, so nothing is saved.
    if (IsBlankName(key_))
        return;
    // An exception that leaves a destructor ends the program, hence the handler around Save.
    try {
        Save();
    } catch (const std::exception& e) {
        // Shut-down goes on; the error names the value or the file, never a value's data.
        qWarning("The settings under \"%s\" could not be saved: %s", qUtf8Printable(key_),
                 e.what());
    }
}

QString TkpfSettings::KeyPath() const {
    return key_.endsWith(u'\\') ? key_ : key_ + u'\\';
}

bool TkpfSettings::OpenForRead(TRegistry& registry) const {
    registry.SetRootKey(rootKey_);
    return registry.OpenKey(KeyPath(), false);
}

bool TkpfSettings::ReadBool(const QString& name, bool defaultValue) {
    CheckName(name, "No BooleanSetting name specified.");
    const int index = booleanSettings_.IndexOf(name);
    if (index >= 0)
        return booleanSettings_.Items(index)->Value;
    TRegistry registry;
    // With no key to open, the default is returned uncached, so the next read asks the registry
    // again. The other reads follow the same steps.
    if (!OpenForRead(registry))
        return defaultValue;
    const bool value = RegReadBool(registry, name, defaultValue);
    // The default is cached too when the value is missing, so later reads get it whatever default
    // they pass, and the next Save writes it to the registry.
    WriteBool(name, value);
    return value;
}

int TkpfSettings::ReadInteger(const QString& name, int defaultValue) {
    CheckName(name, "No IntegerSetting name specified.");
    const int index = integerSettings_.IndexOf(name);
    if (index >= 0)
        return integerSettings_.Items(index)->Value;
    TRegistry registry;
    if (!OpenForRead(registry))
        return defaultValue;
    const int value = RegReadInteger(registry, name, defaultValue);
    WriteInteger(name, value);
    return value;
}

double TkpfSettings::ReadFloat(const QString& name, double defaultValue) {
    CheckName(name, "No DoubleSetting name specified.");
    const int index = floatSettings_.IndexOf(name);
    if (index >= 0)
        return floatSettings_.Items(index)->Value;
    TRegistry registry;
    if (!OpenForRead(registry))
        return defaultValue;
    const double value = RegReadFloat(registry, name, defaultValue);
    WriteFloat(name, value);
    return value;
}

QString TkpfSettings::ReadString(const QString& name, const QString& defaultValue) {
    CheckName(name, "No StringSetting name specified.");
    const int index = stringSettings_.IndexOf(name);
    if (index >= 0)
        return stringSettings_.Items(index)->Value;
    TRegistry registry;
    if (!OpenForRead(registry))
        return defaultValue;
    const QString value = RegReadString(registry, name, defaultValue);
    WriteString(name, value);
    return value;
}

void TkpfSettings::WriteBool(const QString& name, bool value) {
    CheckName(name, "No BooleanSetting name specified.");
    Entry(booleanSettings_, name)->Value = value;
}

void TkpfSettings::WriteInteger(const QString& name, int value) {
    CheckName(name, "No IntegerSetting name specified.");
    Entry(integerSettings_, name)->Value = value;
}

void TkpfSettings::WriteFloat(const QString& name, double value) {
    CheckName(name, "No FloatSetting name specified.");
    Entry(floatSettings_, name)->Value = value;
}

void TkpfSettings::WriteString(const QString& name, const QString& value) {
    CheckName(name, "No StringSetting name specified.");
    Entry(stringSettings_, name)->Value = value;
}

// Goes through the lists one type after another. A name cached under two types is written twice
// and the later one wins, a boolean over an integer for example.
void TkpfSettings::Save() {
    TRegistry registry;
    registry.SetRootKey(rootKey_);
    // One change of the registry file: a kill during the save leaves all the old values or all
    // the new ones.
    TRegistryBatch batch(registry);
    // Returning here skips Apply, as a raising write does, so the batch is left unapplied.
    if (!registry.OpenKey(KeyPath(), true))
        return;
    for (int i = 0; i < stringSettings_.Count(); ++i)
        if (Storable(stringSettings_.Items(i)->Name))
            registry.WriteString(stringSettings_.Items(i)->Name, stringSettings_.Items(i)->Value);
    for (int i = 0; i < stringsSettings_.Count(); ++i) {
        // The lines become one string with a line end after each, the last included: the lines a
        // and b give "a\r\nb\r\n", and an empty list gives an empty string.
        QString text;
        for (const QString& line : stringsSettings_.Items(i)->Value)
            text += line + QStringLiteral("\r\n");
        if (Storable(stringsSettings_.Items(i)->Name))
            registry.WriteString(stringsSettings_.Items(i)->Name, text);
    }
    for (int i = 0; i < integerSettings_.Count(); ++i)
        if (Storable(integerSettings_.Items(i)->Name))
            registry.WriteInteger(integerSettings_.Items(i)->Name,
                                  integerSettings_.Items(i)->Value);
    for (int i = 0; i < floatSettings_.Count(); ++i)
        if (Storable(floatSettings_.Items(i)->Name))
            registry.WriteFloat(floatSettings_.Items(i)->Name, floatSettings_.Items(i)->Value);
    for (int i = 0; i < booleanSettings_.Count(); ++i)
        if (Storable(booleanSettings_.Items(i)->Name))
            registry.WriteBool(booleanSettings_.Items(i)->Name, booleanSettings_.Items(i)->Value);
    for (int i = 0; i < fontSettings_.Count(); ++i) {
        const TFontSetting* font = fontSettings_.Items(i);
        // The eight font values share this prefix, so one full name is tested for all of them
        // before any is written.
        if (Storable(font->Name + QStringLiteral(".Font.Name")))
            RegWriteFont(registry, font->Name, font->Font, font->Color, font->CharSet);
    }
    batch.Apply();
    registry.CloseKey();
}

void TkpfSettings::Clear(bool saveFirst) {
    // A Save that raises leaves the lists filled, so unsaved values are not lost to the error.
    // Once the lists are cleared, pointers got from Items are dead.
    if (saveFirst)
        Save();
    integerSettings_.Clear();
    cardinalSettings_.Clear();
    booleanSettings_.Clear();
    stringSettings_.Clear();
    stringsSettings_.Clear();
    fontSettings_.Clear();
    floatSettings_.Clear();
}
