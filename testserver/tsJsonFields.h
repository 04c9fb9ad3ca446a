#pragma once

#include "platform/base/DateTime.h"
#include "platform/base/Exception.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSaveFile>
#include <QString>

#include <cmath>

// The fields of a record of the demo data files; a missing field reads as 0, "" or false.
namespace JsonField {

// The top object of a JSON data file; raises Exception naming a file that is missing or
// malformed.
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

// Replaces a data file whole: a reader never meets half of it, and a failed write leaves the old
// one. Raises Exception naming the file.
inline void WriteFile(const QString& fileName, const QByteArray& content) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw Exception(QStringLiteral("Cannot write the data file \"%1\".").arg(fileName));
}
inline void WriteFile(const QString& fileName, const QJsonObject& root) {
    WriteFile(fileName, QJsonDocument(root).toJson(QJsonDocument::Indented));
}

inline int Int(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toInt();
}
inline QString Str(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toString();
}
inline bool Bool(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toBool();
}
// A price in the data files' decimal form as a currency value (ten-thousandths).
inline Currency CurrencyValue(const QJsonValue& value) {
    return static_cast<Currency>(std::llround(value.toDouble() * 10000.0));
}
inline QJsonArray List(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toArray();
}

// A date-time written "yyyy-mm-ddThh:mm:ss"; 0 for an empty text.
inline TDateTime DateTime(const QJsonValue& value) {
    const QString text = value.toString();
    if (text.isEmpty())
        return 0.0;
    return DateTimeFromQt(QDateTime::fromString(text, Qt::ISODate));
}

} // namespace JsonField
