/*
 * Checks in what order touches, custom events and notifications are delivered, and that delivery
 * ends once a listener, observer or node is gone. Callbacks append to a log local to each test,
 * which is then compared whole, so a missing, extra or misplaced call fails.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreFixture.h"
#include "event/EventDispatcher.h"
#include "event/NotificationCenter.h"
#include "scene/Node.h"

using namespace eng;

namespace {
// A square that claims touches inside it and records what it got.
Node* touchSquare(Scene* scene, const std::string& name, int z, bool swallow, std::vector<std::string>& log) {
    Node* n = Node::create();
    n->setName(name);
    n->setContentSize(Size(100, 100));
    n->setPosition(0, 0);
    scene->addChild(n, z);
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    // Returning false declines the touch, so its end is not reported here either: the tap at (500,
    // 500) adds nothing to the log. The log is captured by reference and must outlive each
    // dispatch that reaches this listener.
    l->onTouchBegan = [n, &log](Touch* t, Event*) {
        if (!n->hitTest(t->getLocation())) return false;
        log.push_back(n->getName() + ":began");
        return true;
    };
    l->onTouchEnded = [n, &log](Touch*, Event*) { log.push_back(n->getName() + ":ended"); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    return n;
}

void tap(Scene* s, Vec2 p) {
    auto* d = Director::getInstance()->getEventDispatcher();
    d->dispatchTouch(s, EventTouch::Phase::Began, 0, p);
    d->dispatchTouch(s, EventTouch::Phase::Ended, 0, p);
}
}  // namespace

using EventsTest = CoreFixture;

TEST_F(EventsTest, TouchesGoFrontToBackAndStopAtSwallowers) {
    std::vector<std::string> log;
    touchSquare(scene, "back", 0, false, log);
    Node* front = touchSquare(scene, "front", 5, false, log);
    tap(scene, Vec2(50, 50));
    EXPECT_EQ(log, (std::vector<std::string>{"front:began", "back:began", "front:ended", "back:ended"}));

    log.clear();
    // At z 10 this square is asked before those at 5 and 0, and by swallowing the touch it claims
    // it keeps both phases from them.
    touchSquare(scene, "blocker", 10, true, log);
    tap(scene, Vec2(50, 50));
    EXPECT_EQ(log, (std::vector<std::string>{"blocker:began", "blocker:ended"}));

    log.clear();
    // No frame runs between these removals and the tap, so the removed squares must stop receiving
    // touches at once.
    front->removeFromParent();
    scene->getChildByName("blocker")->removeFromParent();
    tap(scene, Vec2(50, 50));
    EXPECT_EQ(log, (std::vector<std::string>{"back:began", "back:ended"}));
    tap(scene, Vec2(500, 500));  // outside everything
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(EventsTest, CustomEventsRunInFixedPriorityOrderWithTheirData) {
    auto* d = Director::getInstance()->getEventDispatcher();
    std::vector<std::string> log;
    // Registered first but called last: priority 1 runs before priority 5.
    auto* late = d->addCustomEventListener(
        "evt", [&](EventCustom* e) { log.push_back("late"); }, 5);
    d->addCustomEventListener(
        "evt",
        [&](EventCustom* e) { log.push_back("one:" + std::to_string(*static_cast<int*>(e->getUserData()))); },
        1);
    // The event carries a pointer to this local, which the listener casts back to int*, so the
    // types must match.
    int value = 7;
    d->dispatchCustomEvent("evt", &value);
    EXPECT_EQ(log, (std::vector<std::string>{"one:7", "late"}));
    d->removeEventListener(late);
    d->removeCustomEventListeners("evt");
    log.clear();
    d->dispatchCustomEvent("evt", &value);
    EXPECT_TRUE(log.empty());
}

TEST_F(EventsTest, NotificationsSurviveSelfRemovalAndNodesUnregisterWhenDestroyed) {
    auto* nc = NotificationCenter::getInstance();
    std::vector<std::string> log;
    int token = 0;
    // This observer removes itself during the first post; the board's observer must still be
    // called in that same post.
    nc->addObserver(
        &token,
        [&](Ref*) {
            log.push_back("once");
            nc->removeObserver(&token, "msgTest");
        },
        "msgTest");
    Node* board = Node::create();
    scene->addChild(board);
    nc->addObserver(
        board, [&](Ref* obj) { log.push_back(obj == board ? "board:self" : "board"); }, "msgTest");
    nc->postNotification("msgTest", board);
    nc->postNotification("msgTest");
    EXPECT_EQ(log, (std::vector<std::string>{"once", "board:self", "board"}));
    // The test never removes the board's observer itself; destroying the node must do it.
    board->removeFromParent();
    frames(1);  // destroyed at frame end
    EXPECT_FALSE(nc->hasObserver(board, "msgTest"));
    log.clear();
    nc->postNotification("msgTest");
    EXPECT_TRUE(log.empty());
}
