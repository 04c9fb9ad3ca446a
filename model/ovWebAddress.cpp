/*
 * Judges an address by its scheme alone, ignoring case and outer blanks.
 */
#include "model/ovWebAddress.h"

#include <QUrl>

bool IsWebAddress(const QString& address) {
    const QString scheme = QUrl(address.trimmed()).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
