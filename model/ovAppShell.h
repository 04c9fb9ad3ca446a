#pragma once

#include <QString>

class IovDownloadProgress;
class IovPrompter;
class IovVehicleDisplayShell;
class TovCrashReporter;

// What the application data module needs of the program's shell (the main window and the
// application around it). The main window implements it; model tests give a fake.
class IovAppShell {
public:
    virtual ~IovAppShell() = default;

    // Start-up progress on the splash window; nothing happens once the splash window is gone.
    virtual void SetSplashProgress(int percent) = 0;
    virtual void SetSplashProgressText(const QString& text) = 0;
    // Applies the look or skin the user chose last.
    virtual void ApplySavedSkin() = 0;
    // The task dialogs and questions of the model.
    virtual IovPrompter& Prompter() = 0;
    // The application's handler of errors no caller catches, with its filters.
    virtual TovCrashReporter& CrashReporter() = 0;
    // The modal login dialog; returns when it is closed. Its outcome is the session manager's
    // logged-in state.
    virtual void ShowLoginDialog() = 0;
    // A desktop notice of the alert kind `alert` (the rows of ovAlerts.h).
    virtual void ShowAlert(int alert, const QString& caption, const QString& text) = 0;
    // Opens the help topic of the help context; nothing while the program has no help.
    virtual void ShowHelpContext(int context) = 0;
    // Logical pixels per inch of the screen the program runs on.
    virtual double ScreenPixelsPerInch() = 0;
    // Opens an http or https address in the user's browser; false when it could not.
    virtual bool OpenWebAddress(const QString& address) = 0;
    // The printing services' printer, page and style settings: loaded with the data settings
    // at start, saved at shut-down when they were loaded.
    virtual void LoadPrinterSettings() = 0;
    virtual void SavePrinterSettings() = 0;

    // What displaying a vehicle asks of the main window and its pages.
    virtual IovVehicleDisplayShell& VehicleDisplayShell() = 0;
    // The cancellable progress dialog of the document downloads.
    virtual IovDownloadProgress& DownloadProgressDialog() = 0;
};
