/*
 * Turns the server's date texts into Qt dates and back into text for the pages. Parsing errors end
 * here as invalid dates, so callers test isValid() and need not catch them. A colon in the text
 * decides whether a forum date is moved between time zones.
 */
#include "pages/uServerDate.h"

#include "foundation/kpfStringFuncs.h"
#include "pages/uThreadFormatting.h"
#include "platform/base/DateTime.h"
#include "platform/base/Exception.h"

#include <QLocale>

namespace {

// The server writes a time of day after the date, with ":" between its parts.
bool HasTimeOfDay(const QString& text) {
    return text.contains(QLatin1Char(':'));
}

} // namespace

QDateTime ServerDate(const QString& text) {
    try {
        const TDateTime date = StrToDateUS(text.trimmed());
        // A parsed value of zero counts as no date.
        return date == 0 ? QDateTime() : DateTimeToQt(date);
    } catch (const Exception&) {
        return QDateTime();
    }
}

QDateTime ForumDateTime(const QString& text, const QTimeZone& zone) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QDateTime();
    try {
        const TDateTime moment = StrToDateUS(trimmed);
        // A date alone must not be shifted: midnight on 1/2 by the forum's clock is 22:00 on 1/1
        // in a zone ten hours behind UTC.
        return HasTimeOfDay(trimmed) ? ServerTimeToLocal(moment, zone) : DateTimeToQt(moment);
    } catch (const Exception&) {
        return QDateTime();
    }
}

QString ForumDateText(const QString& text, const QTimeZone& zone) {
    if (!HasTimeOfDay(text))
        return text;
    const QDateTime local = ForumDateTime(text, zone);
    if (!local.isValid())
        return text;
    // The C locale keeps AM and PM the same whatever the user's language.
    return QLocale::c().toString(local, QStringLiteral("M/d/yyyy h:mm:ss AP"));
}
