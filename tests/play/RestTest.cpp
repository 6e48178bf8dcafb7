// A hole at rest asks for no frame: nothing it runs is due until something happens, and what
// becomes due later (the look of a heap held back) is a timer set for that moment.
#include <chrono>
#include <limits>
#include <thread>

#include "GameServerClient.h"
#include "PlayFixture.h"
#include "scene/Redraw.h"

namespace {
constexpr double kNever = std::numeric_limits<double>::infinity();
// As the window's loop sees it once the frame is drawn (no frame is drawn here).
double untilNextFrame() {
    eng::redraw::clear();
    return eng::Director::getInstance()->secondsUntilNextFrame();
}
}  // namespace

class RestTest : public PlayFixture {};

TEST_F(RestTest, AHoleAtRestHasNothingDueAndAHeldHeapSetsATimerForItsLook) {
    auto* sdk = PVPSdk::PVP::ICM::GetGameServerClient();  // made at launch in the game
    std::vector<Row> rows = row({6, 9, 8, 2});
    addBlockers(rows);
    deal(311, rows);
    GameLayer* hole = start(311);
    wait(0.5f);
    EXPECT_EQ(untilNextFrame(), kNever);
    EXPECT_FALSE(sdk->isUpdating());
    // A draw runs frames while its card flies, then the hole rests again.
    ASSERT_TRUE(tap("btn_heap_area"));
    EXPECT_EQ(untilNextFrame(), 0);
    wait(1.5f);
    EXPECT_EQ(untilNextFrame(), kNever);
    // The hint's spotlight stands still: nothing is due while it shows (its watch for a board
    // wakes nothing).
    ASSERT_TRUE(hole->btnHintCallBack());
    for (int i = 0; i < 5000 && hole->hintPending(); ++i) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(hole->hintShown());
    wait(0.2f);
    EXPECT_EQ(untilNextFrame(), kNever);
    hole->clearHint();
    // The guide's highlight blinks in steps: the next frame is due at the next step, not at once.
    hole->guideCanTouchCard();
    wait(0.2f);
    EXPECT_GT(untilNextFrame(), 0.01);
    EXPECT_LE(untilNextFrame(), 0.05 + 1e-6);
    hole->removeCardTip();
    wait(0.1f);
    EXPECT_EQ(untilNextFrame(), kNever);

    // A heap held back looks locked once the hold outlasts a draw's pause: the one timer due
    // is for then, and one frame after sleeping that long shows it.
    hole->setCanDrawHeap(false);
    wait(0.1f);
    const double due = untilNextFrame();
    EXPECT_GT(due, 0.2);
    EXPECT_LE(due, GameLayer::kHeapLockDelay);
    EXPECT_EQ(hole->root()->getChildByName("heap_locked"), nullptr);
    eng::Director::getInstance()->mainLoop(static_cast<float>(due));
    EXPECT_NE(hole->root()->getChildByName("heap_locked"), nullptr);
    wait(0.1f);
    EXPECT_EQ(untilNextFrame(), kNever);
}

TEST_F(RestTest, TheHiddenFacesAreLoadedOnceTheDealEnds) {
    std::vector<Row> rows = row({6, 9, 8, 2});
    addBlockers(rows);  // face down: their faces are not shown yet
    deal(312, rows);
    GameLayer* hole = build(312);
    auto* cache = eng::TextureCache::getInstance();
    const int faceId = ThemeManager::share()->getCardFaceID();
    const auto face = [&](const CardSprite* c) {
        return CardSprite::facePicture(faceId, static_cast<int>(c->color) * 13 + c->number);
    };
    ASSERT_FALSE(hole->heapSprites().empty());
    EXPECT_EQ(cache->getTextureForKey(face(hole->heapSprites().front())), nullptr);
    for (int i = 0; i < 120 && !hole->snapshot().canTouch; ++i) frames(1);
    ASSERT_TRUE(hole->snapshot().canTouch);
    // Decoded off the frames: handed to the worker in the frame the deal ends, they arrive in a
    // later one, once the worker is done with them.
    EXPECT_GT(cache->preloadsOnTheirWay(), 0u);
    EXPECT_EQ(cache->getTextureForKey(face(hole->heapSprites().front())), nullptr);
    cache->waitForPreloads();
    wait(0.05f);
    EXPECT_EQ(cache->preloadsOnTheirWay(), 0u);
    for (const auto* list : {&hole->tableSprites(), &hole->heapSprites()})
        for (const CardSprite* c : *list) EXPECT_NE(cache->getTextureForKey(face(c)), nullptr) << face(c);
}
