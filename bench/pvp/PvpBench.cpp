/*
 * Measures the PVP client at three depths: building and reading one frame in memory, one
 * server-time request to a local game server, and message broadcasts among a hundred clients. The
 * two network benchmarks share one server process, started on first use, and skip themselves when
 * it is not up or a client cannot get in. Each rig's delegate records what arrives, and the
 * benchmarks keep the clients updating until those records show the expected result.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "GameServerProcess.h"
#include "PVPPlatform.h"
#include "PVPWire.h"
#include "PvpRig.h"
#include "base/Log.h"
#include "base/UserDefault.h"

using namespace PVPSdk;
using namespace PVPSdk::PVP;

namespace {
// A room update's worth of body bytes.
const std::string kBody(48, 'b');
const std::string kKey = "0123456789abcdef01234567";

// Build a frame with its checksum, then read it back and check the checksum, as the server does.
void BM_FrameBuildChecksumParse(benchmark::State& state) {
    // Has to hold the client header, the 48 body bytes and the checksum behind them.
    uint8_t frame[128];
    FrameReader reader(false);
    int64_t good = 0;
    for (auto _ : state) {
        const size_t n = writeClientFrame(frame, 7, 133, kBody.data(), kBody.size(), kKey);
        reader.feed(frame, n, [&](const FrameHeader& h, const uint8_t* body) {
            // The checksum covers header and body together, so the range starts one header before
            // the body pointer. The stored value is read right behind the body.
            good += frameChecksum(body - kClientHeaderSize, kClientHeaderSize + h.bodyLength, kKey) ==
                    getU16(body + h.bodyLength);
        });
    }
    // Each iteration must add exactly one. A frame that is not delivered, or whose checksum
    // differs, leaves the count short.
    if (good != state.iterations()) state.SkipWithError("a frame did not read back");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameBuildChecksumParse);

// Shared surroundings of the network benchmarks. The server is started before Config is filled in,
// because the address the clients use comes from the running server.
struct Env {
    Env() {
        eng::Log::setEchoToStderr(false);
        // The process id keeps the stores of two runs at the same time apart.
        dir = std::filesystem::temp_directory_path() / ("pvp-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        eng::UserDefault::getInstance()->open((dir / "store.sqlite").string());
        PlatformHooks hooks;
        hooks.getDeviceId = [] { return std::string("bench-device"); };
        installPlatformHooks(hooks);
        ok = server.start();
        Config::appKey = "golfsol_abcdefghijklmnopqrstuvwx";
        Config::HttpUri = server.baseUri();
    }
    ~Env() {
        server.stop();
        // With an error code remove_all reports a failed delete instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    GameServerProcess server;
    bool ok = false;
};
// Built at the first call, so running the frame benchmark alone starts no server. The static is
// destroyed at process exit, which stops the server and removes the directory.
Env& env() {
    static Env e;
    return e;
}

bool signIn(ClientRig& rig, const std::string& account) {
    rig.client->LoginOrRegister(1, account, "pw", 5);
    return pump(
        rig, [&] { return rig.delegate.has("Connected 0"); }, 20);
}

// One request to the local game server and its answer at the delegate, on the main thread.
void BM_RoundTrip(benchmark::State& state) {
    if (!env().ok) return state.SkipWithError("no game server");
    ClientRig rig;
    if (!signIn(rig, "bench-rt")) return state.SkipWithError("no sign-in");
    std::vector<double> micros;
    for (auto _ : state) {
        // Taken before the request goes out, so that only an answer to this request ends the wait.
        const int before = rig.delegate.count("ServerTime 0");
        const auto start = std::chrono::steady_clock::now();
        rig.client->GetServerTime(5);
        while (rig.delegate.count("ServerTime 0") == before) rig.client->Update(0);
        const auto took =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        micros.push_back(took);
        state.SetIterationTime(took / 1e6);
        // Cleared after the time is taken: the event list stays short, and searching it does not
        // slow later rounds.
        rig.delegate.events.clear();
    }
    // Sorting turns positions into percentiles: with 3000 samples the median is at index 1500 and
    // the 99th percentile at 3000 * 99 / 100 = 2970.
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}
BENCHMARK(BM_RoundTrip)->UseManualTime()->Iterations(3000);

// 100 clients in 25 rooms of four; each sends messages, every other member must hear each one.
void BM_HundredClientsInRooms(benchmark::State& state) {
    if (!env().ok) return state.SkipWithError("no game server");
    constexpr int kClients = 100, kMessages = 20;
    std::vector<std::unique_ptr<ClientRig>> rigs;
    std::vector<ClientRig*> all;
    // Every login is sent before any is waited for, so the sign-ins overlap and the single wait
    // below covers them all.
    for (int i = 0; i < kClients; ++i) {
        rigs.push_back(std::make_unique<ClientRig>());
        all.push_back(rigs.back().get());
        rigs.back()->client->LoginOrRegister(1, "bench-" + std::to_string(i), "pw", 5);
    }
    if (!pump(
            all,
            [&] {
                return std::all_of(all.begin(), all.end(),
                                   [](ClientRig* r) { return r->delegate.has("Connected 0"); });
            },
            60))
        return state.SkipWithError("not every client connected");
    // Clients ask for a match one after another, each waiting for its own answer before the next
    // one asks. Whether everybody ended up in a room is decided by the check after the loop.
    for (auto* r : all) {
        r->client->MatchOpponent(3, 4, -1, 0, 0, 0, 10);
        pump(
            *r, [&] { return r->delegate.has("Match 0 waiting") || r->delegate.has("Match 0 finished"); },
            10);
    }
    if (!pump(
            all,
            [&] {
                return std::all_of(all.begin(), all.end(),
                                   [](ClientRig* r) { return bool(r->manager.room); });
            },
            30))
        return state.SkipWithError("not every client got a room");
    int64_t expected = 0, received = 0;
    for (auto _ : state) {
        for (auto* r : all) r->delegate.messages.clear();
        for (int m = 0; m < kMessages; ++m)
            for (auto* r : all) r->client->SendNewMessage(m, "move " + std::to_string(m), 0, 1, 10);
        // Three other members hear each message: 100 * 20 * 3 = 6000 deliveries.
        expected = int64_t{kClients} * kMessages * 3;
        pump(
            all,
            [&] {
                int64_t n = 0;
                for (auto* r : all) n += static_cast<int64_t>(r->delegate.messages.size());
                // Stored outside the lambda so that the number reached is still known when the
                // wait times out; the lost counter is computed from it.
                received = n;
                return n >= expected;
            },
            60);
    }
    state.counters["broadcasts"] = static_cast<double>(received);
    state.counters["lost"] = static_cast<double>(expected - received);
    state.SetItemsProcessed(received);
}
BENCHMARK(BM_HundredClientsInRooms)->Iterations(3)->Unit(benchmark::kMillisecond);
}  // namespace
