// The shut-down save of the vehicle favourites: a list of 20 written to the registry file of a
// user who has used the program for a while (a few hundred other values), as the data module
// saves it when the program ends. Every save changes the list (two lists in turn), so each one
// really writes.
//
// The registry file is in a temporary folder of the build's file system (TMPDIR when set); the
// save's time is mostly that of the file system's syncs.

#include "model/ovFavorites.h"
#include "platform/registry/Registry.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QString kFavoritesKey =
    QStringLiteral("Software\\Orvane Technologies, Inc.\\Selfix Guide\\Favorites\\");

class TSaveWorld {
public:
    TSaveWorld() {
        qputenv("SELFIX_REGISTRY", folder_.filePath(QStringLiteral("registry.reg")).toUtf8());
        TRegistry registry;
        registry.SetRootKey(HKEY_CURRENT_USER);
        for (int key = 0; key < 10; ++key) {
            registry.OpenKey(QStringLiteral("\\Software\\Orvane Technologies, Inc.\\Selfix "
                                            "Guide\\Other%1")
                                 .arg(key),
                             true);
            for (int value = 0; value < 30; ++value)
                registry.WriteString(QStringLiteral("Value%1").arg(value),
                                     QStringLiteral("Some setting text %1").arg(value));
        }
        for (int turn = 0; turn < 2; ++turn) {
            lists_[turn].SetPath(kFavoritesKey);
            for (int i = 0; i < 20; ++i) {
                TovVehicleFavorite* favorite = lists_[turn].Add();
                favorite->SetName(QStringLiteral("Customer %1 vehicle %2").arg(i).arg(turn));
                favorite->SetVehicleId(100000 + 100 * turn + i);
            }
        }
    }

    void Save(int turn) { lists_[turn % 2].Save(); }

private:
    QTemporaryDir folder_;
    TovVehicleFavoriteList lists_[2];
};

void BM_SaveTwentyFavorites(benchmark::State& state) {
    TSaveWorld world;
    int turn = 0;
    for (auto _ : state)
        world.Save(turn++);
}

BENCHMARK(BM_SaveTwentyFavorites)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
