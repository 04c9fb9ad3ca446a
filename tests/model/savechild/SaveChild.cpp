// Saves without end until it is killed, for the test that kills a save at random moments:
//   save_child <registry file>
// Each turn saves the vehicle favourites (20 entries, list A and list B in turn) and a key of 200
// values (all of one generation, the turn's number) as one batch. "ready" on standard output
// tells that the saving begins.
#include "model/ovFavorites.h"
#include "platform/registry/Registry.h"

#include <cstdio>

namespace {

const QString kFavorites =
    QStringLiteral("Software\\Orvane Technologies, Inc.\\Selfix Guide\\Favorites\\");
const QString kValues = QStringLiteral("Software\\Orvane Technologies, Inc.\\Selfix Guide\\Many\\");

void SaveValues(int generation) {
    TRegistry registry;
    TRegistryBatch batch(registry);
    if (!registry.OpenKey(kValues, true))
        throw Exception(QStringLiteral("The key cannot be opened."));
    for (const QString& name : registry.GetValueNames())
        registry.DeleteValue(name);
    for (int i = 0; i < 200; ++i)
        registry.WriteInteger(QStringLiteral("Value%1").arg(i), generation);
    batch.Apply();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    qputenv("SELFIX_REGISTRY", argv[1]);
    TovVehicleFavoriteList lists[2];
    for (int turn = 0; turn < 2; ++turn) {
        lists[turn].SetPath(kFavorites);
        for (int i = 0; i < 20; ++i) {
            TovVehicleFavorite* favorite = lists[turn].Add();
            favorite->SetName(QStringLiteral("%1 customer %2").arg(QChar(u'A' + turn)).arg(i));
            favorite->SetVehicleId(100000 + 1000 * turn + i);
        }
    }
    std::printf("ready\n");
    std::fflush(stdout);
    try {
        for (int turn = 0;; ++turn) {
            lists[turn % 2].Save();
            SaveValues(turn);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
