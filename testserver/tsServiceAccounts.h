#pragma once

// What the services need to know about the caller: the user of a live
// session with the rights of that user, and the names of companies.

#include <QString>

#include <memory>

struct TServiceUser {
    int UserId = -1;
    int CompanyId = 0;
    bool CanEdit = false;  // may change the shared vehicle values
    bool CanLocal = false; // may keep the company's own values
    QString Username;
    int ForumAuthorId = 0; // the user's author id in the forums; 0 for none
};

class TServiceAccounts {
public:
    virtual ~TServiceAccounts() = default;
    // The user of the live session `sessionId`; raises ovInvalidSession for any other id.
    virtual TServiceUser UserOf(const QString& sessionId) = 0;
    // The company's name, empty when there is no such company.
    virtual QString CompanyName(int companyId) = 0;
};

class TSessionStore;
class TUserDirectory;
struct TServerContext;

// The accounts of the server's session store and user directory.
class TSessionAccounts : public TServiceAccounts {
public:
    TSessionAccounts(TSessionStore& sessions, std::shared_ptr<const TUserDirectory> directory);
    TServiceUser UserOf(const QString& sessionId) override;
    QString CompanyName(int companyId) override;

private:
    TSessionStore& sessions_;
    std::shared_ptr<const TUserDirectory> directory_;
};

// The user directory of the server's data folder (users.json), read at the first call; raises
// Exception when it cannot be read.
std::shared_ptr<const TUserDirectory> UserDirectoryOf(TServerContext& context);
// The accounts of the server's sessions and of that directory, as a service's handlers ask them.
std::shared_ptr<TServiceAccounts> SessionAccountsOf(TServerContext& context);
