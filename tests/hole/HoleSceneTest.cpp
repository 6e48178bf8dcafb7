// The hole scene around the deal: card state refresh, layout and depths, texts at hole start,
// entry animation, redraw on a theme change, and what bad content does.
#include <algorithm>

#include "HoleFixture.h"
#include "common/CSBHelper.h"
#include "game/ClubBagNode.h"
#include "platform/DesktopPlatform.h"
#include "ui/ImageView.h"
#include "ui/Sprite.h"
#include "ui/Text.h"

namespace {
CardSprite* spriteById(GameLayer* hole, int id) {
    for (CardSprite* s : hole->tableSprites())
        if (s->getMyId() == id) return s;
    return nullptr;
}
std::string textOf(GameLayer* hole, const std::string& name) {
    auto* t = dynamic_cast<eng::Text*>(hole->widget(name));
    return t ? t->getString() : "<missing>";
}
}  // namespace

class HoleSceneTest : public HoleFixture {};

TEST_F(HoleSceneTest, RefreshTurnsUpUncoveredCardsAndKeepsLockedOnesShut) {
    std::vector<Row> rows = {
        {.id = 1, .covers = "2"},               // covered: stays shut
        {.id = 2},                              // uncovered, face down: opens
        {.id = 3, .faceUp = 1, .type = "D"},    // face-up wedge on the table
        {.id = 4, .type = "S"},                 // sand trap, uncovered: stays shut while the wedge is out
        {.id = 5, .type = "W"},                 // water, uncovered: opens
        {.id = 6, .covers = "5~2"},             // the water and another card: a plain covered card
        {.id = 7, .covers = "5"},               // exactly the water cards: water-locked, covered
        {.id = 8, .type = "G", .glares = "9"},  // closed sun card, uncovered: opens and glares
        {.id = 9},                              // under the glare
    };
    setTables("201,0,3,0,0\n", cardTable(201, rows));
    GameLayer* hole = build(201);
    auto up = [&](int id) { return spriteById(hole, id)->getMyFaceUp(); };
    auto touchable = [&](int id) { return spriteById(hole, id)->getMyTouchable(); };
    EXPECT_FALSE(up(1));
    EXPECT_FALSE(touchable(1));
    EXPECT_TRUE(up(2));
    EXPECT_TRUE(touchable(2));
    EXPECT_TRUE(touchable(3));
    EXPECT_FALSE(up(4));
    EXPECT_EQ(spriteById(hole, 4)->getMyCardType(), CardType::EarthLockCard);
    EXPECT_TRUE(up(5));
    EXPECT_FALSE(up(7));
    EXPECT_EQ(spriteById(hole, 7)->getMyCardType(), CardType::WaterLockCard);
    EXPECT_TRUE(up(8));
    EXPECT_TRUE(touchable(8));
    // The glared card was open to the closed sun; the sun has turned up and locks it.
    CardSprite* glared = spriteById(hole, 9);
    EXPECT_EQ(glared->getMyCardType(), CardType::SunLockCard);
    EXPECT_TRUE(glared->getMyIsSunLight());
    EXPECT_FALSE(glared->getMyTouchable());

    // Take the wedge and the water off the table: the sand trap and the water lock open.
    std::vector<CardSprite*> table = hole->tableSprites();
    for (int id : {3, 5}) table.erase(std::find(table.begin(), table.end(), spriteById(hole, id)));
    hole->setTableSprites(table);
    hole->refreshGameCardSpriteCardState();
    EXPECT_TRUE(up(4));
    EXPECT_EQ(spriteById(hole, 4)->getMyCardType(), CardType::NormalCard);
    EXPECT_FALSE(up(6));  // card 2 still lies on it
    EXPECT_EQ(spriteById(hole, 6)->getMyCardType(), CardType::NormalCard);
    EXPECT_TRUE(up(7));
    EXPECT_EQ(spriteById(hole, 7)->getMyCardType(), CardType::NormalCard);
    EXPECT_TRUE(touchable(7));
    EXPECT_TRUE(hole->isAllEarthKeyCardCollect());
}

TEST_F(HoleSceneTest, AtMostOneTurnedUpCardBecomesAClubAndNeverOneTheBagHolds) {
    // 35 uncovered face-down cards.
    std::vector<Row> rows;
    for (int i = 1; i <= 35; ++i) rows.push_back({.id = i});
    setTables("202,0,3,0,0\n", cardTable(202, rows));
    auto clubsDealt = [&](long seed) {
        srand48(seed);
        GameLayer* hole = build(202);
        int clubs = 0;
        for (CardSprite* s : hole->tableSprites()) {
            EXPECT_TRUE(s->getMyFaceUp());
            if (s->getMyCardType() != CardType::ClubCard) continue;
            ++clubs;
            EXPECT_FALSE(hole->clubBag()->hasThisClub(s->number)) << "rank " << s->number;
        }
        EXPECT_LE(clubs, 1);
        EXPECT_EQ(hole->snapshot().hasMadeClubCard, clubs == 1);
        return clubs;
    };
    // A fresh profile owns every iron and golden clubs: no card can become a club.
    for (long seed = 1; seed <= 3; ++seed) EXPECT_EQ(clubsDealt(seed), 0);
    // An empty bag: each card has its chance, and a hole makes one club at most.
    for (int n = 2; n <= 9; ++n) ProfileManager::share()->removeIron(n);
    ProfileManager::share()->setGoldIron(0);
    int total = 0;
    for (long seed = 1; seed <= 6; ++seed) total += clubsDealt(seed);
    EXPECT_GE(total, 4);
}

TEST_F(HoleSceneTest, LayoutDepthsPlacesAndTableBackground) {
    setTables("203,0,3,0,0\n", cardTable(203, grid(14)));
    LevelManager::share()->setChooseLevelId(10);
    GameLayer* hole = build(203);
    ASSERT_NE(hole->root(), nullptr);
    EXPECT_EQ(hole->getLayoutFile(), "Csb/Land/Phone/GameLayer.csb");
    EXPECT_EQ(hole->widget("btn_compare_area")->getLocalZOrder(), 500);
    EXPECT_EQ(hole->widget("btn_heap_area")->getLocalZOrder(), 500);
    EXPECT_EQ(hole->widget("card_num_image")->getLocalZOrder(), 501);
    EXPECT_EQ(hole->widget("Sprite_effect_1")->getLocalZOrder(), 600);
    EXPECT_EQ(hole->widget("Button_club_bag")->getLocalZOrder(), 501);
    auto* bg = dynamic_cast<eng::ImageView*>(hole->widget("game_bg"));
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getTexturePath(), "Pic/Ui/Temp/bg/bg_01.jpg");  // course 10 wraps to the first
    ASSERT_NE(hole->clubBag(), nullptr);
    EXPECT_EQ(hole->clubBag()->getPosition(), eng::Vec2(1136, 35));
    EXPECT_FLOAT_EQ(hole->clubBag()->getScale(), 0.8f);
    EXPECT_EQ(hole->clubBag()->getLocalZOrder(), 500);
    eng::Vec2 open, heap;
    ASSERT_TRUE(hole->widgetCentre("btn_compare_area", open));
    ASSERT_TRUE(hole->widgetCentre("btn_heap_area", heap));
    ASSERT_NE(hole->openSprite(), nullptr);
    EXPECT_EQ(hole->openSprite()->getPosition(), open);
    EXPECT_EQ(hole->openSprite()->getLocalZOrder(), 400);
    EXPECT_TRUE(hole->openSprite()->getMyFaceUp());
    for (size_t i = 0; i < hole->heapSprites().size(); ++i) {
        EXPECT_EQ(hole->heapSprites()[i]->getPosition(), heap);
        EXPECT_EQ(hole->heapSprites()[i]->getLocalZOrder(), 200 + static_cast<int>(i));
        EXPECT_FALSE(hole->heapSprites()[i]->getMyFaceUp());
    }
    ASSERT_EQ(hole->rewardSprites().size(), 3u);
    EXPECT_FLOAT_EQ(hole->rewardSprites()[0]->getRotation(), 19.f);
    EXPECT_FLOAT_EQ(hole->rewardSprites()[0]->getScale(), 0.3f);
    EXPECT_EQ(hole->rewardSprites()[2]->getPicturePath(), CardSprite::kGoldenBack);
    // The five "+5 Cards" backs show the chosen back.
    auto* back = dynamic_cast<eng::Sprite*>(
        CSBHelper::seekNodeByName(hole->widget("btn_add_card_area"), "card_sprite_5"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getDescriptionPicture(), "Pic/Card/card_bg/card_bg_01.png");
}

TEST_F(HoleSceneTest, TextsAndStarMarkersAtHoleStart) {
    setTables("204,0,4,0,0\n205,0,1,0,0\n", cardTable(204, grid(7)));
    auto* gm = GameManager::share();
    gm->pushLevelId(204);
    gm->pushLevelId(205);
    gm->setLevelWinNum(1);
    gm->setLevelTotalScore(-2);
    gm->setStar2Par(-4);
    gm->setStar3Par(-9);
    GameLayer* hole = build(204);
    EXPECT_EQ(textOf(hole, "cur_score"), "+3");
    EXPECT_EQ(textOf(hole, "total_score"), "-2");
    EXPECT_EQ(textOf(hole, "cur_hole_text"), "2/2");
    EXPECT_EQ(textOf(hole, "card_num"), std::to_string(hole->dealtHeap().size()));
    EXPECT_EQ(textOf(hole, "gold_num"), ProfileManager::share()->getGold());
    EXPECT_EQ(textOf(hole, "undo_num"), std::to_string(ProfileManager::share()->getUndoNum()));
    // Par 4: the bottoms of segments 10 and up show to 10 (par + 6).
    EXPECT_TRUE(hole->widget("Sprite_10_bottom")->isVisible());
    EXPECT_FALSE(hole->widget("Sprite_11_bottom")->isVisible());
    // 7 cards, par 4: segments 1-3 lit.
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(hole->widget("Sprite_" + std::to_string(i))->isVisible(), i <= 3) << i;
    // Stars: s = 6 + T - t = 4, 8, 13.
    auto at = [&](const std::string& name) { return hole->widget(name)->getPosition(); };
    EXPECT_EQ(at("star_1"), at("node_4_pos"));
    EXPECT_EQ(at("star_2"), at("node_8_pos"));
    // Out of reach: just above the top segment shown (10), not floating over hidden ones.
    EXPECT_EQ(at("star_3").y, at("node_11_pos").y);
    EXPECT_EQ(textOf(hole, "label_under"), "-4");
    EXPECT_EQ(hole->widget("label_under")->getPositionY(), hole->widget("Sprite_10")->getPositionY());
    EXPECT_EQ(hole->widget("star_img_1")->getTag(), 4);
    EXPECT_EQ(hole->widget("star_img_2")->getTag(), 8);
    EXPECT_FALSE(hole->widget("star_img_1")->isVisible());
    // Not the first hole of the run: no start events.
    EXPECT_TRUE(gameanalytics::AnalyticsRecorder::instance().callsNamed("addDesignEvent").empty());
}

TEST_F(HoleSceneTest, SecuredStarsShowAtTheStartAndTheFirstHoleSendsTheStartEvent) {
    setTables("206,0,3,0,0\n", cardTable(206, grid(7)));
    auto* gm = GameManager::share();
    gm->setLevelTotalScore(-7);
    gm->setStar2Par(-1);
    gm->setStar3Par(-3);
    platform::PlatformBridge::current();  // the desktop bridge is in place
    auto* desktop = platform::DesktopPlatform::active();
    ASSERT_NE(desktop, nullptr);
    const size_t eventsBefore = desktop->reportedEvents().size();
    GameLayer* hole = build(206);
    ASSERT_EQ(desktop->reportedEvents().size(), eventsBefore + 1);
    EXPECT_EQ(desktop->reportedEvents().back(), "Game_start");
    EXPECT_EQ(textOf(hole, "total_score"), "-7");
    auto at = [&](const std::string& name) { return hole->widget(name)->getPosition(); };
    // s = -1, 0 and 2: stars 1 and 2 are secured and stand side by side under the first segment.
    const float width = hole->widget("star_1")->getContentSize().width * hole->widget("star_1")->getScaleX();
    EXPECT_LT(at("star_1").y, at("node_1_pos").y);
    EXPECT_EQ(at("star_1").x, at("node_1_pos").x);
    EXPECT_EQ(at("star_2").y, at("star_1").y);
    EXPECT_GE(at("star_2").x - at("star_1").x, width);
    EXPECT_EQ(at("star_3"), at("node_2_pos"));
    EXPECT_TRUE(hole->widget("star_img_1")->isVisible());
    EXPECT_EQ(hole->widget("star_img_1")->getTag(), 0);
    auto design = gameanalytics::AnalyticsRecorder::instance().callsNamed("addDesignEvent");
    ASSERT_EQ(design.size(), 1u);
    EXPECT_EQ(design[0].text(), "addDesignEvent(Game:Star)");
}

TEST_F(HoleSceneTest, EntryAnimationOpensTapsWhenTheCardsArrive) {
    setTables("207,0,3,0,0\n", cardTable(207, grid(14)));
    GameLayer* hole = build(207);  // one frame run
    CardSprite* card = hole->tableSprites()[0];
    EXPECT_FALSE(hole->snapshot().canTouch);
    EXPECT_FLOAT_EQ(card->getScale(), 1.8f);
    EXPECT_EQ(card->getOpacity(), 0);
    EXPECT_GT(hole->getScale(), 1.4f);
    // Still closed one frame before 0.3 + 1.0 s.
    frames(76);  // 77 frames = 1.283 s
    EXPECT_FALSE(hole->snapshot().canTouch);
    frames(2);  // 1.317 s
    EXPECT_TRUE(hole->snapshot().canTouch);
    EXPECT_FLOAT_EQ(card->getScale(), 1.f);
    EXPECT_EQ(card->getOpacity(), 255);
    EXPECT_FLOAT_EQ(hole->getScale(), 1.f);
    eng::Vec2 menuHome = hole->widget("Button_menu")->getPosition();
    frames(1);
    EXPECT_EQ(hole->widget("Button_menu")->getPosition(), menuHome);
}

TEST_F(HoleSceneTest, ThemeChangeRedrawsCardsAndBacksButNotTheGoldenReward) {
    setTables("208,0,3,0,0\n", cardTable(208, grid(14)));
    GameLayer* hole = build(208);
    frames(30);
    ThemeManager::share()->selectCardBack(5);
    ThemeManager::share()->selectCardFace(3);
    eng::NotificationCenter::getInstance()->postNotification("msgUpdateGameLayer");
    EXPECT_EQ(hole->heapSprites().back()->getPicturePath(), "Pic/Card/card_bg/card_bg_05.png");
    EXPECT_EQ(hole->tableSprites()[0]->getPicturePath(), "Pic/Card/card_bg/card_bg_05.png");
    EXPECT_EQ(hole->openSprite()->getPicturePath(),
              CardSprite::facePicture(3, BaseCard::convertCardToInt(*hole->openSprite())));
    EXPECT_EQ(hole->rewardSprites()[0]->getPicturePath(), "Pic/Card/card_bg/card_bg_05.png");
    EXPECT_EQ(hole->rewardSprites()[2]->getPicturePath(), CardSprite::kGoldenBack);
    auto* back = dynamic_cast<eng::Sprite*>(
        CSBHelper::seekNodeByName(hole->widget("btn_add_card_area"), "card_sprite_1"));
    EXPECT_EQ(back->getDescriptionPicture(), "Pic/Card/card_bg/card_bg_05.png");
}

TEST_F(HoleSceneTest, MissingOrMalformedRowsDealWhatExists) {
    // Row 2 is missing: the hole ends after row 1. A level without a level row has par 0.
    std::string cards = cardTable(301, {{.id = 1, .faceUp = 1}});
    cards += std::to_string(GameLayer::cardRowKey(301, 3)) + ",301,3,3,1,-1,0,1,1,0,0,N,0\n";
    setTables("", cards);
    GameLayer* hole = build(301);
    EXPECT_EQ(hole->tableSprites().size(), 1u);
    EXPECT_EQ(hole->getPar(), 0);
    EXPECT_GE(logLinesWith("level 301 has no row"), 1);

    // A card table whose type line names floats as ints and has only nine columns.
    DataSourceCSV::getInstance()->reloadTableFromMemory(
        "data/card.csv", "k,l,n,id,up,covers,rank,x,y\nint,int,int,int,int,string,int,int,int\nk\n" +
                             std::to_string(GameLayer::cardRowKey(302, 1)) + ",302,1,4,1,-1,3,55,66\n");
    DataSourceCSV::getInstance()->reloadTableFromMemory("data/level.csv",
                                                        "id,n,par\nint,int,string\nk\n302,0,abc\n");
    hole = build(302);
    ASSERT_EQ(hole->dealtTable().size(), 1u);
    EXPECT_FLOAT_EQ(hole->dealtTable()[0].getMyPositionX(), 128);  // x column not a float: 0
    EXPECT_EQ(hole->dealtTable()[0].number, 3);
    EXPECT_EQ(hole->getPar(), 0);
    EXPECT_GE(logLinesWith("has no column 9"), 1);
    EXPECT_GE(logLinesWith("column 7 is int, not float"), 1);
}

TEST_F(HoleSceneTest, ALevelWithNoRowsIsReportedAndTheHoleStillOpens) {
    GameLayer* hole = build(999);
    ASSERT_NE(hole, nullptr);
    EXPECT_TRUE(hole->tableSprites().empty());
    EXPECT_EQ(hole->dealtHeap().size(), 51u);
    EXPECT_EQ(logLinesWith("level 999 has no row in data/level.csv and no card rows"), 1);
    frames(76);
    EXPECT_FALSE(hole->snapshot().canTouch);
    frames(2);
    EXPECT_TRUE(hole->snapshot().canTouch);  // an empty tableau still takes taps after the entry
}

TEST_F(HoleSceneTest, ALayoutMissingWidgetsSkipsTheStepsThatNeedThem) {
    write("Csb/Land/Phone/GameLayer.csb",
          R"({"root": {"type": "Node", "name": "GameLayer", "size": [1280, 720], "children": [
               {"type": "Button", "name": "btn_heap_area", "position": [500, 90], "size": [100, 140]}]}})");
    setTables("303,0,3,0,0\n", cardTable(303, grid(7)));
    GameLayer* hole = build(303);
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(hole->openSprite(), nullptr);
    EXPECT_EQ(hole->tableSprites().size(), 7u);
    EXPECT_EQ(hole->heapSprites().size(), 44u);
    EXPECT_TRUE(hole->rewardSprites().empty());
    EXPECT_GE(logLinesWith("has no \"btn_compare_area\""), 1);
    frames(80);
    EXPECT_TRUE(hole->snapshot().canTouch);
}

TEST_F(HoleSceneTest, GuidedFirstCourseHidesWhatItsFirstHoleDoesNotUse) {
    setTables("209,0,3,0,0\n", cardTable(209, grid(7)));
    GameManager::share()->setIsGuideMode(true);
    GameLayer* hole = build(209);
    for (const char* name : {"Panel_left_top", "Panel_right_top", "img_gan", "Button_menu", "btn_undo"})
        EXPECT_FALSE(hole->widget(name)->isVisible()) << name;
    EXPECT_FALSE(hole->clubBag()->isVisible());
    ASSERT_NE(hole->guideArrow(0), nullptr);
    EXPECT_FALSE(hole->guideArrow(0)->isVisible());
    EXPECT_EQ(hole->guideArrow(1)->getLocalZOrder(), 600);
    auto progression = gameanalytics::AnalyticsRecorder::instance().callsNamed("addProgressionEvent");
    ASSERT_EQ(progression.size(), 1u);
    EXPECT_NE(progression[0].text().find("Tutorial_1"), std::string::npos);
}
