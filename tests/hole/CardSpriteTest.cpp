// The card on screen: picture and overlays per type, face and area; the flip; the touch report.
#include "HoleFixture.h"
#include "driver/ScriptDriver.h"

namespace {
// Only the fields set here differ from what the constructor gives, so a test that needs an id,
// covers or a touchable card sets those itself afterwards.
GameCard makeCard(int number, CardColor color, CardType type, bool faceUp, CardArea area,
                  bool sunLight = false) {
    GameCard c(number, color);
    c.setMyCardType(type);
    c.setMyFaceUp(faceUp);
    c.setMyCardArea(area);
    c.setMyIsSunLight(sunLight);
    return c;
}
}  // namespace

// The cards hang in a scene the director is running, so that frames() can advance the flip and
// taps can reach a sprite. No hole is built here: each sprite is made straight from a GameCard.
class CardSpriteTest : public HoleFixture {
protected:
    // The theme choices must come before any card is made, because the expected paths depend on
    // them: face set 2 gives the Card2 folder and back 3 gives card_bg_03.
    void SetUp() override {
        HoleFixture::SetUp();
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        ThemeManager::share()->selectCardFace(2);
        ThemeManager::share()->selectCardBack(3);
    }
    // Each card lands on the same spot, (400, 300), which is also the point the tap test touches.
    // Cards added one after another in a test lie on top of each other.
    CardSprite* add(const GameCard& card) {
        CardSprite* s = CardSprite::create(card);
        s->setPosition(400, 300);
        scene->addChild(s);
        return s;
    }
    // Null until SetUp has run; add() depends on it.
    eng::Scene* scene = nullptr;
};

// Each row builds a fresh sprite in its final state, so this checks the picture chosen at
// creation, without any flip or change of card in between.
TEST_F(CardSpriteTest, PictureAndOverlayFollowTypeFaceAndArea) {
    using T = CardType;
    using A = CardArea;
    const std::string face = "Pic/Card/Card2/set01_card0025.png";  // Queen of Hearts, set 2
    const std::string back = "Pic/Card/card_bg/card_bg_03.png";
    struct Case {
        int number;
        T type;
        bool faceUp;
        A area;
        bool sunLight;
        std::string picture;
        std::string overlay;  // child of the picture node, "" for none
    };
    // A few rows go against expectation. Water shows its face even when down. Grass needs the face
    // up, while the sun lock follows the sunLight flag on either side. The sun effect belongs to
    // the game area only. A club of rank 7 reads 07 on the table but 17 in the compare and bag
    // areas; ranks 0 and 12 come from Card1 although set 2 is selected, as 10 on the table and 20
    // in the compare area.
    const Case cases[] = {
        {12, T::NormalCard, true, A::GameArea, false, face, ""},
        {12, T::NormalCard, false, A::GameArea, false, back, ""},
        {12, T::WaterCard, true, A::GameArea, false, face, "node_water"},
        {12, T::WaterCard, false, A::GameArea, false, face, "node_water"},
        {12, T::WaterLockCard, false, A::GameArea, false, back, "node_water_lock"},
        {12, T::EarthLockCard, false, A::GameArea, false, back, "node_earth_lock"},
        {-1, T::EarthKeyCard, true, A::GameArea, false, CardSprite::kWedgePicture, ""},
        {-1, T::EarthKeyCard, false, A::GameArea, false, back, ""},
        {12, T::GrassCard, true, A::GameArea, false, face, "node_grass"},
        {12, T::GrassCard, false, A::GameArea, false, back, ""},
        {12, T::SunCard, true, A::GameArea, false, face, "node_sun_effect"},
        {12, T::SunCard, false, A::GameArea, false, back, "node_sun_effect"},
        {12, T::SunCard, true, A::HeapArea, false, face, ""},
        {12, T::SunCard, true, A::CompareArea, false, face, ""},
        {12, T::SunLockCard, true, A::GameArea, true, face, "node_sun_lock"},
        {12, T::SunLockCard, true, A::GameArea, false, face, ""},
        {12, T::SunLockCard, false, A::GameArea, true, back, "node_sun_lock"},
        {7, T::ClubCard, true, A::GameArea, false, "Pic/Card/Card2/set01_clbcrd07-ipad.png", ""},
        {7, T::ClubCard, true, A::CompareArea, false, "Pic/Card/Card2/set01_clbcrd17-ipad.png", ""},
        {7, T::ClubCard, true, A::ClubBagArea, false, "Pic/Card/Card2/set01_clbcrd17-ipad.png", ""},
        {0, T::ClubCard, true, A::GameArea, false, "Pic/Card/Card1/set01_clbcrd10-ipad.png", ""},
        {12, T::ClubCard, true, A::CompareArea, false, "Pic/Card/Card1/set01_clbcrd20-ipad.png", ""},
        {12, T::ClubCard, false, A::GameArea, false, back, ""},
    };
    // A new overlay name has to be added here as well, or a card that wrongly carries it would
    // still pass.
    const char* overlays[] = {"node_water", "node_water_lock", "node_earth_lock",
                              "node_grass", "node_sun_lock",   "node_sun_effect"};
    for (const Case& c : cases) {
        CardSprite* s = add(makeCard(c.number, CardColor::Hearts, c.type, c.faceUp, c.area, c.sunLight));
        // Many rows share the number 12, so a failure is identified by type, face and area
        // instead. Rows that differ only in sunLight get the same label.
        std::string label = "type " + std::to_string(static_cast<int>(c.type)) +
                            (c.faceUp ? " up" : " down") + " area " +
                            std::to_string(static_cast<int>(c.area));
        EXPECT_EQ(s->getPicturePath(), c.picture) << label;
        // Every name is tested for presence or absence, so a second, unexpected overlay fails too.
        // An empty overlay in the row matches none of the names and therefore demands that all six
        // are absent.
        for (const char* o : overlays)
            EXPECT_EQ(s->getPictureNode()->getChildByName(o) != nullptr, c.overlay == o) << label << " " << o;
        // The sun effect must also have a negative z-order within the picture node; the other
        // overlays are checked for presence alone.
        if (c.overlay == "node_sun_effect") {
            EXPECT_LT(s->getPictureNode()->getChildByName(c.overlay)->getLocalZOrder(), 0);
        }
    }
}

// The face-up flag changes as soon as open() is called, while the picture follows halfway through
// the turn. Code that reads the flag during a flip is therefore ahead of what the screen shows.
TEST_F(CardSpriteTest, FlipTurnsTheFaceHalfwayAndNeverTwice) {
    CardSprite* s = add(makeCard(12, CardColor::Hearts, CardType::NormalCard, false, CardArea::GameArea));
    const std::string back = s->getPicturePath();
    s->open();
    EXPECT_TRUE(s->getMyFaceUp());
    EXPECT_TRUE(s->isFlipping());
    // The frame counts add up at 60 frames a second: 3 make 0.05 s, 7 make about 0.117 s and 13
    // make about 0.217 s, just past the halfway point and the end of a 0.2 s flip.
    frames(3);  // 0.05 s: still the back, turning
    EXPECT_EQ(s->getPicturePath(), back);
    EXPECT_GT(s->getRotation3D().y, 20.f);
    frames(4);  // past 0.1 s: the face shows
    EXPECT_EQ(s->getPicturePath(), "Pic/Card/Card2/set01_card0025.png");
    frames(6);  // past 0.2 s: flat again
    EXPECT_FALSE(s->isFlipping());
    EXPECT_FLOAT_EQ(s->getRotation3D().y, 0.f);
    // Opening an open card does nothing.
    s->open();
    EXPECT_FALSE(s->isFlipping());
    // With no action running, the second open() has not queued another turn that would start
    // later.
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    s->close();
    frames(13);
    EXPECT_FALSE(s->getMyFaceUp());
    EXPECT_EQ(s->getPicturePath(), back);
}

// One sprite becomes two other cards in turn, first from face down to face up, then back to face
// down.
TEST_F(CardSpriteTest, ChangeToTheCardTakesItsFieldsAndItsFace) {
    CardSprite* s = add(makeCard(12, CardColor::Hearts, CardType::NormalCard, false, CardArea::HeapArea));
    GameCard club = makeCard(4, CardColor::Spades, CardType::ClubCard, true, CardArea::CompareArea);
    club.setMyId(31);
    club.setMyCovers({2, 3});
    club.setMyTouchable(true);
    s->changeToTheCard(club);
    EXPECT_EQ(s->number, 4);
    EXPECT_EQ(s->getMyId(), 31);
    EXPECT_EQ(s->getMyCovers(), (std::vector<int>{2, 3}));
    EXPECT_TRUE(s->getMyFaceUp());
    EXPECT_EQ(s->getPicturePath(), "Pic/Card/Card2/set01_clbcrd14-ipad.png");  // no flip: at once
    // The flag drops at once, but the back is checked only after 13 frames, which leaves time for
    // a whole 0.2 s flip.
    s->changeToTheCard(makeCard(9, CardColor::Clubs, CardType::NormalCard, false, CardArea::HeapArea));
    EXPECT_FALSE(s->getMyFaceUp());
    frames(13);
    EXPECT_EQ(s->getPicturePath(), "Pic/Card/card_bg/card_bg_03.png");
    // Rank and suit now come from the second card; nothing of the four of Spades remains in them.
    EXPECT_TRUE(s->convertToGameCard() == GameCard(9, CardColor::Clubs));
}

TEST_F(CardSpriteTest, OnlyATouchableCardReportsItsTap) {
    CardSprite* s = add(makeCard(12, CardColor::Hearts, CardType::NormalCard, true, CardArea::GameArea));
    int reports = 0;
    eng::Ref* reported = nullptr;
    // Only the address of this variable matters: it is the key under which the observer is added
    // and later removed.
    int observer = 0;
    eng::NotificationCenter::getInstance()->addObserver(
        &observer, [&](eng::Ref* o) { ++reports, reported = o; }, "msgClickGameCardSprite");
    // The card lies under this tap and is face up, but makeCard leaves it untouchable, so no
    // message may be sent.
    eng::ScriptDriver::tapAt(400, 300);
    EXPECT_EQ(reports, 0);
    s->setMyTouchable(true);
    eng::ScriptDriver::tapAt(400, 300);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(reported, s);
    eng::ScriptDriver::tapAt(600, 300);  // beside the card
    EXPECT_EQ(reports, 1);
    // The lambda holds references to locals of this test, so it must be gone from the shared
    // center before the test returns. The checks above are EXPECTs, which do not leave the test
    // early and skip this.
    eng::NotificationCenter::getInstance()->removeAllObservers(&observer);
}

// Ranks must be neighbours, and the row wraps round: 13 and 1 accept each other.
TEST_F(CardSpriteTest, CollectRuleAndGoldenClub) {
    // All cards are Spades, so the suit has no part in any result.
    auto card = [&](int n, CardType t = CardType::NormalCard) {
        return add(makeCard(n, CardColor::Spades, t, true, CardArea::GameArea));
    };
    struct Case {
        int open, tapped;
        CardType openType, tappedType;
        bool ok;
    };
    // The last two rows guard the special numbers. A wedge has rank -1 and is refused, and 0 takes
    // anything only on a club: a normal card of rank 0 refuses even a 1, though the two differ by
    // one.
    const Case cases[] = {
        {1, 13, CardType::NormalCard, CardType::NormalCard, true},
        {1, 2, CardType::NormalCard, CardType::NormalCard, true},
        {13, 12, CardType::NormalCard, CardType::NormalCard, true},
        {13, 1, CardType::NormalCard, CardType::NormalCard, true},
        {7, 7, CardType::NormalCard, CardType::NormalCard, false},
        {7, 9, CardType::NormalCard, CardType::NormalCard, false},
        {0, 9, CardType::ClubCard, CardType::NormalCard, true},  // golden club takes anything
        {7, 8, CardType::ClubCard, CardType::NormalCard, true},  // an iron is its rank
        {7, 5, CardType::ClubCard, CardType::NormalCard, false},
        {5, -1, CardType::NormalCard, CardType::EarthKeyCard, false},
        {0, 1, CardType::NormalCard, CardType::NormalCard, false},
    };
    // The open card is the one asked and the tapped card is the argument; the golden club row
    // depends on this direction.
    for (const Case& c : cases)
        EXPECT_EQ(card(c.open, c.openType)->canCollecctTheCardSprite(card(c.tapped, c.tappedType)), c.ok)
            << c.open << " / " << c.tapped;
    EXPECT_FALSE(card(5)->canCollecctTheCardSprite(nullptr));
}
