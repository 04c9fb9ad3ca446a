#pragma once

// The steps of svc-smoke for the product, forum, update and translation services, after the
// vehicle and document calls. Each takes its keys from the replies before it; an empty entry in
// a reply's array is the reply's fault and fails the step with a clear text.

#include <QString>

#include <functional>

class TovSessionManager;

struct TServiceSmokeOptions {
    QString Search;      // the term of the searches
    int PostForum = 0;   // the forum the writes post in; 0: the writes are left out
    QString Translation; // the translation endpoint; empty: the translation is left out
};

// Runs one call and prints its line; the call returns the text after the name.
using TSmokeStep = std::function<void(const char* operation, const std::function<QString()>& call)>;
// Prints the line of a step that was left out, with the reason.
using TSmokeSkip = std::function<void(const char* operation, const QString& reason)>;

void RunServiceSteps(const TSmokeStep& step, const TSmokeSkip& skip, TovSessionManager& manager,
                     const TServiceSmokeOptions& options);
