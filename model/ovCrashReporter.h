#pragma once

#include <exception>
#include <functional>
#include <vector>

// The filters of the application's handler for errors that no caller catches. A filter answers
// true when it has dealt with the error, which then reaches neither the user nor the report.
class TovCrashReporter {
public:
    using Filter = std::function<bool(const std::exception& error)>;

    // Answers the filter's id for RemoveFilter.
    int AddFilter(Filter filter);
    void RemoveFilter(int id);
    // Runs the filters in the order they were added until one handles the error.
    bool IsHandledByFilter(const std::exception& error) const;
    int FilterCount() const { return int(filters_.size()); }

private:
    struct Entry {
        int Id;
        Filter Run;
    };
    std::vector<Entry> filters_;
    int nextId_ = 1;
};
