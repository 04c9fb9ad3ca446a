/*
 * Writes and reads values, and lists subkey names, below the stored server list; every helper
 * opens a TRegistry of its own, so no open key passes from one call to the next.
 */
#pragma once

#include "platform/registry/Registry.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// The key of the stored server list, and reading and writing below it; key is relative to it
// ("Server\\User").
inline const QString kServersKey =
    QStringLiteral("Software\\Orvane Technologies, Inc.\\Selfix Guide\\Servers\\");

inline void PutString(const QString& key, const QString& name, const QString& value) {
    TRegistry registry;
    // A failed ASSERT leaves only this helper, so the calling test runs on with the failure
    // recorded.
    ASSERT_TRUE(registry.OpenKey(kServersKey + key, true));
    registry.WriteString(name, value);
}
inline void PutInteger(const QString& key, const QString& name, int value) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kServersKey + key, true));
    registry.WriteInteger(name, value);
}
inline QStringList KeyNames(const QString& key) {
    TRegistry registry;
    // A key that cannot be opened gives the same empty list as a key without subkeys.
    return registry.OpenKeyReadOnly(kServersKey + key) ? registry.GetKeyNames() : QStringList();
}
inline QString ReadString(const QString& key, const QString& name) {
    TRegistry registry;
    return registry.OpenKeyReadOnly(kServersKey + key) ? registry.ReadString(name) : QString();
}
