#pragma once

// The server's data sets read behind its start, on threads of their own, so that a program
// starting against the in-process server does not wait for the server's data files before its
// window shows. The threads belong to one TBackgroundReads of the server, which stops and joins
// them before the server goes.

#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

// A data set as the services hold it. The first request that reads it waits for the reading to
// end, and meets its exception when it failed or was stopped.
template <class T> class TReadBehind {
public:
    TReadBehind() = default;
    explicit TReadBehind(std::shared_future<std::shared_ptr<T>> reading)
        : reading_(std::move(reading)) {}
    T& operator*() const { return *reading_.get(); }
    T* operator->() const { return reading_.get().get(); }

private:
    std::shared_future<std::shared_ptr<T>> reading_;
};

// Raises Exception once the server stops, so that a read ends at its next step.
void ThrowIfStopped(const std::stop_token& stop);

class TBackgroundReads {
public:
    TBackgroundReads() = default;
    TBackgroundReads(const TBackgroundReads&) = delete;
    TBackgroundReads& operator=(const TBackgroundReads&) = delete;
    ~TBackgroundReads() { Stop(); }

    // Runs `read` on a thread of its own. The read takes what it needs by value: it may still
    // run while the services that wait for it go, until Stop.
    template <class T>
    TReadBehind<T> Start(std::function<std::shared_ptr<T>(const std::stop_token&)> read) {
        auto result = std::make_shared<std::promise<std::shared_ptr<T>>>();
        TReadBehind<T> reading(result->get_future().share());
        std::lock_guard lock(mutex_);
        threads_.emplace_back([result, read = std::move(read)](std::stop_token stop) {
            try {
                result->set_value(read(stop));
            } catch (...) {
                result->set_exception(std::current_exception());
            }
        });
        return reading;
    }

    // Asks every read to end at its next step and joins the threads.
    void Stop();

private:
    std::mutex mutex_;
    std::vector<std::jthread> threads_;
};
