/*
 * Sets the design resolution on the director and reads the resulting window size back for layout
 * code. SET_WIN_SIZE picks the size and policy through TARGET_IS_PAD; WIN_CENTER derives from
 * GET_WIN_SIZE. The window size is not cached here, so each call asks the director again.
 */
#include "common/ScreenHelpers.h"

#include "scene/Director.h"
#include "scene/Node.h"

const eng::Size PHONE_DESIGN_SIZE(1280, 720);
const eng::Size PAD_DESIGN_SIZE(1024, 768);

eng::Size GET_WIN_SIZE() {
    return eng::Director::getInstance()->getWinSize();
}

bool TARGET_IS_PAD() {
    // The frame size is read, but every device is treated as a phone.
    (void)eng::Director::getInstance()->getFrameSize();
    // This constant is what sends SET_WIN_SIZE down its phone branch.
    return false;
}

void SET_WIN_SIZE() {
    auto* d = eng::Director::getInstance();
    if (TARGET_IS_PAD()) {
        d->setDesignResolutionSize(PAD_DESIGN_SIZE.width, PAD_DESIGN_SIZE.height,
                                   eng::ResolutionPolicy::FixedHeight);
    } else {
        d->setDesignResolutionSize(PHONE_DESIGN_SIZE.width, PHONE_DESIGN_SIZE.height,
                                   eng::ResolutionPolicy::FixedWidth);
    }
}

// A window of 1280 x 720 gives (640, 360).
eng::Vec2 WIN_CENTER() {
    eng::Size s = GET_WIN_SIZE();
    return eng::Vec2(s.width * 0.5f, s.height * 0.5f);
}

void SAFE_REMOVE_FROM_PARENT(eng::Node* node) {
    if (node) node->removeFromParent();
}
