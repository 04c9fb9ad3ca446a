// Heap allocations per top-level record of the binary message and of protobuf on the same
// content, counted by a malloc that counts every block it hands out (the C++ allocations of Qt,
// protobuf and the runtime all end there), and the page faults of encodes and decodes one after
// the other.
//
//   bench_codec_allocs [--records N]

#include "CodecWorkload.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {

// Only the thread under measurement allocates while counting is on.
bool counting = false;
long long allocations = 0;

void Count() {
    if (counting)
        ++allocations;
}

template <class F> long long Allocations(F&& run) {
    allocations = 0;
    counting = true;
    run();
    counting = false;
    return allocations;
}

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

int Argument(const QStringList& args, const QString& name, int fallback) {
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
}

} // namespace

extern "C" {
void* malloc(size_t size) {
    Count();
    return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
    Count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
    Count();
    return __libc_realloc(p, size);
}
void free(void* p) {
    __libc_free(p);
}
void* aligned_alloc(size_t alignment, size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
void* memalign(size_t alignment, size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    Count();
    *out = __libc_memalign(alignment, size);
    return *out ? 0 : ENOMEM;
}
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int records = Argument(app.arguments(), "--records", kCodecRecords);
    {
        std::printf(
            "Minor page faults of successive uncompressed encodes (one message object, before\n"
            "anything else has grown the heap):");
        BinCodec bin(records, false);
        QByteArray wire;
        for (int i = 0; i < 8; ++i) {
            const long before = MinorFaults();
            wire = bin.Encode();
            std::printf(" %ld", MinorFaults() - before);
        }
        std::printf("\nand of successive decodes of that message, each freeing what it read:");
        for (int i = 0; i < 8; ++i) {
            const long before = MinorFaults();
            bin.Decode(wire);
            std::printf(" %ld", MinorFaults() - before);
        }
        std::printf("\n\n");
    }
    std::printf("%d records; heap allocations per top-level record (each holds a nested "
                "record and two texts)\n\n",
                records);
    std::printf(
        "| compressed | encode | decode | protobuf serialize | parse heap | parse arena |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (bool compress : {false, true}) {
        BinCodec bin(records, compress);
        PeerCodec peer(bin.List(), compress);
        // The first encode and decode of each grow their reused buffers; count the steady state.
        const QByteArray binWire = bin.Encode();
        const std::string peerWire = peer.Encode();
        bin.Decode(binWire);
        const double n = records;
        const long long encode = Allocations([&] { bin.Encode(); });
        const long long decode = Allocations([&] { bin.Decode(binWire); });
        const long long serialize = Allocations([&] { peer.Encode(); });
        const long long heap = Allocations([&] { peer.DecodeHeap(peerWire); });
        const long long arena = Allocations([&] { peer.DecodeArena(peerWire); });
        std::printf("| %s | %.3f | %.3f | %.3f | %.3f | %.3f |\n", compress ? "yes" : "no",
                    encode / n, decode / n, serialize / n, heap / n, arena / n);
    }
    return 0;
}
