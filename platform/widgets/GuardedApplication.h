#pragma once

// The program's application object. Every entry point of the program (a user's action, a timer,
// a hub message, the socket) runs its work through the main window's one guard; an exception that
// a handler lets through anyway would run up through Qt's event handling, which Qt does not
// support, and end the program. The application's notify is the last resort: it catches such an
// exception, hands it to the program's error handler and carries on. Each one that arrives there
// is a missing guard, so it is counted and told to an observer (the tests fail on it).

#include <QApplication>

#include <exception>
#include <functional>

class TGuardedApplication : public QApplication {
public:
    using THandler = std::function<void(const std::exception& error)>;

    TGuardedApplication(int& argc, char** argv);
    ~TGuardedApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // The program's error handler (the main window's); without one the error goes to standard
    // error. Returns the handler it replaces.
    static THandler SetErrorHandler(THandler handler);
    // Told of every exception that reaches the last resort, before the handler.
    static void SetObserver(THandler observer);
    // How many exceptions reached the last resort in this process.
    static int Count();

    // Hands an exception that reached the last resort to the observer and the handler; never
    // raises. Public for the event loops that run outside notify.
    static void LastResort(const std::exception& error);
};
