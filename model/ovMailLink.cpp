#include "model/ovMailLink.h"

#include <QUrl>

namespace {

QString Encoded(const QString& text, const QByteArray& keep = {}) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
}

} // namespace

QString MailtoLink(const QString& address, const QString& subject, const QString& body) {
    // An address keeps the characters of an addr-spec that need no encoding; "?", "#", "%" and
    // "&" are encoded like the rest.
    return QStringLiteral("mailto:") + Encoded(address, "@!$'()*+,;:") +
           QStringLiteral("?subject=") + Encoded(subject) + QStringLiteral("&body=") +
           Encoded(body);
}

QString VehicleSupportSubject(const QString& vehicleCaption) {
    const QString subject = QStringLiteral("Vehicle Support Inquiry");
    return vehicleCaption.isEmpty() ? subject : subject + QStringLiteral(" - ") + vehicleCaption;
}
