/*
 * Keeps the envelope password in one function-local static, read from the site settings on the
 * first request and again whenever it is empty.
 */
#include "services/common/uServerWideEncryption.h"

#include "platform/base/SiteSettings.h"

namespace {
QString& Password() {
    static QString password;
    return password;
}
} // namespace

QString ServerWideEncryptionPassword() {
    if (Password().isEmpty())
        Password() = SiteSettings::Value(QStringLiteral("Security/EnvelopePassword"));
    return Password();
}

void ClearServerWideEncryption() {
    Password().fill(QLatin1Char('\0'));
    Password().clear();
}
