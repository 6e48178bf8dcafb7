/*
 * Drives the engine's widgets with simulated touches and checks what their listeners receive and
 * how they look afterwards. Most tests build a small tree under the fixture's scene, send touches
 * at fixed window points and compare a log of event names, in order, with the expected list.
 * Buttons that record into such a log come from one shared helper, so the tests share its
 * geometry: a square from 150 to 250 on both axes. A Began sent by hand is closed by an Ended or
 * Cancelled before the next touch, unless nothing claimed it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "ui/Button.h"
#include "ui/CSLoader.h"
#include "ui/Layout.h"
#include "ui/LoadingBar.h"
#include "ui/Menu.h"
#include "ui/Slider.h"

using namespace eng;

namespace {
const char* name(Widget::TouchEventType t) {
    switch (t) {
        case Widget::TouchEventType::BEGAN:
            return "began";
        case Widget::TouchEventType::MOVED:
            return "moved";
        case Widget::TouchEventType::ENDED:
            return "ended";
        case Widget::TouchEventType::CANCELED:
            return "canceled";
    }
    // Reached only by a value outside the four cases; it would show up in a log comparison as an
    // unexpected entry.
    return "?";
}

// A 100 x 100 button centred at (200, 200) that records its events.
Button* recordingButton(Node* parent, std::vector<std::string>& log) {
    // The parent keeps the button alive, and the returned pointer is only for further setup. Both
    // listeners hold a reference to the log, so the log must outlive the last touch the button
    // receives.
    Button* b = Button::create();
    b->setContentSize(Size(100, 100));
    b->setPosition(200, 200);
    b->addTouchEventListener([&log](Ref*, Widget::TouchEventType t) { log.push_back(name(t)); });
    b->addClickEventListener([&log](Ref*) { log.push_back("click"); });
    parent->addChild(b);
    return b;
}
}  // namespace

using WidgetTest = UiFixture;

TEST_F(WidgetTest, ButtonReportsTouchesAndClicksOnlyWhenReleasedInside) {
    std::vector<std::string> log;
    Button* b = recordingButton(scene, log);

    tap(Vec2(200, 200));
    EXPECT_EQ(log, (std::vector<std::string>{"began", "ended", "click"}));

    log.clear();
    // (180, 180) is inside the button and (400, 400) far outside. Leaving drops the highlight at
    // once, and the release out there arrives as "canceled" instead of "ended", with no click.
    touch(EventTouch::Phase::Began, Vec2(180, 180));
    EXPECT_TRUE(b->isHighlighted());
    touch(EventTouch::Phase::Moved, Vec2(400, 400));
    EXPECT_FALSE(b->isHighlighted());
    touch(EventTouch::Phase::Ended, Vec2(400, 400));
    EXPECT_EQ(log, (std::vector<std::string>{"began", "moved", "canceled"}));

    log.clear();
    // Here the finger never leaves the button, so it is the Cancelled phase alone that suppresses
    // the click.
    touch(EventTouch::Phase::Began, Vec2(200, 200));
    touch(EventTouch::Phase::Cancelled, Vec2(200, 200));
    EXPECT_EQ(log, (std::vector<std::string>{"began", "canceled"}));

    log.clear();
    tap(Vec2(260, 200));  // just outside the right edge
    EXPECT_TRUE(log.empty());
}

// Each case puts the button under test exactly over a working one. An empty upper log alone would
// not show that the touch passed through; the full sequence in the lower log does.
TEST_F(WidgetTest, ButtonsThatCannotBeTouchedGetNothingAndLetTouchesThrough) {
    struct Case {
        const char* what;
        void (*make)(Button*, Node* parent);
    } cases[] = {
        {"disabled", [](Button* b, Node*) { b->setEnabled(false); }},
        {"hidden", [](Button* b, Node*) { b->setVisible(false); }},
        {"inside a hidden parent", [](Button*, Node* parent) { parent->setVisible(false); }},
        {"touch off", [](Button* b, Node*) { b->setTouchEnabled(false); }},
        {"not in the scene", [](Button* b, Node*) { b->removeFromParent(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> log, below;
        Button* under = recordingButton(scene, below);
        Node* parent = Node::create();
        // Order 5 puts this parent above the lower button, so without the case's change the upper
        // button would take the tap.
        scene->addChild(parent, 5);
        Button* b = recordingButton(parent, log);
        c.make(b, parent);
        tap(Vec2(200, 200));
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(below, (std::vector<std::string>{"began", "ended", "click"}));
        // Both buttons must go before the next round: their listeners refer to this round's logs,
        // and a leftover button would lie under the next tap.
        parent->removeFromParent();
        under->removeFromParent();
    }
}

TEST_F(WidgetTest, NotBrightShowsTheDisabledPictureButStillTakesTouches) {
    // The pictures are 10 x 10 so that the size check at the end can tell a kept 100 x 100 from a
    // size taken over from a picture.
    writePicture("n.png", 10, 10);
    writePicture("p.png", 10, 10);
    writePicture("d.png", 10, 10);
    std::vector<std::string> log;
    Button* b = recordingButton(scene, log);
    b->loadTextures("n.png", "p.png", "d.png");
    EXPECT_EQ(b->getDescriptionPicture(), "n.png");
    b->setBright(false);
    EXPECT_EQ(b->getDescriptionPicture(), "d.png");
    tap(Vec2(200, 200));
    // Three entries are the full "began", "ended", "click": setBright changes the look and not the
    // input.
    EXPECT_EQ(log.size(), 3u);
    b->setEnabled(true);  // enabling brings the normal look back
    EXPECT_TRUE(b->isBright());
    touch(EventTouch::Phase::Began, Vec2(200, 200));
    EXPECT_EQ(b->getDescriptionPicture(), "p.png");
    touch(EventTouch::Phase::Ended, Vec2(200, 200));
    EXPECT_EQ(b->getContentSize(), Size(100, 100));  // a size set before the pictures is kept
}

TEST_F(WidgetTest, FullScreenMenuBlockerSwallowsEveryTouch) {
    std::vector<std::string> log;
    recordingButton(scene, log);
    Size win = Director::getInstance()->getWinSize();
    Node* board = Node::create();
    scene->addChild(board, 10);
    Node* image = Node::create();
    // Three windows in size: centred on the corner at (0, 0), the item reaches one and a half
    // windows each way and so covers the whole window. The picture is hidden, yet the item must
    // still catch touches.
    image->setContentSize(win * 3.f);
    image->setVisible(false);
    int blocked = 0;
    auto* item = MenuItemSprite::create(image, image, [&blocked](Ref*) { ++blocked; });
    Menu* menu = Menu::create();
    menu->addChild(item);
    menu->setPosition(0, 0);
    board->addChild(menu);

    for (Vec2 p : {Vec2(200, 200), Vec2(1, 1), Vec2(1279, 719)}) tap(p);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(blocked, 3);

    // The same tap now reaches the button, which shows that the menu was what held it back.
    board->removeFromParent();
    tap(Vec2(200, 200));
    EXPECT_EQ(log, (std::vector<std::string>{"began", "ended", "click"}));
}

// The item takes its area from the 50 x 50 normal node, so around (100, 100) it spans 75 to 125
// and the last tap at (110, 90) hits. The two nodes swap visibility while the item is pressed.
TEST_F(WidgetTest, MenuItemActsOnlyWhenReleasedOnIt) {
    Node* normal = Node::create();
    normal->setContentSize(Size(50, 50));
    Node* selected = Node::create();
    int hits = 0;
    auto* item = MenuItemSprite::create(normal, selected, [&hits](Ref*) { ++hits; });
    item->setPosition(100, 100);
    Menu* menu = Menu::createWithItems({item});
    scene->addChild(menu);
    touch(EventTouch::Phase::Began, Vec2(100, 100));
    EXPECT_TRUE(selected->isVisible());
    EXPECT_FALSE(normal->isVisible());
    touch(EventTouch::Phase::Moved, Vec2(300, 300));
    touch(EventTouch::Phase::Ended, Vec2(300, 300));
    EXPECT_EQ(hits, 0);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(touch(EventTouch::Phase::Began, Vec2(300, 300)));  // a miss is not claimed
    tap(Vec2(110, 90));
    EXPECT_EQ(hits, 1);
}

TEST_F(WidgetTest, ClickHandlerMayRemoveItsWholeBoard) {
    write("Board.csb", R"({ "root": { "type": "Node", "name": "board", "children": [
        { "type": "Panel", "name": "Panel_1", "size": [400, 400], "children": [
          { "type": "Button", "name": "Button_close", "size": [100, 100], "position": [200, 200] } ] } ] } })");
    Node* board = CSLoader::createNode("Board.csb");
    scene->addChild(board);
    auto* close = dynamic_cast<Button*>(board->findByName("Button_close"));
    ASSERT_NE(close, nullptr);
    std::vector<std::string> log;
    close->addTouchEventListener([&](Ref*, Widget::TouchEventType t) {
        log.push_back(name(t));
        // The board goes during "ended", before the click listener runs, so the button has to
        // survive its own removal until the click is delivered.
        if (t == Widget::TouchEventType::ENDED) board->removeFromParent();
    });
    close->addClickEventListener([&](Ref* sender) {
        log.push_back("click");
        EXPECT_EQ(sender, close);  // still alive inside the handler
        EXPECT_EQ(close->getName(), "Button_close");
    });
    tap(Vec2(200, 200));
    frames(2);  // the board is destroyed at the end of the frame
    EXPECT_EQ(log, (std::vector<std::string>{"began", "ended", "click"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    tap(Vec2(200, 200));  // nothing left to answer
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(WidgetTest, LoadingBarPercentIsClamped) {
    LoadingBar* bar = LoadingBar::create();
    struct Case {
        float in, out;
    } cases[] = {{50, 50}, {0, 0}, {100, 100}, {-5, 0}, {250, 100}, {33.5f, 33.5f}};
    // Exact comparison works here because these inputs, 33.5 included, have exact float values.
    for (const Case& c : cases) {
        bar->setPercent(c.in);
        EXPECT_EQ(bar->getPercent(), c.out) << c.in;
    }
}

TEST_F(WidgetTest, SliderFollowsTheFingerAndReportsChanges) {
    Slider* s = Slider::create();
    s->setContentSize(Size(200, 20));
    // With the anchor at the lower left corner the track runs from x = 100 to 300, so x = 150
    // gives (150 - 100) / 200 = 25 percent and x = 250 gives 75.
    s->setAnchorPoint(Vec2::ZERO);
    s->setPosition(100, 100);
    scene->addChild(s);
    std::vector<int> changes;
    s->addEventListener([&](Ref*, Slider::EventType t) {
        if (t == Slider::EventType::ON_PERCENTAGE_CHANGED) changes.push_back(s->getPercent());
    });
    touch(EventTouch::Phase::Began, Vec2(150, 110));
    touch(EventTouch::Phase::Moved, Vec2(250, 110));
    touch(EventTouch::Phase::Moved, Vec2(500, 110));  // past the end stops at 100
    touch(EventTouch::Phase::Ended, Vec2(500, 110));
    // The release at the same point as the last move adds no fourth entry.
    EXPECT_EQ(changes, (std::vector<int>{25, 75, 100}));
    s->setPercent(140);
    EXPECT_EQ(s->getPercent(), 100);
}

TEST_F(WidgetTest, ClippedPanelHidesChildrenOutsideItFromTouches) {
    Layout* panel = Layout::create();
    panel->setContentSize(Size(100, 100));
    panel->setClippingEnabled(true);
    scene->addChild(panel);
    std::vector<std::string> log;
    recordingButton(panel, log);  // at (200, 200), outside the panel
    tap(Vec2(200, 200));
    EXPECT_TRUE(log.empty());
    // Only the clipping changes between the two identical taps, so the three new entries are due
    // to it alone.
    panel->setClippingEnabled(false);
    tap(Vec2(200, 200));
    EXPECT_EQ(log.size(), 3u);
}
