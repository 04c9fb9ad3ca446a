/*
 * Checks that separate processes can share one registry file without losing or tearing each
 * other's writes. Spawn starts a writer program with the file's path, a mode and a key, Wait
 * collects its exit status, and the test then reads the file through TRegistry or parses its raw
 * text. Real processes are needed because a kill in the middle of a write ends the whole process.
 */
#include "RegistryFixture.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryHive.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// posix_spawn takes the environment as an argument; passing this on gives the writer the test's
// own variables.
extern char** environ;

namespace {

// Starts the writer program; with a pipe for its first output line when asked.
pid_t Spawn(const std::vector<std::string>& args, int* readEnd = nullptr) {
    // The pointers lead into program and copy, so neither may change once they are taken, and both
    // must live until posix_spawn returns. A null pointer ends the list.
    std::vector<char*> argv;
    std::string program = REGISTRY_TEST_WRITER;
    argv.push_back(program.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int fds[2] = {-1, -1};
    if (readEnd != nullptr) {
        if (::pipe(fds) != 0)
            return -1;
        // In the child the pipe's write end becomes standard output.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
    }
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must go, or a read would never see the end of the pipe after the
    // writer dies. The read end is now the caller's to close.
    if (readEnd != nullptr) {
        ::close(fds[1]);
        *readEnd = fds[0];
    }
    // posix_spawn returns its error number directly, so any value but 0 becomes -1 here.
    return rc == 0 ? pid : -1;
}

// Returns the raw status, to be taken apart with WIFEXITED or WIFSIGNALED. A wait broken off by a
// signal is started again.
int Wait(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

using RegistryProcesses = RegistryFixture;

TEST_F(RegistryProcesses, TwoWritersOfOneKeyBothSurvive) {
    const std::string path = Path().toStdString();
    const std::string key = "Software\\Shared";
    // Both writers are started before either is waited for, so their writes can interleave. If one
    // wrote back an older copy of the file, fewer than 60 + 60 = 120 values would remain.
    const pid_t a = Spawn({path, "values", key, "A", "60"});
    const pid_t b = Spawn({path, "values", key, "B", "60"});
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    const int statusA = Wait(a);
    const int statusB = Wait(b);
    ASSERT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0);
    ASSERT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(QString::fromStdString(key)));
    EXPECT_EQ(reg.GetValueNames().size(), 120);
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(reg.ReadInteger(QString("A%1").arg(i)), i);
        EXPECT_EQ(reg.ReadInteger(QString("B%1").arg(i)), i);
    }
}

TEST_F(RegistryProcesses, ThisProcessSeesAndKeepsAnotherProcessesWrites) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Shared", true));
    reg.WriteString("Mine", "first");
    const pid_t other = Spawn({Path().toStdString(), "values", "Software\\Shared", "Other", "3"});
    ASSERT_GT(other, 0);
    Wait(other);
    EXPECT_EQ(reg.ReadInteger("Other2"), 2); // a read picks up the other writer's file
    reg.WriteString("Mine", "second");       // and a write keeps what it wrote
    TRegistry fresh;
    ASSERT_TRUE(fresh.OpenKey("Software\\Shared", false));
    // "Mine" was written first and keeps its place when it is rewritten.
    EXPECT_EQ(fresh.GetValueNames(), QStringList({"Mine", "Other0", "Other1", "Other2"}));
    EXPECT_EQ(fresh.ReadString("Mine"), "second");
}

TEST_F(RegistryProcesses, AWriterKilledMidWriteLeavesAWholeFile) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("Software\\Before", true));
        reg.WriteString("Kept", "value");
    }
    // The delay before the kill grows from 2 to 23 milliseconds over the eight rounds, so that it
    // strikes at different points of the writer's work.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        int out = -1;
        const pid_t pid = Spawn({Path().toStdString(), "forever", "Software\\Busy"}, &out);
        ASSERT_GT(pid, 0);
        char buffer[16] = {};
        // Blocks until the writer has printed something, so the delay counts from a running writer
        // and not from its launch.
        ASSERT_GT(::read(out, buffer, sizeof buffer), 0);
        ::close(out);
        ::usleep(2000 + 3000 * round);
        ::kill(pid, SIGKILL);
        const int status = Wait(pid);
        // Proves that the kill ended the writer; one that stopped by itself would test nothing.
        ASSERT_TRUE(WIFSIGNALED(status));

        TRegistryHive hive;
        // The raw text is checked first, since TRegistry would replace a damaged file and hide the
        // damage.
        const TRegistryParseError error = hive.Parse(FileText());
        ASSERT_EQ(error.Count, 0) << error.Line << ": " << error.Reason.toStdString();
        const TRegistryHiveKey* before = hive.Find(HKEY_CURRENT_USER, {"Software", "Before"});
        ASSERT_NE(before, nullptr);
        EXPECT_NE(before->FindValue("Kept"), nullptr);
        // The next writer is not blocked by the dead one's lock.
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("Software\\After", true));
        reg.WriteInteger("Round", round);
        EXPECT_EQ(reg.ReadInteger("Round"), round);
    }
}

} // namespace
