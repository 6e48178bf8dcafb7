#include "common/STShock.h"

#include <unordered_map>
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

namespace {
// Where each node under a shake stands when still; an entry goes when its shake ends.
std::unordered_map<const eng::Node*, eng::Vec2>& homes() {
    static std::unordered_map<const eng::Node*, eng::Vec2> map;
    return map;
}
}  // namespace

void STShock::update(float t) {
    if (updateCount_++ > 0 || !target_) return;
    // Read now, not at creation: the card may have moved since the shake was made. A node still
    // shaking is off its place: the new shake starts from, and ends at, the place of the first.
    eng::Vec2 home = target_->getPosition();
    auto known = homes().find(target_);
    if (target_->getActionByTag(kMovesTag) != nullptr && known != homes().end()) {
        home = known->second;
        target_->stopActionByTag(kMovesTag);
        target_->setPosition(home);
    }
    homes()[target_] = home;
    const float each = duration_ / 10.f;
    std::vector<eng::FiniteTimeAction*> moves;
    moves.push_back(eng::MoveBy::create(each, eng::Vec2(3.f, 0.f)));
    for (int i = 0; i < 8; ++i) {
        moves.push_back(eng::MoveBy::create(each, eng::Vec2(i % 2 == 0 ? -6.f : 6.f, 0.f)));
    }
    moves.push_back(eng::MoveTo::create(each, home));
    eng::Node* node = target_;
    moves.push_back(eng::CallFunc::create([node] { homes().erase(node); }));
    eng::Action* shake = eng::Sequence::create(moves);
    shake->setTag(kMovesTag);
    target_->runAction(shake);
}

STShock* STShock::clone() const {
    return create(duration_);
}
