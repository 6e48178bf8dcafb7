// The home screen and the course details board: the totals, the tabs, the daily lock, the boards,
// the back key, the delayed store query and the board that reports a failed synchronisation.
#include <chrono>
#include <thread>

#include "ScreensFixture.h"
#include "TestHttpServer.h"
#include "base/Settings.h"
#include "render/Capture.h"
#include "ui/DailyLayer.h"
#include "ui/GameDetailsLayer.h"
#include "ui/HomeLayer.h"
#include "ui/MainLayer.h"
#include "ui/ProfileLayer.h"
#include "ui/SettingLayer.h"
#include "ui/TipBoard.h"
#include "ui/WaitBlocker.h"

namespace {
// Drives the home screen and its boards through taps and posted notifications, then reads back
// labels, flags and the recorded platform calls. A test first puts the player's state in place,
// calls build() to create the screen from it, and steps time with frames() or seconds() where
// something is delayed or animated. What a tap opens is looked up in one of three places: a tab's
// page in content(), a board in currentBoard(), and a TipBoard among the home layer's children.
// Pointers into a screen go with the scene they came from, so tests that build again look them up
// again.
class HomeTest : public ScreensFixture {
protected:
    // Runs one frame between replacing the scene and asking for the current layer, so that the new
    // screen is in place. The check is an EXPECT because a fatal ASSERT returns without a value,
    // which a function returning a pointer can't do.
    HomeLayer* build() {
        eng::Director::getInstance()->replaceScene(HomeLayer::createScene());
        frames(1);
        HomeLayer* home = HomeLayer::current();
        EXPECT_NE(home, nullptr);
        return home;
    }
    template <class T>
    static T* childOf(eng::Node* parent) {
        // Looks at direct children only and returns the first match. The tests read null as "no
        // such board is open".
        for (eng::Node* c : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    // The fallback colour has red 1, which matches neither 28 nor 255, so a missing label fails
    // the comparison instead of crashing.
    static eng::Color4B labelColour(HomeLayer* home, const char* name) {
        auto* t = dynamic_cast<eng::Text*>(find(home->root(), name));
        return t ? t->getTextColor() : eng::Color4B(1, 2, 3, 4);
    }
};
}  // namespace

TEST_F(HomeTest, ShowsTheTotalsAndRepairsANegativeBalance) {
    // The balance must be negative before build(), because opening the screen is what replaces it.
    // The 20000 is checked both on the label and in the profile, so the repair is stored and not
    // just displayed.
    profile()->setGold(-5);
    profile()->setStars(14);
    profile()->setCups(3);
    HomeLayer* home = build();
    EXPECT_EQ(text(home->root(), "gold_num"), "20000");
    EXPECT_EQ(profile()->getGoldNum(), 20000);
    EXPECT_EQ(text(home->root(), "star_num"), "14");
    EXPECT_EQ(text(home->root(), "trophy_num"), "3");
    EXPECT_NE(dynamic_cast<MainLayer*>(home->content()), nullptr);
    // Red 255 marks the selected tab's label and 28 an unselected one. The map tab is selected on
    // opening; the daily test sees "Text_5" drop to 28 after the switch.
    EXPECT_EQ(labelColour(home, "Text_5").r, 255);
    EXPECT_EQ(labelColour(home, "daily_text").r, 28);
    profile()->setGold(777);
    // The screen is already open, so this message is what makes it show the new balance.
    eng::NotificationCenter::getInstance()->postNotification("msgUpdateHomeGold");
    EXPECT_EQ(text(home->root(), "gold_num"), "777");
}

TEST_F(HomeTest, DailyTabIsLockedBelowSevenPassedCourses) {
    desktop()->answers().onlineConfig["in_app_opts"] = "{server_time=0}";
    // The two values sit on either side of the limit: 6 passed courses leave the tab locked, 7
    // open it.
    for (int passed : {6, 7}) {
        passCourses(passed);
        HomeLayer* home = build();
        auto* daily = dynamic_cast<eng::Widget*>(find(home->root(), "Button_daily"));
        ASSERT_NE(daily, nullptr);
        // Locked, it shows a padlock in its normal look (not the dim look of a disabled button).
        EXPECT_TRUE(daily->isBright());
        EXPECT_EQ(daily->getChildByName(HomeLayer::kDailyLockName) != nullptr, passed < 7);
        eng::Log::clearRecent();
        tap(daily);
        TipBoard* tip = childOf<TipBoard>(home);
        if (passed < 7) {
            ASSERT_NE(tip, nullptr);
            EXPECT_EQ(tip->getTipType(), TipType::FeatureLocked);
            EXPECT_FALSE(home->getCanTouch());
            tap(daily);  // ignored while the board is open
            // The same pointer shows that the second tap did not replace the open board.
            EXPECT_EQ(childOf<TipBoard>(home), tip);
            tip->btnCloseCallBack(nullptr);  // posts "msgHomeCanTouch"
            EXPECT_TRUE(home->getCanTouch());
        } else {
            // With "server_time" 0 the board opens at once on the device's date.
            EXPECT_EQ(tip, nullptr);
            // The daily board takes the map's place as the tab's content, so it is found in
            // content() and not in currentBoard().
            auto* board = dynamic_cast<DailyLayer*>(home->content());
            ASSERT_NE(board, nullptr);
            // No courses were loaded earlier in this run: the board shows those of its date.
            for (const char* item : {"1", "2", "3"})
                EXPECT_NE(board->getRootNode()->getChildByName(item), nullptr) << item;
            EXPECT_EQ(home->selectedTab(), "daily_text");
            EXPECT_EQ(labelColour(home, "Text_5").r, 28);
            EXPECT_TRUE(home->getCanTouch());
            tap(find(home->root(), "Button_main"));
            EXPECT_NE(dynamic_cast<MainLayer*>(home->content()), nullptr);
        }
    }
}

TEST_F(HomeTest, AsksTheStoreForOwnedPurchasesAfterATenthOfASecondAndReportsAFailedSync) {
    struct Case {
        // The first three fields are the state before the screen is built; syncBoard is whether
        // the failed-sync board is expected.
        bool loginFail, signedIn, hasData, syncBoard;
    };
    // The board is due after a failed login, or when the player is signed in but no data was read.
    // A guest without a failure and a signed-in player with data get none.
    const Case cases[] = {{false, false, false, false},
                          {true, false, false, true},
                          {false, true, false, true},
                          {false, true, true, false}};
    for (const Case& c : cases) {
        // Clears the calls recorded in the previous pass, so the counts of "queryAll" below start
        // from 0 each time.
        desktop()->reset();
        IS_FACEBOOK_LOGIN_FAIL = c.loginFail;
        IS_FACEBOOK_HAS_DATA = c.hasData;
        store()->setBoolForKey("isLoginFacebook", c.signedIn);
        HomeLayer* home = build();
        EXPECT_EQ(platformCalls("queryAll"), 0);
        // Just past the tenth of a second. The count of 0 before it and 1 after it pins the query
        // to the delay.
        seconds(0.12);
        EXPECT_EQ(platformCalls("queryAll"), 1);
        TipBoard* tip = childOf<TipBoard>(home);
        EXPECT_EQ(tip != nullptr, c.syncBoard);
        if (tip) {
            EXPECT_EQ(tip->getTipType(), TipType::SyncFailed);
        }
    }
}

TEST_F(HomeTest, BackKeyClosesTheBoardFirstAndThenAsksForTheExitBoard) {
    HomeLayer* home = build();
    tap(find(home->root(), "Button_setting"));
    ASSERT_NE(dynamic_cast<SettingLayer*>(home->currentBoard()), nullptr);
    // Empties the history so that a "msgCanTouch" found below was posted after this point, by the
    // closing of the board.
    eng::NotificationCenter::getInstance()->clearHistory();
    eng::NotificationCenter::getInstance()->postNotification("msgClickAndroidReturnButton");
    EXPECT_NE(home->currentBoard(), nullptr);  // a tenth of a second later
    seconds(0.12);
    EXPECT_EQ(home->currentBoard(), nullptr);
    const auto& h = eng::NotificationCenter::getInstance()->postedHistory();
    EXPECT_NE(std::find(h.begin(), h.end(), "msgCanTouch"), h.end());
    // The first press was spent on closing the board. The second finds none open and asks for the
    // exit board.
    EXPECT_EQ(platformCalls("showExitGameBoard"), 0);
    eng::NotificationCenter::getInstance()->postNotification("msgClickAndroidReturnButton");
    seconds(0.12);
    EXPECT_EQ(platformCalls("showExitGameBoard"), 1);

    // A message board (here the locked daily tab's) closes on the back key as on its own button.
    home = build();
    // No course has been passed in this test, so the tab is locked and the tap opens a message
    // board.
    tap(find(home->root(), "Button_daily"));
    ASSERT_NE(childOf<TipBoard>(home), nullptr);
    EXPECT_FALSE(home->getCanTouch());
    eng::NotificationCenter::getInstance()->postNotification("msgClickAndroidReturnButton");
    seconds(0.12);
    EXPECT_EQ(childOf<TipBoard>(home), nullptr);
    EXPECT_TRUE(home->getCanTouch());
    // Still 1 from the earlier press: the count runs on through the test, and closing the message
    // board added nothing.
    EXPECT_EQ(platformCalls("showExitGameBoard"), 1);
}

TEST_F(HomeTest, DetailsBoardShowsTheCourseStarsAndThresholds) {
    struct Case {
        int course, stars;
        const char* panel;  // the one of the three panels shown
    };
    // The star count picks the panel: 0 stars, some but not all (here 2), and all 3.
    const Case cases[] = {{2, 0, "Panel_get_star"}, {3, 2, "Panel_challenge"}, {4, 3, "Panel_completed"}};
    passCourses(4, 0);
    for (const Case& c : cases) {
        levels()->setLevelStarNum(c.course, c.stars);
        HomeLayer* home = build();
        // Opens the details board on the current home screen, so the screen must be built first,
        // and the stars set before that.
        ASSERT_TRUE(levels()->startCourseFromMap(c.course));
        auto* board = dynamic_cast<GameDetailsLayer*>(home->currentBoard());
        ASSERT_NE(board, nullptr) << c.course;
        EXPECT_EQ(text(board->root(), "Course_text"), "Course " + std::to_string(c.course));
        EXPECT_EQ(text(board->root(), "hole_text"),
                  std::to_string(c.course) + (c.course == 1 ? " Hole" : " Holes"));
        EXPECT_EQ(text(board->root(), "star_2_hole"), "-1");
        EXPECT_EQ(text(board->root(), "star_3_hole"), "-3");
        for (const char* p : {"Panel_get_star", "Panel_challenge", "Panel_completed"})
            EXPECT_EQ(shown(board->root(), p), std::string(p) == c.panel) << c.course << " " << p;
        // With 2 stars, "star_1" and "star_2" are shown and "star_3" is hidden.
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(shown(board->root(), "star_" + std::to_string(i)), i <= c.stars) << c.course;
        // The panel grows in from 0.8 over 0.3 s.
        eng::Node* panel = find(board->root(), "Panel_3");
        // No frame has run since the board opened, so the panel is still at its starting scale.
        EXPECT_FLOAT_EQ(panel->getScale(), 0.8f);
        seconds(0.35);
        EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
        EXPECT_EQ(panel->getOpacity(), 255);
    }
}

TEST_F(HomeTest, DetailsBoardClosesBackToTheMapAndPlayStartsTheHoleOnce) {
    passCourses(2);
    HomeLayer* home = build();
    auto* map = dynamic_cast<MainLayer*>(home->content());
    ASSERT_NE(map, nullptr);
    tap(map->itemInRole(1));
    auto* board = dynamic_cast<GameDetailsLayer*>(home->currentBoard());
    ASSERT_NE(board, nullptr);
    // The map takes no touches while the board lies over it; closing the board gives them back.
    EXPECT_FALSE(map->getCanTouch());
    tap(find(board->root(), "Button_close"));
    EXPECT_EQ(home->currentBoard(), nullptr);
    EXPECT_TRUE(map->getCanTouch());

    tap(map->itemInRole(1));
    board = dynamic_cast<GameDetailsLayer*>(home->currentBoard());
    ASSERT_NE(board, nullptr);
    // Two calls with no frame between them stand for a quick double press. Only one hole scene and
    // one "startLevel" may result.
    board->btnPlayCallBack();
    board->btnPlayCallBack();
    EXPECT_EQ(holeScenes, 1);
    // Two courses are passed, so the map's middle item is course 3 and 301 is its first hole. The
    // platform call below names the course, "level_3", not the hole.
    EXPECT_EQ(CHOOSE_LEVEL_ID, 301);
    ASSERT_EQ(platformCalls("startLevel"), 1);
    EXPECT_EQ(desktop()->callsTo("startLevel")[0].args[0], "level_3");
}

TEST_F(HomeTest, TheFirstGuidedRunSendsNoLevelStart) {
    // Built without passing any course, so the map stands on course 1 and play begins the guided
    // run.
    HomeLayer* home = build();
    tap(dynamic_cast<MainLayer*>(home->content())->itemInRole(1));
    auto* board = dynamic_cast<GameDetailsLayer*>(home->currentBoard());
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(text(board->root(), "hole_text"), "3 Holes");
    tap(find(board->root(), "Button_play"));
    EXPECT_EQ(holeScenes, 1);
    EXPECT_EQ(CHOOSE_LEVEL_ID, 101);  // the first tutorial hole
    EXPECT_EQ(platformCalls("startLevel"), 0);
}

TEST_F(HomeTest, ProfileBoardShowsTheTotalsAndTheFacebookPictureAndNameWhenReadThisRun) {
    for (bool facebook : {false, true}) {
        SCOPED_TRACE(facebook);
        IS_FACEBOOK_HAS_DATA = facebook;
        // The name is set in both passes, so "Guest" in the first shows that the flag decides, not
        // whether a name is present.
        FaceBookName = "Pat Putter";
        HomeLayer* home = build();
        tap(find(home->root(), "Button_profile"));
        auto* board = dynamic_cast<ProfileLayer*>(home->currentBoard());
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(text(board->root(), "stars_num"), "0");
        EXPECT_EQ(text(board->root(), "cups_num"), "0");
        EXPECT_EQ(text(board->root(), "main_course_num"), "1");
        EXPECT_EQ(shown(board->root(), "head_bottom"), !facebook);
        EXPECT_EQ(text(board->root(), "user_name"), facebook ? "Pat Putter" : "Guest");
        EXPECT_FLOAT_EQ(find(board->root(), "user_img")->getScale(),
                        facebook ? ProfileLayer::kPictureScale : 1.f);
        tap(find(board->root(), "Button_contact_us"));
        // The calls add up over both passes: 1 after the guest's tap, 2 after the second.
        EXPECT_EQ(platformCalls("mailTo"), facebook ? 2 : 1);
        tap(find(board->root(), "Button_close"));
        EXPECT_EQ(home->currentBoard(), nullptr);
    }
    // The name is a global and would otherwise carry over into later tests.
    FaceBookName.clear();
}

TEST_F(HomeTest, OnATallerWindowTheBarsKeepToTheEdgesAndTheMapToTheMiddle) {
    auto* director = eng::Director::getInstance();
    director->setFrameSize(1024, 768);  // 4:3: the design is 1280 x 960
    // Takes over the new frame size, so it must come before build(). At a design width of 1280 the
    // height is 1280 x 768 / 1024 = 960.
    SET_WIN_SIZE();
    ASSERT_FLOAT_EQ(GET_WIN_SIZE().height, 960.f);
    HomeLayer* home = build();
    // A node's position is relative to its parent, so the parent converts it to window
    // coordinates.
    auto worldY = [](eng::Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()).y; };
    EXPECT_NEAR(worldY(find(home->root(), "gold_num")), 960.f - 42.f, 1.f);
    EXPECT_NEAR(worldY(find(home->root(), "Button_shop")), 60.f, 1.f);
    // The background grows by 960 / 720, about 1.33, to fill the taller window.
    EXPECT_FLOAT_EQ(find(home->root(), "Image_bg")->getScale(), 960.f / 720.f);
    auto* map = dynamic_cast<MainLayer*>(home->content());
    ASSERT_NE(map, nullptr);
    // Half of the 960 height plus an offset of 32, so the map follows the middle and not an edge.
    EXPECT_NEAR(worldY(map->itemInRole(1)), 480.f + 32.f, 1.f);
    // A swipe across the middle of the taller window moves the map.
    passCourses(0);
    swipe(900, 600, 500);
    seconds(0.6);
    EXPECT_EQ(map->getPage(), 2);
    // The picture is written only when the variable names a directory; no check depends on it.
    if (const char* shot = std::getenv("GOLF_SCREENSHOT_DIR"))
        eng::saveSceneScreenshot(std::string(shot) + "/home_4x3.png", 1024, 768);
}

TEST_F(HomeTest, WithoutTheServerTimeTheDailyBoardStaysClosedAndSaysANetworkIsNeeded) {
    // Nothing listens on this port, so the request for the time fails without leaving the machine.
    const std::string closed = "http://127.0.0.1:" + std::to_string(TestHttpServer::closedPort());
    setenv("GOLF_SETTING_TIME_SERVICE_URL", closed.c_str(), 1);
    // The variable counts only once the settings are loaded again, hence setenv first and load
    // second. The end of the test undoes both in the same order.
    ASSERT_TRUE(eng::Settings::getInstance()->load("settings.json"));
    // Seven passed courses unlock the tab; with fewer, the tap would show the locked board
    // instead.
    passCourses(7);
    HomeLayer* home = build();
    tap(find(home->root(), "Button_daily"));
    EXPECT_TRUE(WaitBlocker::isBlocked(home));
    // The request runs in real time, so the wait uses the real clock and runs a frame per turn to
    // let the screen react. Five seconds bound it if no answer comes.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (WaitBlocker::isBlocked(home) && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        frames(1);
    }
    EXPECT_FALSE(WaitBlocker::isBlocked(home));
    TipBoard* tip = childOf<TipBoard>(home);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getTipType(), TipType::NeedNetwork);
    // The map is still the content: the failed request did not switch tabs.
    EXPECT_NE(dynamic_cast<MainLayer*>(home->content()), nullptr);
    unsetenv("GOLF_SETTING_TIME_SERVICE_URL");
    eng::Settings::getInstance()->load("settings.json");
}
