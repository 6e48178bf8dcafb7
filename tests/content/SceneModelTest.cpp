// The hole scene and the hole model play the same game: random legal moves (taps on every kind of
// card, refused taps, heap draws, clubs from the bag, "+5 Cards", undos) go to the real scene and
// to the model side by side, and after every move both must show the same table, open card, heap,
// collect pile, bag and counters. And a line of play the solver finds on the model clears the
// hole when tapped through the real scene.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "GameRig.h"
#include "HoleSolver.h"
#include "base/Log.h"
#include "common/DataSourceCSV.h"
#include "common/DataTableCSV.h"
#include "driver/ScriptDriver.h"
#include "event/NotificationCenter.h"
#include "game/ClubBagNode.h"
#include "game/GameLayer.h"
#include "manager/GameManager.h"
#include "manager/ProfileManager.h"
#include "rules/HoleModel.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "ui/Button.h"

namespace {

// The game's random source with a state of its own: the same numbers srand48(seed) + lrand48 give.
struct Rand48 {
    explicit Rand48(long seed) {
        x[0] = 0x330E;
        x[1] = static_cast<unsigned short>(seed & 0xffff);
        x[2] = static_cast<unsigned short>((seed >> 16) & 0xffff);
    }
    unsigned short x[3];
};

class SceneModel : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoToStderr(false);
        dir_ = std::filesystem::temp_directory_path() /
               ("scenemodel_" + std::to_string(getpid()) + "_" +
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
        closeGameRig();
        std::filesystem::remove_all(dir_);
    }

    // Frames until the hole takes the next move (no card in flight, no swing, no flip).
    static void settle(float frame) {
        auto* d = eng::Director::getInstance();
        for (int f = 0; f < 600; ++f) {
            d->mainLoop(frame);
            GameLayer* h = GameLayer::current();
            if (!h) return;
            bool busy = !h->isSettled();
            for (const eng::Node* n : h->root()->getChildren())
                if (dynamic_cast<const CardSprite*>(n)) busy = busy || n->getNumberOfRunningActions() > 0;
            if (!busy) return;
        }
    }

    // What the scene shows and what the model holds, as one text each, so a difference reads plainly.
    static std::string sceneState(const GameLayer* h) { return h->snapshot().rulesText(); }
    static std::string modelState(const rules::HoleModel& m) { return rules::snapshotOf(m).rulesText(); }

    DataTableCSV* levels_ = nullptr;
    DataTableCSV* cards_ = nullptr;
    std::filesystem::path dir_;
};

// Holes of every hazard, each on a few seeds and with two bags: some irons and no golden club (so
// aces and court cards may turn into club cards), or the other irons and golden clubs.
TEST_F(SceneModel, RandomMovesLeaveSceneAndModelAlike) {
    auto* d = eng::Director::getInstance();
    auto* profile = ProfileManager::share();
    const int levels[] = {104, 301, 502, 701, 2501, 1205, 24902, 24401, 24405, 9906};
    int moves = 0, kinds[6] = {};
    std::array<int, 9> tappedTypes{};  // by CardType
    for (int level : levels) {
        for (long seed : {3L, 8L, 21L}) {
            SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
            const bool golden = seed % 2 == 0;
            for (int n = 2; n <= 9; ++n) {
                if ((n <= 5) != golden)
                    profile->obtainIron(n);
                else
                    profile->removeIron(n);
            }
            profile->setGoldIron(golden ? 3 : 0);
            profile->setGold(1000000);
            profile->setUndoNum(1000);

            srand48(seed);
            GameManager::share()->setNextDealNumber(seed);  // the hole deals this number
            d->replaceScene(GameLayer::createSingleHoleScene(level));
            d->mainLoop(1.f / 60);
            GameLayer* hole = GameLayer::current();
            ASSERT_NE(hole, nullptr);
            settle(0.1f);

            rules::ClubBag bag;
            for (int n = 2; n <= 9; ++n) bag.iron[static_cast<size_t>(n)] = profile->hasIron(n);
            bag.golden = profile->getGoldIronNum();
            Rand48 rand48(seed);
            const rules::HoleLayout layout = rules::readHole(*levels_, *cards_, level);
            const rules::Random random = [&rand48] { return nrand48(rand48.x); };
            rules::HoleModel model(rules::dealHole(layout, false, random, {1280.f, 720.f}), bag, random);
            ASSERT_EQ(sceneState(hole), modelState(model)) << "after the deal";

            std::mt19937 pick(static_cast<unsigned>(seed * 1000 + level));
            for (int turn = 0; turn < 120 && !model.cleared(); ++turn) {
                hole = GameLayer::current();
                ASSERT_NE(hole, nullptr);
                // The moves open now, each kind with its weight.
                std::vector<int> taps, refused;
                for (int h : model.table()) {
                    if (model.canTap(h))
                        taps.push_back(h);
                    else if (model.card(h).touchable)
                        refused.push_back(h);
                }
                std::vector<int> clubs;
                for (int rank = 0; rank <= 9; ++rank)
                    if (rank != 1 && model.canPlayClub(rank)) clubs.push_back(rank);
                struct Option {
                    int kind, weight;
                };
                std::vector<Option> options;
                if (!taps.empty()) options.push_back({0, 12});
                if (!refused.empty()) options.push_back({1, 1});
                if (model.canDraw()) options.push_back({2, 4});
                if (!clubs.empty()) options.push_back({3, 1});
                if (model.addCardsAvailable() > 0) options.push_back({4, 1});
                if (model.canUndo()) options.push_back({5, 2});
                if (options.empty()) break;
                int total = 0;
                for (const Option& o : options) total += o.weight;
                int roll = static_cast<int>(pick() % static_cast<unsigned>(total));
                int kind = options.back().kind;
                for (const Option& o : options) {
                    if (roll < o.weight) {
                        kind = o.kind;
                        break;
                    }
                    roll -= o.weight;
                }
                std::string what;
                auto spriteOf = [hole, &model](int h) {
                    return hole->tableSprite(model.layout(h).getMyId());
                };
                switch (kind) {
                    case 0:
                    case 1: {
                        const std::vector<int>& from = kind == 0 ? taps : refused;
                        int h = from[pick() % from.size()];
                        // A rough that fits is cleared first, half the time: roughs in a row are
                        // where the open card's history matters.
                        for (int r : from)
                            if (kind == 0 && model.card(r).type == CardType::GrassCard && pick() % 2 == 0)
                                h = r;
                        what =
                            (kind == 0 ? "tap " : "refused tap ") + std::to_string(model.layout(h).getMyId());
                        if (kind == 0) ++tappedTypes[static_cast<size_t>(model.card(h).type)];
                        CardSprite* sprite = spriteOf(h);
                        ASSERT_NE(sprite, nullptr) << what;
                        EXPECT_EQ(model.tap(h), kind == 0) << what;
                        eng::NotificationCenter::getInstance()->postNotification("msgClickGameCardSprite",
                                                                                 sprite);
                        break;
                    }
                    case 2: {
                        what = "draw";
                        ASSERT_TRUE(model.draw());
                        const eng::Rect box = hole->widget("btn_heap_area")->getWorldBoundingBox();
                        eng::ScriptDriver::tapAt(box.getMidX(), box.getMidY());
                        break;
                    }
                    case 3: {
                        const int rank = clubs[pick() % clubs.size()];
                        what = "club " + std::to_string(rank);
                        ASSERT_TRUE(model.playClub(rank));
                        auto* button = dynamic_cast<eng::Button*>(hole->widget(
                            rank == 0 ? "Button_club_golden" : "Button_club_" + std::to_string(rank)));
                        ASSERT_NE(button, nullptr) << what;
                        hole->msgUseClubOfBagCallBack(button);
                        break;
                    }
                    case 4:
                        what = "+5 Cards";
                        ASSERT_GT(model.addCards(), 0);
                        hole->btnAddCardCallBack();
                        break;
                    case 5:
                        what = "undo";
                        ASSERT_TRUE(model.undo());
                        hole->btnUndoCallBack(eng::Widget::TouchEventType::ENDED);
                        break;
                }
                ++kinds[kind];
                ++moves;
                settle(0.1f);
                hole = GameLayer::current();
                if (!hole) break;  // the table was cleared and the result took over
                ASSERT_EQ(sceneState(hole), modelState(model)) << "after move " << turn + 1 << ": " << what;
            }
        }
    }
    EXPECT_GE(moves, 2000);
    for (int kind = 0; kind < 6; ++kind) EXPECT_GT(kinds[kind], 0) << "move kind " << kind;
    // Every kind of card was played but the locked ones, which are played once they open.
    for (CardType t : {CardType::NormalCard, CardType::WaterCard, CardType::EarthKeyCard, CardType::GrassCard,
                       CardType::SunCard, CardType::ClubCard})
        EXPECT_GT(tappedTypes[static_cast<size_t>(t)], 0) << "card type " << static_cast<int>(t);
}

// Those who follow the hole's moves hear each move the scene takes once, after the hole's own model
// has taken it (a refused tap tells nothing), and the model then holds what the scene shows.
TEST_F(SceneModel, ObserversHearEachMoveOnceWithTheModelCurrent) {
    auto* d = eng::Director::getInstance();
    auto* profile = ProfileManager::share();
    profile->setGold(1000000);
    profile->setUndoNum(1000);
    int kinds[6] = {};
    for (int level : {2501, 701, 24405}) {
        for (long seed : {5L, 12L}) {
            SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
            for (int n = 2; n <= 9; ++n) {
                if (n % 2 == seed % 2)
                    profile->obtainIron(n);
                else
                    profile->removeIron(n);
            }
            profile->setGoldIron(static_cast<int>(seed % 3));
            srand48(seed);
            d->replaceScene(GameLayer::createSingleHoleScene(level));
            d->mainLoop(1.f / 60);
            GameLayer* hole = GameLayer::current();
            ASSERT_NE(hole, nullptr);
            settle(0.1f);
            ASSERT_EQ(sceneState(hole), modelState(hole->model())) << "after the deal";
            std::vector<rules::HoleMove> heard;
            std::string modelWhenTold;
            hole->observeMoves([&heard, &modelWhenTold, hole](const rules::HoleMove& m) {
                heard.push_back(m);
                modelWhenTold = modelState(hole->model());
            });
            std::mt19937 pick(static_cast<unsigned>(seed + level));
            for (int turn = 0; turn < 60 && GameLayer::current() == hole && !hole->model().cleared();
                 ++turn) {
                const rules::HoleModel& model = hole->model();
                std::vector<int> taps, refused;
                for (int h : model.table()) {
                    if (model.canTap(h))
                        taps.push_back(h);
                    else if (model.card(h).touchable)  // only a touchable card takes a touch
                        refused.push_back(h);
                }
                std::vector<int> clubs;
                for (int rank = 0; rank <= 9; ++rank)
                    if (rank != 1 && model.canPlayClub(rank)) clubs.push_back(rank);
                std::vector<int> open;  // the kinds of move open now
                if (!taps.empty()) open.insert(open.end(), 4, 0);
                if (!refused.empty()) open.push_back(1);
                if (model.canDraw()) open.insert(open.end(), 2, 2);
                if (!clubs.empty()) open.push_back(3);
                if (model.addCardsAvailable() > 0) open.push_back(4);
                if (model.canUndo()) open.push_back(5);
                if (open.empty()) break;
                const int kind = open[pick() % open.size()];
                heard.clear();
                std::optional<rules::HoleMove> expected;
                switch (kind) {
                    case 0:
                    case 1: {
                        const std::vector<int>& from = kind == 0 ? taps : refused;
                        const int32_t id = model.layout(from[pick() % from.size()]).getMyId();
                        if (kind == 0) expected = rules::HoleMove{rules::MoveKind::Tap, id};
                        eng::NotificationCenter::getInstance()->postNotification("msgClickGameCardSprite",
                                                                                 hole->tableSprite(id));
                        break;
                    }
                    case 2: {
                        expected = rules::HoleMove{rules::MoveKind::Draw, 0};
                        const eng::Rect box = hole->widget("btn_heap_area")->getWorldBoundingBox();
                        eng::ScriptDriver::tapAt(box.getMidX(), box.getMidY());
                        break;
                    }
                    case 3: {
                        const int rank = clubs[pick() % clubs.size()];
                        expected = rules::HoleMove{rules::MoveKind::Club, rank};
                        hole->msgUseClubOfBagCallBack(hole->widget(
                            rank == 0 ? "Button_club_golden" : "Button_club_" + std::to_string(rank)));
                        break;
                    }
                    case 4:
                        expected = rules::HoleMove{rules::MoveKind::AddCards, 0};
                        hole->btnAddCardCallBack();
                        break;
                    case 5:
                        expected = rules::HoleMove{rules::MoveKind::Undo, 0};
                        hole->btnUndoCallBack(eng::Widget::TouchEventType::ENDED);
                        break;
                }
                ++kinds[kind];
                settle(0.1f);
                if (!expected) {
                    EXPECT_TRUE(heard.empty()) << "a refused tap was told";
                    continue;
                }
                ASSERT_EQ(heard.size(), 1u) << "move kind " << kind;
                EXPECT_EQ(heard[0], *expected);
                if (GameLayer::current() != hole) break;  // the table was cleared
                // Told after the model took the move: nothing of the rules changes afterwards.
                EXPECT_EQ(modelWhenTold, modelState(hole->model())) << "move kind " << kind;
                ASSERT_EQ(sceneState(hole), modelState(hole->model())) << "after move kind " << kind;
            }
        }
    }
    for (int kind = 0; kind < 6; ++kind) EXPECT_GT(kinds[kind], 0) << "move kind " << kind;
}

// The search's winning line on the model, tapped through the touch dispatch on the real hole
// scene, clears it.
TEST_F(SceneModel, ASolverLineClearsTheHoleInTheScene) {
    using namespace holesolver;
    // Every iron owned and a golden club: no card turns into a club card.
    for (int n = 2; n <= 9; ++n) ProfileManager::share()->obtainIron(n);
    ProfileManager::share()->setGoldIron(1);
    auto* d = eng::Director::getInstance();
    // Six plays in a row earn Great Shot reward cards, which the next draw puts on the heap: the
    // solver leaves rewards out, so its line holds only while no reward comes before a draw.
    auto noRewardBeforeADraw = [](const std::vector<int32_t>& line) {
        const auto lastDraw = std::find(line.rbegin(), line.rend(), kDrawMove);
        int run = 0;
        for (auto it = line.begin(); it != line.end() && lastDraw != line.rend() && it < lastDraw.base();
             ++it) {
            run = *it == kDrawMove ? 0 : run + 1;
            if (run >= 6) return false;
        }
        return true;
    };
    int replayed = 0;
    for (int level : {104, 301, 502, 701, 2501, 1205}) {
        const HoleLayout hole = readHole(*levels_, *cards_, level);
        if (!hole.hasLevelRow) continue;
        long seed = 0;
        PlayResult win;
        for (long s = 1; s <= 40 && seed == 0; ++s) {
            Deal deal;
            if (!dealHole(hole, s, false, deal)) continue;
            PlayResult r = searchBest(deal, 200000);
            if (r.cardsLeft == 0 && noRewardBeforeADraw(r.line)) {
                seed = s;
                win = r;
            }
        }
        if (seed == 0) continue;
        SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
        srand48(seed);
        GameManager::share()->setNextDealNumber(seed);  // the hole deals this number
        d->replaceScene(GameLayer::createSingleHoleScene(level));
        d->mainLoop(1.f / 60);
        settle(1.f / 60);
        for (int32_t move : win.line) {
            GameLayer* h = GameLayer::current();
            ASSERT_NE(h, nullptr) << "the hole ended before the line did";
            if (move == kDrawMove) {
                const eng::Rect box = h->widget("btn_heap_area")->getWorldBoundingBox();
                eng::ScriptDriver::tapAt(box.getMidX(), box.getMidY());
            } else {
                const CardSprite* card = h->tableSprite(move);
                ASSERT_NE(card, nullptr) << "card " << move << " is not on the table";
                const int before = h->remainingCards();
                const bool rough = card->getMyCardType() == CardType::GrassCard;
                const eng::Vec2 c =
                    card->convertToWorldSpace(eng::Vec2(CardSprite::kWidth / 2, CardSprite::kHeight / 2));
                eng::ScriptDriver::tapAt(c.x, c.y);
                // A rough stays on the table; anything else leaves it.
                if (!rough) {
                    EXPECT_EQ(h->remainingCards(), before - 1) << "the scene refused card " << move;
                }
            }
            settle(1.f / 60);
        }
        for (int f = 0; f < 60 * 8 && GameManager::share()->getLevelRemainCardVector().empty(); ++f) {
            if (eng::Node* close = eng::ScriptDriver::findVisible("Panel_close"); close && f % 30 == 0) {
                const eng::Rect box = close->getWorldBoundingBox();
                eng::ScriptDriver::tapAt(box.getMidX(), box.getMidY());
            }
            d->mainLoop(1.f / 60);
        }
        const std::vector<int> left = GameManager::share()->getLevelRemainCardVector();
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0], 0);
        ++replayed;
    }
    EXPECT_GE(replayed, 5);
}

}  // namespace
