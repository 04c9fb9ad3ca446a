/*
 * Turns text into an encoded web or mail address, or into an empty string when it does not
 * qualify, so callers must test for empty before opening the result.
 */
#include "shell/pagebase/uOutsideLinks.h"

#include <QRegularExpression>
#include <QUrl>

QString WebLinkAddress(const QString& text) {
    QString address = text.trimmed();
    if (address.isEmpty())
        return {};
    // A scheme of another kind ("ftp://", "file:", "mailto:") is refused; "host:8080" is a
    // host with its port, not a scheme.
    static const QRegularExpression otherScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?!\\d)"));
    static const QRegularExpression webScheme(QStringLiteral("^https?://"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (!webScheme.match(address).hasMatch()) {
        if (otherScheme.match(address).hasMatch() || address.startsWith(QLatin1String("//")))
            return {};
        address.prepend(QStringLiteral("http://"));
    }
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        return {};
    return url.toString(QUrl::FullyEncoded);
}

QString MailLinkAddress(const QString& text) {
    const QString address = text.trimmed();
    // Exactly one "@" with text on both sides; excluding "?" and "&" keeps out header fields, so
    // "a@b?cc=c" gives an empty result.
    static const QRegularExpression plain(QStringLiteral("^[^\\s@?&#/:<>\"]+@[^\\s@?&#/:<>\"]+$"));
    if (!plain.match(address).hasMatch())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    return url.isValid() ? url.toString(QUrl::FullyEncoded) : QString();
}
