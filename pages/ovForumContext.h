#pragma once

// What the forum frames take from the program around them: the shared models of the application
// data module and the few services of the main window they call. Frames made inside the main
// window find it there when they first need it; a window of another kind (a test's) gives its
// own through IovForumContextSource. Nothing here is owned by the frames.

#include "shell/ovErrorGuard.h"

#include <QString>

#include <exception>
#include <functional>

class IovGridServicesHost;
class IovPrompter;
class QWidget;
class TcxImageList;
class TkpfSettings;
class TovCurrentVehicle;
class TovDiskCache;
class TovForumStructure;
class TovMessageDispatcher;
class TovSessionManager;

struct TForumContext {
    TovSessionManager* Session = nullptr;
    TkpfSettings* Settings = nullptr;
    TovForumStructure* Forums = nullptr;
    TovMessageDispatcher* Hub = nullptr;
    // The image disk cache of the post pictures; null: pictures are always fetched.
    TovDiskCache* DiskCache = nullptr;
    // The displayed vehicle and its topics.
    TovCurrentVehicle* Vehicle = nullptr;
    TcxImageList* Images16 = nullptr;
    // The grid layout stores; null: layouts are neither read nor written.
    IovGridServicesHost* GridServices = nullptr;
    IovPrompter* Prompter = nullptr;
    // The application's title with every "&" doubled, for the community notice.
    QString MenuApplicationTitle;
    // The forum web site (its root serves the post pictures).
    QString ForumWebSite;
    // A desktop notice of the alert kind (ovAlerts.h).
    std::function<void(int alert, const QString& caption, const QString& text)> ShowAlert;
    // The application's one error handler: every entry point of the frames runs its work
    // through it. Null: the work runs unguarded.
    IovErrorGuard* Errors = nullptr;
    // Whether the page is the main window's active page.
    std::function<bool(const QWidget* page)> IsActivePage;

    bool IsComplete() const { return Session && Settings && Forums && Hub; }
};

class IovForumContextSource {
public:
    virtual ~IovForumContextSource() = default;
    virtual TForumContext ForumContext() = 0;
};

// The context of the window the control lives in (a control in no window yet: the program's main
// window); an incomplete one while there is none that gives one, or while the main window's start
// has not loaded the settings yet.
TForumContext ForumContextOf(const QWidget* control);
