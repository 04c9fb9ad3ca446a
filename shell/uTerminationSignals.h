#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QSocketNotifier;
class QWidget;

// SIGTERM, SIGINT and SIGHUP (a desktop log-out, `systemctl stop`, `kill`, Ctrl+C in a terminal)
// close the program as the user's Exit does, so that the shut-down saves and the log-off run. The
// handler only stops a remote call under way (as the wait's Cancel does) and writes a byte to a
// pipe; the event loop reads it and calls CloseAsExit. A second
// signal once the first has arrived ends the program at once. One object at a time; it installs
// the handlers when made and puts the default ones back when it goes.
class TTerminationSignals : public QObject {
public:
    explicit TTerminationSignals(QObject* parent = nullptr);
    ~TTerminationSignals() override;
    TTerminationSignals(const TTerminationSignals&) = delete;
    TTerminationSignals& operator=(const TTerminationSignals&) = delete;

    // What Exit does (the main window's close); until it is set, a signal closes only dialogs
    // and is remembered. Set once a request arrived, it runs at once.
    void SetCloseProgram(std::function<void()> close);
    // Whether a signal asked the program to end.
    bool Requested() const { return requested_; }

    // Closes the program as Exit does: a modal dialog that is open closes as its Escape does (and
    // is rejected when Escape did not close it), the next one likewise once it has gone, then the
    // program closes. Steps again on a timer while dialogs or the start-up stand in the way.
    void CloseAsExit();

private:
    void ReadPipe();

    QSocketNotifier* notifier_ = nullptr;
    std::function<void()> closeProgram_;
    QTimer step_;
    QPointer<QWidget> escaped_; // the dialog Escape was sent to
    bool requested_ = false;
    bool closed_ = false;
};
