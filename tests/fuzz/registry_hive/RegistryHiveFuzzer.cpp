// Feeds arbitrary bytes to the registry file parser. Whatever parses must write out a text that
// parses again, without faults, to the same text.
#include "platform/registry/RegistryHive.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TRegistryHive hive;
    hive.Parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QByteArray text = hive.Serialize();
    TRegistryHive again;
    if (again.Parse(text).Count != 0 || again.Serialize() != text)
        std::abort();
    return 0;
}
