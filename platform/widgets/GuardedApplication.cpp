#include "platform/widgets/GuardedApplication.h"

#include <QByteArray>

#include <cstdio>

namespace {

TGuardedApplication::THandler errorHandler;
TGuardedApplication::THandler observer;
int lastResortCount = 0;

// What no caller of ours raised: a foreign exception, a string, anything.
class UnknownError : public std::exception {
public:
    const char* what() const noexcept override { return "An unknown error occurred."; }
};

} // namespace

TGuardedApplication::TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

TGuardedApplication::~TGuardedApplication() = default;

bool TGuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        LastResort(error);
    } catch (...) {
        LastResort(UnknownError());
    }
    return false;
}

TGuardedApplication::THandler TGuardedApplication::SetErrorHandler(THandler handler) {
    THandler previous = std::move(errorHandler);
    errorHandler = std::move(handler);
    return previous;
}

void TGuardedApplication::SetObserver(THandler handler) {
    observer = std::move(handler);
}

int TGuardedApplication::Count() {
    return lastResortCount;
}

void TGuardedApplication::LastResort(const std::exception& error) {
    ++lastResortCount;
    // Copies: a handler may replace itself while it runs.
    const THandler watching = observer;
    const THandler handling = errorHandler;
    try {
        if (watching)
            watching(error);
        if (handling) {
            handling(error);
            return;
        }
    } catch (...) {
        // The last resort has nowhere further to send a failure of its own.
    }
    std::fprintf(stderr, "Unhandled error: %s\n", error.what());
}
