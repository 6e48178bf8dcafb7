// Whole holes of the starter courses played by a bot through the real hole scene on the virtual
// clock: it taps a playable card, else draws, else ends the hole, always through the touch
// dispatch, and waits frame by frame (1/60 s) for every animation to end before the next move.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/UserDefault.h"
#include "common/GameApp.h"
#include "driver/ScriptDriver.h"
#include "game/GameLayer.h"
#include "manager/GameManager.h"
#include "manager/ProfileManager.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace {

constexpr int kLevels[] = {401, 402, 403, 404, 405, 501, 502, 503, 601, 602};
constexpr int kMaxFrames = 60 * 60 * 10;  // ten virtual minutes: a bot that is stuck stops here

void setUp() {
    eng::Log::setEchoToStderr(false);
    auto* fu = eng::FileUtils::getInstance();
    fu->setResourceRoots({GOLF_GENERATED_RESOURCES, GOLF_SOURCE_RESOURCES});
    fu->setSearchPaths(GameApp::launchSearchPaths());
    eng::UserDefault::getInstance()->open(
        (std::filesystem::temp_directory_path() / "play_bench.sqlite").string());
    eng::Director::getInstance()->setDesignResolutionSize(1280, 720, eng::ResolutionPolicy::FixedWidth);
    ProfileManager::share()->reset();
    for (int n = 2; n <= 9; ++n) ProfileManager::share()->obtainIron(n);
    ProfileManager::share()->setGoldIron(1);
}

bool fits(const GameLayer* hole, const CardSprite* card) {
    const CardType t = card->getMyCardType();
    if (t == CardType::EarthKeyCard) return true;
    if (t == CardType::ClubCard || t == CardType::GrassCard || t == CardType::SunCard) return false;
    return hole->compareCardSprite && hole->compareCardSprite->canCollecctTheCardSprite(card);
}

void tapNode(const eng::Node* node) {
    const eng::Rect box = node->getWorldBoundingBox();
    eng::ScriptDriver::tapAt(box.getMidX(), box.getMidY());
}

// One move when the hole is ready for one; false while it is not.
bool move(GameLayer* hole) {
    if (!hole->canTouch || hole->isCollecting || !hole->canDrawHeap) return false;
    for (CardSprite* card : hole->gameCardSprites) {
        if (!card->getMyTouchable() || !fits(hole, card) || card->getNumberOfRunningActions() > 0) continue;
        eng::Vec2 c = card->convertToWorldSpace(eng::Vec2(CardSprite::kWidth / 2, CardSprite::kHeight / 2));
        eng::ScriptDriver::tapAt(c.x, c.y);
        return true;
    }
    if (!hole->heapCardSprites.empty()) {
        tapNode(hole->widget("btn_heap_area"));
        return true;
    }
    eng::Node* end = hole->widget("Button_end_hole");
    if (end->getNumberOfRunningActions() > 0) return false;  // still dropping in
    tapNode(end);
    return true;
}

// Plays one hole to its end; the number of frames it took.
int playHole(int level) {
    auto* director = eng::Director::getInstance();
    auto* game = GameManager::share();
    director->replaceScene(GameLayer::createSingleHoleScene(level));
    director->mainLoop(1.f / 60);
    GameLayer* hole = GameLayer::current();
    int frames = 1;
    while (hole && game->getLevelRemainCardVector().empty() && frames < kMaxFrames) {
        move(hole);
        director->mainLoop(1.f / 60);
        ++frames;
        hole = GameLayer::current();
    }
    return frames;
}

}  // namespace

static void BM_BotPlaysWholeHoles(benchmark::State& state) {
    setUp();
    srand48(11);
    size_t next = 0;
    long holes = 0, frames = 0, unfinished = 0;
    for (auto _ : state) {
        const int used = playHole(kLevels[next++ % std::size(kLevels)]);
        frames += used;
        unfinished += used >= kMaxFrames;
        ++holes;
    }
    state.counters["holes/s"] = benchmark::Counter(static_cast<double>(holes), benchmark::Counter::kIsRate);
    state.counters["frames/hole"] = static_cast<double>(frames) / static_cast<double>(holes ? holes : 1);
    state.counters["unfinished"] = static_cast<double>(unfinished);
    eng::Director::getInstance()->purge();
    eng::UserDefault::getInstance()->close();
}
BENCHMARK(BM_BotPlaysWholeHoles)->Unit(benchmark::kMillisecond)->MinTime(3.0);
