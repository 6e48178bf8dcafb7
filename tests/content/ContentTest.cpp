#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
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
    ASSERT_GE(courses_.size(), 8u);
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
        EXPECT_LE(regular, 6);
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
        ASSERT_LE(h.cards.size(), 35u);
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

TEST_F(Content, HazardCoursesHoldTheirHazards) {
    for (int32_t id : course(3).holes) {
        Deal d;
        ASSERT_TRUE(dealHole(holes_[id], 1, false, d));
        EXPECT_TRUE(std::any_of(d.table.begin(), d.table.end(),
                                [](const DealtCard& c) { return c.type == CardType::WaterLockCard; }))
            << "hole " << id << " has no water hazard";
    }
    for (int32_t id : course(5).holes) EXPECT_TRUE(has(holes_[id], CardType::GrassCard)) << id;
    for (int32_t id : course(7).holes) {
        const HoleLayout& h = holes_[id];
        EXPECT_TRUE(has(h, CardType::EarthLockCard)) << id;
        // Only a face-up wedge holds the traps shut.
        EXPECT_TRUE(std::any_of(h.cards.begin(), h.cards.end(), [](const LayoutCard& c) {
            return c.type == CardType::EarthKeyCard && c.faceUp;
        })) << id;
        for (const LayoutCard& c : h.cards)
            if (c.type == CardType::EarthKeyCard) {
                EXPECT_EQ(c.fixedRank, 0) << id;
            }
    }
    int sunHoles = 0;
    for (const Course& c : courses_) {
        if (c.number < 6) continue;
        for (int32_t id : c.holes)
            for (const LayoutCard& card : holes_[id].cards)
                if (card.type == CardType::SunCard && !card.glares.empty()) ++sunHoles;
    }
    EXPECT_GE(sunHoles, 1);
    // Hazards wait for their own course: the earlier ones are plain.
    for (int n = 1; n <= 2; ++n)
        for (int32_t id : course(n).holes)
            for (const LayoutCard& card : holes_[id].cards) EXPECT_EQ(card.type, CardType::NormalCard) << id;
}

// The guided first runs: each tip must find on the table what it talks about.
TEST_F(Content, GuidedHolesSetUpWhatTheirTipsAsk) {
    for (const auto& [id, h] : holes_) {
        if (h.guideRank == 0) continue;
        int fixed = 0;
        for (const LayoutCard& c : h.cards) fixed += c.fixedRank == h.guideRank ? 1 : 0;
        EXPECT_LT(fixed, 4) << "hole " << id << " leaves no card of its guided rank in the deck";
    }
    auto freeRanks = [](const HoleLayout& h) {
        std::multiset<int> ranks;
        for (const LayoutCard& c : h.cards)
            if (c.covers.empty()) ranks.insert(c.fixedRank);
        return ranks;
    };
    const HoleLayout& first = holes_[course(1).holes[0]];
    ASSERT_TRUE(first.tutorial);
    EXPECT_EQ(first.guideRank, 6);  // "one higher or one lower than the 6"
    const auto ranks1 = freeRanks(first);
    for (int r : {5, 4, 3, 2, 1, 13}) EXPECT_TRUE(ranks1.count(r)) << "first hole lacks a free " << r;
    const HoleLayout& second = holes_[course(1).holes[1]];
    const auto ranks2 = freeRanks(second);  // six in a row from the guided rank up to a King
    for (int r = second.guideRank + 1; r <= 13; ++r) EXPECT_TRUE(ranks2.count(r)) << r;
    EXPECT_EQ(13 - second.guideRank, 6);
    const HoleLayout& third = holes_[course(1).holes[2]];
    EXPECT_EQ(third.guideRank, 9);  // the bag's 8 iron goes on it, then a free 7
    const auto ranks3 = freeRanks(third);
    EXPECT_TRUE(ranks3.count(7));
    EXPECT_FALSE(ranks3.count(8) || ranks3.count(10) || ranks3.count(0));

    const HoleLayout& pond = holes_[course(3).holes[0]];
    for (const LayoutCard& c : pond.cards)
        if (c.type == CardType::WaterCard) {
            EXPECT_TRUE(c.covers.empty()) << "water card " << c.id << " is buried";
        }
    const HoleLayout& cut = holes_[course(5).holes[0]];
    EXPECT_TRUE(std::any_of(cut.cards.begin(), cut.cards.end(), [&](const LayoutCard& c) {
        return c.type == CardType::GrassCard && c.covers.empty() && c.fixedRank == 5 &&
               std::abs(cut.guideRank - 5) == 1;
    })) << "\"Tap the 5 to clear the Rough\"";
    const HoleLayout& bunker = holes_[course(7).holes[0]];
    for (const LayoutCard& c : bunker.cards)
        if (c.type == CardType::EarthKeyCard) {
            EXPECT_TRUE(c.covers.empty()) << "wedge " << c.id << " is buried";
        }
}

// Every hole can be cleared with the heap alone on some deals; par is then fair game.
TEST_F(Content, EveryHoleClearsOnSomeSeeds) {
    for (const auto& [id, h] : holes_) {
        int cleared = 0;
        for (long seed = 1; seed <= 6 && cleared == 0; ++seed) {
            Deal d;
            ASSERT_TRUE(dealHole(h, seed, h.tutorial != 0, d));
            cleared += searchBest(d, 20000).cardsLeft == 0 ? 1 : 0;
        }
        EXPECT_GT(cleared, 0) << "hole " << id;
    }
}

}  // namespace
