#include "pages/uServerDate.h"

#include "foundation/kpfStringFuncs.h"
#include "platform/base/DateTime.h"
#include "platform/base/Exception.h"

QDateTime ServerDate(const QString& text) {
    try {
        const TDateTime date = StrToDateUS(text.trimmed());
        return date == 0 ? QDateTime() : DateTimeToQt(date);
    } catch (const Exception&) {
        return QDateTime();
    }
}
