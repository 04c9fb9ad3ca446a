#pragma once

#include "platform/base/DateTime.h"
#include "platform/base/Exception.h"

#include <QFile>
#include <QJsonDocument>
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

// A date-time written "yyyy-mm-ddThh:mm:ss"; 0 for an empty text.
inline TDateTime DateTime(const QJsonValue& value) {
    const QString text = value.toString();
    if (text.isEmpty())
        return 0.0;
    return DateTimeFromQt(QDateTime::fromString(text, Qt::ISODate));
}

// The object a demo data file holds; raises Exception naming a file that is missing or malformed.
inline QJsonObject ReadFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot read the data file \"%1\".").arg(fileName));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw Exception(QStringLiteral("The data file \"%1\" is malformed: %2.")
                            .arg(fileName, error.errorString()));
    return document.object();
}

} // namespace JsonField
