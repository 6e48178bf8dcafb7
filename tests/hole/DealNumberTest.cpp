// Deal numbers: each hole's own random source, and how a hole gets its number.
#include <cstdlib>
#include <vector>

#include "HoleFixture.h"
#include "rules/HoleDeal.h"

namespace {

std::vector<long> draws(const rules::Random& r, int n) {
    std::vector<long> out;
    for (int i = 0; i < n; ++i) out.push_back(r());
    return out;
}

// Every dealt card's code: the table, the open card, the heap and the reward cards.
std::vector<int> codes(const rules::Deal& d) {
    std::vector<int> out;
    auto add = [&out](const GameCard& c) { out.push_back(static_cast<int>(c.color) * 13 + c.number); };
    for (const auto& c : d.table) add(c);
    add(d.open);
    for (const auto& c : d.heap) add(c);
    for (const auto& c : d.rewards) add(c);
    return out;
}

std::vector<int> codes(const GameLayer* hole) {
    return codes(rules::Deal{hole->dealtTable(), hole->dealtOpen(), hole->dealtHeap(), hole->dealtRewards()});
}

}  // namespace

TEST(HoleRandom, GivesTheSeededStreamOfTheGameSourceWithoutTouchingIt) {
    for (long n : {1L, 7L, 65535L, 65536L, 12345678L, rules::kMaxDealNumber}) {
        srand48(n);
        const std::vector<long> expected = draws(rules::gameRandom(), 50);
        srand48(99);
        const rules::Random own = rules::holeRandom(n);
        const rules::Random copy = own;
        std::vector<long> got = draws(own, 25);
        const std::vector<long> rest = draws(copy, 25);  // a copy goes on from the same state
        got.insert(got.end(), rest.begin(), rest.end());
        EXPECT_EQ(got, expected) << "deal " << n;
        // The game's source went on as if the hole's draws had not been made.
        const long next = lrand48();
        srand48(99);
        EXPECT_EQ(next, lrand48()) << "deal " << n;
    }
}

TEST(HoleRandom, DealNumbersArePositive31BitDraws) {
    struct Case {
        std::vector<long> source;
        long number;
    };
    for (const Case& c : std::vector<Case>{{{5}, 5}, {{0, 0, 9}, 9}, {{0x7fffffff}, 0x7fffffff}}) {
        size_t at = 0;
        const rules::Random from = [&] { return c.source[at++ % c.source.size()]; };
        EXPECT_EQ(rules::drawDealNumber(from), c.number);
    }
    const rules::Random stuck = [] { return 0L; };
    EXPECT_TRUE(rules::isDealNumber(rules::drawDealNumber(stuck)));
    for (long n : {0L, -1L, rules::kMaxDealNumber + 1}) EXPECT_FALSE(rules::isDealNumber(n)) << n;
}

class DealNumberTest : public HoleFixture {};

TEST_F(DealNumberTest, AHoleDealsItsNumberAndTheSessionSeedFixesTheNumbers) {
    std::vector<Row> rows = grid(21);
    rows[4].rank = 8;
    setTables("101,0,4,0,0\n", cardTable(101, rows));

    // A set number: the scene deals what the hole's source of that number deals, on any stream.
    const long number = 1234567;
    srand48(5);
    GameManager::share()->setNextDealNumber(number);
    GameLayer* hole = build(101);
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(hole->dealNumber(), number);
    const std::vector<int> first = codes(hole);
    auto* ds = DataSourceCSV::getInstance();
    const rules::HoleLayout layout = rules::readHole(*ds->selectTable(GameLayer::kLevelTable),
                                                     *ds->selectTable(GameLayer::kCardTable), 101);
    EXPECT_EQ(first, codes(rules::dealHole(layout, false, rules::holeRandom(number), {1280.f, 720.f})));

    srand48(6);
    GameManager::share()->setNextDealNumber(number);
    EXPECT_EQ(codes(build(101)), first) << "the same number on another stream";

    // A number is used once: the next hole draws its own from the game's source.
    srand48(11);
    const long drawn = build(101)->dealNumber();
    EXPECT_TRUE(rules::isDealNumber(drawn));
    EXPECT_NE(drawn, number);
    const long second = build(101)->dealNumber();
    EXPECT_NE(second, drawn);
    srand48(11);
    EXPECT_EQ(build(101)->dealNumber(), drawn);
    EXPECT_EQ(build(101)->dealNumber(), second);
}
