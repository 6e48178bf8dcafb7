// The JNI bridge in a real JVM. Targets: an outgoing call under 2 us (median); an incoming entry
// point reaches its listener on the main thread at the next frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "event/NotificationCenter.h"
#include "platform/ClientCtrl.h"
#include "platform/PlatformBridge.h"
#include "platform/jni/JniPlatform.h"
#include "platform/jni/JvmHost.h"
#include "scene/Director.h"

namespace {

bool startJvm() {
    static bool started = [] {
        eng::Log::setEchoToStderr(false);
        std::string error;
        if (!platform::jni::JvmHost::start(GOLF_JAVA_CLASSES, {"-Xmx128m"}, error)) {
            std::fprintf(stderr, "JVM: %s\n", error.c_str());
            return false;
        }
        platform::PlatformBridge::install(std::make_unique<platform::jni::JniPlatform>());
        platform::PlatformBridge::current().callVoid("golfstandin/Recorder", "setQuiet", "(Z)V", {true});
        platform::PlatformBridge::current().callVoid("golfstandin/Recorder", "answer",
                                                     "(Ljava/lang/String;Ljava/lang/String;)V",
                                                     {std::string("delay"), std::string("0")});
        return true;
    }();
    return started;
}

void BM_OutgoingCallNoArguments(benchmark::State& state) {
    if (!startJvm()) return state.SkipWithError("no JVM");
    for (auto _ : state) ClientCtrl::share()->showExitBoard();
}
BENCHMARK(BM_OutgoingCallNoArguments)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_OutgoingCallBoolResult(benchmark::State& state) {
    if (!startJvm()) return state.SkipWithError("no JVM");
    for (auto _ : state) benchmark::DoNotOptimize(ClientCtrl::share()->isVideoReady());
}
BENCHMARK(BM_OutgoingCallBoolResult)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_OutgoingCallTwoStrings(benchmark::State& state) {
    if (!startJvm()) return state.SkipWithError("no JVM");
    const std::string name = "Buy_Attempt", value = "gold.5000";
    for (auto _ : state) ClientCtrl::share()->reportEventParam(name, value);
}
BENCHMARK(BM_OutgoingCallTwoStrings)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_OutgoingCallStringResult(benchmark::State& state) {
    if (!startJvm()) return state.SkipWithError("no JVM");
    for (auto _ : state) benchmark::DoNotOptimize(ClientCtrl::share()->getUMengOnlineConfig("in_app_opts"));
}
BENCHMARK(BM_OutgoingCallStringResult)->Repetitions(5)->ReportAggregatesOnly(true);

// A Java thread presses the back key; the main thread runs frames until the listener has run.
// Reported: the time from the Java call to the listener, and the frames it waited (1 = the next).
void BM_IncomingEntryPointToListener(benchmark::State& state) {
    if (!startJvm()) return state.SkipWithError("no JVM");
    auto* events = eng::NotificationCenter::getInstance();
    auto* director = eng::Director::getInstance();
    const int owner = 0;
    bool heard = false;
    events->addObserver(
        &owner, [&](eng::Ref*) { heard = true; }, "msgClickAndroidReturnButton");
    long maxFrames = 0;
    for (auto _ : state) {
        heard = false;
        platform::PlatformBridge::current().callVoid(platform::kAppActivityClass, "pressBack", "()V", {});
        // The frame in progress ends; the Java thread answers meanwhile.
        while (eng::MainThreadQueue::instance().pending() == 0) std::this_thread::yield();
        long frames = 0;
        while (!heard && frames < 10) {
            director->mainLoop(1.f / 60);
            ++frames;
        }
        if (frames > maxFrames) maxFrames = frames;
    }
    events->removeAllObservers(&owner);
    events->clearHistory();
    state.counters["frames_max"] = static_cast<double>(maxFrames);
}
BENCHMARK(BM_IncomingEntryPointToListener)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
