/*
 * Decides whether a client is offered the newest version and fills in that offer. The version data
 * is read once at construction; what changes later is the kind of reply, which a control request
 * sets and each check reads. Registration creates one handler and gives it to both the dispatcher
 * and the control, so a switch made through the control takes effect on the next check.
 */
#include "testserver/tsUpdateService.h"

#include "platform/base/Exception.h"
#include "platform/remoting/Exceptions.h"
#include "testserver/tsDownloadSite.h"
#include "testserver/tsJsonFields.h"
#include "testserver/tsServiceRegistry.h"
#include "testserver/tsUserDirectory.h"

#include <QDir>

#include <tuple>

namespace {

using JsonField::Int;
using JsonField::Str;

struct TOfferName {
    TUpdateServiceHandler::TOffer Offer;
    const char* Name;
};

// Read in both directions, by name and by value. A new TOffer value needs a row here, or OfferName
// returns an empty string for it.
constexpr TOfferName kOfferNames[] = {{TUpdateServiceHandler::TOffer::Newer, "newer"},
                                      {TUpdateServiceHandler::TOffer::Plain, "plain"},
                                      {TUpdateServiceHandler::TOffer::None, "none"}};

} // namespace

// The site is kept as a reference, so it must outlive the handler.
TUpdateServiceHandler::TUpdateServiceHandler(std::shared_ptr<TServiceAccounts> accounts,
                                             std::shared_ptr<const TUserDirectory> directory,
                                             const TDownloadSite& site, const QString& dataDir)
    : accounts_(std::move(accounts)), directory_(std::move(directory)), site_(site) {
    const QJsonObject root =
        JsonField::ReadFile(QDir(dataDir).filePath(QStringLiteral("updates.json")));
    latest_ = root.value(QLatin1String("Latest")).toObject();
    whatsNew_ = Str(root, "WhatsNew");
    package_ = Str(root, "Package");
}

// Ignores case. On an unknown name `offer` stays as it was, so callers must test the result before
// using it.
bool TUpdateServiceHandler::OfferFromName(const QString& name, TOffer& offer) {
    for (const TOfferName& o : kOfferNames)
        if (name.compare(QLatin1String(o.Name), Qt::CaseInsensitive) == 0) {
            offer = o.Offer;
            return true;
        }
    return false;
}

QString TUpdateServiceHandler::OfferName(TOffer offer) {
    for (const TOfferName& o : kOfferNames)
        if (o.Offer == offer)
            return QLatin1String(o.Name);
    return {};
}

bool TUpdateServiceHandler::CheckForUpdates(const QString& SessionId,
                                            const ovUpdatesRequest* Request,
                                            std::unique_ptr<ovUpdatesResponse>& Response) {
    accounts_->UserOf(SessionId);
    if (!Request)
        throw EROException(QStringLiteral("The request names no application and no version."));
    if (!directory_->IsKnownApplication(Request->GetApplicationId()))
        throw EROException(
            QStringLiteral("The application \"%1\" is unknown.").arg(Request->GetApplicationId()));
    // Read once, as a control request on another thread may change it during the call; both tests
    // below then see the same value. "none" is answered after the checks above, so a bad request
    // still fails.
    const TOffer offer = offer_;
    if (offer == TOffer::None)
        return false;
    // Only the first three numbers count, as the client fills no build number. A request
    // without a version reads as version 0.0.0 (the getter makes the empty record).
    const ovVersion* running = const_cast<ovUpdatesRequest*>(Request)->GetVersion();
    const auto newest =
        std::make_tuple(Int(latest_, "Major"), Int(latest_, "Minor"), Int(latest_, "Release"));
    // Tuples compare from the left: against a newest 5.2.0, a running 5.1.9 gets the offer because
    // 1 < 2 decides before the release does. An equal or higher version gets none.
    if (std::make_tuple(running->GetMajor(), running->GetMinor(), running->GetRelease()) >= newest)
        return false;
    // Created on this path alone; where the method returns false, `Response` stays as the caller
    // passed it.
    Response = std::make_unique<ovUpdatesResponse>();
    ovVersion* version = Response->GetVersion();
    version->SetMajor(Int(latest_, "Major"));
    version->SetMinor(Int(latest_, "Minor"));
    version->SetRelease(Int(latest_, "Release"));
    // Sent for information: a higher build with the same first three numbers leads to no offer.
    version->SetBuild(Int(latest_, "Build"));
    Response->SetWhatsNew(offer == TOffer::Newer ? site_.Expand(whatsNew_) : QString());
    // The slash is added here, so a package path that began with one would give a doubled slash.
    Response->SetDownloadUrl(site_.Base() + QLatin1Char('/') + package_);
    return true;
}

TServiceEntry UpdateServiceEntry() {
    TServiceEntry entry;
    entry.Interface = &ovUpdateServices_Interface;
    entry.Operations = ovUpdateServices_Operations;
    entry.OperationCount = ovUpdateServices_OperationCount;
    entry.Register = [](TROServerDispatcher& dispatcher, TServerContext& context) {
        const std::shared_ptr<const TUserDirectory> directory = UserDirectoryOf(context);
        auto handler = std::make_shared<TUpdateServiceHandler>(
            std::make_shared<TSessionAccounts>(context.Sessions, directory), directory,
            context.Site, context.DataDir);
        TovUpdateServices_Invoker::Register(dispatcher, handler);
        // The lambda's shared pointer keeps the handler alive for as long as the control exists.
        context.Controls.Add(QStringLiteral("update-reply"), [handler](const QUrlQuery& query) {
            const QString kind = query.queryItemValue(QStringLiteral("kind"));
            TUpdateServiceHandler::TOffer offer;
            // Without a kind the request changes nothing and just reports the current one. `offer`
            // has no value until OfferFromName succeeds, and the throw keeps it from being used
            // before that.
            if (!kind.isEmpty()) {
                if (!TUpdateServiceHandler::OfferFromName(kind, offer))
                    throw Exception(QStringLiteral("Unknown update reply \"%1\"; known are: "
                                                   "newer, plain, none.")
                                        .arg(kind));
                handler->SetOffer(offer);
            }
            return QJsonObject{
                {QStringLiteral("kind"), TUpdateServiceHandler::OfferName(handler->Offer())}};
        });
    };
    return entry;
}
