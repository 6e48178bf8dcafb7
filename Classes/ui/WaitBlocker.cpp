/*
 * Puts a waiting state over a screen by adding two tagged children, an oversized button and a
 * looping hourglass, and ends it by removing them by tag. No state is kept outside the node tree.
 */
#include "ui/WaitBlocker.h"

#include "common/STHelper.h"
#include "common/ScreenHelpers.h"
#include "scene/Node.h"
#include "ui/ActionTimeline.h"
#include "ui/Button.h"
#include "ui/CSLoader.h"

namespace WaitBlocker {

void block(eng::Node* screen, bool takeTouches) {
    if (!screen || isBlocked(screen)) return;
    auto* button = eng::Button::create();
    button->setName("wait_blocker");
    const eng::Size win = GET_WIN_SIZE();
    button->ignoreContentAdaptWithSize(false);
    // Centred at three times the window's size, the button reaches one full window past each edge.
    button->setContentSize(eng::Size(win.width * 3, win.height * 3));
    button->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    button->setPosition(WIN_CENTER());
    button->setTouchEnabled(takeTouches);
    button->setSwallowTouches(takeTouches);
    if (takeTouches) STHelper::addDarkLayer(button);
    screen->addChild(button, kButtonZ, kButtonTag);

    eng::Node* hourglass = eng::CSLoader::createNode(kHourglassLayout);
    hourglass->setPosition(WIN_CENTER());
    screen->addChild(hourglass, kHourglassZ, kHourglassTag);
    eng::ActionTimeline* timeline = eng::CSLoader::createTimeline(kHourglassLayout);
    hourglass->runAction(timeline);
    timeline->gotoFrameAndPlay(0, 100, true);
}

void unblock(eng::Node* screen) {
    if (!screen) return;
    screen->removeChildByTag(kButtonTag);
    screen->removeChildByTag(kHourglassTag);
}

// The button is added even when it takes no touches, so its tag alone marks both kinds of wait.
bool isBlocked(const eng::Node* screen) {
    return screen && screen->getChildByTag(kButtonTag) != nullptr;
}

}  // namespace WaitBlocker
