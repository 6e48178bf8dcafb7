// Holes left in the middle of what a move set going: after the last card was played, before the
// result was recorded (continued, it ends as it ended and its result is recorded once); and while a
// club card taken from the table was still flying to the bag (continued, the club is the player's).
#include "PlayFixture.h"
#include "base/Services.h"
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

TEST_F(ClearedHoleTest, AClubCardTakenJustBeforeTheHoleWasLeftIsThePlayers) {
    VerdictSetting::setShown(false);
    auto* profile = ProfileManager::share();
    for (int n = 2; n <= 9; ++n) profile->removeIron(n);
    // Cards turned up in play may become a club card (one chance in ten, once a hole): deals are
    // played until one does.
    deal(350, grid(21));
    GameLayer* hole = nullptr;
    CardSprite* club = nullptr;
    auto findClub = [&hole, &club] {
        for (CardSprite* s : hole->tableSprites())
            if (s->getMyCardType() == CardType::ClubCard && s->getMyTouchable()) club = s;
    };
    for (long n = 1; n < 40 && !club; ++n) {
        GameManager::share()->setNextDealNumber(n);
        hole = start(350);
        for (int i = 0; i < 24 && !club && !hole->heapSprites().empty(); ++i) {
            CardSprite* fits = nullptr;
            for (CardSprite* s : hole->tableSprites())
                if (hole->isCardPlayableNow(s)) fits = s;
            if (fits)
                hole->msgClickGameCardSpriteCallBack(fits);
            else
                hole->btnHeapAreaCallBack();
            wait(0.6f);
            findClub();
        }
    }
    ASSERT_NE(club, nullptr);
    const int rank = club->number;
    const int id = club->getMyId();
    hole->msgClickGameCardSpriteCallBack(club);
    ASSERT_TRUE(HoleSaveManager::share()->load());
    ASSERT_FALSE(profile->hasIron(rank)) << "credited when its flight ends";

    // Left at once (the flight never ends), continued at the next start.
    eng::Director::getInstance()->purge();
    eng::Services::resetAll(eng::Services::Stage::Service);
    ASSERT_FALSE(profile->hasIron(rank));
    HoleSaveManager::share()->continueHole(*HoleSaveManager::share()->load());
    hole = build(350);
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(logLinesWith("the saved hole is dropped"), 0);
    EXPECT_TRUE(profile->hasIron(rank));
    EXPECT_TRUE(hole->snapshot().bag.iron[static_cast<size_t>(rank)]);
    EXPECT_EQ(hole->tableSprite(id), nullptr) << "the club card left the table";
}

}  // namespace
