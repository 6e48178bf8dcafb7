// The course map: start page, the carousel's roles and names, swipes, arrows, the last course,
// locked courses and what each item shows.
#include <algorithm>

#include "ScreensFixture.h"
#include "ui/MainLayer.h"

namespace {
class MapTest : public ScreensFixture {
protected:
    MainLayer* build() {
        auto* map = MainLayer::create();
        running()->addChild(map);
        frames(1);
        return map;
    }
    static int courseIn(MainLayer* map, int role) {
        eng::Node* item = map->itemInRole(role);
        return item ? item->getTag() : 0;
    }
    // The courses in the left, centre and right roles (0 for an empty role).
    static std::vector<int> visible(MainLayer* map) {
        return {courseIn(map, 0), courseIn(map, 1), courseIn(map, 2)};
    }
    static int posted(const std::string& name) {
        const auto& h = eng::NotificationCenter::getInstance()->postedHistory();
        return static_cast<int>(std::count(h.begin(), h.end(), name));
    }
    void swipeLeft() {
        swipe(900, 600);
        seconds(0.6);
    }
    void swipeRight() {
        swipe(600, 900);
        seconds(0.6);
    }
};
}  // namespace

TEST_F(MapTest, StartPageFollowsThePassedCoursesAndTheUnlockSlidesOneStep) {
    struct Case {
        int passed;
        bool unlock;
        int startPage, pageAfterSlide;
    };
    const Case cases[] = {
        {0, false, 1, 1}, {1, true, 1, 2}, {4, false, 5, 5}, {5, true, 5, 6}, {9, false, 9, 9}};
    for (const Case& c : cases) {
        passCourses(c.passed);
        levels()->setIsUnlockNewLevel(c.unlock);
        MainLayer* map = build();
        EXPECT_EQ(map->getPage(), c.startPage) << c.passed;
        EXPECT_FALSE(levels()->getIsUnlockNewLevel());
        seconds(0.8);
        EXPECT_EQ(map->getPage(), c.pageAfterSlide) << c.passed;
        EXPECT_TRUE(map->getCanTouch());
        const int next = c.passed + 1;
        // The course to play next carries the mark, wherever it sits.
        for (int role = 0; role < 3; ++role)
            if (eng::Node* item = map->itemInRole(role)) {
                EXPECT_EQ(shown(item, "cur_level_img"), item->getTag() == next)
                    << c.passed << " role " << role;
            }
        map->removeFromParent();
    }
}

TEST_F(MapTest, PageOneLeavesTheLeftSlotEmptyAndOneStepBringsCourseThreeFromTheRight) {
    MainLayer* map = build();
    EXPECT_EQ(visible(map), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(shown(map->root(), "Button_left"));
    EXPECT_TRUE(shown(map->root(), "Button_right"));
    // The layout's left item waits off screen holding course 3.
    eng::Node* waiting = find(map->root(), "Button_item_left");
    ASSERT_NE(waiting, nullptr);
    EXPECT_GT(waiting->getPositionX(), 1280);
    EXPECT_EQ(waiting->getTag(), 3);

    map->moveRight();
    EXPECT_FALSE(map->getCanTouch());
    seconds(0.55);
    EXPECT_EQ(visible(map), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(map->itemInRole(2), waiting);
    EXPECT_EQ(map->itemInRole(1)->getName(), "Button_item_center");
    EXPECT_FLOAT_EQ(map->itemInRole(1)->getScale(), MainLayer::kCentreScale);
    EXPECT_FLOAT_EQ(map->itemInRole(0)->getScale(), MainLayer::kSideScale);
    EXPECT_TRUE(shown(map->root(), "Button_left"));
    EXPECT_TRUE(map->getCanTouch());

    map->moveLeft();
    seconds(0.55);
    EXPECT_EQ(visible(map), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(shown(map->root(), "Button_left"));
    EXPECT_GT(find(map->root(), "Button_item_left")->getPositionX(), 1280);
}

TEST_F(MapTest, ArrowsRunSixQuickStepsAndStopAtEitherEnd) {
    passCourses(9);
    levels()->setCurPassLevel(0);  // stars kept, nothing passed: the map starts on page 1
    MainLayer* map = build();
    tap(find(map->root(), "Button_right"));
    EXPECT_TRUE(map->isMoving());
    EXPECT_FALSE(shown(map->root(), "Button_right"));
    seconds(1.5);
    EXPECT_FALSE(map->isMoving());
    EXPECT_EQ(map->getPage(), 7);
    EXPECT_EQ(visible(map), (std::vector<int>{6, 7, 8}));

    // Only two courses are left: the map stops at the last course that exists.
    tap(find(map->root(), "Button_right"));
    seconds(1.5);
    EXPECT_EQ(map->getPage(), 9);
    EXPECT_EQ(visible(map), (std::vector<int>{8, 9, 0}));
    EXPECT_FALSE(shown(map->root(), "Button_right"));
    EXPECT_TRUE(shown(map->root(), "Button_left"));
    swipeLeft();
    EXPECT_EQ(map->getPage(), 9);
    EXPECT_TRUE(map->getCanTouch());

    swipeRight();
    swipeRight();
    swipeRight();
    swipeRight();
    swipeRight();
    swipeRight();
    EXPECT_EQ(map->getPage(), 3);
    tap(find(map->root(), "Button_left"));
    seconds(1.5);
    EXPECT_EQ(map->getPage(), 1);
    EXPECT_EQ(visible(map), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(shown(map->root(), "Button_left"));
    EXPECT_TRUE(shown(map->root(), "Button_right"));
    // Every item still has one of the four names, each used once.
    std::vector<std::string> names;
    for (const char* n :
         {"Button_item_left", "Button_item_center", "Button_item_right", "Button_item_outside"})
        if (find(map->root(), n)) names.push_back(n);
    EXPECT_EQ(names.size(), 4u);
}

TEST_F(MapTest, OnlyAnUnlockedCentreCourseOpensAndASwipeOfTenPointsIsATap) {
    passCourses(2);
    MainLayer* map = build();
    ASSERT_EQ(map->getPage(), 3);
    eng::Node* centre = map->itemInRole(1);
    EXPECT_FALSE(shown(centre, "Panel_black"));
    EXPECT_TRUE(shown(map->itemInRole(0), "Panel_black"));
    EXPECT_TRUE(shown(map->itemInRole(2), "Panel_black"));

    // A 10-point drag on the open centre course opens it.
    swipe(640, 650);
    EXPECT_EQ(posted("msgShowGameDetailsBoard"), 1);
    EXPECT_EQ(levels()->getChooseLevelId(), 3);
    EXPECT_FALSE(map->getCanTouch());
    eng::NotificationCenter::getInstance()->postNotification("msgCanTouch");
    EXPECT_TRUE(map->getCanTouch());

    // Course 4 is locked: dimmed in the centre, and a tap opens nothing.
    swipeLeft();
    ASSERT_EQ(map->getPage(), 4);
    EXPECT_TRUE(shown(map->itemInRole(1), "Panel_black"));
    EXPECT_TRUE(shown(map->itemInRole(1), "lock_img"));
    EXPECT_FALSE(shown(map->itemInRole(0), "lock_img"));  // course 3 is open, only off centre
    tap(map->itemInRole(1));
    EXPECT_EQ(posted("msgShowGameDetailsBoard"), 1);
    EXPECT_TRUE(map->getCanTouch());
    // A tap beside the centre item opens nothing either.
    swipeRight();
    eng::ScriptDriver::tapAt(640, 180);
    EXPECT_EQ(posted("msgShowGameDetailsBoard"), 1);
}

TEST_F(MapTest, ItemsShowTheirCourseStarsTrophyHolesAndTable) {
    levels()->setCurPassLevel(3);
    levels()->setLevelStarNum(1, 3);
    levels()->setIsGetLevelTrophy(1, true);
    levels()->setLevelStarNum(2, 1);
    levels()->setLevelStarNum(3, 2);
    MainLayer* map = build();  // page 4: courses 3, 4, 5
    auto check = [&](eng::Node* item, int stars, bool trophy, const std::string& holes) {
        ASSERT_NE(item, nullptr);
        const std::string at = "course " + std::to_string(item->getTag());
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(shown(item, "star_" + std::to_string(i)), i <= stars) << at;
        EXPECT_EQ(shown(item, "trophy"), trophy) << at;
        EXPECT_EQ(text(item, "hole_num"), holes) << at;
        EXPECT_EQ(text(item, "course_num"), "Course " + std::to_string(item->getTag())) << at;
    };
    check(map->itemInRole(0), 2, false, "3");
    check(map->itemInRole(1), 0, false, "4");
    // Moving back fills the entering items: course 2 with its one star, course 1 with its trophy.
    swipeRight();
    check(map->itemInRole(0), 1, false, "2");
    swipeRight();
    check(map->itemInRole(0), 3, true, "3");
    auto* bg = dynamic_cast<eng::Widget*>(find(map->itemInRole(0), "item_bg"));
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getDescriptionPicture(), ThemeManager::share()->getGameBgFileNameForCourse(1));
    EXPECT_NE(ThemeManager::share()->getGameBgFileNameForCourse(1),
              ThemeManager::share()->getGameBgFileNameForCourse(2));
}
