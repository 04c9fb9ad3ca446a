#include "model/ovCrashReporter.h"

#include <algorithm>

int TovCrashReporter::AddFilter(Filter filter) {
    filters_.push_back({nextId_, std::move(filter)});
    return nextId_++;
}

void TovCrashReporter::RemoveFilter(int id) {
    filters_.erase(std::remove_if(filters_.begin(), filters_.end(),
                                  [id](const Entry& entry) { return entry.Id == id; }),
                   filters_.end());
}

bool TovCrashReporter::IsHandledByFilter(const std::exception& error) const {
    // A filter may add or remove filters while it runs: it runs over a copy.
    const std::vector<Entry> filters = filters_;
    return std::any_of(filters.begin(), filters.end(),
                       [&error](const Entry& entry) { return entry.Run && entry.Run(error); });
}
