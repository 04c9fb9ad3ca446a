// A process that saves the favourites and a key of 200 values, killed at a random moment of its
// saves, 50 times: after every kill the file parses and holds the whole old list or the whole new
// one, of both.

#include "model/ovFavorites.h"
#include "platform/registry/RegistryHive.h"
#include "tests/platform/registry/RegistryFixture.h"

#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using SaveKillTest = RegistryFixture;

const QStringList kFavorites = {"Software", "Orvane Technologies, Inc.", "Selfix Guide",
                                "Favorites"};
const QStringList kValues = {"Software", "Orvane Technologies, Inc.", "Selfix Guide", "Many"};

// Starts the saving child with its standard output on a pipe.
pid_t SpawnSaver(const QString& registry, int& output) {
    std::string program = SAVE_CHILD;
    std::string file = registry.toStdString();
    char* argv[] = {program.data(), file.data(), nullptr};
    int fds[2] = {-1, -1};
    if (::pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    output = fds[0];
    return rc == 0 ? pid : -1;
}

int WaitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Which of the two lists the favourites key holds: 0 or 1, -1 for neither whole.
int WholeFavoriteList(const TRegistryHive& hive) {
    const TRegistryHiveKey* key = hive.Find(HKEY_CURRENT_USER, kFavorites);
    if (key == nullptr || key->Values().size() != 20)
        return -1;
    const QChar letter = key->Values()[0].Name.at(0);
    const int list = letter == u'A' ? 0 : letter == u'B' ? 1 : -1;
    for (int i = 0; i < 20 && list >= 0; ++i) {
        const TRegistryHiveValue& value = key->Values()[size_t(i)];
        const std::int32_t id = 100000 + 1000 * list + i;
        if (value.Name != QStringLiteral("%1 customer %2").arg(letter).arg(i) ||
            value.Type != REG_DWORD ||
            value.Data != QByteArray(reinterpret_cast<const char*>(&id), 4))
            return -1;
    }
    return list;
}

// Whether the 200 values are all there, of one generation.
bool WholeGeneration(const TRegistryHive& hive) {
    const TRegistryHiveKey* key = hive.Find(HKEY_CURRENT_USER, kValues);
    if (key == nullptr || key->Values().size() != 200)
        return false;
    for (size_t i = 0; i < 200; ++i)
        if (key->Values()[i].Name != QStringLiteral("Value%1").arg(i) ||
            key->Values()[i].Data != key->Values()[0].Data)
            return false;
    return true;
}

// What stands in the file before the first kill: list B and the values of generation -1, whole.
void SaveFirstLists() {
    TovVehicleFavoriteList list;
    list.SetPath(kFavorites.join(u'\\'));
    for (int i = 0; i < 20; ++i) {
        TovVehicleFavorite* favorite = list.Add();
        favorite->SetName(QStringLiteral("B customer %1").arg(i));
        favorite->SetVehicleId(101000 + i);
    }
    list.Save();
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kValues.join(u'\\'), true));
    TRegistryBatch batch(registry);
    for (int i = 0; i < 200; ++i)
        registry.WriteInteger(QStringLiteral("Value%1").arg(i), -1);
    batch.Apply();
}

TEST_F(SaveKillTest, AKilledSaveLeavesTheWholeOldListOrTheWholeNewOne) {
    SaveFirstLists();
    std::random_device seedSource;
    const unsigned seed = seedSource();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    // From before its first save to a few turns of its saves.
    std::uniform_int_distribution<int> delayUs(0, 40000);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        int output = -1;
        const pid_t pid = SpawnSaver(Path(), output);
        ASSERT_GT(pid, 0);
        char ready[8] = {};
        const ssize_t got = ::read(output, ready, sizeof ready);
        ::close(output);
        if (got <= 0) {
            ::kill(pid, SIGKILL);
            WaitFor(pid);
            FAIL() << "the saver did not start";
        }
        ::usleep(useconds_t(delayUs(random)));
        ::kill(pid, SIGKILL);
        const int status = WaitFor(pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped on its own: " << status;

        TRegistryHive hive;
        const TRegistryParseError error = hive.Parse(FileText());
        ASSERT_EQ(error.Count, 0) << error.Line << ": " << error.Reason.toStdString();
        ASSERT_GE(WholeFavoriteList(hive), 0) << "the favourites are neither list whole";
        ASSERT_TRUE(WholeGeneration(hive)) << "the 200 values are of more than one save";
    }
}

} // namespace
