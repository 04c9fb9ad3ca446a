#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

// A "m/d/yyyy" date of the server as the grids show it; an invalid date for an empty text and
// for one the server wrote wrongly, which shows as no date rather than stopping the list.
QDateTime ServerDate(const QString& text);

// A date of the forum server ("m/d/yyyy", or "m/d/yyyy h:nn:ss AM" with the time of day), read
// as the forum's clock, eight hours behind UTC in every season. A date-time is moved into the
// user's zone, as the edit marks of the posts are; a date alone stays the day it names. Invalid
// for an empty text and for one the server wrote wrongly.
QDateTime ForumDateTime(const QString& text, const QTimeZone& zone = QTimeZone::systemTimeZone());
// The forum date as the pages write it: a date-time in the user's zone in the server's own form
// ("12/26/2026 5:42:17 AM"); a date alone, and a text that is no date, as it stands.
QString ForumDateText(const QString& text, const QTimeZone& zone = QTimeZone::systemTimeZone());
