/*
 * Binds actions to their node and turns the summed frame times of a timed action into progress
 * from 0 to 1.
 */
#include "action/Action.h"

#include <algorithm>

namespace eng {

void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

bool ActionInterval::initWithDuration(float d) {
    duration_ = d;
    elapsed_ = 0;
    firstTick_ = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

// The tolerance absorbs rounding in summed frame times. The first-tick flag keeps a zero-length
// action from being done before a step has applied its end state.
bool ActionInterval::isDone() const {
    return elapsed_ + 1e-6 >= duration_ && !firstTick_;
}

void ActionInterval::step(float dt) {
    firstTick_ = false;
    elapsed_ += dt;
    float t = duration_ <= 0.f ? 1.f : static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
    if (elapsed_ + 1e-6 >= duration_) t = 1.f;
    update(t);
}

}  // namespace eng
