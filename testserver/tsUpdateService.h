#pragma once

// The update service ("ovUpdateServices"): compares the version a client runs with the newest
// one of updates.json and offers it, with its what's-new text and the address of its signed
// package on the download site. The control request "update-reply?kind=K" chooses the reply:
// "newer" (the default: the newer version with its what's-new text), "plain" (the newer version
// without what's-new text) or "none" (no update, whatever the client runs).

#include "services/updates/ovUpdates_Invk.h"
#include "testserver/tsServiceAccounts.h"

#include <QJsonObject>

#include <atomic>
#include <memory>

class TDownloadSite;
class TUserDirectory;

class TUpdateServiceHandler : public TovUpdateServices_Handler {
public:
    enum class TOffer { Newer, Plain, None };

    // Raises Exception when updates.json cannot be read.
    TUpdateServiceHandler(std::shared_ptr<TServiceAccounts> accounts,
                          std::shared_ptr<const TUserDirectory> directory,
                          const TDownloadSite& site, const QString& dataDir);

    bool CheckForUpdates(const QString& SessionId, const ovUpdatesRequest* Request,
                         std::unique_ptr<ovUpdatesResponse>& Response) override;

    void SetOffer(TOffer offer) { offer_ = offer; }
    TOffer Offer() const { return offer_; }
    static bool OfferFromName(const QString& name, TOffer& offer);
    static QString OfferName(TOffer offer);

private:
    std::shared_ptr<TServiceAccounts> accounts_;
    std::shared_ptr<const TUserDirectory> directory_;
    const TDownloadSite& site_;
    QJsonObject latest_;
    QString whatsNew_;
    QString package_; // path of the package on the site
    std::atomic<TOffer> offer_{TOffer::Newer};
};

struct TServiceEntry;

// The registry entry of the update service.
TServiceEntry UpdateServiceEntry();
