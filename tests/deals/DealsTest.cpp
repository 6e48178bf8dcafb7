// Deal numbers on the game's own tables, through the real scenes: the number a hole shows and
// where, a finished hole's deal played again for practice, and "Only deals that can be cleared".
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "GameRig.h"
#include "HoleBot.h"
#include "base/Log.h"
#include "base/UserDefault.h"
#include "common/CSBHelper.h"
#include "common/DataSourceCSV.h"
#include "common/DataTableCSV.h"
#include "common/ScreenHelpers.h"
#include "driver/ScriptDriver.h"
#include "game/GameLayer.h"
#include "game/GuideBanner.h"
#include "manager/DealSettings.h"
#include "manager/GameManager.h"
#include "manager/LevelManager.h"
#include "manager/PracticeRun.h"
#include "rules/ClearableDeal.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "ui/Button.h"
#include "ui/HomeLayer.h"
#include "ui/SceneFlow.h"
#include "ui/ScoreLayer.h"
#include "ui/SettingLayer.h"
#include "ui/Text.h"

namespace {

// Every dealt card's code: the table, the open card, the heap and the reward cards.
std::vector<int> codes(const GameLayer* hole) {
    std::vector<int> out;
    auto add = [&out](const GameCard& c) { out.push_back(static_cast<int>(c.color) * 13 + c.number); };
    for (const auto& c : hole->dealtTable()) add(c);
    add(hole->dealtOpen());
    for (const auto& c : hole->dealtHeap()) add(c);
    for (const auto& c : hole->dealtRewards()) add(c);
    return out;
}

bool tapVisible(const char* name) {
    eng::Node* n = eng::ScriptDriver::findVisible(name);
    if (!n) return false;
    const eng::Rect box = n->getWorldBoundingBox();
    eng::ScriptDriver::tapAt(box.getMidX(), box.getMidY());
    return true;
}

void frames(int n) {
    for (int i = 0; i < n; ++i) eng::Director::getInstance()->mainLoop(1.f / 60);
}

ScoreLayer* scorecard() {
    return dynamic_cast<ScoreLayer*>(eng::ScriptDriver::findVisible("ScoreLayer"));
}

// The course run as the scorecard reads it.
struct CourseRun {
    std::vector<int> ids, pars, cards;
    int hole = 0, score = 0, chosen = 0;
    bool operator==(const CourseRun&) const = default;
};
CourseRun runNow() {
    auto* g = GameManager::share();
    return {g->getLevelIdVector(), g->getLevelParVector(),  g->getLevelRemainCardVector(),
            g->getLevelWinNum(),   g->getLevelTotalScore(), CHOOSE_LEVEL_ID};
}

class DealsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoToStderr(false);
        dir_ = std::filesystem::temp_directory_path() /
               ("deals_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        openGameRig(dir_ / "store.sqlite");
        SET_WIN_SIZE();
        setHoleSceneFactory([] { return GameLayer::createScene(); });
        setHomeSceneFactory([] { return HomeLayer::createScene(); });
        eng::Director::getInstance()->runWithScene(eng::Scene::create());
    }
    void TearDown() override {
        setHoleSceneFactory(nullptr);
        setHomeSceneFactory(nullptr);
        closeGameRig();
        std::filesystem::remove_all(dir_);
    }
    static rules::HoleLayout layout(int level) {
        auto* ds = DataSourceCSV::getInstance();
        return rules::readHole(*ds->selectTable(GameLayer::kLevelTable),
                               *ds->selectTable(GameLayer::kCardTable), level);
    }
    // Lets the bot play the hole on screen until a scorecard after it shows (at most a minute).
    static bool playToScorecard(holebot::HoleBot& bot) {
        for (int f = 0; f < 60 * 60; ++f) {
            if (GameLayer* hole = GameLayer::current())
                bot.move(hole);
            else if (scorecard())
                return true;
            frames(1);
        }
        return false;
    }
    std::filesystem::path dir_;
};

// The text stands under the bag at the right edge, inside the screen, and on no table card and no
// guide banner of any hole of the content.
TEST_F(DealsTest, EveryHoleShowsItsNumberClearOfEveryCardAndBanner) {
    GameManager::share()->setNextDealNumber(1234567);
    eng::Director::getInstance()->replaceScene(GameLayer::createSingleHoleScene(24306));
    frames(2);
    GameLayer* hole = GameLayer::current();
    ASSERT_NE(hole, nullptr);
    auto* label = dynamic_cast<eng::Text*>(eng::ScriptDriver::findVisible(GameLayer::kDealNumberName));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Deal 1234567");
    // Its box with the longest text a hole shows: a practice of the biggest number.
    label->setString("Practice \xC2\xB7 Deal 2147483647");
    frames(120);  // the entry animation has ended
    const eng::Rect box = label->getWorldBoundingBox();
    EXPECT_GE(box.getMinX(), 0.f);
    EXPECT_LE(box.getMaxX(), 1280.f);
    EXPECT_GE(box.getMinY(), 0.f);
    for (const char* name : {"btn_undo", "Button_club_bag", "btn_heap_area", "btn_add_card_area"}) {
        if (eng::Node* w = hole->widget(name)) {
            EXPECT_FALSE(box.intersectsRect(w->getWorldBoundingBox())) << name;
        }
    }
    // Nor where the verdict line would speak.
    eng::Node* verdict = CSBHelper::seekNodeByName(hole, "verdict_text");
    ASSERT_NE(verdict, nullptr);
    EXPECT_FALSE(box.intersectsRect(verdict->getWorldBoundingBox()));

    const DataTableCSV* cards = DataSourceCSV::getInstance()->selectTable(GameLayer::kCardTable);
    std::map<int, std::vector<eng::Rect>> holes;
    for (uint64_t key : cards->getKeys()) {
        const CSVRow& row = cards->getDataRow(key);
        const float x = 128.f + static_cast<float>(static_cast<int>(row[7].asFloat()));
        const float y = 720.f - static_cast<float>(static_cast<int>(row[8].asFloat()));
        holes[row[1].asInt()].push_back(GuideBanner::cardBox(x, y, static_cast<float>(row[10].asFloat())));
    }
    ASSERT_GT(holes.size(), 1000u);
    int met = 0;
    for (const auto& [level, boxes] : holes) {
        for (const eng::Rect& c : boxes) met += box.intersectsRect(c) ? 1 : 0;
        EXPECT_FALSE(box.intersectsRect(GuideBanner::choose(boxes).box)) << "the banner of level " << level;
    }
    EXPECT_EQ(met, 0);
}

TEST_F(DealsTest, APracticeOfTheFinishedHoleDealsItAgainAndChangesNothingStored) {
    LevelManager::share()->setCurPassLevel(5);
    ASSERT_TRUE(LevelManager::share()->startCourseFromMap(4));
    srand48(11);
    showHoleScene();
    frames(1);
    ASSERT_NE(GameLayer::current(), nullptr);
    const long number = GameLayer::current()->dealNumber();
    const std::vector<int> dealt = codes(GameLayer::current());
    const int level = CHOOSE_LEVEL_ID;
    holebot::HoleBot bot;
    ASSERT_TRUE(playToScorecard(bot));
    frames(180);
    ASSERT_TRUE(scorecard()->isAfterHole());
    const std::map<std::string, std::string> stored = eng::UserDefault::getInstance()->values();
    const CourseRun run = runNow();
    ASSERT_EQ(run.cards.size(), 1u);

    // The same deal, marked as a practice; a restart from its menu deals it once more.
    ASSERT_TRUE(tapVisible(ScoreLayer::kDealAgainName));
    frames(2);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "from the scorecard" : "restarted from the menu");
        GameLayer* practice = GameLayer::current();
        ASSERT_NE(practice, nullptr);
        EXPECT_TRUE(practice->isPractice());
        EXPECT_EQ(practice->dealNumber(), number);
        EXPECT_EQ(CHOOSE_LEVEL_ID, level);
        EXPECT_EQ(codes(practice), dealt);
        auto* label = dynamic_cast<eng::Text*>(eng::ScriptDriver::findVisible(GameLayer::kDealNumberName));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), "Practice \xC2\xB7 Deal " + std::to_string(number));
        // The run shows as it stood before the hole practised: its first hole, an even score.
        auto* total = dynamic_cast<eng::Text*>(eng::ScriptDriver::findVisible("total_score"));
        ASSERT_NE(total, nullptr);
        EXPECT_EQ(total->getString(), "E");
        auto* hole = dynamic_cast<eng::Text*>(eng::ScriptDriver::findVisible("cur_hole_text"));
        ASSERT_NE(hole, nullptr);
        EXPECT_EQ(hole->getString(), "1/" + std::to_string(run.pars.size()));
        if (round == 0) {
            frames(90);
            // The scorecard over the practice shows the run it left, with no hole in play.
            ASSERT_TRUE(tapVisible("Button_score"));
            frames(2);
            ScoreLayer* board = scorecard();
            ASSERT_NE(board, nullptr);
            EXPECT_FALSE(board->isAfterHole());
            auto* heading = dynamic_cast<eng::Text*>(eng::ScriptDriver::findVisible("hole_complete_text"));
            ASSERT_NE(heading, nullptr);
            EXPECT_EQ(heading->getString(), "Practice of hole 1 of " + std::to_string(run.pars.size()));
            ASSERT_TRUE(tapVisible("Button_ok"));
            frames(30);
            ASSERT_TRUE(tapVisible("Button_menu"));
            frames(30);
            ASSERT_TRUE(tapVisible("Button_restart"));
            frames(30);
            ASSERT_TRUE(tapVisible("Button_yes"));
            frames(2);
        }
    }
    ASSERT_TRUE(playToScorecard(bot));
    frames(180);

    // Back on the run's scorecard: nothing stored, nothing of the run changed, the offer stands.
    ScoreLayer* again = scorecard();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isReview());
    EXPECT_FALSE(PracticeRun::share()->inPractice());
    EXPECT_EQ(eng::UserDefault::getInstance()->values(), stored);
    EXPECT_EQ(runNow(), run);
    EXPECT_NE(eng::ScriptDriver::findVisible(ScoreLayer::kDealAgainName), nullptr);

    // OK goes on with the course: its second hole, on a new deal.
    ASSERT_TRUE(tapVisible("Button_ok"));
    frames(2);
    ASSERT_NE(GameLayer::current(), nullptr);
    EXPECT_FALSE(GameLayer::current()->isPractice());
    EXPECT_EQ(GameManager::share()->getLevelWinNum(), 1);
    EXPECT_EQ(CHOOSE_LEVEL_ID, run.ids.at(1));
    EXPECT_NE(GameLayer::current()->dealNumber(), number);
}

// A practice left for the home screen (the menu's Exit) puts the run back, and the next hole
// started is a hole of its course again.
TEST_F(DealsTest, APracticeLeftForHomeEndsAndTheNextHoleIsNoPractice) {
    LevelManager::share()->setCurPassLevel(5);
    ASSERT_TRUE(LevelManager::share()->startCourseFromMap(4));
    showHoleScene();
    frames(1);
    const CourseRun run = runNow();
    ASSERT_TRUE(PracticeRun::share()->begin());
    showHoleScene();
    frames(1);
    ASSERT_TRUE(GameLayer::current() && GameLayer::current()->isPractice());
    GameManager::share()->pushLevelRemainCard(3);  // as the practice's end would
    showHomeScene();
    frames(2);
    EXPECT_EQ(GameLayer::current(), nullptr);
    EXPECT_FALSE(PracticeRun::share()->inPractice());
    EXPECT_EQ(runNow(), run);
    ASSERT_TRUE(LevelManager::share()->startCourseFromMap(4));
    showHoleScene();
    frames(1);
    ASSERT_NE(GameLayer::current(), nullptr);
    EXPECT_FALSE(GameLayer::current()->isPractice());
}

TEST_F(DealsTest, TheGuidedRunsHolesAreNotOfferedAgain) {
    ASSERT_TRUE(LevelManager::share()->startCourseFromMap(1));
    ASSERT_TRUE(GameManager::share()->getIsGuideMode());
    showHoleScene();
    frames(1);
    ASSERT_NE(GameLayer::current(), nullptr);
    EXPECT_FALSE(PracticeRun::share()->canPlayAgain());
    EXPECT_FALSE(PracticeRun::share()->begin());
    EXPECT_FALSE(PracticeRun::share()->inPractice());
}

TEST(ClearableDeal, KeepsTheFirstNumberCleared) {
    struct Case {
        std::vector<long> draws;  // the source's numbers, repeated
        long clearing;            // the one number whose deal clears (0: none)
        int maxDraws;
        long kept;
        int draws_;
        bool cleared;
    };
    const std::vector<Case> cases = {
        {{7}, 7, 100, 7, 1, true},
        {{3, 0, 5, 9}, 9, 100, 9, 3, true},  // a 0 is no deal number and counts as no draw
        {{1, 2, 3}, 0, 100, 1, 100, false},  // a hundred draws, then the last (1) stands
        {{4, 5}, 5, 1, 4, 1, false},         // a smaller limit
        {{4, 5}, 5, 0, 4, 1, false},         // at least one draw
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kept " + std::to_string(c.kept) + " of at most " + std::to_string(c.maxDraws));
        size_t at = 0;
        const rules::Random from = [&] { return c.draws[at++ % c.draws.size()]; };
        int asked = 0;
        const rules::ClearablePick pick = rules::pickClearableDeal(
            from,
            [&](long n) {
                ++asked;
                return n == c.clearing;
            },
            c.maxDraws);
        EXPECT_EQ(pick.dealNumber, c.kept);
        EXPECT_EQ(pick.draws, c.draws_);
        EXPECT_EQ(pick.cleared, c.cleared);
        EXPECT_EQ(asked, pick.draws);
    }
}

// With the setting on, a new hole on the biggest layout takes the first number of the game's
// stream whose deal the search clears; every number drawn before it was not cleared. Off, or in
// a guided run, the first number stands.
TEST_F(DealsTest, OnlyClearableDealsRedrawsTheNumberOfANewHoleAsDocumented) {
    auto* director = eng::Director::getInstance();
    // The switch on the settings board stores the choice at once.
    EXPECT_FALSE(DealSettings::onlyClearable());
    director->replaceScene(eng::Scene::create());
    frames(1);
    director->getRunningScene()->addChild(SettingLayer::create());
    frames(2);
    auto* toggle =
        dynamic_cast<eng::Button*>(eng::ScriptDriver::findVisible(SettingLayer::kOnlyClearableName));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getTitleText(), "Off");
    ASSERT_TRUE(tapVisible(SettingLayer::kOnlyClearableName));
    frames(1);
    EXPECT_TRUE(DealSettings::onlyClearable());
    EXPECT_EQ(toggle->getTitleText(), "On");

    const int level = 24306;
    const rules::HoleLayout hole = layout(level);
    ASSERT_GE(hole.cards.size(), 38u);
    const long seed = 3;
    srand48(seed);
    std::vector<long> drawn;
    for (int i = 0; i < rules::kMaxClearableDraws; ++i) {
        drawn.push_back(rules::drawDealNumber(rules::gameRandom()));
        if (rules::searchClears(hole, false, drawn.back())) break;
    }
    ASSERT_GE(drawn.size(), 2u) << "pick a stream whose first deal the search does not clear";
    ASSERT_TRUE(rules::searchClears(hole, false, drawn.back()));

    srand48(seed);
    director->replaceScene(GameLayer::createSingleHoleScene(level));
    frames(1);
    ASSERT_NE(GameLayer::current(), nullptr);
    EXPECT_EQ(GameLayer::current()->dealNumber(), drawn.back());
    // The stream went on from the last number drawn.
    srand48(seed);
    for (size_t i = 0; i < drawn.size(); ++i) lrand48();
    const long next = lrand48();
    srand48(seed);
    const rules::ClearablePick pick = rules::pickClearableDeal(hole, false, rules::gameRandom());
    EXPECT_EQ(pick.dealNumber, drawn.back());
    EXPECT_EQ(pick.draws, static_cast<int>(drawn.size()));
    EXPECT_EQ(lrand48(), next);

    // A number set for the hole (a practice) is never redrawn.
    GameManager::share()->setNextDealNumber(drawn.front());
    director->replaceScene(GameLayer::createSingleHoleScene(level));
    frames(1);
    EXPECT_EQ(GameLayer::current()->dealNumber(), drawn.front());

    // Off again: the first number stands.
    DealSettings::setOnlyClearable(false);
    srand48(seed);
    director->replaceScene(GameLayer::createSingleHoleScene(level));
    frames(1);
    EXPECT_EQ(GameLayer::current()->dealNumber(), drawn.front());

    // A guided run plays as its guide says, the setting on or not.
    DealSettings::setOnlyClearable(true);
    ASSERT_TRUE(LevelManager::share()->startCourseFromMap(1));
    ASSERT_TRUE(GameManager::share()->getIsGuideMode());
    srand48(seed);
    showHoleScene();
    frames(1);
    ASSERT_NE(GameLayer::current(), nullptr);
    EXPECT_EQ(GameLayer::current()->dealNumber(), drawn.front());
}

}  // namespace
