#pragma once

#include <QString>

class QWidget;
class TkpfSettings;

// What the grid layout and printing services need of the application around them: its settings
// cache, whether this run restored the default settings, its folders and title, and a way to
// tell the user something. The main window gives it from the application data module.
class IovGridServicesHost {
public:
    virtual ~IovGridServicesHost() = default;

    // The settings cache of the program's main key.
    virtual TkpfSettings& Settings() = 0;
    // The setting "RestoreDefaults" was set when this run started.
    virtual bool DefaultsRestored() const = 0;
    // The per-user data folder and its printing folder, each ending with "/" and created.
    virtual QString DataFolder() = 0;
    virtual QString PrintingFolder() = 0;
    virtual QString ApplicationTitle() const = 0;
    // The window that dialogs and messages belong to.
    virtual QWidget* DialogParent() const = 0;
    // An information message and an error message, each with an OK button.
    virtual void ShowInformation(const QString& text) = 0;
    virtual void ShowError(const QString& text) = 0;
    // The main window shows its ribbon (never in this build's classic layout).
    virtual bool RibbonVisible() const = 0;
};
