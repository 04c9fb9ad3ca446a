/*
 * Gathers the signature as a list of lines and adds the line ends at the very end, so optional
 * lines can be slipped in without handling separators. Settings are read afresh at each call.
 */
#include "model/ovMailSignature.h"

#include "foundation/kpfSettings.h"

#include <QStringList>

QString BuildMailSignature(TkpfSettings& settings, const QString& applicationTitle,
                           const QString& versionText) {
    auto read = [&settings](const char* name, const char* defaultValue) {
        return settings.ReadString(QString::fromLatin1(name), QString::fromLatin1(defaultValue));
    };
    // These two default to empty instead of a placeholder, which lets their lines be left out
    // below.
    const QString address2 = read("ContactAddress2", "");
    const QString fax = read("ContactFax", "");

    QStringList lines{QString(),
                      QString(),
                      QStringLiteral("Sincerely,"),
                      QString(),
                      read("ContactName", "Your Name"),
                      read("ContactCompany", "Your Company Name"),
                      read("ContactAddress1", "Your Address")};
    if (!address2.isEmpty())
        lines << address2;
    // City, region and postal code share one line: the defaults give "Your City, State Postal
    // Code".
    lines << read("ContactCity", "Your City") + QStringLiteral(", ") +
                 read("ContactRegion", "State") + QLatin1Char(' ') +
                 read("ContactPostalCode", "Postal Code")
          << read("ContactCountry", "Your Country") << QString()
          << QStringLiteral("Phone: ") + read("ContactPhone", "Your Phone Number");
    if (!fax.isEmpty())
        lines << QStringLiteral("Fax: ") + fax;
    lines << QString() << QStringLiteral("Application: ") + applicationTitle
          << QStringLiteral("Application Version: ") + versionText;

    // Appending the line end in the loop gives the last line one too, which a join would not.
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}
