// Continuing a hole through the real scenes, on the game's own content: a hole left mid-way (draws,
// plays, a club, an undo) is offered on the home screen after a restart and continues exactly as it
// was left, with its course run; a saved hole that cannot be read, belongs to other tables or does
// not replay to what was saved is dropped with one log line, and nothing else is lost.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Services.h"
#include "base/UserDefault.h"
#include "common/ScreenHelpers.h"
#include "driver/ScriptDriver.h"
#include "game/GameLayer.h"
#include "launch/GameApp.h"
#include "manager/DailyChallengeManage.h"
#include "manager/GameManager.h"
#include "manager/HoleSaveManager.h"
#include "manager/LevelManager.h"
#include "manager/PracticeRun.h"
#include "manager/ProfileManager.h"
#include "manager/StatisticsManager.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "ui/Button.h"
#include "ui/HomeLayer.h"
#include "ui/SceneFlow.h"
#include "ui/Text.h"

namespace {

// The log text that marks a refused saved hole. The tests count it: 0 after a hole that continues,
// 1 after each one that is dropped.
const char* const kDropped = "the saved hole is dropped";

// Taps the middle of the node's box in world coordinates, through the script driver, as a player's
// touch would go. With no visible node of that name it taps nothing and returns false, so callers
// assert on it.
bool tapVisible(const char* name) {
    eng::Node* n = eng::ScriptDriver::findVisible(name);
    if (!n) return false;
    const eng::Rect box = n->getWorldBoundingBox();
    eng::ScriptDriver::tapAt(box.getMidX(), box.getMidY());
    return true;
}

// Counts occurrences in the recent log, not whole lines: each search goes on one character after
// the last hit, so a text found twice in one line counts as 2.
int logLinesWith(const std::string& text) {
    const std::string log = eng::Log::recent(2000);
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
}

// Gives each test a store in a directory of its own and a director that runs without a view. The
// director, the store and the services are shared by the whole process, so SetUp and TearDown must
// leave nothing of one test for the next.
class ResumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoToStderr(false);
        // The process id and the test's name keep tests that run at the same time in separate
        // processes out of each other's store.
        dir_ = std::filesystem::temp_directory_path() /
               ("resume-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        auto* fu = eng::FileUtils::getInstance();
        fu->setResourceRoots({GOLF_GENERATED_RESOURCES, GOLF_SOURCE_RESOURCES});
        fu->setSearchPaths(GameApp::launchSearchPaths());
        // The store is opened before the services are reset and the first scene runs, so that what
        // they read comes from this test's empty store. If it fails to open, the test body is not
        // run.
        ASSERT_TRUE(eng::UserDefault::getInstance()->open((dir_ / "store.sqlite").string()));
        eng::Services::resetAll();
        startViewless();
    }
    void TearDown() override {
        // The factories belong to the process, so they are cleared here. The scenes then end while
        // the store is still open, and the directory goes only after the store has closed its
        // file.
        setHoleSceneFactory(nullptr);
        setHomeSceneFactory(nullptr);
        eng::Director::getInstance()->purge();
        eng::TextureCache::getInstance()->shutdown();
        eng::UserDefault::getInstance()->close();
        std::filesystem::remove_all(dir_);
    }
    // The game ends (nothing more of it runs) and starts again on the same store.
    void quitAndStartAgain() {
        // Purged first, so that no scene runs on while the store is closed. The store is then
        // opened again from the same file: what a test finds afterwards has to come from what was
        // written there. Only the Service stage is reset here, where SetUp resets everything.
        eng::Director::getInstance()->purge();
        auto* store = eng::UserDefault::getInstance();
        store->close();
        ASSERT_TRUE(store->open((dir_ / "store.sqlite").string()));
        eng::Services::resetAll(eng::Services::Stage::Service);
        startViewless();
    }
    // The frame and the design resolution are both 1280 by 720, so a design point and a window
    // point are the same and taps need no scaling. An empty scene runs first; the factories then
    // let showHoleScene and showHomeScene build the real layers.
    static void startViewless() {
        auto* director = eng::Director::getInstance();
        director->setGLView(nullptr);
        director->setFrameSize(1280, 720);
        director->setDesignResolutionSize(1280, 720, eng::ResolutionPolicy::FixedWidth);
        SET_WIN_SIZE();
        director->runWithScene(eng::Scene::create());
        setHoleSceneFactory([] { return GameLayer::createScene(); });
        setHomeSceneFactory([] { return HomeLayer::createScene(); });
    }
    // Runs n steps of a sixtieth of a second of game time, however long they really take: 30
    // frames are half a second for the game, 180 are three seconds.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance()->mainLoop(1.f / 60);
    }
    // Runs up to 600 frames, ten seconds of game time, until the current hole is settled, and
    // returns null if it never is. The current layer is asked for anew on every frame because the
    // scene may change meanwhile, so callers go on with the returned pointer, not with an older
    // one.
    static GameLayer* settledHole() {
        for (int i = 0; i < 600; ++i) {
            if (GameLayer* hole = GameLayer::current(); hole && hole->isSettled()) {
                frames(30);  // the last card lands
                return hole;
            }
            frames(1);
        }
        return nullptr;
    }
    // Course 4 played again after five passed, its first hole finished with `cardsLeft`: its second
    // hole on screen, settled.
    static GameLayer* secondHoleOfCourse4(int cardsLeft) {
        LevelManager::share()->setCurPassLevel(5);
        // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function that
        // returns a pointer cannot do.
        EXPECT_TRUE(LevelManager::share()->startCourseFromMap(4));
        auto* game = GameManager::share();
        // Must come before the score is set, because courseScore works from this list of cards
        // left.
        game->pushLevelRemainCard(cardsLeft);
        // The score so far, as the scorecard leaves it after the first hole.
        game->setLevelTotalScore(
            StatisticsManager::courseScore(game->getLevelParVector(), game->getLevelRemainCardVector()));
        CHOOSE_LEVEL_ID = game->getNextLevelId();
        showHoleScene();
        return settledHole();
    }
    static void homeScreen() {
        showHomeScene();
        frames(10);
    }
    // The raw text, not decoded, so that a test can tell whether the saved hole was written anew
    // at all, and can cut or edit it.
    static std::string storedHole() {
        return eng::UserDefault::getInstance()->getStringForKey(HoleSaveManager::kKey);
    }
    std::filesystem::path dir_;
};

// What a move can take from the player: gold, golden clubs, undos and irons. The defaulted
// comparison covers all four, so one EXPECT_EQ is enough to show that a continued hole cost
// nothing.
struct Profile {
    int gold, golden, undos;
    std::vector<bool> irons;
    bool operator==(const Profile&) const = default;
};
Profile profileNow() {
    auto* p = ProfileManager::share();
    Profile out{p->getGoldNum(), p->getGoldIronNum(), p->getUndoNum(), {}};
    // Ranks 2 to 9 go to places 0 to 7, so iron 6 is irons[4].
    for (int n = 2; n <= 9; ++n) out.irons.push_back(p->hasIron(n));
    return out;
}

// The cast gives null both for a widget that is not there and for one that is not a text; either
// way the caller gets "<missing>" instead of a crash.
std::string textOf(GameLayer* hole, const std::string& name) {
    auto* t = dynamic_cast<eng::Text*>(hole->widget(name));
    return t ? t->getString() : "<missing>";
}

// Compares the cards and the rules of two snapshots. The checks are not fatal, so one run reports
// every difference. The undo steps, the shot counters and the bag are left out; a test that cares
// about them compares them itself.
void expectSameHole(const rules::HoleSnapshot& a, const rules::HoleSnapshot& b) {
    EXPECT_EQ(a.levelId, b.levelId);
    EXPECT_EQ(a.rulesText(), b.rulesText());
    EXPECT_EQ(a.tableau, b.tableau) << "the table, with every card's place";
    EXPECT_EQ(a.open, b.open);
    EXPECT_EQ(a.heap, b.heap);
    EXPECT_EQ(a.collect, b.collect);
    EXPECT_EQ(a.canTouch, b.canTouch);
}

TEST_F(ResumeTest, AHoleLeftMidWayContinuesAsItWasLeftWithItsCourseRun) {
    // A fixed seed makes whatever is drawn from the drand48 family repeat from run to run.
    srand48(5);
    GameLayer* hole = secondHoleOfCourse4(4);
    ASSERT_NE(hole, nullptr);
    // Draws and plays through the real touches, a golden club and an iron, and an undo.
    int plays = 0;
    // Plays a card when one fits and draws when none does, until three cards are played or 14
    // turns are used up. The inner loop has no break, so the last fitting card of the table is the
    // one taken.
    for (int i = 0; i < 14 && plays < 3; ++i) {
        CardSprite* fits = nullptr;
        for (CardSprite* s : hole->tableSprites())
            if (hole->isCardPlayableNow(s)) fits = s;
        if (fits) {
            // The middle of the card in its own coordinates, turned into a world point, so that
            // the tap hits the card wherever it lies and however it is rotated.
            const eng::Vec2 c =
                fits->convertToWorldSpace(eng::Vec2(CardSprite::kWidth / 2, CardSprite::kHeight / 2));
            eng::ScriptDriver::tapAt(c.x, c.y);
            ++plays;
        } else {
            ASSERT_TRUE(tapVisible("btn_heap_area"));
        }
        hole = settledHole();
        ASSERT_NE(hole, nullptr);
    }
    // Each of these moves waits for the hole to settle before the next is made. The undo comes
    // last and uses up the free one, which the assertions below rely on.
    hole->msgUseClubOfBagCallBack(hole->widget("Button_club_golden"));
    hole = settledHole();
    hole->msgUseClubOfBagCallBack(hole->widget("Button_club_6"));
    hole = settledHole();
    hole->btnUndoCallBack(eng::Widget::TouchEventType::ENDED);
    hole = settledHole();
    ASSERT_NE(hole, nullptr);
    ASSERT_TRUE(HoleSaveManager::share()->load());
    const rules::HoleSnapshot left = hole->snapshot();
    const Profile profile = profileNow();
    // Makes sure that the hole left is far from a fresh one. With no undo steps and the free undo
    // still there, a hole dealt anew could pass some of the comparisons below.
    ASSERT_GE(left.undoSteps, 3u);
    ASSERT_FALSE(left.hasFreeUndo);
    ASSERT_FALSE(ProfileManager::share()->hasIron(6) && left.bag.golden == profile.golden + 1);
    // Kept to show at the end that the next move is added to this list, not to a new one.
    const size_t moves = HoleSaveManager::share()->load()->moves.size();
    const int scoreSoFar = GameManager::share()->getLevelTotalScore();
    ASSERT_NE(scoreSoFar, 0) << "a first hole off par, so that a score lost on the way shows";
    const std::string totalText = textOf(hole, "total_score");

    quitAndStartAgain();
    homeScreen();
    auto* button = dynamic_cast<eng::Button*>(eng::ScriptDriver::findVisible("Button_continue"));
    ASSERT_NE(button, nullptr) << "the home screen offers the hole";
    EXPECT_EQ(button->getTitleText(), "Continue: Course 4, Hole 2");
    ASSERT_TRUE(tapVisible("Button_continue"));
    // One frame only: the hole has to stand as it was left at once, with no time to play or settle
    // into that state.
    frames(1);
    GameLayer* again = GameLayer::current();
    ASSERT_NE(again, nullptr);
    expectSameHole(again->snapshot(), left);
    // The counters and the bag, which expectSameHole does not compare.
    const rules::HoleSnapshot now = again->snapshot();
    EXPECT_EQ(now.undoSteps, left.undoSteps);
    EXPECT_EQ(now.hasFreeUndo, left.hasFreeUndo);
    EXPECT_EQ(now.shootCount, left.shootCount);
    EXPECT_EQ(now.shootStage, left.shootStage);
    EXPECT_EQ(now.shootTotal, left.shootTotal);
    EXPECT_EQ(now.bag.iron, left.bag.iron);
    EXPECT_EQ(now.bag.golden, left.bag.golden);
    EXPECT_EQ(profileNow(), profile) << "nothing is spent twice";
    EXPECT_EQ(logLinesWith(kDropped), 0);
    // The course run around it: the first hole's cards, the score so far.
    auto* game = GameManager::share();
    // The 4 is the cardsLeft given to secondHoleOfCourse4. The tag counts courses from 0, so
    // course 4 has tag 3.
    EXPECT_EQ(game->getLevelRemainCardVector(), std::vector<int>{4});
    EXPECT_EQ(game->getLevelWinNum(), 1);
    EXPECT_EQ(game->getLevelChooseTag(), 3);
    EXPECT_EQ(LevelManager::share()->getChooseLevelId(), 4);
    EXPECT_EQ(game->getLevelTotalScore(), scoreSoFar);
    EXPECT_EQ(textOf(again, "total_score"), totalText) << "the hole shows the run's score so far";
    // The hole plays on and is saved again after its next move.
    ASSERT_TRUE(tapVisible("btn_heap_area"));
    // The save is looked for one frame after the tap, without waiting for the drawn card to land.
    frames(1);
    ASSERT_TRUE(HoleSaveManager::share()->load());
    EXPECT_EQ(HoleSaveManager::share()->load()->moves.size(), moves + 1);
}

// Follows the stored text through a practice, a course that is opened but not played, and at last
// a first move there. Comparing the raw text shows that the save was not even rewritten with equal
// content.
TEST_F(ResumeTest, AnotherHoleReplacesTheSavedHoleOnlyOnceItIsPlayed) {
    srand48(7);
    ASSERT_NE(secondHoleOfCourse4(3), nullptr);
    ASSERT_TRUE(tapVisible("btn_heap_area"));
    ASSERT_NE(settledHole(), nullptr);
    const std::string course4 = storedHole();

    // A practice of that deal (as a scorecard offers it) is never saved and replaces nothing.
    ASSERT_TRUE(PracticeRun::share()->begin());
    showHoleScene();
    ASSERT_NE(settledHole(), nullptr);
    ASSERT_TRUE(GameLayer::current()->isPractice());
    // Two draws, the kind of move that saves an ordinary hole, so an unchanged store is due to the
    // practice and not to a lack of moves.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(tapVisible("btn_heap_area"));
        ASSERT_NE(settledHole(), nullptr);
    }
    EXPECT_EQ(storedHole(), course4);
    PracticeRun::share()->end();

    // Course 5 opened and left untouched: course 4 is still the one to continue.
    quitAndStartAgain();
    // Started from the map and not continued, so this hole has no move of its own yet. Dealing it
    // must not touch the save of course 4.
    ASSERT_TRUE(LevelManager::share()->startCourseFromMap(5));
    showHoleScene();
    ASSERT_NE(settledHole(), nullptr);
    EXPECT_EQ(storedHole(), course4);
    quitAndStartAgain();
    homeScreen();
    auto* button = dynamic_cast<eng::Button*>(eng::ScriptDriver::findVisible("Button_continue"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitleText(), "Continue: Course 4, Hole 2");

    // Played, it takes the place of course 4.
    ASSERT_TRUE(LevelManager::share()->startCourseFromMap(5));
    showHoleScene();
    ASSERT_NE(settledHole(), nullptr);
    ASSERT_TRUE(tapVisible("btn_heap_area"));
    frames(1);
    const std::optional<SavedHole> now = HoleSaveManager::share()->load();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->label(), "Course 5, Hole 1");
    // Just the one draw: nothing of course 4's moves is carried into the new save.
    EXPECT_EQ(now->moves.size(), 1u);
}

// A daily hole needs more than its cards: the challenge flag and the daily level live in the
// managers, are gone after the restart and have to come back from the save.
TEST_F(ResumeTest, ADailyHoleContinuesInItsDailyRun) {
    srand48(13);
    LevelManager::share()->setCurPassLevel(8);
    auto* daily = DailyChallengeManage::share();
    daily->setChallengeData(2026, 12, 23);
    ASSERT_TRUE(LevelManager::share()->startDailyCourse(2));
    daily->setPlayLevel(2);
    showHoleScene();
    ASSERT_NE(settledHole(), nullptr);
    ASSERT_TRUE(tapVisible("btn_heap_area"));
    ASSERT_NE(settledHole(), nullptr);
    const rules::HoleSnapshot left = GameLayer::current()->snapshot();

    quitAndStartAgain();
    homeScreen();
    auto* button = dynamic_cast<eng::Button*>(eng::ScriptDriver::findVisible("Button_continue"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitleText(), "Continue: Daily 2, Hole 1");
    ASSERT_TRUE(tapVisible("Button_continue"));
    frames(1);
    ASSERT_NE(GameLayer::current(), nullptr);
    // This shows only that the cards are right; the three checks after it tell a daily run from an
    // ordinary course with the same deal.
    expectSameHole(GameLayer::current()->snapshot(), left);
    EXPECT_TRUE(LevelManager::share()->getIsCurrentGameChallenge());
    EXPECT_EQ(DailyChallengeManage::share()->getPlayLevel(), 2);
    // In a daily run the tag is the daily level itself, 2 here, not one less as for a course of
    // the map.
    EXPECT_EQ(GameManager::share()->getLevelChooseTag(), 2);
}

// The very first hole of a new player: the guided run of course 1, whose script holds the heap back.
TEST_F(ResumeTest, TheGuidedFirstHoleContinuesAsItWasLeft) {
    srand48(3);
    ASSERT_TRUE(LevelManager::share()->startCourseFromMap(1));
    ASSERT_TRUE(GameManager::share()->getIsGuideMode());
    showHoleScene();
    // Three seconds by the clock of the game instead of settledHole, and two more after each turn
    // below, to leave the guide's script time to move on.
    frames(180);
    for (int i = 0; i < 8; ++i) {
        GameLayer* hole = GameLayer::current();
        ASSERT_NE(hole, nullptr);
        CardSprite* fits = nullptr;
        for (CardSprite* s : hole->tableSprites())
            if (hole->isCardPlayableNow(s)) fits = s;
        if (fits)
            hole->msgClickGameCardSpriteCallBack(fits);
        else
            hole->btnHeapAreaCallBack();
        frames(120);
    }
    const rules::HoleSnapshot left = GameLayer::current()->snapshot();
    // Fewer than the eight turns made, since a turn on the heap may come to nothing while the
    // script holds it back. Four saved moves are enough to give the replay something to do.
    ASSERT_GE(HoleSaveManager::share()->load()->moves.size(), 4u);

    quitAndStartAgain();
    homeScreen();
    ASSERT_TRUE(tapVisible("Button_continue"));
    frames(1);
    ASSERT_NE(GameLayer::current(), nullptr);
    expectSameHole(GameLayer::current()->snapshot(), left);
    EXPECT_EQ(GameLayer::current()->snapshot().undoSteps, left.undoSteps);
    EXPECT_TRUE(GameManager::share()->getIsGuideMode());
    EXPECT_EQ(logLinesWith(kDropped), 0);
}

// Every case starts from one good save of course 4's second hole and spoils it in one way. The
// restart, the damaged text and the home screen follow in that order, so the home screen is the
// first to meet the text.
TEST_F(ResumeTest, ASavedHoleThatDoesNotFitIsDroppedWithOneLogLineAndNothingElseIsLost) {
    srand48(9);
    GameLayer* hole = secondHoleOfCourse4(2);
    ASSERT_NE(hole, nullptr);
    ASSERT_TRUE(tapVisible("btn_heap_area"));
    ASSERT_NE(settledHole(), nullptr);
    const std::string saved = storedHole();
    const SavedHole good = *decodeSavedHole(saved);
    // Edits a copy and encodes it again, so the text stays well formed and differs from the good
    // one only in the edited field.
    auto variant = [&](auto edit) {
        SavedHole h = good;
        edit(h);
        return encodeSavedHole(h);
    };
    // The first two are refused as soon as the home screen looks for a hole; the last two read
    // well and fail only when the hole is dealt and replayed. Flipping the lowest bit always
    // changes the mark. The deal number becomes another one from 1 to 1000: 5 gives 6, and 1000
    // gives 1.
    const struct {
        const char* what;
        std::string text;
        bool offered;  // read and checked only when continued
    } cases[] = {
        {"not readable", saved.substr(0, saved.size() / 2), false},
        {"from other tables", variant([](SavedHole& h) { h.tablesMark ^= 1; }), false},
        {"a hole of another deal", variant([](SavedHole& h) { h.dealNumber = h.dealNumber % 1000 + 1; }),
         true},
        {"counters the replay does not reach", variant([](SavedHole& h) { h.check.remaining += 1; }), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        quitAndStartAgain();
        auto* store = eng::UserDefault::getInstance();
        store->setStringForKey(HoleSaveManager::kKey, c.text);
        ProfileManager::share()->setGold(4321);
        // Everything in the store but the saved hole, taken after the gold is set, so that 4321 is
        // part of what must not change.
        const auto others = [store] {
            auto v = store->values();
            v.erase(HoleSaveManager::kKey);
            return v;
        };
        const auto before = others();
        // Cleared for each case, so that the single log line counted below is this case's own.
        eng::Log::clearRecent();
        homeScreen();
        EXPECT_EQ(eng::ScriptDriver::findVisible("Button_continue") != nullptr, c.offered);
        if (c.offered) {
            ASSERT_TRUE(tapVisible("Button_continue"));
            frames(3);
            // That hole starts afresh, in its course run.
            GameLayer* fresh = GameLayer::current();
            ASSERT_NE(fresh, nullptr);
            EXPECT_EQ(fresh->getLevelId(), good.levelId);
            EXPECT_EQ(fresh->snapshot().undoSteps, 0u);
            // The moves are lost but the run is not: the 2 cards left on the first hole are still
            // there.
            EXPECT_EQ(GameManager::share()->getLevelRemainCardVector(), std::vector<int>{2});
            EXPECT_FALSE(store->hasKey(HoleSaveManager::kKey)) << "saved again from its first move";
        } else {
            EXPECT_FALSE(store->hasKey(HoleSaveManager::kKey));
            EXPECT_EQ(others(), before) << "nothing else of the store changes";
        }
        EXPECT_EQ(logLinesWith(kDropped), 1);
        EXPECT_EQ(ProfileManager::share()->getGoldNum(), 4321);
        eng::Director::getInstance()->purge();
    }
}

}  // namespace
