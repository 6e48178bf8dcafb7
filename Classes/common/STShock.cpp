#include "common/STShock.h"

#include <vector>

#include "action/Actions.h"
#include "scene/Node.h"

STShock* STShock::create(float duration) {
    return eng::createRef<STShock>(duration);
}

bool STShock::init(float duration) {
    return initWithDuration(duration);
}

void STShock::startWithTarget(eng::Node* target) {
    ActionInterval::startWithTarget(target);
    updateCount_ = 0;
}

void STShock::update(float t) {
    if (updateCount_++ > 0 || !target_) return;
    // Read now, not at creation: the card may have moved since the shake was made.
    const eng::Vec2 home = target_->getPosition();
    const float each = duration_ / 10.f;
    std::vector<eng::FiniteTimeAction*> moves;
    moves.push_back(eng::MoveBy::create(each, eng::Vec2(3.f, 0.f)));
    for (int i = 0; i < 8; ++i) {
        moves.push_back(eng::MoveBy::create(each, eng::Vec2(i % 2 == 0 ? -6.f : 6.f, 0.f)));
    }
    moves.push_back(eng::MoveTo::create(each, home));
    target_->runAction(eng::Sequence::create(moves));
}

STShock* STShock::clone() const {
    return create(duration_);
}
