/*
 * Sets profile values through ProfileManager, then looks at both the raw text in the store and the
 * values read back after restart(), so a value that merely stays in memory does not pass. Gold and
 * golden clubs are stored as the Base64 of their decimal digits, the counts as plain integers and
 * the irons as booleans. Tests of damaged data work the other way round: they plant text under a
 * key first and then make the services load again. A login flag selects between two sets of keys,
 * one with the suffix FaceBook, and the course progress follows the same flag.
 */
#include <algorithm>
#include <climits>
#include <string>

#include "StoreFixture.h"
#include "manager/DataBase64.h"
#include "manager/ValueBounds.h"

namespace {
using ProfileManagerTest = StoreFixture;

// Expected texts built here use the game's own coder, so they say nothing about the format itself;
// the literals "MTIzNDU=" and "LTU=" further down pin that.
std::string b64(const std::string& s) {
    return DataBase64::share()->saveData(s);
}

void expectNewPlayer(ProfileManager* p) {
    EXPECT_EQ(p->getGold(), "10000");
    EXPECT_EQ(p->getGoldIron(), "10");
    EXPECT_EQ(p->getUndoNum(), 10);
    EXPECT_EQ(p->getStars(), 0);
    EXPECT_EQ(p->getCups(), 0);
    EXPECT_EQ(p->getMainCourses(), 1);
    EXPECT_EQ(p->getAddGoldNum(), 0);
    for (int n = 2; n <= 9; ++n) EXPECT_TRUE(p->hasIron(n)) << n;
}

TEST_F(ProfileManagerTest, FirstRunShowsTheNewPlayerValuesBeforeAndAfterARestart) {
    EXPECT_FALSE(profile()->getIsLoginFaceBook());
    expectNewPlayer(profile());
    restart();
    expectNewPlayer(profile());
}

TEST_F(ProfileManagerTest, EveryValueIsStoredAtOnceAndReadBackAfterARestart) {
    // The values all differ from the new player's, 12345 against 10000 or 0 undos against 10, so a
    // read that fell back to a default could not pass.
    profile()->setGold(12345);
    profile()->setGoldIron(7);
    profile()->setStars(14);
    profile()->setCups(3);
    profile()->setMainCourses(6);
    profile()->setUndoNum(0);
    profile()->removeIron(7);
    profile()->setAddGoldNum(500);

    EXPECT_EQ(store()->getStringForKey("strgGoldNum"), "MTIzNDU=");
    EXPECT_EQ(store()->getStringForKey("strgGoldIronNum"), "Nw==");
    // The default of -1 tells a stored 0 from a missing key. The iron check below does the same by
    // passing true where false is expected.
    EXPECT_EQ(store()->getIntegerForKey("strgTotalUndoNum", -1), 0);
    EXPECT_FALSE(store()->getBoolForKey("strgIron7", true));

    restart();
    EXPECT_EQ(profile()->getGold(), "12345");
    EXPECT_EQ(profile()->getGoldNum(), 12345);
    EXPECT_EQ(profile()->getGoldIron(), "7");
    EXPECT_EQ(profile()->getStars(), 14);
    EXPECT_EQ(profile()->getCups(), 3);
    EXPECT_EQ(profile()->getMainCourses(), 6);
    EXPECT_EQ(profile()->getUndoNum(), 0);
    EXPECT_EQ(profile()->getAddGoldNum(), 0);  // never stored
    EXPECT_FALSE(profile()->hasIron(7));
    for (int n : {2, 3, 4, 5, 6, 8, 9}) EXPECT_TRUE(profile()->hasIron(n)) << n;

    // Giving the iron back has to be stored as well, or the false written by removeIron would
    // return after the restart.
    profile()->obtainIron(7);
    restart();
    EXPECT_TRUE(profile()->hasIron(7));
}

TEST_F(ProfileManagerTest, ANegativeGoldBalanceIsStoredAsTheBase64OfItsDigitsWithTheSign) {
    profile()->setGold(-5);
    EXPECT_EQ(store()->getStringForKey("strgGoldNum"), "LTU=");
    EXPECT_EQ(profile()->getGold(), "-5");
    restart();
    EXPECT_EQ(profile()->getGold(), "-5");
    EXPECT_EQ(profile()->getGoldNum(), -5);
}

TEST_F(ProfileManagerTest, IronsOutsideTheBagAreRefusedAndNeverLoaded) {
    profile()->obtainIron(10);
    profile()->removeIron(1);
    EXPECT_TRUE(logHas("obtainIron(10)"));
    EXPECT_TRUE(logHas("removeIron(1)"));
    EXPECT_FALSE(store()->hasKey("strgIron10"));
    EXPECT_FALSE(store()->hasKey("strgIron1"));
    // A missing key for an iron within 2 to 9 reads as held, so numbers outside the bag need a
    // refusal of their own to answer false.
    EXPECT_FALSE(profile()->hasIron(10));
    EXPECT_FALSE(profile()->hasIron(1));
}

TEST_F(ProfileManagerTest, CourseRewardPaysFiveHundredPerStarAndReportsTheAmount) {
    profile()->passLevelGetGoldWithStarNum(3);
    // 10000 + 3 * 500 = 11500. The event carries the 1500 paid and not the new balance.
    EXPECT_EQ(profile()->getGold(), "11500");
    EXPECT_EQ(DataBase64::share()->parseData(store()->getStringForKey("strgGoldNum")), "11500");
    const auto calls = gameanalytics::AnalyticsRecorder::instance().callsNamed("addResourceEvent");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"Source", "Gold", "1500", "Reward", "LevelEndGold"}));

    // Multiplied out, -1 would take 500 away. A negative count pays nothing and sends no second
    // event.
    profile()->passLevelGetGoldWithStarNum(-1);
    EXPECT_EQ(profile()->getGold(), "11500");
    EXPECT_EQ(gameanalytics::AnalyticsRecorder::instance().callsNamed("addResourceEvent").size(), 1u);
}

// Both key sets exist side by side, and the flag decides which one is read and written. The guest
// set gets only gold and stars here, so any other guest key found at the end must have been
// written by signed-in play.
TEST_F(ProfileManagerTest, SignedInPlayReadsAndWritesOnlyTheFaceBookKeys) {
    // A guest profile already played on this device, and a signed-in copy restored earlier.
    profile()->setGold(321);
    profile()->setStars(2);
    store()->setStringForKey("strgGoldNumFaceBook", b64("777"));
    store()->setStringForKey("strgGoldIronNumFaceBook", b64("4"));
    store()->setIntegerForKey("strgTotalStarsFaceBook", 30);
    store()->setIntegerForKey("strgTotalCupsFaceBook", 5);
    store()->setIntegerForKey("strgTotalMainCoursesFaceBook", 11);
    store()->setIntegerForKey("strgTotalUndoNumFaceBook", 2);
    store()->setBoolForKey("strgIron3FaceBook", false);

    profile()->setIsLoginFaceBook(true);
    EXPECT_TRUE(profile()->getIsLoginFaceBook());
    EXPECT_EQ(profile()->getGold(), "777");
    EXPECT_EQ(profile()->getGoldIron(), "4");
    EXPECT_EQ(profile()->getStars(), 30);
    EXPECT_EQ(profile()->getCups(), 5);
    EXPECT_EQ(profile()->getMainCourses(), 11);
    EXPECT_EQ(profile()->getUndoNum(), 2);
    EXPECT_FALSE(profile()->hasIron(3));

    profile()->setGold(900);
    profile()->setGoldIron(8);
    profile()->setStars(31);
    profile()->setCups(6);
    profile()->setMainCourses(12);
    profile()->setUndoNum(1);
    profile()->removeIron(9);
    levels()->setCurPassLevel(4);
    levels()->setLevelStarNum(2, 3);
    levels()->setIsGetLevelTrophy(2, true);
    levels()->setIsGuideTheHeapBtn(true);
    levels()->setIsCurrentGameChallenge(true);

    EXPECT_EQ(store()->getStringForKey("strgGoldNumFaceBook"), b64("900"));
    EXPECT_EQ(store()->getStringForKey("strgGoldIronNumFaceBook"), b64("8"));
    EXPECT_EQ(store()->getIntegerForKey("strgTotalStarsFaceBook"), 31);
    EXPECT_EQ(store()->getIntegerForKey("strgTotalCupsFaceBook"), 6);
    EXPECT_EQ(store()->getIntegerForKey("strgTotalMainCoursesFaceBook"), 12);
    EXPECT_EQ(store()->getIntegerForKey("strgTotalUndoNumFaceBook"), 1);
    EXPECT_FALSE(store()->getBoolForKey("strgIron9FaceBook", true));
    EXPECT_EQ(store()->getIntegerForKey("strgPassLevelNumFaceBook"), 4);
    EXPECT_EQ(store()->getIntegerForKey("strgLevel2StarNumFaceBook"), 3);
    EXPECT_TRUE(store()->getBoolForKey("strgIsGetLevel2TrophyFaceBook"));
    EXPECT_TRUE(store()->getBoolForKey("strgIsGuideTheHeapBtnFaceBook"));
    // The daily flag exists once for both sets.
    EXPECT_TRUE(store()->getBoolForKey("strgCurrentGameIsChallenge"));
    EXPECT_FALSE(store()->hasKey("strgCurrentGameIsChallengeFaceBook"));

    // The guest set is untouched.
    EXPECT_EQ(store()->getStringForKey("strgGoldNum"), b64("321"));
    EXPECT_EQ(store()->getIntegerForKey("strgTotalStars"), 2);
    for (const char* key :
         {"strgGoldIronNum", "strgTotalCups", "strgTotalMainCourses", "strgTotalUndoNum", "strgIron9",
          "strgPassLevelNum", "strgLevel2StarNum", "strgIsGetLevel2Trophy", "strgIsGuideTheHeapBtn"})
        EXPECT_FALSE(store()->hasKey(key)) << key;

    // Switching back reloads the guest values.
    profile()->setIsLoginFaceBook(false);
    EXPECT_EQ(profile()->getGold(), "321");
    EXPECT_EQ(profile()->getStars(), 2);
    // Iron 9 was removed, and four courses were passed, only in the signed-in set, so the guest
    // still holds the iron and has passed none.
    EXPECT_TRUE(profile()->hasIron(9));
    EXPECT_EQ(levels()->getCurPassLevel(), 0);
}

struct Tampered {
    std::string stored;  // the raw text under "strgGoldNum"
    std::string gold;    // what getGold answers
    bool logged;         // the damage is reported
};

// Gold text goes through two stages, Base64 decoding and then number reading, and the report comes
// from the second. For "123" followed by "*junk" the decoder stops at the asterisk, the reader
// sees just 123 and logs nothing; "42xyz" encoded as a whole reaches the reader, which keeps 42
// and logs it. 2147483648 is one past the int range and is reported, while -2147483648 still fits
// and passes silently.
TEST_F(ProfileManagerTest, ATamperedGoldTextReadsAsAPlainNumberWithinTheIntRange) {
    const Tampered cases[] = {
        {b64("99999999999999999999999999"), "999999999", true},  // kept at what the game holds
        {b64("2147483648"), "999999999", true},
        {b64("-2147483648"), "-2147483648", false},  // the int range itself is fine
        {b64("-99999999999999999999999999"), "-2147483648", true},
        {b64("abc"), "0", true},
        {b64(std::string("\xff\x00\x01", 3)), "0", true},
        {"!!!!", "0", true},                   // not Base64 at all: nothing decodes
        {b64("123") + "*junk", "123", false},  // decoding stops at the foreign character
        {b64("42xyz"), "42", true},            // a plain conversion keeps the leading digits
        {b64(" 7"), "7", true},
    };
    for (const auto& c : cases) {
        store()->setStringForKey("strgGoldNum", c.stored);
        store()->setStringForKey("strgGoldIronNum", c.stored);
        eng::Log::clearRecent();
        restart();
        EXPECT_EQ(profile()->getGold(), c.gold) << c.stored;
        // The clubs hold the same text but have a narrower range that starts at 0, so -2147483648
        // reads as "0" here while gold keeps it.
        EXPECT_EQ(profile()->getGoldIron(), std::to_string(std::clamp(ProfileManager::currencyToInt(c.gold),
                                                                      0, bounds::kMaxGoldenClubs)))
            << c.stored;
        EXPECT_EQ(profile()->getGoldNum(), ProfileManager::currencyToInt(c.gold)) << c.stored;
        EXPECT_EQ(logHas("is not a plain number"), c.logged) << c.stored;
    }
}

// 99999999999 loads as kMaxGold. The reward of 1500 on top must leave it there and not wrap or
// exceed the limit.
TEST_F(ProfileManagerTest, ACourseRewardOnAClampedBalanceStaysAtTheLimit) {
    store()->setStringForKey("strgGoldNum", b64("99999999999"));
    restart();
    profile()->passLevelGetGoldWithStarNum(3);
    EXPECT_EQ(profile()->getGoldNum(), bounds::kMaxGold);
}

// Sums of gold and counts saturate at what the game holds, whatever the balance they start from
// (a gift on top of INT_MAX gold once overflowed), and stored values beyond it read as the bound.
TEST_F(ProfileManagerTest, GoldAndCountArithmeticSaturatesAndStoredValuesAreBounded) {
    // One value beyond each bound: too much gold, negative clubs, too many undos and courses, and
    // 9 stars where 3 is the most.
    store()->setStringForKey("strgGoldNum", b64("2147483647"));
    store()->setStringForKey("strgGoldIronNum", b64("-3"));
    store()->setIntegerForKey("strgTotalUndoNum", INT_MAX);
    store()->setIntegerForKey("strgPassLevelNum", INT_MAX);
    store()->setIntegerForKey("strgLevel1StarNum", 9);
    restart();
    EXPECT_EQ(levels()->getLevelStarNum(1), 3);
    EXPECT_EQ(profile()->getGoldNum(), bounds::kMaxGold);
    EXPECT_EQ(profile()->getGoldIronNum(), 0);
    EXPECT_EQ(profile()->getUndoNum(), bounds::kMaxUndos);
    EXPECT_EQ(levels()->getCurPassLevel(), bounds::kMaxCourses);

    // Each step starts from the balance the step before left, so the order counts. From kMaxGold,
    // taking kMaxGold + 5 gives 0 and not -5, 250 more gives 250, the huge gift returns to the
    // limit and -100 ends at kMaxGold - 100. setGold(-5) does keep a negative balance; adding
    // stops at 0.
    const struct {
        int64_t delta;
        int gold;
    } steps[] = {{INT_MAX, bounds::kMaxGold},
                 {-int64_t{bounds::kMaxGold} - 5, 0},
                 {250, 250},
                 {INT64_MAX / 2, bounds::kMaxGold},
                 {-100, bounds::kMaxGold - 100}};
    for (const auto& s : steps) {
        profile()->addGold(s.delta);
        EXPECT_EQ(profile()->getGoldNum(), s.gold) << s.delta;
    }
    profile()->addGoldIron(INT_MAX);
    profile()->addUndoNum(1);
    EXPECT_EQ(profile()->getGoldIronNum(), bounds::kMaxGoldenClubs);
    EXPECT_EQ(profile()->getUndoNum(), bounds::kMaxUndos);
    restart();
    EXPECT_EQ(profile()->getGoldNum(), bounds::kMaxGold - 100);
}

// Stored values that do not read as their type give the new player's value, with one line each
// naming the key (and no more lines on later reads).
TEST_F(ProfileManagerTest, GarbageStoredValuesReadAsDefaultsWithOneLineEach) {
    store()->setStringForKey("strgTotalStars", "lots");
    store()->setStringForKey("strgTotalUndoNum", "");
    store()->setStringForKey("strgIron3", "maybe");
    // Course counts are read more strictly than gold: "42xyz" gave 42 there, but "2x" gives the
    // default 0.
    store()->setStringForKey("strgPassLevelNum", "2x");
    store()->setStringForKey("strgLevel1StarNum", "three");
    eng::Log::clearRecent();
    eng::Services::resetAll();
    EXPECT_EQ(profile()->getStars(), 0);
    EXPECT_EQ(profile()->getUndoNum(), 10);
    EXPECT_TRUE(profile()->hasIron(3));
    EXPECT_EQ(levels()->getCurPassLevel(), 0);
    EXPECT_EQ(levels()->getLevelStarNum(1), 0);
    // Read twice, and init() run again below, to show that a later read adds no further line to
    // the log.
    EXPECT_EQ(levels()->getLevelStarNum(1), 0);
    profile()->init();
    const std::string log = eng::Log::recent();
    for (const char* key :
         {"\"strgTotalStars\" is not a number (\"lots\"); reading it as 0",
          "\"strgTotalUndoNum\" is not a number (\"\"); reading it as 10",
          "\"strgIron3\" is not true or false (\"maybe\"); reading it as true",
          "\"strgPassLevelNum\" is not a number", "\"strgLevel1StarNum\" is not a number"}) {
        size_t n = 0;
        for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) ++n;
        EXPECT_EQ(n, 1u) << key << "\n" << log;
    }
    EXPECT_EQ(log.find("strgTotalCups"), std::string::npos) << "a missing key is no fault";
}

}  // namespace
