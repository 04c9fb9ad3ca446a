#pragma once

#include <QString>

// The main window's commands as the dialogs and pages it hosts reach them: by the name of the
// action ("ApplicationSupportAction"). The main window implements it; tests give a fake.
class IovMainCommands {
public:
    virtual ~IovMainCommands() = default;
    // Runs the action of that name when it is enabled. False when the window has no action of
    // that name.
    virtual bool RunCommand(const QString& actionName) = 0;
    // The window has an action of that name and shows it.
    virtual bool IsCommandVisible(const QString& actionName) const = 0;
    // Opens the help topic of the help context; nothing while the program has no help.
    virtual void ShowHelpContext(int context) = 0;
};
