// A hole left after its last card was played, before its result was recorded: continued, it plays
// its moves again, ends as it ended, and its result is recorded once.
#include "PlayFixture.h"
#include "manager/HoleSaveManager.h"
#include "manager/StatisticsManager.h"
#include "manager/VerdictSetting.h"

namespace {

class ClearedHoleTest : public PlayFixture {};

TEST_F(ClearedHoleTest, AHoleLeftAsItWasClearedEndsAgainWhenContinued) {
    VerdictSetting::setShown(false);
    deal(340, row({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}), 5);
    GameLayer* hole = start(340);
    for (int i = 0; i < 200 && hole->remainingCards() > 0; ++i) {
        CardSprite* fits = nullptr;
        for (CardSprite* s : hole->tableSprites())
            if (hole->isCardPlayableNow(s)) fits = s;
        if (fits)
            hole->msgClickGameCardSpriteCallBack(fits);
        else if (!hole->heapSprites().empty())
            hole->btnHeapAreaCallBack();
        else
            break;
        wait(0.6f);
    }
    ASSERT_EQ(hole->remainingCards(), 0) << "the row is cleared";
    const std::optional<SavedHole> left = HoleSaveManager::share()->load();
    ASSERT_TRUE(left);
    EXPECT_EQ(left->check.remaining, 0);

    // The game ends before the result: the next start continues the hole.
    eng::Director::getInstance()->purge();
    GameManager::share()->clearLevelRemainCard();
    HoleSaveManager::share()->continueHole(*left);
    hole = build(340);
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(logLinesWith("the saved hole is dropped"), 0);
    EXPECT_TRUE(hole->won());
    wait(6.f);
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_NE(childOf<ScoreLayer>(running), nullptr) << "the hole's result follows";
    EXPECT_EQ(GameManager::share()->getLevelRemainCardVector(), std::vector<int>{0});
    EXPECT_EQ(StatisticsManager::share()->get().holesPlayed, 1);
    EXPECT_FALSE(HoleSaveManager::share()->load()) << "the result forgets the saved hole";
}

}  // namespace
