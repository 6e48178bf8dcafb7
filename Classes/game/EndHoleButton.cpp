/*
 * Moves the end-hole button between its resting and hidden places; both functions accept null and
 * stop running actions first, so an unfinished move cannot pull against the new one.
 */
#include "game/EndHoleButton.h"

#include "action/Actions.h"
#include "action/Ease.h"
#include "scene/Node.h"

namespace EndHoleButton {

void bringIn(eng::Node* end) {
    if (!end) return;
    end->stopAllActions();
    end->setPosition(hiddenPlace());
    // Overshoots to y 136, dips to 116, then settles at 126.
    end->runAction(eng::Sequence::create(
        {eng::EaseSineOut::create(eng::MoveTo::create(0.3f, eng::Vec2(kRestX, kRestY + 10))),
         eng::EaseSineIn::create(eng::MoveTo::create(0.3f, eng::Vec2(kRestX, kRestY - 10))),
         eng::EaseSineOut::create(eng::MoveTo::create(0.3f, restPlace()))}));
}

void sendAway(eng::Node* end, bool animated) {
    if (!end) return;
    end->stopAllActions();
    if (animated)
        end->runAction(eng::MoveTo::create(0.3f, hiddenPlace()));
    else
        end->setPosition(hiddenPlace());
}

}  // namespace EndHoleButton
