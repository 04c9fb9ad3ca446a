#pragma once

#include <QString>

// What the application data module needs of the shell to show the update wizard on an update
// that its quiet check found: the main window implements it, model tests give a fake.
class IovUpdateWizardHost {
public:
    virtual ~IovUpdateWizardHost() = default;
    // Shows the update wizard modally on the "New Updates Available" page with the update's
    // version text, download address and what's-new text; returns when it is closed.
    virtual void ShowUpdateWizard(const QString& version, const QString& downloadUrl,
                                  const QString& whatsNew) = 0;
};
