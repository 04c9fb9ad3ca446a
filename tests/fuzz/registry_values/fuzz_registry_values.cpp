// Typed reads of registry values of any type and size, and the server list loaded from them:
// what a user-writable registry file may hold in the settings key and below "Servers".
//
// The input is a list of values, each: a key byte (0: the settings key; else a server key and,
// for some, a user key below it), a type byte (mapped onto the stored types, or taken as it is),
// a name length byte and the name, a two-byte data length and the data. They are written into a
// registry file of the fuzzer's own, then read back with every typed read, through the settings
// cache, and by loading the server list.

#include "foundation/kpfSettings.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryHive.h"
#include "platform/registry/RegistryStore.h"
#include "services/users/ovServerManager.h"
#include "tests/fuzz/Seeds.h"

#include <QDir>

#include <unistd.h>

namespace {

const QString kSettingsKey = QStringLiteral("Software\\Orvane Technologies, Inc.\\Selfix Guide");
const QString kServersKey = kSettingsKey + QStringLiteral("\\Servers");
const char* const kServerNames[] = {"Quellbrook Web Service", "http://a.example/BIN", "  padded  ",
                                    "/srv/app.so"};
const char* const kUserNames[] = {"installer", "JOSÉ", " blank "};
const std::uint32_t kTypes[] = {REG_SZ,    REG_EXPAND_SZ, REG_DWORD, REG_BINARY,
                                REG_QWORD, REG_MULTI_SZ,  REG_NONE};

struct TValue {
    QStringList Key; // below HKEY_CURRENT_USER
    QString Name;
    std::uint32_t Type = REG_NONE;
    QByteArray Data;
};

QStringList KeyFor(std::uint8_t selector) {
    QStringList key = kSettingsKey.split(u'\\');
    if (selector == 0)
        return key;
    key << QStringLiteral("Servers") << QString::fromUtf8(kServerNames[selector % 4]);
    if ((selector / 4) % 4 != 0)
        key << QString::fromUtf8(kUserNames[(selector / 16) % 3]);
    return key;
}

std::vector<TValue> Parse(const std::uint8_t* data, size_t size) {
    std::vector<TValue> values;
    size_t pos = 0;
    while (pos + 3 <= size && values.size() < 64) {
        TValue v;
        v.Key = KeyFor(data[pos]);
        const std::uint8_t type = data[pos + 1];
        v.Type = type < 14 ? kTypes[type % 7] : type;
        const size_t nameLength = data[pos + 2];
        pos += 3;
        if (pos + nameLength + 2 > size)
            break;
        v.Name =
            QString::fromUtf8(reinterpret_cast<const char*>(data + pos), qsizetype(nameLength));
        pos += nameLength;
        const size_t dataLength = size_t(data[pos]) | size_t(data[pos + 1]) << 8;
        pos += 2;
        const size_t take = std::min(dataLength, size - pos);
        v.Data = QByteArray(reinterpret_cast<const char*>(data + pos), qsizetype(take));
        pos += take;
        if (TRegistryHive::IsValidValueName(v.Name))
            values.push_back(std::move(v));
    }
    return values;
}

void Store(const std::vector<TValue>& values) {
    TRegistryStore::ForPath(TRegistryStore::DefaultPath())->Write([&](TRegistryHive& hive) {
        hive.Remove(HKEY_CURRENT_USER, kSettingsKey.split(u'\\'));
        hive.Create(HKEY_CURRENT_USER, kSettingsKey.split(u'\\'));
        for (const TValue& v : values)
            if (TRegistryHiveKey* key = hive.Create(HKEY_CURRENT_USER, v.Key))
                key->SetValue(v.Name, v.Type, v.Data);
        return true;
    });
}

void ReadBack(const std::vector<TValue>& values) {
    for (const TValue& v : values) {
        TRegistry registry;
        if (!registry.OpenKeyReadOnly(u'\\' + v.Key.join(u'\\')))
            continue;
        RegReadString(registry, v.Name, {});
        RegReadInteger(registry, v.Name, -1);
        RegReadFloat(registry, v.Name, -1);
        RegReadBool(registry, v.Name, false);
        registry.GetDataType(v.Name);
        registry.GetDataSize(v.Name);
        try {
            char small[8];
            registry.ReadBinaryData(v.Name, small, sizeof small);
        } catch (const Exception&) {
        }
        try {
            registry.ReadBinaryData(v.Name);
        } catch (const Exception&) {
        }
    }
    // The settings cache reads the settings key's values by every kind; nothing is saved back.
    TkpfSettings settings;
    settings.SetKey(kSettingsKey);
    for (const TValue& v : values) {
        if (v.Key.size() != kSettingsKey.count(u'\\') + 1 || v.Name.trimmed().isEmpty())
            continue;
        settings.ReadString(v.Name, {});
        settings.ReadInteger(v.Name, 0);
        settings.ReadFloat(v.Name, 0);
        settings.ReadBool(v.Name, false);
    }
    settings.Clear(false);
    settings.SetKey(QString());

    TovServerManager manager;
    manager.Servers().AddServer(QString::fromUtf8(kServerNames[0]), {},
                                QStringLiteral("http://b/BIN"), true);
    manager.Load(kServersKey + u'\\');
}

void WriteSeeds(const QString& folder) {
    auto value = [](QByteArray& seed, std::uint8_t key, std::uint8_t type, const QByteArray& name,
                    const QByteArray& data) {
        seed.append(char(key)).append(char(type)).append(char(name.size())).append(name);
        seed.append(char(data.size() & 0xFF)).append(char(data.size() >> 8)).append(data);
    };
    QByteArray settings, servers, large;
    const double metric = 45291.75;
    value(settings, 0, 0, "ServiceLoc", "http://a.example/BIN");
    value(settings, 0, 2, "DefaultService", QByteArray("\x01\x00\x00\x00", 4));
    value(settings, 0, 3, "LastUpdateCheck", QByteArray(reinterpret_cast<const char*>(&metric), 8));
    value(settings, 0, 1, "LastUser", "installer");
    value(settings, 0, 4, "Big", QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
    value(servers, 1, 0, "Location", "http://a.example/BIN");
    value(servers, 1, 0, "Description", "Added by Selfix Guide");
    value(servers, 1 + 4, 2, "RememberPassword", QByteArray("\x01\x00\x00\x00", 4));
    value(servers, 1 + 4, 0, "Password", "c2VjcmV0c2VjcmV0c2VjcmV0");
    value(servers, 0 + 4 + 16, 2, "RememberPassword", QByteArray("\x05\x00\x00\x00", 4));
    value(large, 0, 3, "Layout", QByteArray(6000, '\x7f'));
    value(large, 2, 5, "Location", QByteArray("a\0b\0\0", 5));
    value(large, 3 + 8, 200, "Odd type", QByteArray(300, 'z'));
    WriteSeed(folder, QStringLiteral("settings.seed"), settings);
    WriteSeed(folder, QStringLiteral("servers.seed"), servers);
    WriteSeed(folder, QStringLiteral("large.seed"), large);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteSeedsWhenAsked(&WriteSeeds);
    // A registry file of this process alone, on the temporary folder.
    qputenv("SELFIX_REGISTRY",
            QDir::temp()
                .filePath(QStringLiteral("selfix-fuzz-registry-%1.reg").arg(getpid()))
                .toUtf8());
    qputenv("SELFIX_SITE_CONFIG", QByteArray(SELFIX_FUZZ_SITE_CONFIG));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<TValue> values = Parse(data, size);
    try {
        Store(values);
        ReadBack(values);
    } catch (const Exception&) {
    }
    return 0;
}
