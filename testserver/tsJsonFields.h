#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The fields of a record of the demo data files; a missing field reads as 0, "" or false.
namespace JsonField {

inline int Int(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toInt();
}
inline QString Str(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toString();
}
inline bool Bool(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toBool();
}

} // namespace JsonField
