#pragma once

class QWidget;

// The nested busy cursor and the nested lock of the main window's painting. Callers pair Begin and
// End so that End runs also when the work raises (BusyCursorGuard, UpdateLockGuard). Main thread
// only.

// The screen's cursor is the application-wide override cursor of Qt: "default" means that no
// override cursor is set (or the one set is the arrow).
void BeginBusyCursor();
void EndBusyCursor();
int BusyCursorCount();

// The window the update lock applies to: the main window, set by the shell when it creates it
// (held weakly; a destroyed window counts as none). Without one, BeginUpdateLock does nothing.
void SetUpdateLockWindow(QWidget* window);
QWidget* UpdateLockWindow();
void BeginUpdateLock();
void EndUpdateLock();
int UpdateLockCount();
// While a remote call waits for its answer, the locked window paints what it shows (the rebuild
// the lock hides waits for the answer too); Resume locks it again when the wait ends.
void PauseUpdateLock();
void ResumeUpdateLock();

class BusyCursorGuard {
public:
    BusyCursorGuard() { BeginBusyCursor(); }
    ~BusyCursorGuard() { EndBusyCursor(); }
    BusyCursorGuard(const BusyCursorGuard&) = delete;
    BusyCursorGuard& operator=(const BusyCursorGuard&) = delete;
};

class UpdateLockGuard {
public:
    UpdateLockGuard() { BeginUpdateLock(); }
    ~UpdateLockGuard() { EndUpdateLock(); }
    UpdateLockGuard(const UpdateLockGuard&) = delete;
    UpdateLockGuard& operator=(const UpdateLockGuard&) = delete;
};
