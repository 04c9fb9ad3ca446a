// A program that loads the in-process test server and ends at once must end cleanly, however far
// the server's reading behind its start has come: its threads stop before main returns.

#include "tests/testserver/TestServerHarness.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// Starts one run; -1 when it did not start.
pid_t StartQuickExit(int waitMs) {
    std::string program = SELFIX_QUICK_EXIT_PROGRAM;
    std::string library = TestServerModulePath().toStdString();
    std::string wait = std::to_string(waitMs);
    char* argv[] = {program.data(), library.data(), wait.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    return pid;
}

// The exit status of a run, as waitpid reports it; -1 for one that did not start.
int Wait(pid_t pid) {
    if (pid < 0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

std::string Describe(int status) {
    if (status == -1)
        return "did not start";
    if (WIFSIGNALED(status))
        return std::string("died of signal ") + strsignal(WTERMSIG(status));
    return "exited with status " + std::to_string(WEXITSTATUS(status));
}

} // namespace

TEST(InProcessServerEnd, AProgramEndingRightAfterItsStartEndsCleanly200Times) {
    // The wait before the end moves through the first milliseconds of the server's life, where
    // its data sets are still being read. Eight run at a time, as each spends most of its short
    // life deriving the message key.
    constexpr int kRuns = 200;
    constexpr int kAtATime = 8;
    for (int first = 0; first < kRuns; first += kAtATime) {
        std::vector<pid_t> runs;
        for (int run = first; run < first + kAtATime; ++run)
            runs.push_back(StartQuickExit(run % 20));
        for (int i = 0; i < kAtATime; ++i) {
            const int status = Wait(runs[size_t(i)]);
            EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "run " << first + i << " " << Describe(status);
        }
        if (HasFailure())
            return;
    }
}
