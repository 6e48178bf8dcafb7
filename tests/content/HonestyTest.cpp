// The solver plays the game's own holes: it deals exactly what the hole scene deals, and a line of
// play it finds clears the hole when tapped through the real scene.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "GameRig.h"
#include "HoleSolver.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Services.h"
#include "base/UserDefault.h"
#include "common/DataSourceCSV.h"
#include "common/DataTableCSV.h"
#include "driver/ScriptDriver.h"
#include "game/GameLayer.h"
#include "launch/GameApp.h"
#include "manager/GameManager.h"
#include "manager/LevelManager.h"
#include "manager/ProfileManager.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Scene.h"

using namespace holesolver;

namespace {

// Checks the solver against the running game in two steps. The first test reseeds the game's
// generator, lets a GameLayer deal, and compares the table, open card and heap with what dealHole
// gives for the same seed. The second relies on that match: it searches a deal for a clearing
// line, loads the hole with the same seed and taps the line move by move, with a Play model
// stepping alongside to supply the expected open card and card count. The fixture opens a game rig
// on a temporary store and hands both sides the same level and card tables.
class Honesty : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoToStderr(false);
        // The process id and the test name go into the path, so tests running in parallel
        // processes never share a store.
        dir_ = std::filesystem::temp_directory_path() /
               ("honesty_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        openGameRig(dir_ / "store.sqlite");
        auto* ds = DataSourceCSV::getInstance();
        levels_ = ds->selectTable(GameLayer::kLevelTable);
        cards_ = ds->selectTable(GameLayer::kCardTable);
        ASSERT_NE(levels_, nullptr);
        ASSERT_NE(cards_, nullptr);
    }
    void TearDown() override {
        // The guide flag sits on a shared manager and would otherwise carry over from the dealing
        // test into the next one in this process.
        GameManager::share()->setIsGuideMode(false);
        // The rig is closed before its directory, which holds the store, is deleted.
        closeGameRig();
        std::filesystem::remove_all(dir_);
    }
    // Folds suit and rank into one number to compare. Ranks 1 to 13 keep the suits apart: colour 1
    // with rank 13 gives 26, colour 2 with rank 1 gives 27.
    static int code(const BaseCard& c) { return static_cast<int>(c.color) * 13 + c.number; }
    // Six plays in a row earn Great Shot reward cards, which the next draw puts on the heap: the
    // solver leaves rewards out, so its line holds only while no reward comes before a draw.
    static bool noRewardBeforeADraw(const std::vector<int32_t>& line) {
        // Searching backwards finds the last draw, and base() is the position just after it, so
        // the loop covers the line up to and including that draw. A line without draws skips the
        // loop and passes.
        const auto lastDraw = std::find(line.rbegin(), line.rend(), kDrawMove);
        int run = 0;
        for (auto it = line.begin(); it != line.end() && lastDraw != line.rend() && it < lastDraw.base();
             ++it) {
            // Five taps, a draw and five more taps pass; six taps and then a draw fail. Six taps
            // after the last draw are fine, since no draw follows to bring the reward in.
            run = *it == kDrawMove ? 0 : run + 1;
            if (run >= 6) return false;
        }
        return true;
    }

    DataTableCSV* levels_ = nullptr;
    DataTableCSV* cards_ = nullptr;
    std::filesystem::path dir_;
};

// Every level, on several seeds, guided and not where the level has a guided deal.
TEST_F(Honesty, GameAndSolverDealTheSameCards) {
    GameLayer game;
    int compared = 0;
    for (uint64_t key : levels_->getKeys()) {
        const int level = static_cast<int>(key);
        const HoleLayout hole = readHole(*levels_, *cards_, level);
        for (bool guided : {false, true}) {
            if (guided && hole.guideRank == 0) continue;
            for (long seed : {1L, 29L, 977L}) {
                SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed) +
                             (guided ? " guided" : ""));
                Deal want;
                if (!dealHole(hole, seed, guided, want)) continue;  // the game would redraw for ever
                GameManager::share()->setIsGuideMode(guided);
                // srand48 sets a process-wide sequence, so nothing may draw from it between this
                // line and the deal, or every later card would shift.
                srand48(seed);
                game.dealForCheck(level);
                // The sizes must match before the loop indexes both lists. Cards are compared by
                // position, so the dealing order counts too.
                ASSERT_EQ(game.gameCards.size(), want.table.size());
                for (size_t i = 0; i < want.table.size(); ++i) {
                    const GameCard& g = game.gameCards[i];
                    const DealtCard& s = want.table[i];
                    ASSERT_EQ(g.getMyId(), s.id);
                    ASSERT_EQ(code(g), code(s.card)) << "card " << s.id;
                    ASSERT_EQ(g.getMyCardType(), s.type) << "card " << s.id;
                    ASSERT_EQ(g.getMyFaceUp(), s.faceUp) << "card " << s.id;
                }
                ASSERT_EQ(code(game.compareCard), code(want.open));
                ASSERT_EQ(game.heapCards.size(), want.heap.size());
                for (size_t i = 0; i < want.heap.size(); ++i)
                    ASSERT_EQ(code(game.heapCards[i]), code(want.heap[i])) << i;
                ++compared;
            }
        }
    }
    // Guards against a run that passes because most deals were skipped: at three seeds each, this
    // takes more than 1000 level and guide combinations.
    EXPECT_GT(compared, 3000);
}

// The search's winning line, tapped through the touch dispatch on the real hole scene, clears it.
TEST_F(Honesty, ASolverLineClearsTheHoleInTheScene) {
    // Every iron owned: no card turns into a club card, so the scene plays the deal as dealt.
    for (int n = 2; n <= 9; ++n) ProfileManager::share()->obtainIron(n);
    auto* d = eng::Director::getInstance();
    // Plain holes and one of each hazard.
    const std::vector<int> wanted = {104, 301, 502, 701, 2501, 1205};
    int replayed = 0;
    for (int level : wanted) {
        const HoleLayout hole = readHole(*levels_, *cards_, level);
        if (!hole.hasLevelRow) continue;
        long seed = 0;
        PlayResult win;
        Deal dealt;
        // Takes the first seed from 1 to 40 whose line both clears the hole and avoids rewards; a
        // seed still at 0 afterwards means none was found.
        for (long s = 1; s <= 40 && seed == 0; ++s) {
            Deal deal;
            if (!dealHole(hole, s, false, deal)) continue;
            PlayResult r = searchBest(deal, 200000);
            if (r.cardsLeft == 0 && noRewardBeforeADraw(r.line)) {
                seed = s;
                dealt = deal;
                win = r;
            }
        }
        if (seed == 0) continue;
        SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
        // The same seed as the chosen deal, set before the scene is created so that the scene
        // deals those very cards.
        srand48(seed);
        d->replaceScene(GameLayer::createSingleHoleScene(level));
        d->mainLoop(1.f / 60);
        GameLayer* layer = GameLayer::current();
        ASSERT_NE(layer, nullptr);
        // Runs frames until the layer takes touches, is not collecting, allows a draw and has no
        // card in motion. It gives up after 600 frames, ten seconds of game time, and leaves the
        // checks after it to report the trouble. The layer is fetched anew each frame because it
        // can go away when the hole ends.
        auto settle = [&] {
            for (int f = 0; f < 600; ++f) {
                d->mainLoop(1.f / 60);
                GameLayer* h = GameLayer::current();
                if (!h) return;
                bool busy = !h->canTouch || h->isCollecting || !h->canDrawHeap;
                for (const CardSprite* c : h->gameCardSprites)
                    busy = busy || c->getNumberOfRunningActions() > 0;
                if (!busy) return;
            }
        };
        settle();
        Play model(dealt);
        int step = 0;
        for (int32_t move : win.line) {
            ++step;
            if (move == kDrawMove)
                model.draw();
            else
                model.tap(move);
            GameLayer* h = GameLayer::current();
            ASSERT_NE(h, nullptr) << "the hole ended before the line did";
            if (move == kDrawMove) {
                const eng::Rect box = h->widget("btn_heap_area")->getWorldBoundingBox();
                eng::ScriptDriver::tapAt(box.getMidX(), box.getMidY());
            } else {
                auto it = std::find_if(h->gameCardSprites.begin(), h->gameCardSprites.end(),
                                       [move](const CardSprite* c) { return c->getMyId() == move; });
                ASSERT_NE(it, h->gameCardSprites.end()) << "card " << move << " is not on the table";
                // The count and the type are read before the tap, which may remove the sprite and
                // leave the iterator unusable.
                const int before = h->remainingCards();
                const bool rough = (*it)->getMyCardType() == CardType::GrassCard;
                // The card's centre, converted from its own coordinates to the world coordinates
                // the tap uses.
                const eng::Vec2 c =
                    (*it)->convertToWorldSpace(eng::Vec2(CardSprite::kWidth / 2, CardSprite::kHeight / 2));
                eng::ScriptDriver::tapAt(c.x, c.y);
                // A rough stays on the table; anything else leaves it.
                if (!rough) {
                    EXPECT_EQ(h->remainingCards(), before - 1) << "the scene refused card " << move;
                }
            }
            settle();
            // After the last move the layer or its open card may already be gone, so the
            // comparison runs only while both exist.
            if (GameLayer* after = GameLayer::current(); after && after->compareCardSprite) {
                ASSERT_EQ(after->compareCardSprite->number, model.openRank())
                    << "open card after move " << step << " (" << move << ")";
                ASSERT_EQ(after->remainingCards(), model.cardsLeft()) << "after move " << step;
            }
        }
        // Waits up to 480 frames, eight seconds, for the result to be recorded, tapping a visible
        // close panel on every 30th frame so that it cannot hold up the ending.
        for (int f = 0; f < 60 * 8 && GameManager::share()->getLevelRemainCardVector().empty(); ++f) {
            if (eng::Node* close = eng::ScriptDriver::findVisible("Panel_close"); close && f % 30 == 0) {
                const eng::Rect box = close->getWorldBoundingBox();
                eng::ScriptDriver::tapAt(box.getMidX(), box.getMidY());
            }
            d->mainLoop(1.f / 60);
        }
        const std::vector<int> left = GameManager::share()->getLevelRemainCardVector();
        // One hole was played, so there is one entry, and 0 means no card was left.
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0], 0);
        ++replayed;
    }
    // Levels that are absent or have no usable seed are skipped above; of the six wanted, at most
    // one may drop out.
    EXPECT_GE(replayed, 5);
}

}  // namespace
