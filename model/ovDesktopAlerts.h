#pragma once

// The desktop alerts of the application data module, as the model raises them: the shell shows
// them with the alert control (image and click action per alert number); tests record them.

#include <QString>

class IovDesktopAlerts {
public:
    virtual ~IovDesktopAlerts() = default;
    // Alert `alert` of the module's list with the caption and text, for the control's own
    // duration and transparency.
    virtual void ShowDesktopAlert(int alert, const QString& caption, const QString& text) = 0;
};
