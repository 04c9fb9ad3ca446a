/*
 * Ends the background reads: the threads are taken out under the lock and joined outside it, once
 * every one has been asked to stop.
 */
#include "testserver/tsBackgroundReads.h"

#include "platform/base/Exception.h"

void ThrowIfStopped(const std::stop_token& stop) {
    if (stop.stop_requested())
        throw Exception(QStringLiteral("The test server stopped before its data was read."));
}

void TBackgroundReads::Stop() {
    std::vector<std::jthread> threads;
    {
        std::lock_guard lock(mutex_);
        threads.swap(threads_);
    }
    for (std::jthread& thread : threads)
        thread.request_stop();
    // Joined as they go.
}
