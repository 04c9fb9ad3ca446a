#pragma once

#include <QString>

class IovConnectionWindow;
class IovPrompter;
class TApplicationData;
class TcxImageList;

// What the options dialog and its pages need of the main window, which implements it.
class IovOptionsHost {
public:
    virtual ~IovOptionsHost() = default;

    virtual TApplicationData& ApplicationData() const = 0;
    // What the connection page needs of the main window.
    virtual IovConnectionWindow& ConnectionWindow() = 0;
    virtual TcxImageList* GetImages16() = 0;
    virtual TcxImageList* GetImages32() = 0;
    virtual TcxImageList* GetImages48() = 0;
    // Information messages with an OK button.
    virtual IovPrompter& Prompter() = 0;
    // The help of the program exists (the dialogs show their help buttons only then), and
    // shows the topic of a help context.
    virtual bool HelpAvailable() const = 0;
    virtual void ShowHelpContext(int context) = 0;
    // The options reach the bars, the open pages and the navigation frames.
    virtual void ApplyOptionsToAll() = 0;
    // The refresh operation of the open page of the class named, when one is open.
    virtual void RefreshOpenPage(const QString& pageClassName) = 0;
};
