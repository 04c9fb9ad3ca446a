#pragma once

#include "shell/ovErrorGuard.h"

#include <QString>

class QAction;
class TApplicationData;
class TBasePage;
class TcxImageList;
class TNavigatorBaseFrame;

// What the navigation bar's frames ask of the main window. The main window implements it; tests
// give a host of their own.
class IovNavigatorHost {
public:
    virtual ~IovNavigatorHost() = default;

    // The application data module; null until the start-up has made it and after the window's
    // end has freed it.
    virtual TApplicationData* Data() = 0;
    virtual TcxImageList* GetImages16() = 0;
    // The window's command of that name (as "SelectVehicleAction"); null when there is none.
    virtual QAction* Action(const QString& name) = 0;

    // Whether the frame is the one of the navigation bar's active group.
    virtual bool IsActiveNavigator(const TNavigatorBaseFrame* frame) = 0;
    // Makes the group that hosts the frame the active group, when it is not already.
    virtual void ActivateNavigator(TNavigatorBaseFrame* frame) = 0;

    // The pages, by class name ("TInfoPage"): ShowPage opens or activates the page and gives it,
    // null when no page of that class is registered; FindPage only looks for an open one.
    virtual TBasePage* ShowPage(const QString& className) = 0;
    virtual TBasePage* FindPage(const QString& className) = 0;
    virtual TBasePage* GetActivePage() = 0;
    // Closes the page's tab.
    virtual void ClosePage(TBasePage* page) = 0;

    // The application's one error handler: the frames' entry points (a click or a key in a
    // tree, a command of a frame) run their work through it.
    virtual IovErrorGuard& Errors() = 0;
};
