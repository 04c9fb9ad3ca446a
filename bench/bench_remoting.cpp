// Encoding and decoding a reply of 10,000 nested records through the binary message, beside a
// memcpy of the same number of bytes.

#include "tests/platform/remoting/TestService.h"

#include "platform/remoting/BinMessage.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Builds one list of records per benchmark run and passes it through Encode, which Decode and
// Memcpy call once before their loops to get their input bytes. The wire_bytes counter lets the
// times be set against the size of the data.
constexpr int kRecords = 10000;

// The array goes in between initializing and finalizing, and the bytes are taken last. BM_Decode
// must read it back under the same name, "Result".
QByteArray Encode(TROBinMessage& message, const tVehicleArray& list) {
    message.InitializeRequestMessage(nullptr, "tTestLibrary", "tTestService", "Many");
    message.Serializer().WriteArray("Result", tVehicleArray::ClassInfo, &list, -1);
    message.Finalize();
    return message.WriteToStream();
}

// Runs again whenever the library re-enters a benchmark to settle its iteration count, so
// RegisterFixtures must bear repeated calls.
void Setup(TROBinMessage& message, bool compress) {
    RegisterFixtures();
    message.UseCompression = compress;
    message.CompressionBufferSize = 524288;
}

void BM_Encode(benchmark::State& state) {
    TROBinMessage message;
    Setup(message, state.range(0) != 0);
    auto list = MakeVehicles(kRecords);
    qsizetype bytes = 0;
    for (auto _ : state) {
        QByteArray encoded = Encode(message, *list);
        bytes = encoded.size();
        benchmark::DoNotOptimize(encoded.data());
    }
    state.counters["wire_bytes"] = double(bytes);
}

void BM_Decode(benchmark::State& state) {
    TROBinMessage message;
    Setup(message, state.range(0) != 0);
    auto list = MakeVehicles(kRecords);
    const QByteArray encoded = Encode(message, *list);
    for (auto _ : state) {
        // A new message each time, so its construction and the freeing of the decoded list are
        // timed too. Setup is not applied to it, so both compression cases read with default
        // settings.
        TROBinMessage in;
        in.ReadFromStream(encoded);
        std::unique_ptr<TROPersistent> read;
        in.Serializer().ReadArray("Result", tVehicleArray::ClassInfo, read, -1);
        benchmark::DoNotOptimize(read.get());
    }
    state.counters["wire_bytes"] = double(encoded.size());
}

void BM_Memcpy(benchmark::State& state) {
    TROBinMessage message;
    // Uncompressed, so the fair comparison is with the compressed:0 rows.
    Setup(message, false);
    auto list = MakeVehicles(kRecords);
    const QByteArray encoded = Encode(message, *list);
    QByteArray target(encoded.size(), '\0');
    for (auto _ : state) {
        std::memcpy(target.data(), encoded.constData(), encoded.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.counters["wire_bytes"] = double(encoded.size());
}

} // namespace

BENCHMARK(BM_Encode)->Arg(0)->Arg(1)->ArgName("compressed")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode)->Arg(0)->Arg(1)->ArgName("compressed")->Unit(benchmark::kMillisecond);
// Microseconds here, milliseconds above: 500 in this row is 0.5 in theirs.
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
