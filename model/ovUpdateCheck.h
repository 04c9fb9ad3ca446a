#pragma once

// The question the program asks the update service, shared by the quiet periodic check of the
// application data module and the update wizard: the application's identifier and the running
// program's version, asked over the session's service location.

#include <QString>

#include <memory>

class IovUpdateServices;
class TovSessionManager;
class ovUpdatesRequest;
class ovUpdatesResponse;
class ovVersion;

// ApplicationId := the application identifier of the logins; Major, Minor and Release := the
// running program's version numbers; Build stays 0.
void FillUpdatesRequest(ovUpdatesRequest& request);

// "Major.Minor.Release" of the version.
QString UpdateVersionText(const ovVersion& version);

// A new proxy of the update service over the cached channel and message of the session's
// location.
std::shared_ptr<IovUpdateServices> NewUpdateServices(const TovSessionManager& session);

// One call of CheckForUpdates through a new proxy over the cached channel and message of the
// session's location, with the session's id. True when a newer version exists; `response` then
// describes it. Errors of the call propagate.
bool CheckForUpdates(TovSessionManager& session, std::unique_ptr<ovUpdatesResponse>& response);
