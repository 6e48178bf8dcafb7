/*
 * Pins down which theme choices are accepted and which picture paths ThemeManager derives from
 * ids. The choice tests write through the selection calls or straight into the integer store, call
 * restart(), and then read the ids back. The file name tests pass ids directly and compare whole
 * strings, including the empty or folder-only results for ids outside the lists. Card faces and
 * backs count from 1, whereas game backgrounds looked up by id count from 0.
 */
#include <string>

#include "StoreFixture.h"

namespace {
using ThemeManagerTest = StoreFixture;

// Asks for the shared instance on every use, so an assertion after restart() does not rely on a
// pointer fetched before it.
ThemeManager* theme() {
    return ThemeManager::share();
}

TEST_F(ThemeManagerTest, AFirstLaunchShowsFaceSetOneAndBackOne) {
    EXPECT_EQ(theme()->getCardFaceID(), 1);
    EXPECT_EQ(theme()->getCardBackID(), 1);
    EXPECT_EQ(theme()->getGameBgID(), 1);
    EXPECT_EQ(theme()->getInsideCardFaceNum(), 5);
    EXPECT_EQ(theme()->getInsideCardBgNum(), 12);
    EXPECT_EQ(theme()->getInsideGameBgNum(), 9);
}

TEST_F(ThemeManagerTest, ChoicesAreStoredAtOnceAndOutOfRangeIdsChangeNothing) {
    theme()->selectCardFace(3);
    theme()->selectCardBack(12);
    EXPECT_EQ(store()->getIntegerForKey("card_face_id"), 3);
    EXPECT_EQ(store()->getIntegerForKey("card_back_id"), 12);
    // Faces run from 1 to 5 and backs from 1 to 12, so 6, 0 and 13 lie just outside. The stored 3
    // and 12 have to outlive these calls.
    theme()->selectCardFace(6);
    theme()->selectCardFace(0);
    theme()->selectCardBack(13);
    EXPECT_TRUE(logHas("card face set 6 refused"));
    EXPECT_TRUE(logHas("card back 13 refused"));
    restart();
    EXPECT_EQ(theme()->getCardFaceID(), 3);
    EXPECT_EQ(theme()->getCardBackID(), 12);

    // A tampered store falls back to the first set and back.
    store()->setIntegerForKey("card_face_id", 99);
    store()->setIntegerForKey("card_back_id", -2);
    // 4 is an acceptable background id, so the fallback works key by key: a bad face or back id
    // does not reset the background.
    store()->setIntegerForKey("game_bg_id", 4);
    restart();
    EXPECT_EQ(theme()->getCardFaceID(), 1);
    EXPECT_EQ(theme()->getCardBackID(), 1);
    EXPECT_EQ(theme()->getGameBgID(), 4);
}

TEST_F(ThemeManagerTest, ThumbnailAndBackgroundNamesComeFromTheBuiltInLists) {
    EXPECT_EQ(
        theme()->getCardFaceFileNames(),
        (std::vector<std::string>{"card_1.png", "card_2.png", "card_3.png", "card_4.png", "card_5.png"}));
    const auto backs = theme()->getCardBgFileNames();
    ASSERT_EQ(backs.size(), 12u);
    EXPECT_EQ(backs.front(), "card_bg_01.png");
    EXPECT_EQ(backs.back(), "card_bg_12.png");

    EXPECT_EQ(theme()->getCardFaceFileNameByCardFaceId(1), "Pic/Card/cardface/card_1.png");
    EXPECT_EQ(theme()->getCardFaceFileNameByCardFaceId(5), "Pic/Card/cardface/card_5.png");
    // An id outside the list gives an empty string, not the bare folder, both below the first id
    // and past the last.
    EXPECT_EQ(theme()->getCardFaceFileNameByCardFaceId(6), "");
    EXPECT_EQ(theme()->getCardFaceFileNameByCardFaceId(0), "");
    EXPECT_EQ(theme()->getCardBgFileNameWithCardBgId(12), "Pic/Card/card_bg/card_bg_12.png");
    EXPECT_EQ(theme()->getCardBgFileNameWithCardBgId(13), "");
    // Background ids are 0-based while the file numbers start at 1: id 0 is bg_01 and id 8 is
    // bg_09, so 9 is already past the end.
    EXPECT_EQ(theme()->getGameBgFileNameWithGameBgId(0), "Pic/Ui/Temp/bg/bg_01.jpg");
    EXPECT_EQ(theme()->getGameBgFileNameWithGameBgId(8), "Pic/Ui/Temp/bg/bg_09.jpg");
    EXPECT_EQ(theme()->getGameBgFileNameWithGameBgId(9), "");
    EXPECT_EQ(theme()->getGameBgFileNameWithGameBgId(-1), "");
    EXPECT_EQ(theme()->getCardFaceBackGroundFileByFaceId(2), "Card/Front/Front2/Card-BG-Default.png");
    EXPECT_EQ(theme()->getCardBgFileNameByCardBgId(7), "Pic/Card/Back/Card-Back-BG-07.png");
}

TEST_F(ThemeManagerTest, EachCourseShowsTheTableBackgroundOfItsNumber) {
    // Nine backgrounds repeat over the courses: 10 shows bg_01 again and 18 shows bg_09. Course 0
    // has to wrap backwards to bg_09, where a plain (course - 1) % 9 would give -1 in C++.
    const std::pair<int, const char*> cases[] = {
        {1, "bg_01.jpg"},  {9, "bg_09.jpg"}, {10, "bg_01.jpg"}, {18, "bg_09.jpg"},
        {19, "bg_01.jpg"}, {0, "bg_09.jpg"},  // a daily run keeps a 0-based index as its chosen id
    };
    for (const auto& [course, file] : cases)
        EXPECT_EQ(theme()->getGameBgFileNameForCourse(course), std::string("Pic/Ui/Temp/bg/") + file)
            << course;
}

TEST_F(ThemeManagerTest, CardPicturesFollowSetRankAndSuit) {
    const std::string f1 = "Pic/Card/Front/Front1/";
    const std::string f2 = "Pic/Card/Front/Front2/";
    const std::string f4 = "Pic/Card/Front/Front4/";
    // The arguments are set, rank and suit. Odd suits take the red number and even ones the black,
    // and the rank is padded to two digits.
    EXPECT_EQ(theme()->getCardFaceNumFileByFaceId(2, 12, 1), f2 + "Card-Red-Num-12.png");
    EXPECT_EQ(theme()->getCardFaceNumFileByFaceId(1, 1, 0), f1 + "Card-Black-Num-01.png");
    EXPECT_EQ(theme()->getCardFaceNumFileByFaceId(1, 7, 3), f1 + "Card-Red-Num-07.png");
    EXPECT_EQ(theme()->getCardFaceNumFileByFaceId(1, 13, 2), f1 + "Card-Black-Num-13.png");

    const char* const suits[] = {"Spades", "Hearts", "Clubs", "Diamonds"};
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(theme()->getCardFaceSmallColorFileByFaceId(1, s), f1 + "Card-Color-" + suits[s] + ".png");
    EXPECT_EQ(theme()->getCardFaceSmallColorFileByFaceId(1, 4), f1);

    struct Big {
        int face, suit, rank;
        std::string file;
    };
    // Ranks 11 to 13 show a court picture in sets 1, 2 and 5, but set 4 uses the plain suit
    // picture for them. Rank 14 lies beyond the king and is treated like a low rank.
    const Big big[] = {
        {1, 2, 13, f1 + "Card-Texture-KingClubs.png"},
        {2, 1, 12, f2 + "Card-Texture-QueenHearts.png"},
        {5, 3, 11, "Pic/Card/Front/Front5/Card-Texture-JackDiamonds.png"},
        {1, 0, 10, f1 + "Card-Color-Spades.png"},
        {3, 3, 10, "Pic/Card/Front/Front3/Card-Color-Diamonds.png"},
        {1, 1, 1, f1 + "Card-Color-Hearts.png"},
        {4, 2, 13, f4 + "Card-Color-Clubs.png"},
        {4, 1, 12, f4 + "Card-Color-Hearts.png"},
        {4, 0, 11, f4 + "Card-Color-Spades.png"},
        {1, 9, 12, f1},  // no such suit: the folder alone
        {1, 0, 14, f1 + "Card-Color-Spades.png"},
    };
    // Suit comes before rank here, the reverse of getCardFaceNumFileByFaceId.
    for (const auto& b : big)
        EXPECT_EQ(theme()->getCardFaceBigColorFileByFaceId(b.face, b.suit, b.rank), b.file)
            << b.face << "/" << b.suit << "/" << b.rank;
}
}  // namespace
