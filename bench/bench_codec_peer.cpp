// The binary message beside protobuf on the same content, in one program: encode, decode and the
// round trip (encode, decode, free), uncompressed and deflated, per top-level record, with the
// ratios; then the heap that 1,000,000 decoded records hold. The cases take turns in every
// repetition, so a burst of load on a shared machine touches all of them alike; each figure is
// the median of the repetitions, with the slowest repetition beside it, and each ratio is also
// given as the range of the ratios of the repetitions (the two cases of a pair run one after the
// other in every repetition).
//
//   bench_codec_peer [--records N] [--repetitions N] [--memory-records N] [--only NAME]
//                    [--keep-heap] [--wall]
//
// Times are the thread's CPU time, which leaves out the time other programs on a shared core
// take from it but keeps everything the codecs cause (page faults included); --wall takes the
// elapsed time instead. --only runs the one case named as the table names it (for a profiler:
// "decode", "decode (compressed)") and prints its time alone. --keep-heap tells the C library never
// to hand freed memory back to the system, so that no case pays the page faults of memory another
// case released: the figures then show the codecs' own work. --memory-records 0 leaves the memory
// cases out. The exit status is 1 when a goal (printed at the end) is missed.

#include "CodecWorkload.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Case {
    const char* Name;
    std::function<void()> Run;
    std::vector<double> Samples; // ns per top-level record
    std::vector<double> Faults;  // minor page faults per run
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double Slowest(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

bool wallClock = false;

double Now() {
    if (wallClock)
        return std::chrono::duration<double, std::nano>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Runs the case often enough to last about 20 ms and notes the time per record and the page
// faults per run.
void Measure(Case& c, int records) {
    int rounds = 1;
    for (;;) {
        const long faults = MinorFaults();
        const double start = Now();
        for (int i = 0; i < rounds; ++i)
            c.Run();
        const double ns = Now() - start;
        if (ns > 2e7 || rounds >= 1 << 16) {
            c.Samples.push_back(ns / rounds / records);
            c.Faults.push_back(double(MinorFaults() - faults) / rounds);
            return;
        }
        rounds *= 2;
    }
}

int Argument(const QStringList& args, const QString& name, int fallback) {
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
}

// Heap bytes in use: the C library's chunks in use plus its mapped blocks.
double HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks) + double(m.hblkhd);
}

// The heap that `replies` decoded replies of kCodecRecords records each hold (a reply as large as
// a million records would be beyond the 64 MiB a message may have), measured in a child process
// of its own so that no case inherits another's freed memory: the message is made and its source
// freed, then the heap in use is taken before the decodes and again while all that they read is
// held. Protobuf's arena parse gives every reply an arena of its own, as it is used for replies.
enum class MemoryCase { Binary, Heap, Arena };

double DecodedBytes(MemoryCase which, int replies) {
    int out[2];
    if (pipe(out) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        double held = -1;
        try {
            BinCodec bin(kCodecRecords, false);
            if (which == MemoryCase::Binary) {
                const QByteArray wire = bin.Encode();
                bin.FreeList();
                const double before = HeapInUse();
                std::vector<std::unique_ptr<TROPersistent>> read;
                for (int i = 0; i < replies; ++i)
                    read.push_back(bin.Read(wire));
                held = HeapInUse() - before;
            } else {
                PeerCodec peer(bin.List(), false);
                bin.FreeList();
                const std::string wire = peer.Encode();
                peer.FreeList();
                const double before = HeapInUse();
                if (which == MemoryCase::Heap) {
                    std::vector<std::unique_ptr<selfix_bench::VehicleList>> read;
                    for (int i = 0; i < replies; ++i)
                        read.push_back(peer.ReadHeap(wire));
                    held = HeapInUse() - before;
                } else {
                    std::vector<std::unique_ptr<google::protobuf::Arena>> arenas;
                    for (int i = 0; i < replies; ++i)
                        peer.ReadArena(wire, *arenas.emplace_back(
                                                 std::make_unique<google::protobuf::Arena>()));
                    held = HeapInUse() - before;
                }
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "memory case failed: %s\n", e.what());
        }
        (void)!write(out[1], &held, sizeof held);
        _exit(0);
    }
    close(out[1]);
    double held = -1;
    if (child < 0 || read(out[0], &held, sizeof held) != sizeof held)
        held = -1;
    close(out[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return held;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int records = Argument(args, "--records", kCodecRecords);
    const int repetitions = Argument(args, "--repetitions", 9);
    const int memoryRecords = Argument(args, "--memory-records", 1000000);
    const bool keepHeap = args.contains("--keep-heap");
    wallClock = args.contains("--wall");
    if (keepHeap) {
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
    }
    const qsizetype only = args.indexOf("--only");

    // Before anything else, so that the children start from the same untouched heap.
    double memory[3] = {-1, -1, -1};
    if (memoryRecords > 0 && only < 0)
        for (MemoryCase which : {MemoryCase::Binary, MemoryCase::Heap, MemoryCase::Arena})
            memory[int(which)] = DecodedBytes(which, std::max(1, memoryRecords / kCodecRecords));

    constexpr int perKind = 8; // cases of each kind, uncompressed ones first
    std::vector<Case> cases;
    std::vector<std::unique_ptr<BinCodec>> bins;
    std::vector<std::unique_ptr<PeerCodec>> peers;
    for (bool compress : {false, true}) {
        auto& bin = *bins.emplace_back(std::make_unique<BinCodec>(records, compress));
        auto& peer = *peers.emplace_back(std::make_unique<PeerCodec>(bin.List(), compress));
        const QByteArray binWire = bin.Encode();
        const std::string peerWire = peer.Encode();
        std::printf("%s: binary message %lld bytes, protobuf %zu bytes\n",
                    compress ? "compressed" : "uncompressed",
                    static_cast<long long>(binWire.size()), peerWire.size());
        cases.push_back({"encode", [&bin] { bin.Encode(); }, {}});
        cases.push_back({"serialize", [&peer] { peer.Encode(); }, {}});
        cases.push_back({"decode", [&bin, binWire] { bin.Decode(binWire); }, {}});
        cases.push_back({"parse heap", [&peer, peerWire] { peer.DecodeHeap(peerWire); }, {}});
        cases.push_back({"parse arena", [&peer, peerWire] { peer.DecodeArena(peerWire); }, {}});
        cases.push_back({"round trip", [&bin] { bin.Decode(bin.Encode()); }, {}});
        cases.push_back({"round trip heap", [&peer] { peer.DecodeHeap(peer.Encode()); }, {}});
        cases.push_back({"round trip arena", [&peer] { peer.DecodeArena(peer.Encode()); }, {}});
    }
    if (only >= 0 && only + 1 < args.size()) {
        const QByteArray name = args[only + 1].toUtf8();
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < perKind; ++i) {
                Case& c = cases[k * perKind + i];
                const QByteArray label = QByteArray(c.Name) + (k ? " (compressed)" : "");
                if (name != label)
                    continue;
                for (int r = 0; r < repetitions; ++r)
                    Measure(c, records);
                std::printf("%s: %.1f ns per record\n", label.constData(), Median(c.Samples));
            }
        return 0;
    }
    // One round first that is not counted: every case's first run fills caches and pools that
    // the later ones find ready.
    for (int r = -1; r < repetitions; ++r)
        for (Case& c : cases) {
            Measure(c, records);
            if (r < 0) {
                c.Samples.clear();
                c.Faults.clear();
            }
        }

    std::printf("\n%d records, median of %d repetitions, ns per top-level record (%s)%s\n\n",
                records, repetitions, wallClock ? "elapsed time" : "thread CPU time",
                keepHeap ? ", freed memory kept by the C library" : "");
    std::printf("| compressed | this project | ns | slowest | faults | protobuf | ns | slowest | "
                "faults | ratio | ratio per repetition |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    struct Pair {
        const char* Peer;
        bool Compressed;
        double Ratio;       // of the medians
        double RatioSpread; // the highest ratio of a repetition against the median ratio
        double Slowest;     // our slowest repetition against our median
    };
    std::vector<Pair> pairs;
    for (int k = 0; k < 2; ++k) {
        const Case* c = &cases[k * perKind];
        const auto row = [&](const Case& ours, const Case& peer) {
            const double a = Median(ours.Samples), b = Median(peer.Samples);
            std::vector<double> paired;
            for (size_t r = 0; r < ours.Samples.size(); ++r)
                paired.push_back(ours.Samples[r] / peer.Samples[r]);
            const double lowest = *std::min_element(paired.begin(), paired.end());
            const double highest = *std::max_element(paired.begin(), paired.end());
            std::printf("| %s | %s | %.1f | %.2fx | %.0f | %s | %.1f | %.2fx | %.0f | %.2fx | "
                        "%.2fx to %.2fx |\n",
                        k ? "yes" : "no", ours.Name, a, Slowest(ours.Samples) / a,
                        Median(ours.Faults), peer.Name, b, Slowest(peer.Samples) / b,
                        Median(peer.Faults), a / b, lowest, highest);
            pairs.push_back(
                {peer.Name, k == 1, a / b, highest / Median(paired), Slowest(ours.Samples) / a});
        };
        row(c[0], c[1]);
        row(c[2], c[3]);
        row(c[2], c[4]);
        row(c[5], c[6]);
        row(c[5], c[7]);
    }
    std::printf("\nslowest: the slowest repetition against the median; faults: minor page faults "
                "per run (median of the repetitions)\n");
    if (getenv("SAMPLES"))
        for (const Case& c : cases) {
            std::printf("%-18s", c.Name);
            for (double v : c.Samples)
                std::printf(" %7.1f", v);
            std::printf("\n");
        }

    bool met = true;
    if (memory[0] >= 0) {
        std::printf("\nHeap held by %d decoded records (%d replies of %d, uncompressed): binary "
                    "message %.1f MB, protobuf parse heap %.1f MB, parse arena %.1f MB; %.2fx "
                    "the heap parse, %.2fx the arena parse\n",
                    std::max(1, memoryRecords / kCodecRecords) * kCodecRecords,
                    std::max(1, memoryRecords / kCodecRecords), kCodecRecords, memory[0] / 1e6,
                    memory[1] / 1e6, memory[2] / 1e6, memory[0] / memory[1], memory[0] / memory[2]);
    }
    const auto goal = [&](const char* what, double value, double limit) {
        const bool ok = value <= limit;
        met = met && ok;
        std::printf("%s %s: %.2f (at most %.2f)\n", ok ? "met   " : "missed", what, value, limit);
    };
    std::printf("\nGoals (uncompressed; steadiness of every case, as the highest ratio of a "
                "repetition against the median ratio, since a slower machine slows both sides of "
                "a pair alike):\n");
    for (const Pair& p : pairs) {
        const QByteArray name(p.Peer);
        if (p.Compressed)
            continue;
        if (name == "serialize")
            goal("encode / protobuf serialize", p.Ratio, 1.0);
        else if (name == "parse arena")
            goal("decode / protobuf parse arena", p.Ratio, 1.0);
        else if (name == "round trip arena")
            goal("round trip / protobuf round trip arena", p.Ratio, 1.0);
    }
    if (memory[0] >= 0)
        goal("decoded heap / protobuf parse heap", memory[0] / memory[1], 1.2);
    for (const Pair& p : pairs) {
        const QByteArray name(p.Peer);
        if (name == "serialize" || name == "parse arena" || name == "round trip arena") {
            const QByteArray what =
                QByteArray("steadiness beside ") + p.Peer + (p.Compressed ? " (compressed)" : "");
            goal(what.constData(), p.RatioSpread, 1.3);
        }
    }
    return met ? 0 : 1;
}
