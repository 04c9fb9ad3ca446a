// The binary message beside protobuf on the same content, in one program: encode, decode and the
// round trip (encode, decode, free), uncompressed and deflated, per top-level record, with the
// ratios. The cases take turns in every repetition, so a burst of load on a shared machine
// touches all of them alike; each figure is the median of the repetitions.
//
//   bench_codec_peer [--records N] [--repetitions N] [--only NAME] [--keep-heap]
//
// --only runs the one case named (for a profiler) and prints its time alone. --keep-heap tells
// the C library never to hand freed memory back to the system, so that no case pays the page
// faults of memory another case released: the figures then show the codecs' own work.

#include "CodecWorkload.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <vector>

namespace {

struct Case {
    const char* Name;
    std::function<void()> Run;
    std::vector<double> Samples; // ns per top-level record
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs `run` often enough to last about 20 ms and gives the time per record.
double Measure(const std::function<void()>& run, int records) {
    using Clock = std::chrono::steady_clock;
    int rounds = 1;
    for (;;) {
        const auto start = Clock::now();
        for (int i = 0; i < rounds; ++i)
            run();
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        if (ns > 2e7 || rounds >= 1 << 16)
            return ns / rounds / records;
        rounds *= 2;
    }
}

int Argument(const QStringList& args, const QString& name, int fallback) {
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int records = Argument(args, "--records", kCodecRecords);
    const int repetitions = Argument(args, "--repetitions", 9);
    const bool keepHeap = args.contains("--keep-heap");
    if (keepHeap) {
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
    }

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
    const qsizetype only = args.indexOf("--only");
    if (only >= 0 && only + 1 < args.size()) {
        const QByteArray name = args[only + 1].toUtf8();
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < perKind; ++i) {
                Case& c = cases[k * perKind + i];
                if (name != c.Name)
                    continue;
                for (int r = 0; r < repetitions; ++r)
                    c.Samples.push_back(Measure(c.Run, records));
                std::printf("%s%s: %.1f ns per record\n", c.Name, k ? " (compressed)" : "",
                            Median(c.Samples));
            }
        return 0;
    }
    for (int r = 0; r < repetitions; ++r)
        for (Case& c : cases)
            c.Samples.push_back(Measure(c.Run, records));

    std::printf("\n%d records, median of %d repetitions, ns per top-level record%s\n\n", records,
                repetitions, keepHeap ? ", freed memory kept by the C library" : "");
    std::printf("| compressed | this project | ns | protobuf | ns | ratio |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (int k = 0; k < 2; ++k) {
        const Case* c = &cases[k * perKind];
        const auto row = [&](const Case& ours, const Case& peer) {
            const double a = Median(ours.Samples), b = Median(peer.Samples);
            std::printf("| %s | %s | %.1f | %s | %.1f | %.2fx |\n", k ? "yes" : "no", ours.Name, a,
                        peer.Name, b, a / b);
        };
        row(c[0], c[1]);
        row(c[2], c[3]);
        row(c[2], c[4]);
        row(c[5], c[6]);
        row(c[5], c[7]);
    }
    return 0;
}
