// The image cache index "cache.dat" lies in a folder the user can write to. Whatever it holds, an
// entry it yields must name a file directly in the cache folder, and writing the entries and
// reading them again must give the same entries.

#include "foundation/ovDiskCacheIndex.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::vector<TDiskCacheEntry> entries = ParseDiskCacheIndex(bytes);
    for (const TDiskCacheEntry& entry : entries) {
        const QString& name = entry.LocalName;
        if (!IsDiskCacheFileName(name) || name.contains(QLatin1Char('/')) ||
            name.contains(QLatin1Char('\\')) || name == QLatin1String("..") ||
            !name.startsWith(QLatin1Char('{')))
            __builtin_trap();
    }
    if (ParseDiskCacheIndex(FormatDiskCacheIndex(entries)) != entries)
        __builtin_trap();
    return 0;
}
