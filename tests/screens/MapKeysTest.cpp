// The course map from the desktop's keyboard and mouse wheel: one course a press or a notch (the
// arrows keep their six), Enter opens the centre course when it may be played, and nothing moves
// while a board lies over the map.
#include <memory>

#include "../../app/DesktopKeys.h"
#include "ScreensFixture.h"
#include "render/OffscreenView.h"
#include "ui/HomeLayer.h"
#include "ui/MainLayer.h"

namespace {
class MapKeysTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        view.reset(eng::OffscreenView::create(64, 36));
        ASSERT_NE(view, nullptr);
        connectDesktopKeys(*view);
    }
    MainLayer* buildHome() {
        eng::Director::getInstance()->replaceScene(HomeLayer::createScene());
        frames(1);
        HomeLayer* home = HomeLayer::current();
        EXPECT_NE(home, nullptr);
        MainLayer* map = nullptr;
        std::vector<eng::Node*> todo = {home};
        while (!todo.empty() && !map) {
            eng::Node* n = todo.back();
            todo.pop_back();
            map = dynamic_cast<MainLayer*>(n);
            for (eng::Node* c : n->getChildren()) todo.push_back(c);
        }
        EXPECT_NE(map, nullptr);
        return map;
    }
    void press(int key) {
        eng::KeyPress k;
        k.key = key;
        view->pressKey(k);
        seconds(0.6);
    }
    std::unique_ptr<eng::OffscreenView> view;
};
}  // namespace

TEST_F(MapKeysTest, ArrowKeysAndTheWheelMoveOneCourseAndEnterOpensTheCentre) {
    LevelManager::share()->setCurPassLevel(4);
    MainLayer* map = buildHome();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getPage(), 5);
    // Courses 3 to 5 are each reached at the centre without a drag.
    press(eng::keys::Left);
    EXPECT_EQ(map->getPage(), 4);
    press(eng::keys::Left);
    EXPECT_EQ(map->getPage(), 3);
    press(eng::keys::WheelDown);
    EXPECT_EQ(map->getPage(), 4);
    press(eng::keys::WheelUp);
    EXPECT_EQ(map->getPage(), 3);
    press(eng::keys::Right);
    EXPECT_EQ(map->getPage(), 4);
    // Course 6 is locked: Enter opens nothing there.
    press(eng::keys::Right);
    press(eng::keys::Right);
    ASSERT_EQ(map->getPage(), 6);
    press(eng::keys::Enter);
    EXPECT_EQ(HomeLayer::current()->currentBoard(), nullptr);
    press(eng::keys::Left);
    press(eng::keys::Enter);
    eng::Node* details = HomeLayer::current()->currentBoard();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(LevelManager::share()->getChooseLevelId(), 5);
    // With the board open the keys leave the map alone.
    press(eng::keys::Left);
    EXPECT_EQ(map->getPage(), 5);
}
