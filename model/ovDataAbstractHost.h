#pragma once

// What the remote-data module (TDataAbstractData) needs of its owner, the application data
// module, which implements this interface. The module keeps a reference for its whole life; the
// owner outlives it.

#include "platform/base/DateTime.h"

#include <QString>

class TkpfSettings;
class TovSessionManager;

class IovDataAbstractHost {
public:
    virtual ~IovDataAbstractHost() = default;

    // The application settings; the cache's CRC and date settings are read and written there.
    virtual TkpfSettings& GetSettings() = 0;
    // The per-user data folder, with a trailing separator; the table cache lives in its
    // "Structure/" folder.
    virtual QString GetDataFolder() = 0;
    // The one session manager: its location, session id and re-login serve every data call.
    virtual TovSessionManager& GetSessionManager() = 0;
    // The server's date of its common-install structure (the login result's
    // StructureDates.CommonInstalls; 0 while nobody is logged in).
    virtual TDateTime GetCommonInstallsStructureDate() = 0;
    // Adds one row at the top of the call log: the call as "interface:operation", the bytes of
    // request and reply together and the milliseconds it took.
    virtual void LogDataCall(const QString& name, int size, int durationMs) = 0;
};
