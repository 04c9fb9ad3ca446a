/*
 * Looks the value up on every call and keeps no copy here.
 */
#include "foundation/kpfStringConsts.h"

#include "platform/base/SiteSettings.h"

QString DefaultCipherKey() {
    return SiteSettings::Value(QStringLiteral("Security/CipherKey"));
}
