// Writes registry values from a process of its own, for the tests of concurrent writers.
//   registry_test_writer <file> values <key> <prefix> <count>   one integer value per write
//   registry_test_writer <file> forever <key>                    rewrites values until killed
#include "platform/registry/Registry.h"

#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 4)
        return 2;
    qputenv("SELFIX_REGISTRY", argv[1]);
    const QString mode = QString::fromUtf8(argv[2]);
    const QString key = QString::fromUtf8(argv[3]);
    try {
        TRegistry registry;
        if (!registry.OpenKey(key, true))
            return 3;
        if (mode == "values" && argc >= 6) {
            const QString prefix = QString::fromUtf8(argv[4]);
            const int count = std::atoi(argv[5]);
            for (int i = 0; i < count; ++i)
                registry.WriteInteger(prefix + QString::number(i), i);
            return 0;
        }
        if (mode == "forever") {
            std::printf("started\n");
            std::fflush(stdout);
            const QByteArray block(20000, 'x');
            for (int i = 0;; ++i) {
                registry.WriteInteger("Counter", i);
                registry.WriteBinaryData("Block", block + QByteArray::number(i));
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 2;
}
