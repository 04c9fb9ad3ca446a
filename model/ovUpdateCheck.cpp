/*
 * Builds the update question from the running program file's own version numbers and sends it
 * through a proxy made for that one call; location and session id come from the same session.
 */
#include "model/ovUpdateCheck.h"

#include "foundation/kpfUtils.h"
#include "services/common/kpfROFuncs.h"
#include "services/updates/ovUpdates_Intf.h"
#include "services/users/ovServerChoice.h"
#include "services/users/ovSessionManager.h"

#include <cstdint>

void FillUpdatesRequest(ovUpdatesRequest& request) {
    request.SetApplicationId(ServerChoice::ApplicationId());
    std::uint16_t major = 0, minor = 0, release = 0, build = 0;
    GetFileVersionNumbers(GetAppFileName(), major, minor, release, build);
    ovVersion* version = request.GetVersion();
    version->SetMajor(major);
    version->SetMinor(minor);
    version->SetRelease(release);
    // The build number is read along with the others but not sent, so two builds of one release
    // ask the same question.
    version->SetBuild(0);
}

// The build is left out here too: 4.2.1 build 77 gives "4.2.1".
QString UpdateVersionText(const ovVersion& version) {
    return QStringLiteral("%1.%2.%3")
        .arg(version.GetMajor())
        .arg(version.GetMinor())
        .arg(version.GetRelease());
}

std::shared_ptr<IovUpdateServices> NewUpdateServices(const TovSessionManager& session) {
    const QString location = session.Location();
    return CoovUpdateServices::Create(GetServiceMessage(location), GetServiceChannel(location));
}

bool CheckForUpdates(TovSessionManager& session, std::unique_ptr<ovUpdatesResponse>& response) {
    ovUpdatesRequest request;
    FillUpdatesRequest(request);
    const auto proxy = NewUpdateServices(session);
    return proxy->CheckForUpdates(session.GetSessionId(), &request, response);
}
