// The difficulty curve's parts: the novice's play, the course score it counts passes by, and the
// band check.
#include <gtest/gtest.h>

#include "CourseCurve.h"

using namespace coursecurve;

namespace {

Deal faceUpDeal(int open, const std::vector<int>& tableRanks, const std::vector<int>& heapRanks) {
    Deal d;
    int id = 0;
    for (int r : tableRanks) {
        holesolver::DealtCard c;
        c.id = ++id;
        c.card = BaseCard(r, CardColor::Spades);
        c.faceUp = true;
        d.table.push_back(c);
    }
    d.open = BaseCard(open, CardColor::Hearts);
    for (int r : heapRanks) d.heap.push_back(BaseCard(r, CardColor::Clubs));
    return d;
}

}  // namespace

TEST(CourseCurve, TheNovicePlaysTheFirstCardThatFitsWhereTheOthersLookFurther) {
    // Open 5, table 4 6 7, one 2 in the heap: the 4 comes first and fits, and then nothing does;
    // playing the 6 and the 7 leaves only the 4.
    const Deal d = faceUpDeal(5, {4, 6, 7}, {2});
    EXPECT_EQ(novice(d), 2);
    EXPECT_EQ(cardsLeft(Player::House, d, 1000), 1);
    EXPECT_EQ(cardsLeft(Player::Solver, d, 1000), 1);
    // It draws when nothing fits and plays on from the drawn card: 9 and 8 on a drawn 10, then
    // the King on the Ace drawn next.
    EXPECT_EQ(novice(faceUpDeal(3, {9, 8, 13}, {1, 10})), 0);
    EXPECT_EQ(novice(faceUpDeal(3, {9, 8, 12}, {1, 10})), 1);
    EXPECT_EQ(novice(faceUpDeal(3, {}, {1})), 0);
}

TEST(CourseCurve, CourseScoreCapsAHoleAtFiveOverPar) {
    const struct {
        std::vector<int> pars, cards;
        int score;
    } cases[] = {
        {{3, 3, 3}, {0, 2, 9}, 1},  // -3, -1 and +6 counting +5
        {{3, 3, 3}, {1, 3, 3}, -2},
        {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, 0},  // even par passes
        {{2}, {30}, 5},
    };
    for (const auto& c : cases) EXPECT_EQ(courseScore(c.pars, c.cards), c.score);
}

TEST(CourseCurve, ABandPassedMoreOftenThanTheOneBeforeIsCaught) {
    auto band = [](double rate) {
        Band b;
        b.rate.fill(rate);
        return b;
    };
    EXPECT_TRUE(neverHarderThanNext({band(0.9), band(0.8), band(0.8), band(0.1)}, Player::Novice, 0.0));
    EXPECT_FALSE(neverHarderThanNext({band(0.9), band(0.5), band(0.6)}, Player::House, 0.0));
    EXPECT_TRUE(neverHarderThanNext({band(0.9), band(0.5), band(0.6)}, Player::House, 0.15));
    // Holes of one deal, and one hole over the deals, never share a seed.
    EXPECT_NE(seedFor(1, 0, 1), seedFor(1, 1, 0));
    EXPECT_NE(seedFor(1, 0, 63), seedFor(1, 1, 0));
}
