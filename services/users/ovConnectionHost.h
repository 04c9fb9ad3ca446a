#pragma once

#include <QString>
#include <exception>

class TcxImageList;
class TkpfSettings;
class TovSessionManager;

// What the login dialog and the connection page use of the application data module. The module
// implements it; the services layer cannot include the model.
class IovConnectionData {
public:
    virtual ~IovConnectionData() = default;

    virtual TkpfSettings& GetSettings() = 0;
    virtual TovSessionManager& GetSessionManager() = 0;
    virtual QString GetApplicationTitle() = 0;
    virtual QString GetShortApplicationTitle() = 0;
    // Logs the session off, takes the location from the settings and logs in again (showing the
    // login dialog when the saved account does not work); returns when that is over.
    virtual void ReconnectToService() = 0;
};

// What they use of the main window, which implements it.
class IovConnectionWindow {
public:
    virtual ~IovConnectionWindow() = default;

    // False during start-up, before the main window is first shown.
    virtual bool IsMainWindowVisible() = 0;
    virtual void ApplySavedSkin() = 0;
    // The shared image lists to which the dialog's and the page's image indexes refer.
    virtual TcxImageList* GetImages16() = 0;
    virtual TcxImageList* GetImages48() = 0;
    // The make selector of the vehicle bar has no items yet; FillMakeList fills it.
    virtual bool IsMakeListEmpty() = 0;
    virtual void FillMakeList() = 0;
    // Reports an error the way the application does for every error no one else handles.
    virtual void ReportException(const std::exception& error) = 0;
    // Tells the user of something that went wrong without stopping what they did.
    virtual void ReportWarning(const QString& text) = 0;
};
