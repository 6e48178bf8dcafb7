// A new player's guided first runs, from a fresh store, each started as the course map starts a
// course: a bot follows the highlights (the blinking "tip" on a card or on the heap, the bag when
// its guide arrow shows) through every hole and each hole's result to the course's scorecard,
// and the tips the hole showed are checked in order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GameRig.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Services.h"
#include "base/UserDefault.h"
#include "common/CSBHelper.h"
#include "common/DataSourceCSV.h"
#include "driver/ScriptDriver.h"
#include "game/GameLayer.h"
#include "launch/GameApp.h"
#include "manager/GameManager.h"
#include "manager/LevelManager.h"
#include "manager/ProfileManager.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "ui/SceneFlow.h"
#include "ui/Text.h"

namespace {

// That is 72000 frames, after which a stuck course ends as a failure with a report instead of
// looping on.
constexpr int kMaxFrames = 60 * 60 * 20;  // twenty virtual minutes per course

void tapNode(const eng::Node* node) {
    const eng::Rect box = node->getWorldBoundingBox();
    eng::ScriptDriver::tapAt(box.getMidX(), box.getMidY());
}

// Takes the centre from the card's fixed size and converts it to world space, so the transforms of
// the card and its parents are accounted for.
void tapCard(const CardSprite* card) {
    const eng::Vec2 c = card->convertToWorldSpace(eng::Vec2(CardSprite::kWidth / 2, CardSprite::kHeight / 2));
    eng::ScriptDriver::tapAt(c.x, c.y);
}

// Lit means that the tip hangs on the node as a direct child. Null counts as not lit, so a widget
// that was not found can be passed in.
bool lit(const eng::Node* n) {
    return n && n->getChildByName(GameLayer::kTipName) != nullptr;
}

// What a player does next in a guided hole: what the guide lights up, else any card that fits,
// else the heap, else the end of the hole.
void guidedMove(GameLayer* hole) {
    // A call makes at most one tap and returns, so the next choice is made from the state that tap
    // led to. Closing buttons come first, and with Button_no ahead of Button_ok a board that shows
    // both is declined.
    for (const char* button : {"Button_no", "Button_ok", "Panel_close"}) {
        if (eng::Node* b = eng::ScriptDriver::findVisible(button)) {
            tapNode(b);
            return;
        }
    }
    // Nothing is queued while the hole refuses touches; a later call simply looks again.
    if (!hole->snapshot().canTouch || hole->snapshot().isCollecting) return;
    for (const CardSprite* card : hole->tableSprites())
        if (card->getNumberOfRunningActions() > 0) return;  // let the table settle first
    // While the bag is open this one club is the sole target, and if its button is not visible the
    // bot waits.
    if (hole->isBagOpen()) {
        if (eng::Node* iron = eng::ScriptDriver::findVisible("Button_club_8")) tapNode(iron);
        return;
    }
    if (eng::Node* bag = hole->widget("bag_guide"); bag && bag->isVisible()) {
        tapNode(hole->widget("Button_club_bag"));
        return;
    }
    // A lit card is tapped without asking whether it fits, so the run follows the guide and not
    // the rules.
    for (const CardSprite* card : hole->tableSprites()) {
        if (lit(card)) {
            tapCard(card);
            return;
        }
    }
    eng::Node* heap = hole->widget("btn_heap_area");
    // A lit heap that is held back or empty is passed over, and the search goes on with the
    // playable cards.
    if (lit(heap) && hole->snapshot().canDrawHeap && !hole->heapSprites().empty()) {
        tapNode(heap);
        return;
    }
    for (const CardSprite* card : hole->tableSprites()) {
        const CardType t = card->getMyCardType();
        // An EarthKeyCard needs just to be touchable; other cards must also be playable at this
        // moment.
        if (card->getMyTouchable() && (t == CardType::EarthKeyCard || hole->isCardPlayableNow(card))) {
            tapCard(card);
            return;
        }
    }
    // Returns even when the heap may not be drawn yet, so the hole is not ended while heap cards
    // remain.
    if (!hole->heapSprites().empty()) {
        if (hole->snapshot().canDrawHeap) tapNode(heap);
        return;
    }
    eng::Node* end = hole->widget("Button_end_hole");
    if (end && end->getNumberOfRunningActions() == 0) tapNode(end);
}

class GuidedRun : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoToStderr(false);
        dir_ = std::filesystem::temp_directory_path() / ("guided-" + std::to_string(getpid()));
        // A folder left by an earlier process with the same id would bring its store along, and
        // the test needs a new player.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        openGameRig(dir_ / "store.sqlite");
        setHoleSceneFactory([] { return GameLayer::createScene(); });
        // An empty scene is enough for home, as play() recognises the end of a course by the
        // scene's name.
        setHomeSceneFactory([] {
            auto* home = eng::Scene::create();
            home->setName("home");
            return home;
        });
        // A fixed seed makes whatever draws from the drand48 family repeat from run to run.
        srand48(11);
    }
    void TearDown() override {
        setHomeSceneFactory(nullptr);
        closeGameRig();
        // The store file lies in this folder, so the rig is closed before the folder goes.
        std::filesystem::remove_all(dir_);
    }

    struct Run {
        std::vector<std::string> tips;  // each tip as it came on screen
        int holes = 0;                  // hole results reached
        int runHoles = 0;               // holes in the course run
        std::vector<int> cardsLeft;     // of each hole, at its result
        bool home = false;              // the last result led home
    };

    // Plays the course from its start on the map to the home screen after its scorecard.
    static Run play(int course) {
        Run run;
        auto* d = eng::Director::getInstance();
        eng::Scene* first = GameLayer::createCourseScene(course);
        EXPECT_NE(first, nullptr);
        if (!first) return run;
        EXPECT_TRUE(GameManager::share()->getIsGuideMode());
        // The course run is read from the manager after createCourseScene(), the call that starts
        // the course.
        run.runHoles = static_cast<int>(GameManager::share()->getLevelIdVector().size());
        d->replaceScene(first);
        // One frame brings the new scene in before the loop looks. When a second course is played
        // in the same test, the running scene is still the "home" of the first, and the loop would
        // stop at once.
        d->mainLoop(1.f / 60);
        std::string shown;
        bool onResult = false;
        for (int frame = 0; frame < kMaxFrames; ++frame) {
            eng::Scene* scene = d->getRunningScene();
            if (scene && scene->getName() == "home") {
                run.home = true;
                break;
            }
            if (GameLayer* hole = GameLayer::current()) {
                onResult = false;
                eng::Node* panel = hole->widget("Panel_guide");
                auto* text =
                    panel ? dynamic_cast<eng::Text*>(CSBHelper::seekNodeByName(panel, "Text_1")) : nullptr;
                const std::string now = panel && panel->isVisible() && text ? text->getString() : "";
                // A tip counts when the text changes to something not empty. Hiding the panel sets
                // shown back to empty, so the same text shown, hidden and shown again gives two
                // entries.
                if (!now.empty() && now != shown) run.tips.push_back(now);
                shown = now;
                if (frame % 4 == 0) guidedMove(hole);
            } else if (eng::Node* ok = eng::ScriptDriver::findVisible("Button_ok")) {
                // The button stays on screen for many frames; the flag counts the result once and
                // is cleared when the next hole appears.
                if (!onResult) {
                    ++run.holes;
                    const std::vector<int> left = GameManager::share()->getLevelRemainCardVector();
                    // Guards back() against an empty vector; -1 cannot be mistaken for a count of
                    // cards.
                    run.cardsLeft.push_back(left.empty() ? -1 : left.back());
                }
                onResult = true;
                shown.clear();
                // Tries again every half second, in case an earlier tap was not taken.
                if (frame % 30 == 0) tapNode(ok);
            }
            d->mainLoop(1.f / 60);
        }
        if (!run.home) {
            // Gathers what is needed to see where the run got stuck: the scene's children, the
            // state of the hole and the cards still lit. An open card of -1 means there is none.
            std::string where;
            if (eng::Scene* scene = d->getRunningScene())
                for (eng::Node* c : scene->getChildren()) where += c->getTypeName() + " ";
            if (GameLayer* hole = GameLayer::current())
                where += "; hole " + std::to_string(hole->getLevelId()) + ", " +
                         std::to_string(hole->remainingCards()) + " cards left, heap " +
                         std::to_string(hole->heapSprites().size()) +
                         (hole->snapshot().canTouch ? "" : ", no touch") +
                         (hole->snapshot().canDrawHeap ? "" : ", heap held") + ", open " +
                         std::to_string(hole->openSprite() ? hole->openSprite()->number : -1);
            if (GameLayer* hole = GameLayer::current())
                for (const CardSprite* c : hole->tableSprites())
                    if (lit(c))
                        where += "; lit " + std::to_string(c->getMyId()) + " rank " +
                                 std::to_string(c->number) + " type " +
                                 std::to_string(static_cast<int>(c->getMyCardType())) + " actions " +
                                 std::to_string(c->getNumberOfRunningActions()) + " at " +
                                 std::to_string(c->getPositionX()) + "," + std::to_string(c->getPositionY()) +
                                 " z " + std::to_string(c->getLocalZOrder());
            ADD_FAILURE() << "course " << course << " never reached home; on screen: " << where;
        }
        return run;
    }

    // Tips are numbered from 1, so tip 5 is read from index 4. A number beyond the list makes at()
    // throw, and the test fails.
    static std::vector<std::string> tips(int course, std::initializer_list<int> which) {
        const std::vector<std::string> all = LevelManager::share()->getLevelTip(course);
        std::vector<std::string> out;
        for (int i : which) out.push_back(all.at(static_cast<size_t>(i - 1)));
        return out;
    }

    std::filesystem::path dir_;
};

TEST_F(GuidedRun, ANewPlayerIsLedThroughCoursesOneAndTwo) {
    ASSERT_EQ(LevelManager::share()->getCurPassLevel(), 0);
    const Run one = play(1);
    // The third hole's short run builds a Great Shot before its 9: the bag's tip (5) comes then.
    EXPECT_EQ(one.tips, tips(1, {1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(one.runHoles, 3);
    EXPECT_EQ(one.holes, 3);
    EXPECT_TRUE(one.home);
    // Every guided hole was cleared by following the highlights, the heap never drawn.
    EXPECT_EQ(one.cardsLeft, (std::vector<int>{0, 0, 0}));
    ASSERT_EQ(LevelManager::share()->getCurPassLevel(), 1);

    // Goes on from the progress that course 1 left in the manager, with nothing reset in between.
    const Run two = play(2);
    EXPECT_EQ(two.tips, tips(2, {1, 2, 3, 4}));
    EXPECT_EQ(two.holes, 3);
    EXPECT_EQ(two.cardsLeft, (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(two.home);
    EXPECT_EQ(LevelManager::share()->getCurPassLevel(), 2) << "the cleared guided holes pass course 2";
}

TEST_F(GuidedRun, HazardCoursesExplainTheirHazardOnTheFirstHole) {
    const struct {
        int course;
        std::vector<int> tips;
    } cases[] = {{3, {1}}, {5, {1}}, {7, {1, 2}}, {25, {1, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE("course " + std::to_string(c.course));
        // Makes the course the next one to pass, as for a player who gets there for the first
        // time: for course 25, 24 are passed. play() checks that guide mode is then on.
        LevelManager::share()->setCurPassLevel(c.course - 1);
        const Run run = play(c.course);
        std::vector<std::string> want;
        for (int i : c.tips)
            want.push_back(LevelManager::share()->getLevelTip(c.course).at(static_cast<size_t>(i - 1)));
        EXPECT_EQ(run.tips, want);
        EXPECT_GE(run.runHoles, 3);
        // The length differs between courses, so the results are counted against the run's own
        // number of holes.
        EXPECT_EQ(run.holes, run.runHoles);
        EXPECT_TRUE(run.home);
    }
}

}  // namespace
