// The club bag in a real hole: the bag panel, playing irons and the golden club, buying irons,
// filling the bag, golden clubs bought in the shop, and club cards found on the table.
#include "HazardTestSupport.h"
#include "ui/Button.h"
#include "ui/TipBoard.h"

namespace {
using gameanalytics::AnalyticsRecorder;

int boardsOfType(GameLayer* hole, TipType type) {
    int n = 0;
    for (eng::Node* c : hole->getChildren())
        if (auto* b = dynamic_cast<TipBoard*>(c); b && b->getTipType() == type) ++n;
    return n;
}
// The player closes every board open over the hole.
void closeBoards(GameLayer* hole) {
    std::vector<TipBoard*> boards;
    for (eng::Node* c : hole->getChildren())
        if (auto* b = dynamic_cast<TipBoard*>(c)) boards.push_back(b);
    for (TipBoard* b : boards) b->btnCloseCallBack(nullptr);
}
bool calledWith(const std::string& text) {
    for (const auto& c : AnalyticsRecorder::instance().calls())
        if (c.text() == text) return true;
    return false;
}
}  // namespace

class ClubsTest : public HazardFixture {
protected:
    // A small hole with a few cards of fixed ranks; the open card is then made a `openRank`.
    GameLayer* hole(int openRank = 2) {
        setTables("901,0,3,0,0\n", cardTable(901, {{.id = 1, .faceUp = 1, .rank = 6, .x = "200"},
                                                   {.id = 2, .faceUp = 1, .rank = 8, .x = "400"},
                                                   {.id = 3, .faceUp = 1, .rank = 5, .x = "600"},
                                                   {.id = 4, .faceUp = 1, .rank = 11, .x = "800"}}));
        GameLayer* h = ready(901);
        h->openSprite()->number = openRank;
        h->setModelCard(h->openSprite());
        return h;
    }
    eng::Button* button(GameLayer* h, const std::string& name) {
        return dynamic_cast<eng::Button*>(h->widget(name));
    }
    bool showsMissing(GameLayer* h, int n) {
        eng::Button* b = button(h, "Button_club_" + std::to_string(n));
        eng::Node* plus = b ? b->getChildByName("Sprite_add") : nullptr;
        return b && plus && plus->isVisible() &&
               b->getNormalFile() == "Pic/Ui/Temp/clubs/img_clubs_press_big.png";
    }
    bool showsOwned(GameLayer* h, int n) {
        eng::Button* b = button(h, "Button_club_" + std::to_string(n));
        eng::Node* plus = b ? b->getChildByName("Sprite_add") : nullptr;
        return b && plus && !plus->isVisible() && b->getNormalFile() == "Pic/Ui/Temp/clubs/img_clubs_big.png";
    }
};

// The bag button opens the panel and slides its bottom in; the dark cover closes it again.
TEST_F(ClubsTest, BagButtonOpensThePanelAndTheCoverClosesIt) {
    GameLayer* h = hole();
    EXPECT_FALSE(h->isBagOpen());
    tap(h->widget("Button_club_bag"));
    frames(15);
    ASSERT_TRUE(h->isBagOpen());
    EXPECT_EQ(h->widget("Panel_club_bag")->getLocalZOrder(), 600);
    EXPECT_EQ(h->widget("Panel_club_bag_bottom")->getLocalZOrder(), 601);
    EXPECT_EQ(h->widget("Panel_club_bag_bottom")->getPosition(), eng::Vec2(0, 0));

    eng::NotificationCenter::getInstance()->postNotification("msgUseClubOfBag");
    EXPECT_FALSE(h->isBagOpen());
    EXPECT_FLOAT_EQ(h->widget("Panel_club_bag_bottom")->getPositionX(), 1400.f);

    h->openBag();
    frames(15);
    eng::Node* cover = h->widget("Panel_club_bag");
    auto* d = eng::Director::getInstance();
    d->getEventDispatcher()->dispatchTouch(d->getRunningScene(), eng::EventTouch::Phase::Began, 0,
                                           {640, 600});
    d->getEventDispatcher()->dispatchTouch(d->getRunningScene(), eng::EventTouch::Phase::Ended, 0,
                                           {640, 600});
    EXPECT_FALSE(cover->isVisible());

    h->setCanTouch(false);  // the bag does not open while taps are held
    h->msgPopTheBagCallBack(nullptr);
    EXPECT_FALSE(h->isBagOpen());
}

// The 7 iron played on an open 2 is the open card: a 6 and an 8 may be played on it, a 5 not.
// The iron leaves the bag and the profile, its button asks to buy it and the fill price rises.
TEST_F(ClubsTest, SevenIronBecomesTheOpenCardAndLeavesTheBag) {
    GameLayer* h = hole(2);
    const std::string fillBefore = text(h, "fill_bag_gold");
    ASSERT_EQ(fillBefore, "0");
    ASSERT_TRUE(showsOwned(h, 7));
    CardSprite* previous = h->openSprite();
    h->openBag();
    tap(button(h, "Button_club_7"));
    CardSprite* iron = h->openSprite();
    ASSERT_NE(iron, previous);
    EXPECT_EQ(iron->number, 7);
    EXPECT_EQ(iron->getMyCardType(), CardType::ClubCard);
    EXPECT_EQ(iron->getMyCardArea(), CardArea::CompareArea);
    EXPECT_FALSE(iron->isVisible());  // until the club from the bag arrives
    EXPECT_EQ(previous->getMyCardArea(), CardArea::CollectArea);
    EXPECT_EQ(h->collectSprites().back(), previous);
    EXPECT_FALSE(h->snapshot().canTouch);
    EXPECT_FALSE(h->isBagOpen());
    EXPECT_FALSE(ProfileManager::share()->hasIron(7));
    EXPECT_TRUE(showsMissing(h, 7));
    EXPECT_EQ(button(h, "Button_club_7")->getTag(), 7);
    EXPECT_EQ(text(h, "fill_bag_gold"), "500");
    EXPECT_EQ(h->missingIrons(), 1);
    EXPECT_TRUE(h->widget("fill_bag_gold_panel")->isVisible());
    EXPECT_TRUE(button(h, "fill_bag_button")->isEnabled());
    EXPECT_TRUE(calledWith("addResourceEvent(Sink, Club, 1, GamePlay, Club7)"));

    frames(65);  // up, wait, over to the open card: 1 s
    EXPECT_TRUE(iron->isVisible());
    EXPECT_TRUE(h->widget("Sprite_effect_1")->isVisible());
    EXPECT_NE(h->root()->getChildByTag(GameLayer::kClubParticleTag), nullptr);
    EXPECT_FALSE(h->clubBag()->hasThisClub(7));
    frames(50);
    EXPECT_FALSE(h->widget("Sprite_effect_1")->isVisible());
    EXPECT_EQ(h->root()->getChildByTag(GameLayer::kClubParticleTag), nullptr);
    EXPECT_TRUE(h->snapshot().canTouch);

    EXPECT_TRUE(iron->canCollecctTheCardSprite(card(h, 1)));   // 6
    EXPECT_TRUE(iron->canCollecctTheCardSprite(card(h, 2)));   // 8
    EXPECT_FALSE(iron->canCollecctTheCardSprite(card(h, 3)));  // 5
}

// With one golden club left, playing it leaves none: both golden buttons then offer the shop,
// and every card may be played on the golden club.
TEST_F(ClubsTest, TheLastGoldenClubLeavesTheShopQuestion) {
    ProfileManager::share()->setGoldIron(1);
    GameLayer* h = hole(2);
    ASSERT_EQ(text(h, "gold_club_num"), "1");
    h->openBag();
    tap(button(h, "Button_club_golden"));
    CardSprite* golden = h->openSprite();
    EXPECT_EQ(golden->number, 0);
    EXPECT_TRUE(golden->isClubGoldenCard());
    EXPECT_TRUE(h->goldenClubUsed());
    EXPECT_EQ(ProfileManager::share()->getGoldIronNum(), 0);
    EXPECT_EQ(text(h, "gold_club_num"), "0");
    EXPECT_EQ(text(h, "fill_bag_gold_club"), "0");
    EXPECT_TRUE(calledWith("addResourceEvent(Sink, Club, 1, GamePlay, GoldClub)"));
    frames(115);
    EXPECT_TRUE(h->snapshot().canTouch);
    EXPECT_FALSE(h->clubBag()->hasThisClub(0));  // none left to show
    for (int id : {1, 2, 3, 4}) EXPECT_TRUE(golden->canCollecctTheCardSprite(card(h, id)));

    CardSprite* open = h->openSprite();
    h->openBag();
    frames(15);
    for (const char* name : {"Button_club_golden", "Button_gold_club"}) {
        tap(button(h, name));
        EXPECT_EQ(h->openSprite(), open) << name;
        EXPECT_EQ(boardsOfType(h, TipType::NotEnoughClub), 1) << name;
        closeBoards(h);
    }
}

// Buying a missing iron: 499 gold opens the "Not enough gold" board and closes the bag; with 500
// the buy board's confirmation takes the gold and puts the iron back.
TEST_F(ClubsTest, BuyingAnIronNeedsFiveHundredGold) {
    auto* profile = ProfileManager::share();
    profile->removeIron(4);
    profile->setGold(499);
    GameLayer* h = hole();
    ASSERT_TRUE(showsMissing(h, 4));
    ASSERT_EQ(text(h, "fill_bag_gold"), "500");
    h->openBag();
    tap(button(h, "Button_club_4"));
    EXPECT_EQ(boardsOfType(h, TipType::NotEnoughGold), 1);
    EXPECT_EQ(boardsOfType(h, TipType::BuyClub), 0);
    EXPECT_FALSE(h->isBagOpen());
    EXPECT_FALSE(profile->hasIron(4));

    profile->setGold(500);
    closeBoards(h);
    h->openBag();
    frames(15);
    tap(button(h, "Button_club_4"));
    ASSERT_EQ(boardsOfType(h, TipType::BuyClub), 1);
    eng::NotificationCenter::getInstance()->postNotification("msgBuyClub");
    EXPECT_TRUE(profile->hasIron(4));
    EXPECT_EQ(profile->getGoldNum(), 0);
    EXPECT_EQ(text(h, "gold_num"), "0");
    EXPECT_TRUE(showsOwned(h, 4));
    EXPECT_EQ(h->missingIrons(), 0);
    EXPECT_EQ(text(h, "fill_bag_gold"), "0");
    EXPECT_FALSE(button(h, "fill_bag_button")->isEnabled());
    EXPECT_FALSE(h->widget("fill_bag_gold_panel")->isVisible());
    EXPECT_TRUE(h->clubBag()->hasThisClub(4));
    EXPECT_TRUE(h->isBagOpen());
    EXPECT_TRUE(calledWith("addResourceEvent(Sink, Gold, 500, GamePlay, Club4)"));
    EXPECT_TRUE(calledWith("addResourceEvent(Source, Club, 1, GamePlay, Club4)"));
    // The button plays its iron again; a second confirmation charges nothing.
    eng::NotificationCenter::getInstance()->postNotification("msgBuyClub");
    EXPECT_EQ(profile->getGoldNum(), 0);
    closeBoards(h);
    frames(15);
    tap(button(h, "Button_club_4"));
    EXPECT_EQ(h->openSprite()->number, 4);
}

// Filling the bag with three irons missing costs 1500 gold; 1499 is not enough.
TEST_F(ClubsTest, FillingThreeMissingIronsCostsFifteenHundred) {
    auto* profile = ProfileManager::share();
    for (int n : {3, 5, 9}) profile->removeIron(n);
    profile->setGold(1499);
    GameLayer* h = hole();
    ASSERT_EQ(h->missingIrons(), 3);
    ASSERT_EQ(text(h, "fill_bag_gold"), "1500");
    h->openBag();
    frames(15);
    tap(button(h, "fill_bag_button"));
    EXPECT_EQ(boardsOfType(h, TipType::NotEnoughGold), 1);
    EXPECT_EQ(profile->getGoldNum(), 1499);
    EXPECT_FALSE(profile->hasIron(3));

    profile->setGold(2000);
    closeBoards(h);
    tap(button(h, "fill_bag_button"));
    EXPECT_EQ(profile->getGoldNum(), 500);
    EXPECT_EQ(text(h, "gold_num"), "500");
    EXPECT_EQ(text(h, "fill_bag_gold"), "0");
    EXPECT_EQ(h->missingIrons(), 0);
    for (int n = 2; n <= 9; ++n) {
        EXPECT_TRUE(profile->hasIron(n)) << n;
        EXPECT_TRUE(showsOwned(h, n)) << n;
        EXPECT_TRUE(h->clubBag()->hasThisClub(n)) << n;
    }
    EXPECT_FALSE(button(h, "fill_bag_button")->isEnabled());
    EXPECT_FALSE(button(h, "fill_bag_button")->isBright());
    EXPECT_FALSE(h->widget("fill_bag_gold_panel")->isVisible());
    EXPECT_TRUE(calledWith("addResourceEvent(Sink, Gold, 1500, GamePlay, ClubAll)"));
    EXPECT_TRUE(calledWith("addResourceEvent(Source, Club, 1, GamePlay, ClubAll)"));
}

// Golden clubs bought in the shop make the golden buttons play again.
TEST_F(ClubsTest, GoldenClubsBoughtElsewhereArePlayable) {
    auto* profile = ProfileManager::share();
    profile->setGoldIron(0);
    GameLayer* h = hole();
    ASSERT_FALSE(h->clubBag()->hasThisClub(0));
    profile->setGoldIron(3);
    eng::NotificationCenter::getInstance()->postNotification("msgUpdateGameClub");
    EXPECT_EQ(text(h, "gold_club_num"), "3");
    EXPECT_EQ(text(h, "fill_bag_gold_club"), "3");
    EXPECT_TRUE(h->clubBag()->hasThisClub(0));
    h->openBag();
    frames(15);
    tap(button(h, "Button_gold_club"));
    EXPECT_TRUE(h->openSprite()->isClubGoldenCard());
    EXPECT_EQ(profile->getGoldIronNum(), 2);
}

// A Queen turned up while the player owns no golden club may become a club card; taking it flies
// it into the bag and adds a golden club; taking the credit back removes the club again.
TEST_F(ClubsTest, ARevealedQueenBecomesAGoldenClubCard) {
    auto* profile = ProfileManager::share();
    profile->setGoldIron(0);
    GameLayer* h = nullptr;
    CardSprite* queen = nullptr;
    // The chance is 10 in 100 per card turned up: deal until it happens.
    for (long seed = 1; seed < 400 && !queen; ++seed) {
        setTables("902,0,3,0,0\n", cardTable(902, {{.id = 1, .rank = 12, .x = "500"}}));
        srand48(seed);
        h = build(902);
        if (CardSprite* s = card(h, 1); s->getMyCardType() == CardType::ClubCard) queen = s;
    }
    ASSERT_NE(queen, nullptr);
    EXPECT_TRUE(h->snapshot().hasMadeClubCard);
    frames(90);
    EXPECT_EQ(queen->getPicturePath(), "Pic/Card/Card1/set01_clbcrd10-ipad.png");
    CardSprite* open = h->openSprite();

    AnalyticsRecorder::instance().clear();
    h->playClubCardFromTable(queen);
    EXPECT_EQ(h->snapshot().lastAction, 3);
    EXPECT_FALSE(h->snapshot().canTouch);
    EXPECT_EQ(queen->getLocalZOrder(), 600);
    frames(40);  // at the window centre, twice the size
    EXPECT_NEAR(queen->getScale(), 2.f, 0.01f);
    EXPECT_EQ(h->remainingCards(), 1);
    frames(40);  // in the bag: credited
    EXPECT_EQ(h->remainingCards(), 0);
    EXPECT_EQ(h->snapshot().shootCount, 1);
    EXPECT_EQ(profile->getGoldIronNum(), 1);
    EXPECT_EQ(text(h, "gold_club_num"), "1");
    EXPECT_TRUE(h->clubBag()->hasThisClub(12));
    EXPECT_EQ(button(h, "Button_club_golden")->getNormalFile(),
              "Pic/Ui/Temp/clubs/img_clubs_big_universal.png");
    EXPECT_TRUE(calledWith("addResourceEvent(Source, Club, 1, GamePlay, GoldClub)"));
    EXPECT_TRUE(h->snapshot().canTouch);
    EXPECT_EQ(h->openSprite(), open);  // the open card does not change
    frames(60);
    EXPECT_FALSE(queen->isVisible());
    EXPECT_EQ(h->root()->getChildByTag(GameLayer::kClubParticleTag), nullptr);

    h->takeBackClubCardCredit(12);
    EXPECT_EQ(profile->getGoldIronNum(), 0);
    EXPECT_EQ(text(h, "gold_club_num"), "0");
    EXPECT_FALSE(h->clubBag()->hasThisClub(12));
}

// An iron card found on the table fills its empty place in the bag; undoing takes it out again.
TEST_F(ClubsTest, AnIronCardFoundOnTheTableFillsItsPlace) {
    auto* profile = ProfileManager::share();
    profile->removeIron(6);
    setTables("903,0,3,0,0\n", cardTable(903, {{.id = 1, .faceUp = 1, .rank = 6, .x = "500"}}));
    GameLayer* h = ready(903);
    CardSprite* six = card(h, 1);
    six->setMyCardType(CardType::ClubCard);
    h->setModelCard(six);
    ASSERT_EQ(text(h, "fill_bag_gold"), "500");
    h->playClubCardFromTable(six);
    frames(80);
    EXPECT_TRUE(profile->hasIron(6));
    EXPECT_TRUE(showsOwned(h, 6));
    EXPECT_EQ(h->missingIrons(), 0);
    EXPECT_EQ(text(h, "fill_bag_gold"), "0");
    EXPECT_FALSE(button(h, "fill_bag_button")->isEnabled());
    EXPECT_TRUE(calledWith("addResourceEvent(Source, Club, 1, GamePlay, Club6)"));

    h->takeBackClubCardCredit(6);
    EXPECT_FALSE(profile->hasIron(6));
    EXPECT_TRUE(showsMissing(h, 6));
    EXPECT_EQ(text(h, "fill_bag_gold"), "500");
    EXPECT_TRUE(button(h, "fill_bag_button")->isEnabled());
    EXPECT_FALSE(h->clubBag()->hasThisClub(6));
}
