/*
 * Checks playing cards as numbers, as text and as objects. A code from 1 to 52 becomes a rank and
 * suit and back again, and comma-ended lists of codes are read into ints or cards and written out.
 * The card objects add table state, such as type, area and covers, on top of rank and suit. The
 * list tests lean on the code tests, since they compare the cards they read by their codes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "base/Log.h"
#include "game/BaseCard.h"
#include "game/GameCard.h"

namespace {

using C = CardColor;

TEST(CardCode, KnownCodesBothWays) {
    // Codes run through the suits in the order Spades, Hearts, Clubs, Diamonds, 13 to a suit: the
    // Queen of Hearts is 13 + 12 = 25 and the 5 of Clubs is 26 + 5 = 31.
    struct Case {
        int32_t code;
        BaseCard card;
    } cases[] = {
        {1, {1, C::Spades}},   {13, {13, C::Spades}}, {14, {1, C::Hearts}},   {26, {13, C::Hearts}},
        {27, {1, C::Clubs}},   {39, {13, C::Clubs}},  {40, {1, C::Diamonds}}, {52, {13, C::Diamonds}},
        {25, {12, C::Hearts}}, {31, {5, C::Clubs}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BaseCard::convertIntToCard(c.code), c.card) << c.code;
        EXPECT_EQ(BaseCard::convertCardToInt(c.card), c.code) << c.code;
    }
    // Code 0 reads as the King of Spades (whose own code is 13).
    EXPECT_EQ(BaseCard::convertIntToCard(0), BaseCard(13, C::Spades));
}

TEST(CardCode, EveryCodeRoundTripsToADistinctCard) {
    std::set<std::pair<int, int>> seen;
    for (int32_t code = 1; code <= 52; ++code) {
        BaseCard card = BaseCard::convertIntToCard(code);
        EXPECT_GE(card.number, 1);
        EXPECT_LE(card.number, 13);
        EXPECT_EQ(BaseCard::convertCardToInt(card), code);
        seen.insert({card.number, static_cast<int>(card.color)});
    }
    // The set drops repeats, so 52 entries mean that no two codes gave the same card.
    EXPECT_EQ(seen.size(), 52u);
}

TEST(CardCode, ValuesWithoutACardAreRefusedWithALogLine) {
    for (int32_t code : {-1, -13, 53, 1000, INT_MAX, INT_MIN}) {
        // Without this, a line logged for the previous code would satisfy the search below.
        eng::Log::clearRecent();
        EXPECT_EQ(BaseCard::convertIntToCard(code), INVALID_CARD) << code;
        EXPECT_NE(eng::Log::recent().find("not a card code"), std::string::npos) << code;
    }
    // Each of these lacks a rank from 1 to 13 or one of the four suits. The answer is then -1,
    // which is no card code itself.
    const BaseCard noCode[] = {BaseCard(),
                               BaseCard(-1, C::Hearts) /* wedge */,
                               BaseCard(0, C::Hearts) /* golden club */,
                               INVALID_CARD,
                               BaseCard(14, C::Spades),
                               BaseCard(1, C::NoColor),
                               BaseCard(1, static_cast<CardColor>(9))};
    for (const auto& card : noCode) EXPECT_EQ(BaseCard::convertCardToInt(card), -1) << card.number;
}

TEST(CardList, ReadingRules) {
    // A comma ends a number, and other characters that are not digits are skipped: "1;2;3," reads
    // 123 and "-3," loses its sign. Nothing between two commas reads as 0, and a number too large
    // stops at INT_MAX. A value without a card stays in the int list but is dropped from the card
    // list.
    struct Case {
        const char* text;
        std::vector<int32_t> ints;
        std::vector<int32_t> cardCodes;  // codes of the cards read (0 reads as the King of Spades: 13)
    } cases[] = {
        {"1,52,", {1, 52}, {1, 52}},
        {"1,52", {1}, {1}},  // digits after the last comma are dropped
        {",,", {0, 0}, {13, 13}},
        {"", {}, {}},
        {"7", {}, {}},
        {"a1b,2 ,", {1, 2}, {1, 2}},
        {"-3,4,", {3, 4}, {3, 4}},
        {"007,", {7}, {7}},
        {"53,7,", {53, 7}, {7}},  // 53 is no card
        {"99999999999,", {INT_MAX}, {}},
        {"1;2;3,", {123}, {}},
        {"\xff\xfe"
         "5,\n",
         {5},
         {5}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BaseCard::convertStringToIntVector(c.text), c.ints) << c.text;
        std::vector<int32_t> codes;
        for (const auto& card : BaseCard::convertStringToCardVector(c.text))
            codes.push_back(BaseCard::convertCardToInt(card));
        EXPECT_EQ(codes, c.cardCodes) << c.text;
    }
}

TEST(CardList, WritingAndReadingBack) {
    const std::vector<BaseCard> two = {{1, C::Spades}, {13, C::Diamonds}};
    EXPECT_EQ(BaseCard::convertCardVectorToString(two), "1,52,");
    EXPECT_EQ(BaseCard::convertStringToCardVector("1,52,"), two);
    EXPECT_EQ(BaseCard::convertCardVectorToString({}), "");

    std::vector<BaseCard> deck;
    // Counting down shows that the list keeps its order and is not sorted by code.
    for (int32_t code = 52; code >= 1; --code) deck.push_back(BaseCard::convertIntToCard(code));
    EXPECT_EQ(BaseCard::convertStringToCardVector(BaseCard::convertCardVectorToString(deck)), deck);

    // A card without a code is left out of the text rather than written as some other card.
    EXPECT_EQ(BaseCard::convertCardVectorToString({{2, C::Clubs}, INVALID_CARD, BaseCard(), {3, C::Hearts}}),
              "28,16,");
    // The int list keeps a place for a card without a code and puts -1 there, so positions still
    // match the cards, while the text form leaves such cards out.
    EXPECT_EQ(BaseCard::convertCardVectorToIntVector({{2, C::Clubs}, INVALID_CARD}),
              (std::vector<int32_t>{28, -1}));

    EXPECT_EQ(BaseCard::convertIntVectorToString({-1, 0, 7}), "-1,0,7,");
    // Negative numbers do not survive the trip: the minus is written but skipped on reading, so -1
    // comes back as 1.
    EXPECT_EQ(BaseCard::convertStringToIntVector("-1,0,7,"), (std::vector<int32_t>{1, 0, 7}));
    EXPECT_EQ(BaseCard::convertIntVectorToString({}), "");
}

TEST(Card, InvalidAndEquality) {
    // Invalid means rank 0 here, whatever the suit. It is not the same as having no code: a
    // default card and {1, NoColor} do not count as invalid, although convertCardToInt() gives -1
    // for both.
    EXPECT_FALSE(isInvalidCard(BaseCard())) << "a default card has number -1";
    EXPECT_EQ(BaseCard().number, -1);
    EXPECT_EQ(BaseCard().color, C::NoColor);
    for (C suit : {C::Spades, C::Hearts, C::Clubs, C::Diamonds, C::NoColor})
        EXPECT_TRUE(isInvalidCard({0, suit}));
    EXPECT_FALSE(isInvalidCard({1, C::NoColor}));

    EXPECT_NE(BaseCard(5, C::Hearts), BaseCard(5, C::Diamonds));
    EXPECT_NE(BaseCard(5, C::Hearts), BaseCard(6, C::Hearts));
    GameCard a(5, C::Hearts);
    GameCard b(5, C::Hearts);
    b.setMyCardType(CardType::SunCard);
    b.setMyCardArea(CardArea::HeapArea);
    b.setMyId(9);
    b.setMyFaceUp(true);
    b.setMyCovers({1, 2});
    EXPECT_EQ(a, b) << "equality compares rank and suit only";
    EXPECT_EQ(a, BaseCard(5, C::Hearts));
    EXPECT_NE(a, GameCard(5, C::Spades));
    EXPECT_TRUE(BaseCard(1, C::Hearts).isRed());
    EXPECT_TRUE(BaseCard(1, C::Diamonds).isRed());
    EXPECT_FALSE(BaseCard(1, C::Spades).isRed());
    EXPECT_FALSE(BaseCard(1, C::Clubs).isRed());
}

// Covers what GameCard adds to BaseCard. Rank and suit differ between the constructors and are
// left to the caller.
void expectDefaultState(const GameCard& c) {
    EXPECT_EQ(c.getMyCardType(), CardType::NormalCard);
    EXPECT_EQ(c.getMyCardArea(), CardArea::GameArea);
    EXPECT_EQ(c.getMyPositionX(), 0.0f);
    EXPECT_EQ(c.getMyPositionY(), 0.0f);
    EXPECT_EQ(c.getMyZOrder(), 0);
    EXPECT_EQ(c.getMyId(), 0);
    EXPECT_EQ(c.getMyRotation(), 0.0f);
    EXPECT_FALSE(c.getMyFaceUp());
    EXPECT_FALSE(c.getMyTouchable());
    EXPECT_FALSE(c.getMyIsSunLight());
    EXPECT_TRUE(c.getMyCovers().empty());
    EXPECT_TRUE(c.getMyGlares().empty());
}

TEST(GameCard, ConstructorsStartFromTheDefaultState) {
    GameCard d;
    EXPECT_EQ(static_cast<const BaseCard&>(d), BaseCard());
    expectDefaultState(d);
    GameCard fromCode(26);
    EXPECT_EQ(fromCode, BaseCard(13, C::Hearts));
    expectDefaultState(fromCode);
    EXPECT_EQ(GameCard(0), BaseCard(13, C::Spades));
    // A refused code gives an invalid card, unlike the default constructor, whose rank of -1 does
    // not count as invalid.
    EXPECT_TRUE(isInvalidCard(GameCard(77)));
    GameCard wedge(-1, C::Hearts);
    EXPECT_EQ(wedge.number, -1);
    EXPECT_EQ(wedge.color, C::Hearts);
    expectDefaultState(wedge);
}

TEST(GameCard, CopiesAndListsAreIndependent) {
    GameCard c(7, C::Clubs);
    c.setMyCardType(CardType::SunCard);
    c.setMyCardArea(CardArea::RewardArea);
    c.setMyPositionX(12.5f);
    c.setMyPositionY(-3.0f);
    c.setMyZOrder(4);
    c.setMyId(53);
    c.setMyRotation(90.0f);
    c.setMyFaceUp(true);
    c.setMyTouchable(true);
    c.setMyIsSunLight(true);
    std::vector<int32_t> covers = {3, 4};
    c.setMyCovers(covers);
    c.setMyGlares({8});
    covers.push_back(5);
    EXPECT_EQ(c.getMyCovers(), (std::vector<int32_t>{3, 4})) << "the setter copies";
    c.getMyGlares().push_back(9);
    EXPECT_EQ(c.getMyGlares(), std::vector<int32_t>{8}) << "the getter returns a copy";

    GameCard copy = c;
    GameCard assigned;
    assigned = c;
    // Equality looks at rank and suit alone, so the other fields are checked one by one, on both
    // the constructed and the assigned copy.
    for (const GameCard* k : {&copy, &assigned}) {
        EXPECT_EQ(*k, c);
        EXPECT_EQ(k->getMyCardType(), CardType::SunCard);
        EXPECT_EQ(k->getMyCardArea(), CardArea::RewardArea);
        EXPECT_EQ(k->getMyPositionX(), 12.5f);
        EXPECT_EQ(k->getMyPositionY(), -3.0f);
        EXPECT_EQ(k->getMyZOrder(), 4);
        EXPECT_EQ(k->getMyId(), 53);
        EXPECT_EQ(k->getMyRotation(), 90.0f);
        EXPECT_TRUE(k->getMyFaceUp());
        EXPECT_TRUE(k->getMyTouchable());
        EXPECT_TRUE(k->getMyIsSunLight());
        EXPECT_EQ(k->getMyCovers(), (std::vector<int32_t>{3, 4}));
        EXPECT_EQ(k->getMyGlares(), std::vector<int32_t>{8});
    }
    // The copy was taken before this change and must keep its own list, so cards may not share
    // their covers.
    c.setMyCovers({-1});
    EXPECT_EQ(copy.getMyCovers(), (std::vector<int32_t>{3, 4}));
}

}  // namespace
