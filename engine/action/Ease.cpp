/*
 * Bends the progress of a wrapped interval action through a curve before handing it on. The curves
 * are plain functions of progress with no state, while the action classes keep the retained inner
 * action and, for some, a rate or period. Starting and stopping are forwarded to the inner action,
 * and update() sends it the value from the virtual ease(). The macros near the end generate
 * create, clone and reverse, where clone copies the inner action and reverse wraps its reversal in
 * the mirrored class.
 */
#include "action/Ease.h"

#include <cmath>
#include <numbers>

namespace eng {

namespace easing {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
// Depth factor of the back curves. With this value backIn dips to about -0.1 near t = 0.42 before
// it climbs to 1.
constexpr float kBackOvershoot = 1.70158f;
}  // namespace

float powIn(float t, float rate) {
    return std::pow(t, rate);
}

// The rate divides here, so it must not be 0. With rate 2, t = 0.25 gives 0.5: a fast start and a
// slow end.
float powOut(float t, float rate) {
    return std::pow(t, 1.f / rate);
}

float powInOut(float t, float rate) {
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(t, rate);
    return 1.f - 0.5f * std::pow(2.f - t, rate);
}

// Uses a quarter of the cosine wave, so the slope is zero at the start and steepest at the end.
float sineIn(float t) {
    return 1.f - std::cos(t * kPi / 2.f);
}

float sineOut(float t) {
    return std::sin(t * kPi / 2.f);
}

float sineInOut(float t) {
    return -0.5f * (std::cos(kPi * t) - 1.f);
}

float elasticIn(float t, float period) {
    // The formula misses 0 slightly at the start (about -0.0005 with a period of 0.3), so both
    // ends are returned as they are.
    if (t == 0.f || t == 1.f) return t;
    // A quarter period of shift puts the sine at -1 when the shifted t reaches 0, which makes the
    // curve land on 1. The period is a divisor and must not be 0.
    const float s = period / 4.f;
    t -= 1.f;
    return -std::pow(2.f, 10.f * t) * std::sin((t - s) * 2.f * kPi / period);
}

float elasticOut(float t, float period) {
    if (t == 0.f || t == 1.f) return t;
    const float s = period / 4.f;
    return std::pow(2.f, -10.f * t) * std::sin((t - s) * 2.f * kPi / period) + 1.f;
}

float elasticInOut(float t, float period) {
    if (t == 0.f || t == 1.f) return t;
    const float s = period / 4.f;
    // Maps progress to -1..1 so that the swing grows up to the middle and decays after it. At t =
    // 0.5 the second formula gives -1 * 0.5 + 1 = 0.5, where the halves join.
    t = t * 2.f - 1.f;
    if (t < 0.f) return -0.5f * std::pow(2.f, 10.f * t) * std::sin((t - s) * 2.f * kPi / period);
    return std::pow(2.f, -10.f * t) * std::sin((t - s) * 2.f * kPi / period) * 0.5f + 1.f;
}

float backIn(float t) {
    return t * t * ((kBackOvershoot + 1.f) * t - kBackOvershoot);
}

// Equals 1 - backIn(1 - t), so it overshoots to about 1.1 before it settles on 1.
float backOut(float t) {
    t -= 1.f;
    return t * t * ((kBackOvershoot + 1.f) * t + kBackOvershoot) + 1.f;
}

float backInOut(float t) {
    // Halving the height of each half would halve the overshoot too. The larger factor, about
    // 2.59, keeps the dip near 0.1.
    const float s = kBackOvershoot * 1.525f;
    t *= 2.f;
    if (t < 1.f) return (t * t * ((s + 1.f) * t - s)) / 2.f;
    t -= 2.f;
    return (t * t * ((s + 1.f) * t + s)) / 2.f + 1.f;
}

// Four parabolas of the same steepness, since 7.5625 is 2.75 squared. The first rises to 1 at t =
// 1/2.75, and the others dip to 0.75, 0.9375 and 0.984375 at their centres. Neighbouring arcs meet
// at 1, so changing one constant alone breaks the joins.
float bounceOut(float t) {
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float bounceIn(float t) {
    return 1.f - bounceOut(1.f - t);
}

float bounceInOut(float t) {
    if (t < 0.5f) return (1.f - bounceOut(1.f - 2.f * t)) * 0.5f;
    return bounceOut(2.f * t - 1.f) * 0.5f + 0.5f;
}

}  // namespace easing

namespace {
// Gives null when the inner action has no reverse or its reverse is not an ActionInterval. The
// generated reverse() methods then return null as well.
ActionInterval* reversedInner(const ActionInterval* inner) {
    return dynamic_cast<ActionInterval*>(inner->reverse());
}
}  // namespace

// ---------------------------------------------------------------------------------------------

bool ActionEase::initWithAction(ActionInterval* action) {
    // A null action fails before anything is retained, which leaves inner_ null for the destructor
    // to skip.
    if (!action) return false;
    inner_ = action;
    inner_->retain();
    return initWithDuration(action->getDuration());
}

ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    // The inner action is stopped only while a target is set, and target_ is tested before the
    // base class stop runs.
    if (target_) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // The ends are exact whatever rounding the curve does.
    if (t == 0.f || t == 1.f) {
        inner_->update(t);
    } else {
        // Elastic and back curves can give values below 0 or above 1 here, so the inner action
        // must cope with progress outside that range.
        inner_->update(ease(t));
    }
}

bool EaseRateAction::init(ActionInterval* action, float rate) {
    rate_ = rate;
    return initWithAction(action);
}

bool EaseElastic::init(ActionInterval* action, float period) {
    period_ = period;
    return initWithAction(action);
}

// Rate and period eases: create, clone, and the reverse under the mirrored class.
// Macro arguments here are class names, which cannot take parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define ENG_DEFINE_EASE_WITH(Name, Param, Mirror)                                \
    Name* Name::create(ActionInterval* action, float value) {                    \
        return createRef<Name>(action, value);                                   \
    }                                                                            \
    Name* Name::clone() const {                                                  \
        return create(inner_->clone(), Param);                                   \
    }                                                                            \
    ActionEase* Name::reverse() const {                                          \
        ActionInterval* r = reversedInner(inner_);                               \
        return r ? static_cast<ActionEase*>(Mirror::create(r, Param)) : nullptr; \
    }

// The parameter carries over unchanged: an EaseIn with rate 3 reverses to an EaseOut with rate 3.
// The InOut curves are symmetric about their middle, so they name themselves as mirror.
ENG_DEFINE_EASE_WITH(EaseIn, rate_, EaseOut)
ENG_DEFINE_EASE_WITH(EaseOut, rate_, EaseIn)
ENG_DEFINE_EASE_WITH(EaseInOut, rate_, EaseInOut)
ENG_DEFINE_EASE_WITH(EaseElasticIn, period_, EaseElasticOut)
ENG_DEFINE_EASE_WITH(EaseElasticOut, period_, EaseElasticIn)
ENG_DEFINE_EASE_WITH(EaseElasticInOut, period_, EaseElasticInOut)
#undef ENG_DEFINE_EASE_WITH

#define ENG_DEFINE_EASE(Name, Mirror)                                     \
    Name* Name::create(ActionInterval* action) {                          \
        return createRef<Name>(action);                                   \
    }                                                                     \
    Name* Name::clone() const {                                           \
        return create(inner_->clone());                                   \
    }                                                                     \
    ActionEase* Name::reverse() const {                                   \
        ActionInterval* r = reversedInner(inner_);                        \
        return r ? static_cast<ActionEase*>(Mirror::create(r)) : nullptr; \
    }

ENG_DEFINE_EASE(EaseSineIn, EaseSineOut)
ENG_DEFINE_EASE(EaseSineOut, EaseSineIn)
ENG_DEFINE_EASE(EaseSineInOut, EaseSineInOut)
ENG_DEFINE_EASE(EaseBackIn, EaseBackOut)
ENG_DEFINE_EASE(EaseBackOut, EaseBackIn)
ENG_DEFINE_EASE(EaseBackInOut, EaseBackInOut)
ENG_DEFINE_EASE(EaseBounceIn, EaseBounceOut)
ENG_DEFINE_EASE(EaseBounceOut, EaseBounceIn)
ENG_DEFINE_EASE(EaseBounceInOut, EaseBounceInOut)
#undef ENG_DEFINE_EASE
// NOLINTEND(bugprone-macro-parentheses)

}  // namespace eng
