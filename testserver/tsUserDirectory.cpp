/*
 * Holds the contents of the user data file in memory and answers lookups and password checks from
 * it. Load builds the whole directory in one go, and the public methods change nothing afterwards.
 * The Find methods return null for no match, else a pointer into the directory's own containers,
 * so a result must not be used after the directory is gone. CheckPassword needs no directory: it
 * works on a user record, such as one from FindUser.
 */
#include "testserver/tsUserDirectory.h"

#include "platform/base/Exception.h"
#include "platform/remoting/Gcrypt.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gcrypt.h>

TUserDirectory TUserDirectory::Load(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot read the user data file \"%1\".").arg(fileName));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // Catches broken JSON, which gives a null document, and also valid JSON whose top level is an
    // array.
    if (!doc.isObject())
        throw Exception(QStringLiteral("The user data file \"%1\" is malformed: %2")
                            .arg(fileName, error.errorString()));
    const QJsonObject root = doc.object();
    TUserDirectory dir;
    // A section missing from the file reads as an empty array here and below, so it leaves its
    // collection empty instead of raising.
    for (const QJsonValue& v : root.value(QStringLiteral("users")).toArray())
        dir.users_.push_back(v.toObject());
    for (const QJsonValue& v : root.value(QStringLiteral("companies")).toArray()) {
        const QJsonObject company = v.toObject();
        // A repeated id replaces the earlier company, and one without a numeric id lands under 0.
        dir.companies_[company.value(QStringLiteral("CompanyId")).toInt()] = company;
    }
    for (const QJsonValue& v : root.value(QStringLiteral("services")).toArray()) {
        const QJsonObject service = v.toObject();
        // FindService upper-cases its argument to match this key. The record itself keeps the id
        // as the file spells it.
        dir.services_[service.value(QStringLiteral("AppServiceId")).toString().toUpper()] = service;
    }
    for (const QJsonValue& v : root.value(QStringLiteral("applications")).toArray())
        dir.applications_.push_back(
            v.toObject().value(QStringLiteral("ApplicationID")).toString().toUpper());
    dir.structureDates_ = root.value(QStringLiteral("structureDates")).toObject();
    return dir;
}

// Ignores case, and the first match in file order wins, so names that differ in case alone would
// hide one another.
const QJsonObject* TUserDirectory::FindUser(const QString& username) const {
    for (const QJsonObject& user : users_)
        if (user.value(QStringLiteral("Username"))
                .toString()
                .compare(username, Qt::CaseInsensitive) == 0)
            return &user;
    return nullptr;
}

const QJsonObject* TUserDirectory::FindUserById(int userId) const {
    for (const QJsonObject& user : users_)
        if (user.value(QStringLiteral("UserId")).toInt() == userId)
            return &user;
    return nullptr;
}

const QJsonObject* TUserDirectory::FindCompany(int companyId) const {
    auto it = companies_.find(companyId);
    return it == companies_.end() ? nullptr : &it->second;
}

const QJsonObject* TUserDirectory::FindService(const QString& serviceId) const {
    auto it = services_.find(serviceId.toUpper());
    return it == services_.end() ? nullptr : &it->second;
}

bool TUserDirectory::IsKnownApplication(const QString& applicationId) const {
    // Blanks around the caller's id and its case do not matter: " {ab} " finds "{AB}".
    const QString key = applicationId.trimmed().toUpper();
    for (const QString& id : applications_)
        if (id == key)
            return true;
    return false;
}

bool TUserDirectory::CheckPassword(const QJsonObject& user, const QString& password) {
    const QJsonObject stored = user.value(QStringLiteral("Password")).toObject();
    if (stored.value(QStringLiteral("algorithm")).toString() != QLatin1String("PBKDF2-SHA256"))
        return false;
    const QByteArray salt =
        QByteArray::fromBase64(stored.value(QStringLiteral("salt")).toString().toLatin1());
    const QByteArray hash =
        QByteArray::fromBase64(stored.value(QStringLiteral("hash")).toString().toLatin1());
    const int iterations = stored.value(QStringLiteral("iterations")).toInt();
    // Each test matters: with an empty hash the final loop would compare nothing and accept any
    // password, and a negative count would become a huge unsigned one in the call below.
    if (salt.isEmpty() || hash.isEmpty() || iterations <= 0)
        return false;
    // The derivation is most of a login's time on this server; libgcrypt's takes a tenth of Qt's.
    InitGcrypt();
    const QByteArray secret = password.toUtf8();
    // The stored hash sets how many bytes are derived, so both sides have the same length: a
    // 32-byte hash asks for 32 bytes.
    QByteArray derived(hash.size(), '\0');
    if (gcry_kdf_derive(secret.constData(), size_t(secret.size()), GCRY_KDF_PBKDF2, GCRY_MD_SHA256,
                        salt.constData(), size_t(salt.size()),
                        static_cast<unsigned long>(iterations), size_t(derived.size()),
                        derived.data()))
        return false;
    // Compare every byte, so the time taken tells nothing about where a guess went wrong.
    if (derived.size() != hash.size())
        return false;
    unsigned char diff = 0;
    // A difference in any byte sets bits in `diff` that later bytes cannot clear: 0x41 against
    // 0x43 leaves 0x02.
    for (qsizetype i = 0; i < hash.size(); ++i)
        diff |= static_cast<unsigned char>(derived[i] ^ hash[i]);
    return diff == 0;
}
