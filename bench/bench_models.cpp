// What the user waits for in the content models, each beside its limit in one run:
//   - reading the attribute structure's XML cache file (CRC check, parse, the structure built)
//     beside a bare QXmlStreamReader pass over the same file;
//   - displaying a vehicle over loopback HTTP with the structures loaded (its GetVehicleValues14
//     and PopulateManufacturers calls) beside the raw round trip of the same request and reply
//     bytes over the same kind of channel.
// Each pair is also measured in alternation, one run of each in turn, so that the load of the
// machine falls on both alike; the medians give the two ratios printed at the end: the speed of
// the cache load relative to the bare pass (goal: at least 0.8) and the display's time over the
// round trip's (goal: at most 1.3).

#include "foundation/kpfHistory.h"
#include "foundation/kpfSettings.h"
#include "foundation/ovMessages.h"
#include "model/ovCurrentVehicle.h"
#include "model/ovCurrentVehicleHost.h"
#include "model/ovFavorites.h"
#include "model/ovManufacturers.h"
#include "model/ovPrompter.h"
#include "model/ovStructures.h"
#include "model/ovVehicleDisplayShell.h"
#include "platform/remoting/HTTPChannel.h"
#include "platform/remoting/Message.h"
#include "services/common/kpfROFuncs.h"
#include "services/users/ovSessionManager.h"
#include "services/vehicles/ovVehicles_Intf.h"
#include "tests/testserver/TestServerHarness.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

const QString kKey = QStringLiteral("Software\\Orvane Technologies, Inc.\\Selfix Guide\\");

// One logged-in session on an HTTP test server with binary messages, a registry and a data
// folder of its own, and the structures loaded (so their cache files exist).
class TWorld : public IovCurrentVehicleHost, public IovVehicleDisplayShell, public IovPrompter {
public:
    TWorld() {
        qputenv("SELFIX_REGISTRY", folder.filePath(QStringLiteral("registry.reg")).toUtf8());
        server = StartHttpServer(true);
        session.SetLocation(server->Location());
        session.Login(QString::fromLatin1(kAppId), QString::fromLatin1(kInstaller),
                      QString::fromLatin1(kInstallerPassword));
        settings.SetKey(kKey);
        structures = std::make_unique<TovStructures>(session, settings, DataFolder(), nullptr);
        structures->LoadStructures();
        selected.SetVehicleID(-1);
        manufacturers.SetSessionManager(&session);
        vehicle = std::make_unique<TovCurrentVehicle>(*this, *this);
    }
    ~TWorld() override {
        vehicle.reset();
        structures.reset();
        FreeServiceObjects();
    }
    QString DataFolder() const { return folder.path() + QStringLiteral("/data/"); }

    TovSessionManager& SessionManager() override { return session; }
    TkpfSettings& Settings() override { return settings; }
    TovMessageDispatcher& MessageDispatcher() override { return hub; }
    TkpfHistory& History() override { return history; }
    void AddRecentVehicle(const QString&, int) override {}
    ovVehicle2& SelectedVehicle() override { return selected; }
    TovStructures& Structures() override { return *structures; }
    TovVehicleFavoriteList& VehicleFavorites() override { return favorites; }
    TovManufacturerList& Manufacturers() override { return manufacturers; }
    IovPrompter& Prompter() override { return *this; }
    TovModalResult ShowTaskDialog(const TovTaskDialog&) override { return ovmrOk; }

    void CancelAttributeEditing() override {}
    void BuildVehicleCategoryTree() override {}
    void ShowVehicleCategories() override {}
    void RefreshVehicleCategoryTree() override {}
    bool AskFavoriteName(QString&) override { return false; }
    void AddFavoriteNode(TovVehicleFavorite&) override {}
    void ShowDocumentPreview(const QString&) override {}

    QTemporaryDir folder;
    std::unique_ptr<TServerUnderTest> server;
    TovSessionManager session;
    TkpfSettings settings;
    std::unique_ptr<TovStructures> structures;
    TovMessageDispatcher hub;
    TkpfHistory history;
    ovVehicle2 selected;
    TovVehicleFavoriteList favorites;
    TovManufacturerList manufacturers;
    std::unique_ptr<TovCurrentVehicle> vehicle;
};

// Made on first use, gone before the application object.
std::unique_ptr<TWorld> world;

TWorld& World() {
    if (!world)
        world = std::make_unique<TWorld>();
    return *world;
}

// ---- the four operations, each timed alone ----

using TClock = std::chrono::steady_clock;

double Seconds(TClock::time_point start) {
    return std::chrono::duration<double>(TClock::now() - start).count();
}

QString CacheFile() {
    return World().Structures().CacheFileName(TovStructures::kAttributeCache.Name);
}

// As at the start of a run: the cache read into structures that hold their roots only.
double CacheLoad() {
    TWorld& world = World();
    auto fresh =
        std::make_unique<TovStructures>(world.session, world.settings, world.DataFolder(), nullptr);
    const auto start = TClock::now();
    const bool used = fresh->LoadCachedAttributeStructure();
    const double seconds = Seconds(start);
    if (!used)
        throw Exception(QStringLiteral("The cache was not used."));
    return seconds;
}

// The same file read and tokenised, nothing kept.
double BareXmlPass() {
    const QString file = CacheFile();
    const auto start = TClock::now();
    QFile input(file);
    input.open(QIODevice::ReadOnly);
    QXmlStreamReader reader(input.readAll());
    qint64 tokens = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        ++tokens;
    }
    benchmark::DoNotOptimize(tokens);
    return Seconds(start);
}

// Vehicles with values, documents and products in the demo data, displayed in turn so that every
// display is a change.
constexpr int kVehicles[] = {100514, 100235};

// A display as the first of its vehicle in a run: its manufacturers are not known yet, so it
// makes both its calls, GetVehicleValues14 and PopulateManufacturers.
double DisplayOnce(int turn) {
    World().manufacturers.Clear();
    const auto start = TClock::now();
    World().vehicle->DisplayVehicle(kVehicles[turn % 2]);
    return Seconds(start);
}

// The channel's own transport with the bytes of a display's requests, nothing decoded.
class TRawChannel : public TROWinInetHTTPChannel {
public:
    QByteArray Send(const QByteArray& request, const QString& contentType) {
        return IntDispatch(request, contentType);
    }
};

// The requests one display of each vehicle sends, as they went out, and a channel to send them.
struct TRecordedDisplays {
    TRecordedDisplays() {
        TWorld& world = World();
        const QString location = world.session.Location();
        std::shared_ptr<TROMessage> message = GetServiceMessage(location);
        for (int id : kVehicles) {
            world.vehicle->DisplayVehicle(id == kVehicles[0] ? kVehicles[1] : kVehicles[0]);
            std::vector<QByteArray> requests;
            message->OnWriteToStream = [&](TROMessage&, const QByteArray& data) {
                requests.push_back(data);
            };
            world.manufacturers.Clear();
            world.vehicle->DisplayVehicle(id);
            message->OnWriteToStream = nullptr;
            Requests.push_back(requests);
        }
        Channel.SetTargetURL(location);
        ContentType = message->ContentType();
    }
    std::vector<std::vector<QByteArray>> Requests;
    TRawChannel Channel;
    QString ContentType;
};

TRecordedDisplays& Recorded() {
    static TRecordedDisplays recorded;
    return recorded;
}

double RawRoundTrip(int turn, qint64* bytes = nullptr) {
    TRecordedDisplays& recorded = Recorded();
    const auto start = TClock::now();
    qint64 sent = 0;
    for (const QByteArray& request : recorded.Requests[size_t(turn % 2)]) {
        const QByteArray reply = recorded.Channel.Send(request, recorded.ContentType);
        sent += request.size() + reply.size();
    }
    const double seconds = Seconds(start);
    if (bytes)
        *bytes = sent;
    return seconds;
}

// ---- the table ----

void BM_CacheLoad(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(CacheLoad());
    state.counters["file_bytes"] = double(QFile(CacheFile()).size());
}

void BM_BareXmlPass(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(BareXmlPass());
}

void BM_DisplayVehicle(benchmark::State& state) {
    int turn = 0;
    for (auto _ : state)
        state.SetIterationTime(DisplayOnce(turn++));
}

void BM_RawRoundTrip(benchmark::State& state) {
    Recorded();
    int turn = 0;
    qint64 bytes = 0;
    for (auto _ : state)
        state.SetIterationTime(RawRoundTrip(turn++, &bytes));
    state.counters["bytes"] = double(bytes);
}

// ---- the ratios ----

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The medians of a and b run in alternation, their ratio a / b.
template <class A, class B> double AlternatingRatio(int rounds, A a, B b) {
    std::vector<double> as, bs;
    for (int i = 0; i < rounds; ++i) {
        as.push_back(a(i));
        bs.push_back(b(i));
    }
    return Median(as) / Median(bs);
}

} // namespace

BENCHMARK(BM_CacheLoad)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareXmlPass)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayVehicle)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRoundTrip)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const double load = AlternatingRatio(
        400, [](int) { return BareXmlPass(); }, [](int) { return CacheLoad(); });
    std::printf("cache load speed relative to the bare XML pass: %.2f (goal: at least 0.8)\n",
                load);
    Recorded(); // its displays first, so that every display measured is a change
    const double display = AlternatingRatio(
        400, [](int i) { return DisplayOnce(i); }, [](int i) { return RawRoundTrip(i); });
    std::printf("display time over the raw round trip: %.2f (goal: at most 1.3)\n", display);
    benchmark::Shutdown();
    world.reset();
    return 0;
}
