#pragma once

#include "shell/mainwindow/ovMainCommands.h"

#include <QString>
#include <QUrl>

// What the home page needs of the main window: the address it shows, the commands its links run,
// a message box and the user's browser for the links that lead away.
class IovHomePageHost : public IovMainCommands {
public:
    virtual QUrl HomePageAddress() = 0;
    // An information message with an OK button.
    virtual void ShowInformation(const QString& text) = 0;
    // Opens an http or https address in the user's browser; false when it could not.
    virtual bool OpenWebAddress(const QString& address) = 0;
};
