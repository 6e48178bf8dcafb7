// The Great Shot meter: bars of 6, 7 and 9 plays, the reward they earn, the undo of a completion,
// and the reward cards handed out to the heap by the swing.
#include <algorithm>

#include "ShotFixture.h"
#include "action/Action.h"
#include "scene/Redraw.h"
#include "ui/Sprite.h"

namespace {

// One row: the moves to make and the meter they must leave. In each row rewards is stage less one,
// count is the run since the last draw or completed bar, and the bars are percentages, so 5 plays
// of 6 read 500 / 6 = 83.3.
struct MeterCase {
    const char* name;
    std::string ops;  // 'p' play, 'd' heap draw, 'u' undone play
    int stage, rewards, count;
    float bar1, bar2, bar3;
    bool shine;
};

// Parentheses select the count-and-character constructor; braces would try the initializer list
// first.
std::string repeat(char c, int n) {
    return std::string(static_cast<size_t>(n), c);
}

}  // namespace

class GreatShotTest : public ShotFixture {};

TEST_F(GreatShotTest, BarsFillByRunsWithoutDrawing) {
    // Bars complete at 6, 13 and 22 unbroken plays (6 + 7 + 9). A draw zeroes the count but keeps
    // completed bars, so six plays, a draw and six more leave bar 1 at 100 and bar 2 at 600 / 7 =
    // 85.7, one play short.
    const MeterCase cases[] = {
        {"five plays", repeat('p', 5), 1, 0, 5, 500.f / 6, 0, 0, false},
        {"six plays fill bar 1", repeat('p', 6), 2, 1, 0, 100, 0, 0, true},
        {"a draw breaks the run",
         "ppppp"
         "d"
         "ppppp",
         1, 0, 5, 500.f / 6, 0, 0, false},
        {"six, a draw, six: bar 2 needs seven", repeat('p', 6) + "d" + repeat('p', 6), 2, 1, 6, 100,
         600.f / 7, 0, true},
        {"thirteen in a row fill bars 1 and 2", repeat('p', 13), 3, 2, 0, 100, 100, 0, true},
        {"eight of bar 3 after a draw", repeat('p', 13) + "d" + repeat('p', 8), 3, 2, 8, 100, 100, 800.f / 9,
         true},
        {"twenty-two fill all three", repeat('p', 22), 4, 3, 0, 100, 100, 100, true},
        {"full bars stay full", repeat('p', 22) + "d" + repeat('p', 12), 4, 3, 12, 100, 100, 100, true},
        // Undos.
        {"undo of the play that filled bar 1", repeat('p', 6) + "u", 1, 0, 5, 500.f / 6, 0, 0, false},
        {"undo of the sixth play of bar 2", repeat('p', 12) + "u", 2, 1, 5, 100, 500.f / 7, 0, true},
        {"undo of the play that filled bar 2", repeat('p', 13) + "u", 2, 1, 6, 100, 600.f / 7, 0, true},
        {"undo of the play that filled bar 3", repeat('p', 22) + "u", 3, 2, 8, 100, 100, 800.f / 9, true},
        {"undo, then the same play again", repeat('p', 6) + "up", 2, 1, 0, 100, 0, 0, true},
        {"undo past a draw stops at zero",
         "ppp"
         "d"
         "uu",
         1, 0, 0, 0, 0, 0, false},
        {"undo past a draw after bar 1", repeat('p', 6) + "d" + "u", 2, 1, 0, 100, 0, 0, true},
    };
    for (const MeterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new hole for each row, so no bars carry over. The entry animation is not waited for,
        // since the checks read counters, percentages and visibility, not positions.
        GameLayer* h = hole(7, 3, false);
        ASSERT_NE(h, nullptr);
        // An undo made at count 0 hands in -1. Straight after a completion that must reopen the
        // bar one play short (six plays and an undo give 5 of 6); after a draw it must leave the
        // count at 0 and the stage alone.
        run(h, c.ops);
        EXPECT_EQ(h->snapshot().shootStage, c.stage);
        EXPECT_EQ(h->snapshot().rewardNum, c.rewards);
        EXPECT_EQ(h->snapshot().shootCount, c.count);
        // After "pppd" the counters are 0 and an undo hands in a total of -1, yet the total read
        // back may not be negative.
        EXPECT_GE(h->snapshot().shootTotal, 0);
        EXPECT_NEAR(percent(h, 1), c.bar1, 0.01);
        EXPECT_NEAR(percent(h, 2), c.bar2, 0.01);
        EXPECT_NEAR(percent(h, 3), c.bar3, 0.01);
        EXPECT_EQ(h->widget("Sprite_shine")->isVisible(), c.shine);
        eng::Director::getInstance()->purge();
    }
}

// The shine blinks in steps, as the hole's other endless blinks do: a hole showing it asks for
// its next frame a step away, not at once, and the shine still fades out and back in.
TEST_F(GreatShotTest, TheShineBlinksInStepsNotEveryFrame) {
    GameLayer* h = hole(7, 3, false);
    ASSERT_NE(h, nullptr);
    run(h, repeat('p', 6));
    eng::Node* shine = h->widget("Sprite_shine");
    ASSERT_TRUE(shine->isVisible());
    wait(1.5f);  // the plays have landed: the shine is all that moves
    eng::redraw::clear();
    const double due = eng::Director::getInstance()->secondsUntilNextFrame();
    // The lower bound rules out a request for an immediate frame; the upper one allows a wait of
    // one step, 1 / kBlinkSteps seconds, plus rounding.
    EXPECT_GT(due, 0.01);
    EXPECT_LE(due, 1.0 / GameLayer::kBlinkSteps + 1e-6);
    int least = 255, most = 0;
    // Fourteen samples 0.05 s apart cover 0.7 s, in which the opacity must be seen both near its
    // low and near its high.
    for (int i = 0; i < 14; ++i) {
        wait(0.05f);
        least = std::min(least, static_cast<int>(shine->getOpacity()));
        most = std::max(most, static_cast<int>(shine->getOpacity()));
    }
    EXPECT_LT(least, 80);
    EXPECT_GT(most, 180);
}

TEST_F(GreatShotTest, EachCompletionSlidesItsRewardCardAndAnUndoSlidesItBack) {
    GameLayer* h = hole(7, 3, false);
    ASSERT_EQ(h->rewardSprites().size(), 3u);
    std::vector<CardSprite*> cards = h->rewardSprites();
    // Home positions are taken before any play, so each later check gives the total shift from the
    // start, not the change since the last check.
    std::vector<float> home;
    for (CardSprite* c : cards) home.push_back(c->getPositionX());
    // Waits one slide plus a frame, so the cards are at rest when measured; rounding lets the
    // shifts be compared exactly.
    auto shifted = [&] {
        wait(GameLayer::kRewardSlideTime + 0.05f);
        std::vector<float> dx;
        for (size_t i = 0; i < cards.size(); ++i)
            dx.push_back(std::round(cards[i]->getPositionX() - home[i]));
        return dx;
    };
    auto* ball = dynamic_cast<eng::Sprite*>(h->widget("img_ball"));
    // The starting picture is kept to show that undoing bar 3 puts it back.
    const std::string white = ball->getDescriptionPicture();

    run(h, repeat('p', 13));
    EXPECT_EQ(shifted(), (std::vector<float>{15, 15, 0}));
    run(h, "u");  // takes bar 2 back: the second card returns
    EXPECT_EQ(shifted(), (std::vector<float>{15, 0, 0}));
    // The undo left bar 2 at 6 of 7, so one play refills it and nine more fill bar 3.
    run(h, "p" + repeat('p', 9));  // bar 2 again, then bar 3
    EXPECT_EQ(shifted(), (std::vector<float>{15, 15, 15}));
    EXPECT_EQ(ball->getDescriptionPicture(), "Pic/Ui/Temp/game/img_golf_yellow.png");
    run(h, "u");
    EXPECT_EQ(shifted(), (std::vector<float>{15, 15, 0}));
    EXPECT_EQ(ball->getDescriptionPicture(), white);
}

TEST_F(GreatShotTest, TheSwingHandsEarnedRewardsToTheHeapOnTime) {
    // This hole is settled first, because card positions are compared with widget positions below.
    GameLayer* h = hole(7, 3);
    run(h, repeat('p', 13));  // two rewards earned
    const size_t heap = h->heapSprites().size();
    // The codes are read now, because the cards leave rewardSprites() when they are handed out.
    const int first = code(*h->rewardSprites()[0]), second = code(*h->rewardSprites()[1]);
    eng::Vec2 heapAt;
    ASSERT_TRUE(h->widgetCentre("btn_heap_area", heapAt));
    eng::Node* ball = h->widget("img_ball");
    eng::Node* club = h->widget("img_gan");

    // The counters go to zero as on a heap draw, but the two earned rewards stay until the swing
    // delivers them. The times below count from the getRewardCardEffect() call.
    drawReset(h);
    h->getRewardCardEffect();
    EXPECT_FALSE(h->snapshot().canTouch);
    wait(0.2f);
    EXPECT_NE(club->getRotation(), 0.f) << "the club swings";
    EXPECT_EQ(ball->getChildByTag(1000), nullptr);
    wait(0.25f);  // 0.45 s
    EXPECT_NE(ball->getChildByTag(1000), nullptr) << "the ball's trail";
    wait(0.9f);  // 1.35 s
    // At 1.35 s nothing has been handed over, which pins the transfer between this check and the
    // one at 1.45 s.
    EXPECT_EQ(h->heapSprites().size(), heap);
    EXPECT_EQ(h->snapshot().rewardNum, 2);
    wait(0.1f);  // 1.45 s: the cards leave the panel for the heap
    EXPECT_EQ(ball->getChildByTag(1000), nullptr);
    ASSERT_EQ(h->heapSprites().size(), heap + 2);
    CardSprite* top = h->heapSprites().back();
    EXPECT_EQ(code(*h->heapSprites()[heap]), first);
    EXPECT_EQ(code(*top), second) << "the next draw takes the last reward";
    EXPECT_EQ(top->getMyCardArea(), CardArea::HeapArea);
    EXPECT_EQ(h->rewardSprites().size(), 1u);
    EXPECT_EQ(h->snapshot().rewardNum, 0);
    EXPECT_FALSE(h->widget("Sprite_shine")->isVisible());
    // The z-order is 200 plus the card's index in the heap: with 20 cards before, the rewards take
    // indexes 20 and 21 and the last one gets 221.
    EXPECT_EQ(top->getLocalZOrder(), 200 + static_cast<int>(heap) + 1);

    wait(0.9f);  // 2.35 s
    EXPECT_FALSE(h->snapshot().canTouch);
    wait(0.1f);  // 2.45 s: taps are back, the first card has landed, the second flies 0.2 s behind
    EXPECT_TRUE(h->snapshot().canTouch);
    EXPECT_NEAR(h->heapSprites()[heap]->getPositionX(), heapAt.x, 0.5);
    EXPECT_NEAR(h->heapSprites()[heap]->getScale(), 1.f, 1e-3);
    // The sum of the x and y distances shows the second card still short of the heap.
    EXPECT_GT(std::abs(top->getPositionX() - heapAt.x) + std::abs(top->getPositionY() - heapAt.y), 0.5f);
    wait(0.2f);  // 2.65 s
    EXPECT_NEAR(top->getPositionX(), heapAt.x, 0.5);
    EXPECT_NEAR(top->getPositionY(), heapAt.y, 0.5);
    // Whole turns made in flight count as upright.
    EXPECT_NEAR(std::fmod(top->getRotation(), 360.f), 0.f, 1e-3);
    EXPECT_EQ(text(h->root(), "card_num"), std::to_string(heap + 2));
}

// The midpoint works out at x = 2250 / 8 = 281.25 and y = 1115 / 8 = 139.4, above both ends, so a
// straight move would fail.
TEST_F(GreatShotTest, RewardCardsFollowTheCurve) {
    GameLayer* h = hole(7, 3, false);
    const eng::Vec2 from(100, 50), to(500, 90);
    auto* node = eng::Node::create();
    h->addChild(node);
    node->setPosition(from);
    eng::ActionInterval* move = GameLayer::bezierMove(from, to);
    EXPECT_FLOAT_EQ(move->getDuration(), 1.f);
    node->runAction(move);
    // Half way a cubic curve sits at (F + 3 C1 + 3 C2 + E) / 8: C1 = (200, 200), C2 = (350, 125).
    wait(0.5f);
    EXPECT_NEAR(node->getPositionX(), (100 + 3 * 200 + 3 * 350 + 500) / 8.f, 0.5);
    EXPECT_NEAR(node->getPositionY(), (50 + 3 * 200 + 3 * 125 + 90) / 8.f, 0.5);
    // 1.05 s in all, just past the one-second duration, so the node must rest on the end point.
    wait(0.55f);
    EXPECT_NEAR(node->getPositionX(), 500, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 90, 1e-3);
}
