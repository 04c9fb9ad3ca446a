#pragma once

#include <QString>

// The "mailto:" link that opens a new message in the user's mail program. The address, subject
// and body are percent-encoded here, once (RFC 6068): an "&", "#", "?" or "%" in any of them stays
// part of its text and cannot cut the link or add a header, and line breaks reach the body as
// CR LF.
QString MailtoLink(const QString& address, const QString& subject, const QString& body);

// The subject of a mail to vehicle support: the vehicle's caption follows when one is displayed
// (a caption is given).
QString VehicleSupportSubject(const QString& vehicleCaption = QString());
