#pragma once

// The application's one handler of errors. Every entry point that a user's action, a timer, a hub
// message or the socket reaches runs its work through Guarded: an exception that leaves the work
// is reported as the application reports errors (the crash reporter's filters first, else the
// error dialog with the message and its detail) and goes no further, so the screen returns to
// normal and the program carries on. The main window implements it; tests give their own.

#include <exception>
#include <functional>

class IovErrorGuard {
public:
    virtual ~IovErrorGuard() = default;
    virtual void Guarded(const std::function<void()>& work) = 0;
    // Reports an error its caller caught (and goes on from), as Guarded reports one.
    virtual void ReportError(const std::exception& error) = 0;
};

// The work through the guard; without one (a frame outside any window) the work runs as it is,
// and what it raises goes on to its caller.
inline void Guarded(IovErrorGuard* guard, const std::function<void()>& work) {
    if (guard)
        guard->Guarded(work);
    else
        work();
}
