#include "testserver/tsDemoProfile.h"

#include "foundation/kpfStringFuncs.h"
#include "platform/registry/Registry.h"

void WriteDemoProfile(const QString& serviceLocation, const QString& siteBase) {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (!registry.OpenKey(QStringLiteral("\\Software\\Orvane Technologies, Inc.\\Selfix Guide"),
                          true))
        throw ERegistryException(QStringLiteral("Cannot open the settings key of the profile"));
    registry.WriteBool(QStringLiteral("DefaultService"), false);
    registry.WriteString(QStringLiteral("ServiceLoc"), serviceLocation);
    registry.WriteString(QStringLiteral("LastUser"), QString::fromLatin1(kDemoUser));
    // Stored as the program stores a saved password: through the string cipher.
    registry.WriteString(QStringLiteral("LastPassword"),
                         EncryptString(QString::fromLatin1(kDemoPassword)));
    if (!siteBase.isEmpty()) {
        registry.WriteString(QStringLiteral("ContentServer"), siteBase);
        registry.WriteString(QStringLiteral("TranslationEndpoint"),
                             siteBase + QStringLiteral("/Translation/Translate.asmx"));
    }
}
