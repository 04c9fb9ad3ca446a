#pragma once

#include <QString>

class QWidget;

// What the main window needs of the translation frame that its translation panel hosts.
class IovTranslationFrame {
public:
    virtual ~IovTranslationFrame() = default;
    // Takes the text and translates it.
    virtual void TranslateText(const QString& text) = 0;
    // The box the user types the text to translate into.
    virtual QWidget* TextBox() = 0;
};
