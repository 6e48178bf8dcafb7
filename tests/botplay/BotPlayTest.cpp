// A bot plays every hole of the starter courses through the real hole scene, on the virtual clock,
// through the touch dispatch: any playable card (hazards and club cards included), else the heap,
// else the end of the hole, with an undo now and then. Every hole must reach its result.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/UserDefault.h"
#include "common/DataSourceCSV.h"
#include "common/GameApp.h"
#include "driver/ScriptDriver.h"
#include "game/GameLayer.h"
#include "manager/GameManager.h"
#include "manager/ProfileManager.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace {
constexpr int kMaxFrames = 60 * 60 * 5;  // five virtual minutes per hole

void tapNode(const eng::Node* node) {
    const eng::Rect box = node->getWorldBoundingBox();
    eng::ScriptDriver::tapAt(box.getMidX(), box.getMidY());
}

bool playable(const GameLayer* hole, const CardSprite* card) {
    const CardType t = card->getMyCardType();
    if (t == CardType::EarthKeyCard || t == CardType::ClubCard) return true;
    return hole->compareCardSprite && hole->compareCardSprite->canCollecctTheCardSprite(card);
}

// A player taps a card where it shows: its centre must not lie under a card drawn above it.
bool centreShows(const GameLayer* hole, const CardSprite* card, eng::Vec2 centre) {
    for (const CardSprite* other : hole->gameCardSprites)
        if (other != card && other->isVisible() && other->getLocalZOrder() > card->getLocalZOrder() &&
            other->getWorldBoundingBox().containsPoint(centre))
            return false;
    return true;
}

// One move when the hole is ready for one.
void move(GameLayer* hole, int& moves) {
    // A board asked something (an undo or cards to buy): say no.
    for (const char* button : {"Button_no", "Button_ok"}) {
        if (eng::Node* b = eng::ScriptDriver::findVisible(button)) {
            tapNode(b);
            return;
        }
    }
    if (!hole->canTouch || hole->isCollecting || !hole->canDrawHeap) return;
    ++moves;
    const bool undoFree = hole->hasFreeUndo || ProfileManager::share()->getUndoNum() > 0;
    if (moves % 7 == 0 && undoFree && hole->undoManager.hasUndoData()) {
        tapNode(hole->widget("btn_undo"));
        return;
    }
    for (CardSprite* card : hole->gameCardSprites) {
        if (!card->getMyTouchable() || !playable(hole, card) || card->getNumberOfRunningActions() > 0)
            continue;
        eng::Vec2 c = card->convertToWorldSpace(eng::Vec2(CardSprite::kWidth / 2, CardSprite::kHeight / 2));
        if (!centreShows(hole, card, c)) continue;
        eng::ScriptDriver::tapAt(c.x, c.y);
        return;
    }
    if (!hole->heapCardSprites.empty()) {
        tapNode(hole->widget("btn_heap_area"));
        return;
    }
    eng::Node* end = hole->widget("Button_end_hole");
    if (end && end->getNumberOfRunningActions() == 0) tapNode(end);
}
}  // namespace

TEST(BotPlay, EveryStarterHoleReachesItsResult) {
    eng::Log::setEchoToStderr(false);
    auto dir = std::filesystem::temp_directory_path() / ("botplay-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto* fu = eng::FileUtils::getInstance();
    fu->setResourceRoots({GOLF_GENERATED_RESOURCES, GOLF_SOURCE_RESOURCES});
    fu->setSearchPaths(GameApp::launchSearchPaths());
    eng::UserDefault::getInstance()->open((dir / "store.sqlite").string());
    auto* director = eng::Director::getInstance();
    director->setDesignResolutionSize(1280, 720, eng::ResolutionPolicy::FixedWidth);
    ProfileManager::share()->reset();
    ProfileManager::share()->setGoldIron(2);
    srand48(5);

    DataTableCSV* levels = DataSourceCSV::getInstance()->loadTable("data/level.csv");
    ASSERT_NE(levels, nullptr);
    std::vector<int> ids;
    // Every hole of the first ten courses, and every hole of each 25th course after them: the
    // whole map is too long a game for a test under the sanitizers.
    for (auto key : levels->getKeys()) {
        const int course = static_cast<int>(key) / 100;
        if (course <= 10 || course % 25 == 0) ids.push_back(static_cast<int>(key));
    }
    ASSERT_GE(ids.size(), 24u);
    for (int level : ids) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameManager::share()->clearAllData();
        director->replaceScene(GameLayer::createSingleHoleScene(level));
        director->mainLoop(1.f / 60);
        int frames = 0, moves = 0;
        while (GameManager::share()->getLevelRemainCardVector().empty() && frames < kMaxFrames) {
            if (GameLayer* hole = GameLayer::current()) {
                move(hole, moves);
            }
            director->mainLoop(1.f / 60);
            ++frames;
        }
        EXPECT_LT(frames, kMaxFrames) << "the hole never ended";
        EXPECT_GT(moves, 0);
    }
    director->purge();
    eng::TextureCache::getInstance()->shutdown();
    eng::UserDefault::getInstance()->close();
    std::filesystem::remove_all(dir);
}
