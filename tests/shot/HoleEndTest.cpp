// The end of a hole: the golden reward's gold gift, the result effect chosen from cards left
// against par, and the move to the hole result with the cards left pushed.
#include "ShotFixture.h"
#include "audio/Audio.h"
#include "base/UserDefault.h"
#include "driver/ScriptDriver.h"
#include "manager/PracticeRun.h"
#include "platform/NetTime.h"
#include "ui/ScoreLayer.h"

namespace {

// Looks at the running scene's direct children only; with no running scene the answer is no.
bool atHoleResult() {
    eng::Scene* s = eng::Director::getInstance()->getRunningScene();
    if (!s) return false;
    for (eng::Node* child : s->getChildren())
        if (dynamic_cast<ScoreLayer*>(child)) return true;
    return false;
}

// Counts over the whole recent list, so a caller that wants an exact number must clear the list
// first.
int victorySounds() {
    auto recent = eng::Audio::getInstance()->recentEffects();
    return static_cast<int>(std::count(recent.begin(), recent.end(), "sound/victory-wav.mp3"));
}

}  // namespace

class HoleEndTest : public ShotFixture {};

TEST_F(HoleEndTest, ResultEffectFollowsCardsLeftAgainstPar) {
    struct Case {
        int remaining, par;
        const char* layout;  // root name of the effect layout
        const char* text;    // its "Text_1"
        bool victory;
    };
    // The effect follows cards left less par: -1 Birdie, -2 Eagle, -3 Double Eagle, -4 or lower
    // Triple Eagle, with the text over par capped at 5 (10 - 3 = 7 still reads 5). An empty table
    // goes before the difference: 0 against par 3 is Perfect, not Double Eagle. Equality goes
    // before that, so 0 against par 0 is Par.
    const Case cases[] = {
        {0, 3, "Perfect", "Perfect!", true},
        {2, 3, "Birdie", "Birdie", true},
        {1, 3, "Eagle", "Eagle", true},
        {1, 4, "DoubleEagle", "Double Eagle", true},
        {1, 5, "TripleEagle", "Triple Eagle", true},
        {2, 9, "TripleEagle", "Triple Eagle", true},
        {0, 0, "Par", "Par", false},
        {3, 3, "Par", "Par", false},
        {4, 3, "Over", "1 Over Par", false},
        {8, 3, "Over", "5 Over Par", false},
        {9, 3, "Over", "5 Over Par", false},
        {10, 3, "Over", "5 Over Par", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.remaining) + " cards left, par " + std::to_string(c.par));
        GameLayer* h = hole(c.remaining, c.par);
        ASSERT_EQ(h->remainingCards(), c.remaining);
        // Cleared in each pass, so the count below covers this hole's effect alone.
        eng::Audio::getInstance()->clearRecentEffects();
        const size_t children = h->getChildren().size();
        h->playWinEffect();
        ASSERT_NE(h->getWinEffect(), nullptr);
        EXPECT_EQ(h->getWinEffect()->getName(), c.layout);
        EXPECT_EQ(text(h->getWinEffect(), "Text_1"), c.text);
        EXPECT_EQ(victorySounds(), c.victory ? 1 : 0);
        EXPECT_GT(h->getChildren().size(), children + 5) << "backdrop and touch blockers";
        h->playWinEffect();  // a second call changes nothing
        EXPECT_EQ(victorySounds(), c.victory ? 1 : 0);
        eng::Director::getInstance()->purge();
    }
}

TEST_F(HoleEndTest, EffectBouncesInThenTheHoleResultTakesOver) {
    struct Case {
        int remaining, par;
        float leaveAt;       // seconds to the hole result
        bool timelineWaits;  // |cards left - par| = par: the timeline plays once after 1.5 s
    };
    // The differences are 3, 1 and 3 against par 3, so the first and last cases hold the timeline
    // and leave a second later. The last shows that the rule uses the absolute difference, over
    // par as well as under.
    for (const Case c : {Case{0, 3, 3.5f, true}, Case{4, 3, 2.5f, false}, Case{6, 3, 3.5f, true}}) {
        SCOPED_TRACE(std::to_string(c.remaining) + " cards left, par " + std::to_string(c.par));
        GameLayer* h = hole(c.remaining, c.par);
        GameManager::share()->pushLevelRemainCard(c.remaining);  // as the end of the hole does
        h->playWinEffect();
        eng::Node* effect = h->getWinEffect();
        eng::Node* word = CSBHelper::seekNodeByName(effect, "Text_1");
        // Read before any frame runs: the effect starts at nothing, overshoots to 1.4, dips to 0.6
        // and settles at 1.
        EXPECT_FLOAT_EQ(effect->getScale(), 0.f);
        wait(0.3f);
        EXPECT_NEAR(effect->getScale(), 1.4f, 1e-3);
        wait(0.3f);
        EXPECT_NEAR(effect->getScale(), 0.6f, 1e-3);
        wait(0.85f);  // 1.45 s
        // The word pulses with the timeline; a waiting timeline holds it at its first frame.
        EXPECT_EQ(word->getScale() == 1.f, c.timelineWaits);
        wait(0.05f);  // 1.5 s
        EXPECT_NEAR(effect->getScale(), 1.f, 1e-3);
        wait(0.25f);
        EXPECT_NE(word->getScale(), 1.f);
        // 1.75 s have passed, so this stops 0.1 s before the change, at 3.4 s for a 3.5 s case;
        // the next wait ends 0.1 s after it.
        wait(c.leaveAt - 1.75f - 0.1f);
        EXPECT_FALSE(atHoleResult());
        wait(0.2f);
        ASSERT_TRUE(atHoleResult());
        // The single entry is the one pushed above: the effect itself adds none.
        EXPECT_EQ(GameManager::share()->getLevelRemainCardVector(), std::vector<int>{c.remaining});
        eng::Director::getInstance()->purge();
    }
}

TEST_F(HoleEndTest, ClearingTheTableWithRewardsPendingEndsThroughTheRewards) {
    GameLayer* h = hole(7, 3);
    run(h, std::string(6, 'p'));
    clearTable(h);
    // The empty table and the win flag are set before the hand-out. The test does not call
    // playWinEffect(), so the reward sequence has to end the hole and push the 0 cards left.
    h->setWin(true);
    h->getRewardCardEffect();
    wait(2.3f);
    EXPECT_EQ(h->getWinEffect(), nullptr);
    wait(0.2f);  // 2.5 s: the reward has reached the heap; the hole ends
    ASSERT_NE(h->getWinEffect(), nullptr);
    EXPECT_EQ(h->getWinEffect()->getName(), "Perfect");
    EXPECT_EQ(GameManager::share()->getLevelRemainCardVector(), std::vector<int>{0});
    // With 0 left against par 3 the result comes 3.5 s after the effect starts, and the effect was
    // already there at 2.5 s.
    wait(3.6f);
    EXPECT_TRUE(atHoleResult());
}

TEST_F(HoleEndTest, GoldenRewardOpensTheGiftAndClosingItEndsTheHole) {
    GameLayer* h = hole(7, 3);
    // A known balance, so the gift shows as an exact difference.
    ProfileManager::share()->setGold(300);
    run(h, std::string(22, 'p'));  // all three bars full
    ASSERT_EQ(h->snapshot().rewardNum, 3);
    clearTable(h);
    h->setWin(true);
    const size_t heap = h->heapSprites().size();
    const int saves = NetTime::cloudSaveRequestCount();
    gameanalytics::AnalyticsRecorder::instance().clear();

    // The same seed is set twice: once to work out the amount from the first lrand48() value, an
    // index from 0 to 4, and again so the game draws that same value. Anything else that drew from
    // lrand48() in between would break the match.
    srand48(4242);
    const int amount = GameManager::share()->getGoldReward(static_cast<int>(lrand48() % 5));
    srand48(4242);
    h->setShootCounters(0, 0);  // the win check hands out the rewards first
    h->getRewardCardEffect();
    h->refreshShootLoadingBar(false);
    wait(1.45f);
    EXPECT_EQ(h->heapSprites().size(), heap + 2) << "two cards to the heap, the golden one to the centre";
    wait(1.3f);  // 2.75 s: the golden card lands 0.4 s after the first
    EXPECT_EQ(h->getGiftBoard(), nullptr);
    wait(0.1f);
    ASSERT_NE(h->getGiftBoard(), nullptr);
    eng::Node* gift = h->getGiftBoard();
    EXPECT_EQ(gift->getLocalZOrder(), 1000);
    // The gold is credited and saved when the board opens, before the player closes it.
    EXPECT_EQ(ProfileManager::share()->getGoldNum(), 300 + amount);
    EXPECT_EQ(ProfileManager::share()->getAddGoldNum(), amount);
    EXPECT_EQ(text(gift, "gold_num"), std::to_string(amount));
    EXPECT_EQ(NetTime::cloudSaveRequestCount(), saves + 1);
    auto events = gameanalytics::AnalyticsRecorder::instance().callsNamed("addResourceEvent");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].args,
              (std::vector<std::string>{"Source", "Gold", std::to_string(amount), "Reward", "Gift"}));
    EXPECT_EQ(h->getWinEffect(), nullptr) << "the effect waits for the gift";

    eng::Node* close = CSBHelper::seekNodeByName(gift, "Panel_close");
    eng::Node* panel = CSBHelper::seekNodeByName(gift, "Panel_1");
    // The close panel stays hidden while the board grows, and must be visible before the tap
    // below.
    EXPECT_FALSE(close->isVisible());
    wait(0.4f);
    EXPECT_GT(panel->getScale(), 0.f);
    EXPECT_LT(panel->getScale(), 1.f);
    wait(1.4f);  // 1.85 s after it opened
    EXPECT_NEAR(panel->getScale(), 1.f, 1e-3);
    ASSERT_TRUE(close->isVisible());

    // The tap needs world coordinates, so the panel's anchor point is converted from its own
    // space.
    const eng::Vec2 at = close->convertToWorldSpace(close->getAnchorPointInPoints());
    eng::ScriptDriver::tapAt(at.x, at.y);
    // The hole lets go of the board at once, although its node is still fading out.
    EXPECT_EQ(h->getGiftBoard(), nullptr);
    eng::Node* anim = h->widget("add_gold_anim_text");
    EXPECT_TRUE(anim->isVisible());
    EXPECT_EQ(text(h->root(), "add_gold_anim_text"), "+" + std::to_string(amount));
    ASSERT_NE(h->getWinEffect(), nullptr);
    EXPECT_EQ(h->getWinEffect()->getName(), "Perfect");
    EXPECT_EQ(GameManager::share()->getLevelRemainCardVector(), std::vector<int>{0});
    wait(1.1f);
    EXPECT_FALSE(anim->isVisible());
    EXPECT_EQ(text(h->root(), "gold_num"), std::to_string(300 + amount));
    const auto& children = h->getChildren();
    // The gift pointer is only compared by address here, not dereferenced, since the node may
    // already be gone.
    EXPECT_EQ(std::find(children.begin(), children.end(), gift), children.end()) << "the board has faded out";
    wait(2.5f);
    EXPECT_TRUE(atHoleResult());
}

// The same golden reward in a practice of the hole's deal: no gift, no gold, and the end leads back
// to the run's scorecard with the run as it was.
TEST_F(HoleEndTest, APracticeEarnsNoGiftAndEndsOnTheRunsScorecardAsItWas) {
    GameLayer* first = hole(7, 3);
    // The deal number and level ids are copied before the scene is replaced; the first layer must
    // not be used after that.
    const long number = first->dealNumber();
    const std::vector<int> ids = GameManager::share()->getLevelIdVector();
    ProfileManager::share()->setGold(300);
    // The practice begins before the scene is created, and the new hole must then report itself as
    // practice with the same deal number.
    ASSERT_TRUE(PracticeRun::share()->begin());
    eng::Director::getInstance()->replaceScene(GameLayer::createScene());
    // One frame and then 1.5 s, the same settling that hole() gives.
    frames(1);
    wait(1.5f);
    GameLayer* h = GameLayer::current();
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(h->isPractice());
    EXPECT_EQ(h->dealNumber(), number);
    run(h, std::string(22, 'p'));
    ASSERT_EQ(h->snapshot().rewardNum, 3);
    clearTable(h);
    h->setWin(true);
    // Counted after the plays, so only saves made by the rewards and the end of the hole would
    // show.
    const int saves = NetTime::cloudSaveRequestCount();
    h->setShootCounters(0, 0);
    h->getRewardCardEffect();
    h->refreshShootLoadingBar(false);
    // Past the 2.85 s at which the gift is open in the test above, so a board would have been
    // seen.
    wait(3.f);
    EXPECT_EQ(h->getGiftBoard(), nullptr);
    EXPECT_EQ(ProfileManager::share()->getGoldNum(), 300);
    EXPECT_EQ(NetTime::cloudSaveRequestCount(), saves);
    ASSERT_NE(h->getWinEffect(), nullptr) << "the hole ends as after the gift";
    wait(4.f);
    ASSERT_TRUE(atHoleResult());
    auto* card = dynamic_cast<ScoreLayer*>(eng::ScriptDriver::findVisible("ScoreLayer"));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isReview());
    EXPECT_FALSE(PracticeRun::share()->inPractice());
    // A normal hole pushes its 0 cards left at this point; a practice must leave the list empty
    // and the level ids unchanged.
    EXPECT_TRUE(GameManager::share()->getLevelRemainCardVector().empty())
        << "the run's hole is still to play";
    EXPECT_EQ(GameManager::share()->getLevelIdVector(), ids);
}
