#pragma once

#include "platform/base/DateTime.h"

#include <QString>
#include <cstdint>

// Small fixed formatting jobs on text: GUID braces, US dates, singular forms, text cleaning before
// translation, phone numbers, resistance, byte-size and duration texts, new GUIDs, and the string
// cipher that keeps stored passwords.

// Text without its first "{" and its first "}".
QString StripGuidBraces(const QString& text);
// "{" + StripGuidBraces(text) + "}".
QString AddGuidBraces(const QString& text);

// A date with optional time in "m/d/yyyy" form with "/" and ":" separators, whatever the user's
// locale; 0 for an empty text. Raises EConvertError "'%s' is not a valid date and time".
TDateTime StrToDateUS(const QString& text);
// A date with optional time: the date's parts in the order of shortDateFormat (the order of its
// "d", "m" and "y" letters), separated by dateSeparator; an optional time after a blank as
// hours, minutes, optional seconds and milliseconds separated by timeSeparator, optionally
// followed by AM or PM. Raises EConvertError "'%s' is not a valid date and time".
TDateTime StrToDateFormat(const QString& text, const QString& shortDateFormat, QChar dateSeparator,
                          QChar timeSeparator);

QString PluralToSingular(const QString& text);
// Sets symbols off by blanks so that the translation service sees them as words.
QString SpaceOutSymbols(const QString& text);
QString DigitsOnly(const QString& text);
QString StripHighChars(const QString& text);
QString FormatPhoneNumber(const QString& text);
QString CollapseSpaces(const QString& text);

// Twofish cipher text in Base64; an empty key means the default key (DefaultCipherKey). Errors of
// the cipher library and a missing default key propagate.
QString EncryptString(const QString& text, const QString& key = QString());
// The plain text of EncryptString; an empty key means the default key. Returns text unchanged
// when it cannot be decrypted in any way; never raises.
QString DecryptString(const QString& text, const QString& key = QString());

// A new GUID as 38 characters with braces and upper-case hexadecimal digits.
QString NewGuidString();

// Resistance text such as "4.7 Kohms"; value and unit receive the scaled value and the unit name.
QString FormatOhms(double ohms, double& value, QString& unit);
QString FormatOhms(double ohms);
QString FormatByteSize(std::int64_t bytes);
QString FormatDuration(std::int64_t milliseconds);
