#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "HoleSolver.h"
#include "common/DataSourceCSV.h"
#include "common/DataTableCSV.h"

using namespace holesolver;

namespace {

// The starter courses and their holes, read once from the game's resources.
class Content : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* root = std::getenv("GOLF_TEST_RESOURCES");
        ASSERT_NE(root, nullptr);
        source_ = new DataSourceCSV;
        levels_ = source_->selectTable(std::string(root) + "/data/level.csv");
        cards_ = source_->selectTable(std::string(root) + "/data/card.csv");
        chapters_ = source_->selectTable(std::string(root) + "/data/chapter.csv");
        courses_ = readCourses(*chapters_);
        for (const Course& c : courses_)
            for (int32_t id : c.holes) holes_[id] = readHole(*levels_, *cards_, id);
    }
    static void TearDownTestSuite() {
        holes_.clear();
        courses_.clear();
        delete source_;
    }

    static const Course& course(int number) {
        for (const Course& c : courses_)
            if (c.number == number) return c;
        static const Course none;
        return none;
    }
    static bool has(const HoleLayout& h, CardType t) {
        return std::any_of(h.cards.begin(), h.cards.end(), [&](const LayoutCard& c) { return c.type == t; });
    }
    static const LayoutCard* card(const HoleLayout& h, int32_t id) {
        for (const LayoutCard& c : h.cards)
            if (c.id == id) return &c;
        return nullptr;
    }

    static DataSourceCSV* source_;
    static DataTableCSV *levels_, *cards_, *chapters_;
    static std::vector<Course> courses_;
    static std::map<int32_t, HoleLayout> holes_;
};

DataSourceCSV* Content::source_ = nullptr;
DataTableCSV* Content::levels_ = nullptr;
DataTableCSV* Content::cards_ = nullptr;
DataTableCSV* Content::chapters_ = nullptr;
std::vector<Course> Content::courses_;
std::map<int32_t, HoleLayout> Content::holes_;

TEST_F(Content, CoursesFollowOneAnotherAndPointAtExistingHoles) {
    ASSERT_EQ(courses_.size(), 250u);  // the course map runs to 250
    std::set<int32_t> used;
    for (size_t i = 0; i < courses_.size(); ++i) {
        const Course& c = courses_[i];
        SCOPED_TRACE("course " + std::to_string(c.number));
        EXPECT_EQ(c.number, static_cast<int>(i) + 1);  // the map stops at the first gap
        EXPECT_TRUE(c.present);
        EXPECT_EQ(chapters_->getDataRow(10000u + static_cast<unsigned>(c.number)).size(),
                  chapters_->getColumnTypes().size());
        int tutorial = 0, regular = 0;
        for (int32_t id : c.holes) {
            EXPECT_TRUE(holes_[id].hasLevelRow) << id;
            EXPECT_TRUE(used.insert(id).second) << "hole " << id << " in two courses";
            (holes_[id].tutorial ? tutorial : regular) += 1;
        }
        EXPECT_GE(regular, 3);
        EXPECT_LE(regular, 9);
        // Courses 1 and 2 run three guided holes first; the map shows them three holes.
        if (c.number <= 2) {
            EXPECT_EQ(tutorial, 3);
            EXPECT_EQ(regular, 3);
        } else {
            EXPECT_EQ(tutorial, 0);
        }
        // Three stars ask for more than two, two for more than one (a score of 0).
        EXPECT_LT(c.star2, 0);
        EXPECT_LT(c.star3, c.star2);
    }
}

TEST_F(Content, EveryHoleIsAWellFormedLayout) {
    for (const auto& [id, h] : holes_) {
        SCOPED_TRACE("hole " + std::to_string(id));
        EXPECT_EQ(levels_->getDataRow(static_cast<uint64_t>(id)).size(), levels_->getColumnTypes().size());
        ASSERT_GE(h.cards.size(), 20u);
        ASSERT_LE(h.cards.size(), 40u);
        EXPECT_GE(h.par, 1);
        EXPECT_LE(h.par, 6);
        std::set<int32_t> ids;
        for (const LayoutCard& c : h.cards) {
            EXPECT_EQ(c.columns, 13u);
            EXPECT_TRUE(ids.insert(c.id).second) << "id " << c.id << " twice";
            EXPECT_TRUE(c.typeLetter == "N" || c.typeLetter == "W" || c.typeLetter == "D" ||
                        c.typeLetter == "S" || c.typeLetter == "R" || c.typeLetter == "G")
                << c.typeLetter;
            EXPECT_GE(c.fixedRank, 0);
            EXPECT_LE(c.fixedRank, 13);
            // The whole card inside the frame.
            EXPECT_GE(c.x - 50, 0) << c.id;
            EXPECT_LE(c.x + 50, kFrameWidth) << c.id;
            EXPECT_GE(c.y - 70, 0) << c.id;
            EXPECT_LE(c.y + 70, kFrameHeight) << c.id;
            // The heap, the open card and the Great Shot panel take the bottom strip of the
            // screen: a card reaching into it would lie under their buttons.
            EXPECT_LE(c.y + 70, 548.0f) << c.id;
        }
        for (const LayoutCard& c : h.cards) {
            for (int32_t over : c.covers) {
                const LayoutCard* o = card(h, over);
                ASSERT_NE(o, nullptr) << c.id << " covered by missing " << over;
                EXPECT_GT(o->depth, c.depth) << over << " on " << c.id;
                EXPECT_LT(std::abs(o->x - c.x), 100.0f) << over << " on " << c.id;
                EXPECT_LT(std::abs(o->y - c.y), 140.0f) << over << " on " << c.id;
            }
            for (int32_t g : c.glares) EXPECT_NE(card(h, g), nullptr) << c.id << " glares on missing " << g;
            if (c.type != CardType::SunCard) {
                EXPECT_TRUE(c.glares.empty()) << c.id;
            }
            // Two cards of one depth never overlap: neither covers the other, yet the one drawn
            // later would take the taps meant for the other.
            for (const LayoutCard& o : h.cards)
                if (o.id > c.id && o.depth == c.depth) {
                    EXPECT_FALSE(std::abs(o.x - c.x) < 100.0f && std::abs(o.y - c.y) < 140.0f)
                        << c.id << " and " << o.id << " overlap at depth " << c.depth;
                }
        }
    }
}

// Covers after dealing (the glare adds its sun card) never go round in a circle: every card can
// come free.
TEST_F(Content, NoCardWaitsOnItself) {
    for (const auto& [id, h] : holes_) {
        Deal d;
        ASSERT_TRUE(dealHole(h, 1, h.tutorial != 0, d));
        std::map<int32_t, std::vector<int32_t>> covers;
        for (const DealtCard& c : d.table) covers[c.id] = c.covers;
        std::map<int32_t, int> state;  // 1 on the path, 2 done
        bool cycle = false;
        auto visit = [&](auto&& self, int32_t c) -> void {
            state[c] = 1;
            for (int32_t o : covers[c]) {
                if (state[o] == 1)
                    cycle = true;
                else if (state[o] == 0)
                    self(self, o);
            }
            state[c] = 2;
        };
        for (const DealtCard& c : d.table)
            if (state[c.id] == 0) visit(visit, c.id);
        EXPECT_FALSE(cycle) << "hole " << id;
    }
}

TEST_F(Content, DealsLeaveCardsOnTheTableAndInTheHeap) {
    for (const auto& [id, h] : holes_) {
        Deal d;
        ASSERT_TRUE(dealHole(h, 7, h.tutorial != 0, d)) << id;
        EXPECT_EQ(d.table.size(), h.cards.size());
        EXPECT_FALSE(d.heap.empty()) << id;
        EXPECT_GE(d.open.number, 1) << id;
    }
}

// Each hazard is first met on the course whose guided first run explains it, on every hole there,
// and comes back mixed with the others later.
TEST_F(Content, HazardsArriveOnTheirGuideCourses) {
    struct Kind {
        const char* name;
        int firstCourse;
        std::vector<CardType> types;
    };
    const Kind kinds[] = {{"water", 3, {CardType::WaterCard}},
                          {"rough", 5, {CardType::GrassCard}},
                          {"sand trap", 7, {CardType::EarthKeyCard, CardType::EarthLockCard}},
                          {"sun glare", 25, {CardType::SunCard}}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        auto holeHas = [&](const HoleLayout& h) {
            return std::any_of(k.types.begin(), k.types.end(), [&](CardType t) { return has(h, t); });
        };
        int later = 0, mixed = 0;
        for (const Course& c : courses_)
            for (int32_t id : c.holes) {
                const HoleLayout& h = holes_[id];
                if (c.number < k.firstCourse) {
                    EXPECT_FALSE(holeHas(h)) << "hole " << id << " comes before course " << k.firstCourse;
                } else if (c.number == k.firstCourse) {
                    EXPECT_TRUE(holeHas(h)) << "hole " << id;
                } else if (holeHas(h)) {
                    ++later;
                    int others = 0;
                    for (const Kind& o : kinds)
                        if (&o != &k && std::any_of(o.types.begin(), o.types.end(),
                                                    [&](CardType t) { return has(h, t); }))
                            ++others;
                    mixed += others > 0 ? 1 : 0;
                }
            }
        EXPECT_GE(later, 20);
        EXPECT_GE(mixed, 5);
    }
    // Only a face-up wedge holds the traps shut; wedges take no rank.
    for (int32_t id : course(7).holes)
        for (const LayoutCard& c : holes_[id].cards)
            if (c.type == CardType::EarthKeyCard) {
                EXPECT_EQ(c.fixedRank, 0) << id;
            }
}

// Difficulty rises slowly: later stretches of the map ask for more than earlier ones, yet easy
// courses still come between the hard ones; layouts change from hole to hole.
TEST_F(Content, DifficultyRisesWithEasyCoursesBetweenAndLayoutsVary) {
    auto meanPar = [&](const Course& c) {
        double sum = 0;
        int n = 0;
        for (int32_t id : c.holes)
            if (!holes_[id].tutorial) {
                sum += holes_[id].par;
                ++n;
            }
        return n ? sum / n : 0.0;
    };
    double first = 0, last = 0;
    for (int n = 3; n <= 52; ++n) first += meanPar(course(n)) / 50;
    for (int n = 201; n <= 250; ++n) last += meanPar(course(n)) / 50;
    EXPECT_GT(last, first + 0.5);
    double lateMean = 0;
    for (int n = 150; n <= 250; ++n) lateMean += meanPar(course(n)) / 101;
    int easyLate = 0;
    for (int n = 150; n <= 250; ++n) easyLate += meanPar(course(n)) <= lateMean - 1.5 ? 1 : 0;
    EXPECT_GE(easyLate, 10) << "too few easy courses among the late ones";
    std::map<std::string, int> shapes;
    for (const auto& [id, h] : holes_)
        ++shapes[std::string(levels_->getDataRow(static_cast<uint64_t>(id))[6].asString())];
    EXPECT_GE(shapes.size(), 12u);
    for (const auto& [shape, count] : shapes) EXPECT_LT(count, static_cast<int>(holes_.size()) / 3) << shape;
}

// Star thresholds follow the pars: two stars for a third of the par total under par, three for
// two thirds.
TEST_F(Content, StarThresholdsComeFromThePars) {
    for (const Course& c : courses_) {
        int total = 0;
        for (int32_t id : c.holes)
            if (!holes_[id].tutorial) total += holes_[id].par;
        SCOPED_TRACE("course " + std::to_string(c.number));
        EXPECT_EQ(chapters_->getDataRow(10000u + static_cast<unsigned>(c.number))[4].asInt(), total);
        EXPECT_EQ(c.star2, std::max(1, 2 * total / 3) - total);
        EXPECT_EQ(c.star3, std::max(0, std::min(std::max(1, 2 * total / 3) - 1, total / 3)) - total);
    }
}

// Following the highlight clears every guided hole of courses 1 and 2 with the heap held back: at
// each point exactly one free card fits the open card, and the plays go as the tips say.
TEST_F(Content, GuidedHolesClearByFollowingTheHighlight) {
    auto fits = [](int open, int rank) {
        return std::abs(open - rank) == 1 || (open == 1 && rank == 13) || (open == 13 && rank == 1);
    };
    for (int number : {1, 2}) {
        int k = 0;
        for (int32_t id : course(number).holes) {
            const HoleLayout& h = holes_[id];
            if (!h.tutorial) continue;
            ++k;
            for (long seed = 1; seed <= 4; ++seed) {
                SCOPED_TRACE("hole " + std::to_string(id) + " seed " + std::to_string(seed));
                Deal d;
                ASSERT_TRUE(dealHole(h, seed, true, d));
                EXPECT_EQ(d.open.number, h.guideRank);
                std::map<int32_t, int> rank;
                for (const DealtCard& c : d.table) rank[c.id] = c.card.number;
                auto fitting = [&](const Play& p) {
                    std::vector<int32_t> out;
                    for (const DealtCard& c : d.table)
                        if (p.onTable(c.id) && p.touchable(c.id) && fits(p.openRank(), rank[c.id]))
                            out.push_back(c.id);
                    return out;
                };
                d.heap.clear();  // the guide holds the heap back
                auto p = std::make_unique<Play>(d);
                std::vector<int> played;
                size_t bagAfter = 0;  // plays before the 8 iron from the bag
                while (p->cardsLeft() > 0) {
                    std::vector<int32_t> f = fitting(*p);
                    if (number == 1 && k == 3 && f.empty() && p->openRank() == 9 && bagAfter == 0) {
                        // "To keep your Great Shot going, tap your bag": the 8 iron becomes the
                        // open card and the cards played so far are gone.
                        bagAfter = played.size();
                        std::erase_if(d.table, [&](const DealtCard& c) { return !p->onTable(c.id); });
                        for (DealtCard& c : d.table)
                            std::erase_if(c.covers, [&](int32_t o) { return !p->onTable(o); });
                        d.open.number = 8;
                        p = std::make_unique<Play>(d);
                        f = fitting(*p);
                    }
                    ASSERT_EQ(f.size(), 1u)
                        << "after " << played.size() << " plays on an open " << p->openRank();
                    ASSERT_TRUE(p->tap(f[0]));
                    played.push_back(rank[f[0]]);
                }
                if (number == 1 && k == 1) {  // down from the 6, then a King on the Ace
                    const auto ace = std::find(played.begin(), played.end(), 1);
                    ASSERT_NE(ace, played.end());
                    EXPECT_EQ(*(ace + 1), 13);
                    EXPECT_EQ(played[0], 5);
                }
                if (number == 1 && k == 2) {  // six in a row from the 7 reach the King
                    EXPECT_EQ(std::vector<int>(played.begin(), played.begin() + 6),
                              (std::vector<int>{8, 9, 10, 11, 12, 13}));
                }
                if (number == 1 && k == 3) {
                    // A short run (a Great Shot building) reaches the 9 that nothing fits; after
                    // the iron comes "Play the 7".
                    EXPECT_GE(bagAfter, 2u);
                    EXPECT_LE(bagAfter, 4u);
                    ASSERT_LT(bagAfter, played.size());
                    EXPECT_EQ(played[bagAfter - 1], 9);
                    EXPECT_EQ(played[bagAfter], 7);
                }
            }
        }
        EXPECT_EQ(k, 3);
    }
}

// The hazard guides hold the heap back until their first plays: those plays are on the table from
// the guided open card, and the tip's card is the one that fits.
TEST_F(Content, HazardGuidesFindTheirFirstPlays) {
    struct Guide {
        int course;
        CardType first;  // the card the tip names
    };
    const Guide guides[] = {{3, CardType::WaterCard},
                            {5, CardType::GrassCard},
                            {7, CardType::EarthKeyCard},
                            {25, CardType::SunCard}};
    for (const Guide& g : guides) {
        const HoleLayout& h = holes_[course(g.course).holes[0]];
        SCOPED_TRACE("course " + std::to_string(g.course));
        int cleared = 0;
        for (long seed = 1; seed <= 8; ++seed) {
            Deal d;
            ASSERT_TRUE(dealHole(h, seed, h.guideRank != 0, d));
            if (h.guideRank) {
                EXPECT_EQ(d.open.number, h.guideRank);
            }
            // The first play, with the heap still held back, is the card the tip names.
            Deal held = d;
            held.heap.clear();
            Play p(held);
            bool firstIsTipped = false;
            for (const DealtCard& c : d.table)
                if (c.type == g.first && p.touchable(c.id) && p.tap(c.id)) {
                    firstIsTipped = true;
                    break;
                }
            EXPECT_TRUE(firstIsTipped)
                << "seed " << seed << ": the card the tip names cannot be played first";
            cleared += searchBest(d, 40000).cardsLeft == 0 ? 1 : 0;
        }
        EXPECT_GT(cleared, 0) << "the guided deals never clear";
    }
}

// Every hole can be cleared with the heap alone on some deals: the content tool records one such
// seed for each hole and the solver's line of play on it, which is played here by the rules (the
// replay through the real scene is the honesty test's). Par is then fair game.
TEST_F(Content, EveryHoleClearsOnSomeSeeds) {
    for (const auto& [id, h] : holes_) {
        const CSVRow& row = levels_->getDataRow(static_cast<uint64_t>(id));
        ASSERT_GT(row.size(), 9u);
        const long seed = row[8].asInt();
        ASSERT_GT(seed, 0) << "hole " << id << " has no seed that clears";
        Deal d;
        ASSERT_TRUE(dealHole(h, seed, h.tutorial != 0 && h.guideRank != 0, d));
        Play p(d);
        const std::vector<int32_t> line = parseIdList(row[9].asString());
        for (int32_t move : line) {
            ASSERT_TRUE(move == kDrawMove ? p.draw() : p.tap(move))
                << "hole " << id << ": move " << move << " refused";
        }
        EXPECT_EQ(p.cardsLeft(), 0) << "hole " << id << " seed " << seed;
    }
}

}  // namespace
