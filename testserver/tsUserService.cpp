/*
 * Serves logins, session renewal and user queries from the user directory and the session store. A
 * login checks application, password and account state in that order, then opens a session and
 * builds the result from the user's and the company's records. Later calls present the session id,
 * which the store maps back to a user id, negative where no session is live. Fault switches in the
 * shared context can make a login fail or return odd results on demand.
 */
#include "testserver/tsUserService.h"

#include "platform/base/DateTime.h"
#include "services/users/ovUsers_Invk.h"
#include "testserver/tsFaultSwitches.h"
#include "testserver/tsJsonFields.h"
#include "testserver/tsServiceAccounts.h"
#include "testserver/tsSessionStore.h"
#include "testserver/tsUserDirectory.h"

#include <QJsonArray>
#include <QUuid>

#include <atomic>
#include <cmath>

namespace {

using JsonField::CurrencyValue;

// A missing member, or one that is no JSON boolean (1 or "true"), reads as false, so a right must
// be granted explicitly in the data.
bool Flag(const QJsonObject& object, const char* name) {
    return object.value(QLatin1String(name)).toBool();
}

// Handles the calls for one server context. The context is held by reference and must outlive the
// object, while the directory is a const copy that concurrent calls can read without a lock.
class TUserServicesServer : public TovUserServices_Handler {
public:
    TUserServicesServer(TServerContext& context, TUserDirectory directory)
        : context_(context), directory_(std::move(directory)) {}

    // Has three kinds of outcome: an exception for a bad request or bad credentials, false for a
    // refused login, and true for an accepted one. The refusals by switch or inactive account come
    // after the password check, so they answer only callers who know the password.
    bool Login25(const ovLoginInfo5* LoginRequest,
                 std::unique_ptr<ovLoginResult19>& LoginResult) override {
        if (!LoginRequest)
            throw LoginException(QStringLiteral("No login request was sent."));
        if (!directory_.IsKnownApplication(LoginRequest->GetApplicationID()))
            throw LoginException(QStringLiteral("Unknown application \"%1\".")
                                     .arg(LoginRequest->GetApplicationID()));
        const QJsonObject* user = directory_.FindUser(LoginRequest->GetUsername());
        // An unknown name and a wrong password share one message, so the text does not tell which
        // of them it was.
        if (!user || !TUserDirectory::CheckPassword(*user, LoginRequest->GetPassword()))
            throw LoginException(QStringLiteral("Invalid user name or password."));
        if (context_.Faults.Take(TFault::RefuseLogins) || !MayLogIn(*user))
            return false;
        if (context_.Faults.Take(TFault::EmptyLogin))
            return true; // and no session opened for it

        const int userId = user->value(QStringLiteral("UserId")).toInt();
        QString sessionId;
        if (context_.Faults.Take(TFault::MalformedSessionId)) {
            // Gives "SESSION-1", then "SESSION-2" and so on; the atomic counter keeps concurrent
            // logins from sharing an id. Reopen is used because it takes the id from the caller,
            // where Open supplies its own. Such an id is no UUID, so ReLogin refuses to renew it.
            sessionId = QStringLiteral("SESSION-%1").arg(++malformedCount_);
            context_.Sessions.Reopen(sessionId, userId);
        } else {
            sessionId = context_.Sessions.Open(userId);
        }
        // MayLogIn has confirmed above that the company exists, which BuildLoginResult relies on.
        LoginResult = BuildLoginResult(*user, sessionId);
        return true;
    }

    // Renews a session under its old id after checking the credentials again. Unlike Login25 it
    // gives false for wrong credentials instead of throwing.
    bool ReLogin(const QString& SessionId, const QString& Username,
                 const QString& Password) override {
        // Only an id of the form this server hands out is taken back: the id is kept as the key
        // of the renewed session, so any other text of the request must not be.
        if (context_.Faults.Take(TFault::RefuseLogins) ||
            QUuid::fromString(SessionId.trimmed()).isNull())
            return false;
        const QJsonObject* user = directory_.FindUser(Username);
        if (!user || !TUserDirectory::CheckPassword(*user, Password) || !MayLogIn(*user))
            return false;
        // A live session stays with the user who holds it: knowing its id is no licence to take
        // it over with one's own credentials.
        const int userId = user->value(QStringLiteral("UserId")).toInt();
        const int holder = context_.Sessions.UserOf(SessionId);
        // A negative holder means the session has ended, and anyone with valid credentials may
        // renew it. A session held by user 7 can be renewed by user 7, while user 9 gets false.
        if (holder >= 0 && holder != userId)
            return false;
        context_.Sessions.Reopen(SessionId, userId);
        return true;
    }

    bool Logoff(const QString& SessionID) override { return context_.Sessions.Close(SessionID); }

    bool VerifySessionExists(const QString& SessionId) override {
        // Zero counts as a user id, so the test is for "not negative" rather than "not zero".
        return context_.Sessions.UserOf(SessionId) >= 0;
    }

    // A user of the caller's own company; an administrator's session reaches every user.
    void GetUser6(const QString& SessionId, std::int32_t UserId,
                  std::unique_ptr<ovUser6>& User) override {
        // For an ended session UserOf gives a negative id, which finds no record as long as the
        // data holds no negative ids. The null test thus covers that case as well as a user who is
        // no longer in the directory.
        const QJsonObject* caller = directory_.FindUserById(context_.Sessions.UserOf(SessionId));
        if (!caller)
            throw ovInvalidSession(QStringLiteral("Session is invalid"));
        const QJsonObject* user = directory_.FindUserById(UserId);
        if (!user)
            throw EROException(QStringLiteral("User %1 does not exist.").arg(UserId));
        // The JSON values are compared as they stand, so a company id written as 5 differs from
        // one written as "5". A caller of company 3 asking for a user of company 4 is refused
        // unless CanAdmin is set.
        if (!Flag(*caller, "CanAdmin") &&
            caller->value(QStringLiteral("CompanyId")) != user->value(QStringLiteral("CompanyId")))
            throw ovInsufficientPrivileges(QStringLiteral("Insufficient privileges"));
        // Created after all checks, so a call that throws leaves `User` untouched.
        User = std::make_unique<ovUser6>();
        User->SetUserID(user->value(QStringLiteral("UserId")).toInt());
        User->SetUsername(user->value(QStringLiteral("Username")).toString());
        User->SetCreateDate(user->value(QStringLiteral("CreateDate")).toString());
        User->SetCompanyID(user->value(QStringLiteral("CompanyId")).toInt());
        // Passwords never leave the server.
        User->SetCanAdmin(Flag(*user, "CanAdmin"));
        User->SetCanSelect(Flag(*user, "CanSelect"));
        User->SetCanEdit(Flag(*user, "CanEdit"));
        User->SetCanLocal(Flag(*user, "CanLocal"));
        User->SetActive(Flag(*user, "Active"));
        User->SetCanTask(Flag(*user, "CanTask"));
        User->SetCanCall(Flag(*user, "CanCall"));
        User->SetUserEmail(user->value(QStringLiteral("UserEmail")).toString());
        User->SetCanWebAdmin(Flag(*user, "CanWebAdmin"));
        User->SetDefaultWebUser(Flag(*user, "DefaultWebUser"));
    }

private:
    // An account logs in when it and its company are active.
    bool MayLogIn(const QJsonObject& user) const {
        // A user whose company is not in the directory counts as inactive; the null test must come
        // before the company's flag is read.
        const QJsonObject* company =
            directory_.FindCompany(user.value(QStringLiteral("CompanyId")).toInt());
        return Flag(user, "Active") && company && Flag(*company, "Active");
    }

    // Needs a user who passed MayLogIn, as the company lookup is dereferenced without a test.
    // Personal rights come from the user's record, while subscription, billing and scheduling come
    // from the company's and the structure dates from the directory as a whole.
    std::unique_ptr<ovLoginResult19> BuildLoginResult(const QJsonObject& user,
                                                      const QString& sessionId) const {
        const QJsonObject company =
            *directory_.FindCompany(user.value(QStringLiteral("CompanyId")).toInt());
        auto result = std::make_unique<ovLoginResult19>();
        result->SetSessionId(sessionId);
        result->SetCanAdmin(Flag(user, "CanAdmin"));
        result->SetCanEdit(Flag(user, "CanEdit"));
        result->SetCanSelect(Flag(user, "CanSelect"));
        result->SetCanSynch(Flag(user, "CanSynch"));
        result->SetCanLocal(Flag(user, "CanLocal"));
        result->SetCanCall(Flag(user, "CanCall"));
        result->SetCanTask(Flag(user, "CanTask"));
        result->SetCanWebAdmin(Flag(user, "CanWebAdmin"));
        result->SetVAVILevel(company.value(QStringLiteral("VAVILevel")).toInt());
        result->SetForumAuthorId(user.value(QStringLiteral("ForumAuthorId")).toInt());
        result->SetCompanyId(company.value(QStringLiteral("CompanyId")).toInt());

        const QJsonObject subscription = company.value(QStringLiteral("Subscription")).toObject();
        // The getter gives the record inside `result`, so filling it through the pointer is enough
        // and nothing is set back. The structure dates and scheduling info below work the same
        // way. Without a "Subscription" object the counts become 0 and the id list gets no
        // entries.
        ovVehicleSubscriptionInfo* info = result->GetVehicleSubscriptionInfo();
        info->SetAllowedVehicles(subscription.value(QStringLiteral("AllowedVehicles")).toInt());
        info->SetAvailableVehicles(subscription.value(QStringLiteral("AvailableVehicles")).toInt());
        for (const QJsonValue& id :
             subscription.value(QStringLiteral("SubscribedVehicleIds")).toArray())
            info->GetSubscribedVehicleIds()->Add(id.toInt());

        result->SetBillingRate(CurrencyValue(company.value(QStringLiteral("BillingRate"))));
        result->SetAppBillingRate(CurrencyValue(company.value(QStringLiteral("AppBillingRate"))));
        result->SetSerialPrefix(company.value(QStringLiteral("SerialPrefix")).toString());

        const QJsonObject& dates = directory_.StructureDates();
        ovStructureDates3* structureDates = result->GetStructureDates();
        structureDates->SetAttributes(
            JsonField::DateTime(dates.value(QStringLiteral("Attributes"))));
        structureDates->SetDocuments(JsonField::DateTime(dates.value(QStringLiteral("Documents"))));
        structureDates->SetProducts(JsonField::DateTime(dates.value(QStringLiteral("Products"))));
        structureDates->SetCommonInstalls(
            JsonField::DateTime(dates.value(QStringLiteral("CommonInstalls"))));
        structureDates->SetHorizontalStructure(
            JsonField::DateTime(dates.value(QStringLiteral("HorizontalStructure"))));

        const QJsonObject scheduling = company.value(QStringLiteral("Scheduling")).toObject();
        result->GetSchedulingInfo()->SetSchedulingEnabled(Flag(scheduling, "SchedulingEnabled"));
        result->GetSchedulingInfo()->SetSchedulingSetup(Flag(scheduling, "SchedulingSetup"));
        result->SetLoginDateTime(NowDateTime());

        // The company lists service ids and the directory holds the details. An id the directory
        // lacks is skipped, so the client may get fewer services than the company lists; a service
        // marked as deleted is still sent, with its flag.
        for (const QJsonValue& id : company.value(QStringLiteral("Services")).toArray()) {
            const QJsonObject* service = directory_.FindService(id.toString());
            if (!service)
                continue;
            auto item = std::make_unique<ovAppService2>();
            item->SetAppServiceId(service->value(QStringLiteral("AppServiceId")).toString());
            item->SetAppServiceName(service->value(QStringLiteral("AppServiceName")).toString());
            item->SetPrice(CurrencyValue(service->value(QStringLiteral("Price"))));
            item->SetDeleted(Flag(*service, "Deleted"));
            // Passes ownership to the list, so `item` is empty afterwards.
            result->GetServices()->Add(std::move(item));
        }
        result->SetTopTierApp(Flag(company, "TopTierApp"));
        result->SetMember(Flag(company, "Member"));
        result->SetLastNPDSubmission(
            JsonField::DateTime(company.value(QStringLiteral("LastNPDSubmission"))));
        result->SetHomepagePath(user.value(QStringLiteral("HomepagePath")).toString());
        result->SetAuthorizedUse(Flag(user, "AuthorizedUse"));
        result->SetAssocDistributorId(
            company.value(QStringLiteral("AssocDistributorId")).toString());
        return result;
    }

    TServerContext& context_;
    const TUserDirectory directory_;
    // Counts the malformed ids handed out by this object, so the numbering starts again at 1 with
    // a new one.
    std::atomic<int> malformedCount_{0};
};

} // namespace

TServiceEntry UserServiceEntry() {
    TServiceEntry entry;
    entry.Interface = &ovUserServices_Interface;
    entry.Operations = ovUserServices_Operations;
    entry.OperationCount = ovUserServices_OperationCount;
    entry.Register = [](TROServerDispatcher& dispatcher, TServerContext& context) {
        // The directory is copied into the handler, which then no longer depends on the pointer
        // that UserDirectoryOf returned.
        TovUserServices_Invoker::Register(
            dispatcher, std::make_shared<TUserServicesServer>(context, *UserDirectoryOf(context)));
    };
    // ReLogin exists to renew a session that has ended, and VerifySessionExists must be able to
    // answer false, so neither can demand a live one. The names are plain text: an operation
    // renamed in the interface has to be renamed here as well.
    entry.SessionOptional = {QStringLiteral("ReLogin"), QStringLiteral("ReLogin2"),
                             QStringLiteral("ReloginWebsiteUser"),
                             QStringLiteral("VerifySessionExists"), QStringLiteral("Logoff")};
    return entry;
}
