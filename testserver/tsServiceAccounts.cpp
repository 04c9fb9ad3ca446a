/*
 * Turns a session id into the caller's user record and rights, and a company id into its name. The
 * session store yields the user id, and the user directory, kept in the server context once
 * loaded, yields the record behind it. Asking for the user counts as use of the session and
 * restarts its idle time.
 */
#include "testserver/tsServiceAccounts.h"

#include "services/common/ovCommon_Intf.h"

#include "testserver/tsServiceRegistry.h"
#include "testserver/tsSessionStore.h"
#include "testserver/tsUserDirectory.h"
#include <QDir>

TSessionAccounts::TSessionAccounts(TSessionStore& sessions,
                                   std::shared_ptr<const TUserDirectory> directory)
    : sessions_(sessions), directory_(std::move(directory)) {}

TServiceUser TSessionAccounts::UserOf(const QString& sessionId) {
    const int userId = sessions_.UserOf(sessionId);
    // A session whose user is not in the directory is refused just like a dead one.
    const QJsonObject* user = userId < 0 ? nullptr : directory_->FindUserById(userId);
    if (!user)
        throw ovInvalidSession(QStringLiteral("Session is invalid"));
    TServiceUser result;
    result.UserId = userId;
    // A key missing from the record reads as 0, false or an empty text, so it grants no right.
    result.CompanyId = user->value(QStringLiteral("CompanyId")).toInt();
    result.CanEdit = user->value(QStringLiteral("CanEdit")).toBool();
    result.CanLocal = user->value(QStringLiteral("CanLocal")).toBool();
    result.Username = user->value(QStringLiteral("Username")).toString();
    result.ForumAuthorId = user->value(QStringLiteral("ForumAuthorId")).toInt();
    return result;
}

QString TSessionAccounts::CompanyName(int companyId) {
    const QJsonObject* company = directory_->FindCompany(companyId);
    return company ? company->value(QStringLiteral("CompanyName")).toString() : QString();
}

std::shared_ptr<const TUserDirectory> UserDirectoryOf(TServerContext& context) {
    // If loading throws, the context stays empty and the next call tries again.
    if (!context.Directory)
        context.Directory = std::make_shared<const TUserDirectory>(
            TUserDirectory::Load(QDir(context.DataDir).filePath(QStringLiteral("users.json"))));
    return context.Directory;
}

std::shared_ptr<TServiceAccounts> SessionAccountsOf(TServerContext& context) {
    return std::make_shared<TSessionAccounts>(context.Sessions, UserDirectoryOf(context));
}
