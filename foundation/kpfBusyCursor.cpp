/*
 * Keeps two separate nesting counts in file-level state, one for the wait cursor and one for the
 * painting lock. Each BeginBusyCursor sets the wait cursor again, and the default returns when the
 * count falls to 0. The painting lock acts only at the outermost Begin and End; Pause and Resume
 * switch painting between them without touching the count.
 */
#include "foundation/kpfBusyCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

namespace {

int busyCursorCount = 0;
int updateLockCount = 0;
QPointer<QWidget> updateLockWindow;
// The window whose painting is switched off, until the lock is released.
QPointer<QWidget> lockedWindow;
// The lock is paused while a call waits.
bool lockPaused = false;

bool HaveGuiApplication() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}

bool ScreenCursorIsDefault() {
    if (!HaveGuiApplication())
        return true;
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return !cursor || cursor->shape() == Qt::ArrowCursor;
}

void SetScreenCursorBusy() {
    if (!HaveGuiApplication())
        return;
    // Changing the cursor on top, rather than pushing another, keeps nested calls from growing
    // Qt's stack of override cursors.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void SetScreenCursorDefault() {
    if (!HaveGuiApplication())
        return;
    // Override cursors form a stack, so a single restore could uncover another one. The loop
    // empties it, including cursors that other code pushed.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

} // namespace

void BeginBusyCursor() {
    // When other code has put the default cursor back, counting starts afresh.
    if (ScreenCursorIsDefault())
        busyCursorCount = 0;
    SetScreenCursorBusy();
    ++busyCursorCount;
}

void EndBusyCursor() {
    if (busyCursorCount > 0)
        --busyCursorCount;
    if (busyCursorCount == 0)
        SetScreenCursorDefault();
}

int BusyCursorCount() {
    return busyCursorCount;
}

void SetUpdateLockWindow(QWidget* window) {
    updateLockWindow = window;
}

QWidget* UpdateLockWindow() {
    return updateLockWindow.data();
}

void BeginUpdateLock() {
    QWidget* window = updateLockWindow.data();
    if (!window)
        return;
    if (updateLockCount == 0) {
        // Only one window is locked at a time.
        if (lockedWindow && lockedWindow != window)
            lockedWindow->setUpdatesEnabled(true);
        window->setUpdatesEnabled(false);
        lockedWindow = window;
    }
    ++updateLockCount;
}

void EndUpdateLock() {
    if (updateLockCount > 0)
        --updateLockCount;
    if (updateLockCount == 0 && lockedWindow) {
        // The window recorded at the start of the lock is released, not updateLockWindow, which
        // may have been set to another window since.
        lockedWindow->setUpdatesEnabled(true);
        lockedWindow = nullptr;
    }
}

int UpdateLockCount() {
    return updateLockCount;
}

void PauseUpdateLock() {
    if (updateLockCount > 0 && lockedWindow && !lockPaused) {
        lockedWindow->setUpdatesEnabled(true);
        lockPaused = true;
    }
}

void ResumeUpdateLock() {
    if (!lockPaused)
        return;
    // The pause ends even if the lock was released meanwhile; the count is then 0 and painting
    // stays on.
    lockPaused = false;
    if (updateLockCount > 0 && lockedWindow)
        lockedWindow->setUpdatesEnabled(false);
}
