// A service library that runs a thread of its own from its first call until its shutdown, as the
// test server does: for the channel's keeping and stopping of such libraries. Its calls fail; it
// tells its state through ThreadedServiceState.

#include "platform/remoting/DLLEntry.h"
#include "platform/remoting/DLLReply.h"

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::mutex gMutex;
std::thread gWorker;
std::atomic<bool> gRunning{false};
int gShutdowns = 0;

} // namespace

TEST_EXPORT int SelfixDispatch(const unsigned char*, size_t, unsigned char** reply,
                               size_t* replySize) {
    std::lock_guard lock(gMutex);
    if (!gWorker.joinable()) {
        gRunning = true;
        gWorker = std::thread([] {
            while (gRunning)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    *reply = CopyReply(QByteArrayLiteral("This library answers no calls."), replySize);
    return 1;
}

TEST_EXPORT void SelfixFreeReply(unsigned char* reply) {
    std::free(reply);
}

TEST_EXPORT void SelfixShutdown() {
    std::lock_guard lock(gMutex);
    ++gShutdowns;
    gRunning = false;
    if (gWorker.joinable())
        gWorker.join();
}

// Whether the thread runs, and how often the library was shut down.
TEST_EXPORT void ThreadedServiceState(int* running, int* shutdowns) {
    std::lock_guard lock(gMutex);
    *running = gWorker.joinable() ? 1 : 0;
    *shutdowns = gShutdowns;
}
