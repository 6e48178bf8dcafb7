/*
 * Moves, scales, turns, fades and tints a node over time, and combines such actions into
 * sequences, parallel groups and repeats. The basic timed actions record the node's state in
 * startWithTarget() and in update() write a value computed from that state and the progress t,
 * which may pass 1 under an overshooting ease. Sequence, Spawn and Repeat keep a clock in seconds,
 * turn it into progress for their children and hold a reference on those children until destroyed.
 * After a child's update they check target_, since the child may have stopped the whole composite.
 * clone() and reverse() build new actions from the stored parameters.
 */
#include "action/Actions.h"

#include <algorithm>
#include <cmath>

#include "scene/Node.h"

namespace eng {

namespace {

// Same tolerance as a single interval action uses to decide that it has ended.
constexpr double kTimeEpsilon = 1e-6;

// Exactly b at the end; beyond 0..1 (eases that overshoot) it goes on along the line.
float lerp(float a, float b, float t) {
    return t == 1.f ? b : a + (b - a) * t;
}

// The clamp matters when t passes 1: from 200 to 250 at t = 1.2 the line reaches 260, which is
// stored as 255 instead of wrapping round to 4. Halves round away from zero, so 0 to 255 at t =
// 0.5 gives 128.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    if (t == 1.f) return b;
    float v = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t;
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// The sum is limited to 0..255 even at t = 1, so a start of 200 with a delta of 100 ends at 255
// and the remaining 45 is lost.
uint8_t addByte(uint8_t a, int16_t delta, float t) {
    float v = static_cast<float>(a) + static_cast<float>(delta) * t;
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Takes a reference on each non-null action; false when nothing usable is left.
std::vector<FiniteTimeAction*> retainAll(const std::vector<FiniteTimeAction*>& in) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(in.size());
    for (FiniteTimeAction* a : in) {
        // Dropping nulls here lets the loops over a composite's children use them unchecked.
        if (!a) continue;
        a->retain();
        out.push_back(a);
    }
    return out;
}

void releaseAll(std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* a : actions) a->release();
    actions.clear();
}

std::vector<FiniteTimeAction*> cloneAll(const std::vector<FiniteTimeAction*>& in) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(in.size());
    // The copies are not retained here; the composite built from them takes its own references in
    // init().
    for (FiniteTimeAction* a : in) out.push_back(a->clone());
    return out;
}

FiniteTimeAction* reverseOf(const FiniteTimeAction* a) {
    // Gives null both when the action has no opposite and when the opposite is not a finite-time
    // action, so callers need a single check.
    return dynamic_cast<FiniteTimeAction*>(a->reverse());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Moves

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createRef<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // previous_ holds the position this move last wrote. Comparing it with the node's present
    // position shows how far something else has moved the node in between.
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever moved the node since the last step (another move) shifts this move's path too.
    start_ += target_->getPosition() - previous_;
    // With start 0, delta 100 and t = 0.5 this writes 50. If another move then takes the node to
    // 60, start_ becomes 10 and t = 0.6 writes 70, so moves running together add up.
    Vec2 p = start_ + delta_ * t;
    target_->setPosition(p);
    previous_ = p;
}

MoveBy* MoveBy::clone() const {
    return create(duration_, delta_);
}
MoveBy* MoveBy::reverse() const {
    return create(duration_, Vec2(-delta_.x, -delta_.y));
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createRef<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    end_ = position;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The start is read once and later updates write absolute positions, so a shift made by
    // something else during the move is overwritten, unlike in MoveBy.
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (target_) target_->setPosition(Vec2(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t)));
}

MoveTo* MoveTo::clone() const {
    return create(duration_, end_);
}

// ---------------------------------------------------------------------------------------------
// Scales

ScaleTo* ScaleTo::create(float duration, float scale) {
    return createRef<ScaleTo>(duration, scale, scale);
}
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createRef<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read when the action starts, not when it is created, so the scaling sets out from whatever
    // earlier actions left behind.
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(lerp(startX_, endX_, t));
    target_->setScaleY(lerp(startY_, endY_, t));
}

ScaleTo* ScaleTo::clone() const {
    return create(duration_, endX_, endY_);
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return createRef<ScaleBy>(duration, factor, factor);
}
ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return createRef<ScaleBy>(duration, factorX, factorY);
}

bool ScaleBy::init(float duration, float factorX, float factorY) {
    factorX_ = factorX;
    factorY_ = factorY;
    return initWithDuration(duration);
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleBy::update(float t) {
    if (!target_) return;
    // The factor applies to the scale at the start and the path is linear: a start of 2 with
    // factor 1.5 heads for 3 and stands at 2.5 when t = 0.5.
    target_->setScaleX(lerp(startX_, startX_ * factorX_, t));
    target_->setScaleY(lerp(startY_, startY_ * factorY_, t));
}

ScaleBy* ScaleBy::clone() const {
    return create(duration_, factorX_, factorY_);
}

ScaleBy* ScaleBy::reverse() const {
    // A factor of 0 has no reciprocal, so there is no opposite; a Sequence or Spawn holding this
    // action then returns nullptr from its own reverse().
    if (factorX_ == 0.f || factorY_ == 0.f) return nullptr;
    return create(duration_, 1.f / factorX_, 1.f / factorY_);
}

// ---------------------------------------------------------------------------------------------
// Turns

RotateBy* RotateBy::create(float duration, float degrees) {
    return createRef<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees) {
    angle_ = degrees;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    // Writes an absolute angle from the recorded start, so two of these running on one node
    // overwrite each other instead of adding up as two MoveBy actions do.
    if (target_) target_->setRotation(lerp(start_, start_ + angle_, t));
}

RotateBy* RotateBy::clone() const {
    return create(duration_, angle_);
}
RotateBy* RotateBy::reverse() const {
    return create(duration_, -angle_);
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return createRef<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
    end_ = degrees;
    return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateTo::update(float t) {
    // The angle runs straight from start to end with no search for the shorter way round: from 350
    // to 10 it turns back through 180 at t = 0.5.
    if (target_) target_->setRotation(lerp(start_, end_, t));
}

RotateTo* RotateTo::clone() const {
    return create(duration_, end_);
}

Rotate3DBy* Rotate3DBy::create(float duration, const Vec3& degrees) {
    return createRef<Rotate3DBy>(duration, degrees);
}

bool Rotate3DBy::init(float duration, const Vec3& degrees) {
    delta_ = degrees;
    return initWithDuration(duration);
}

void Rotate3DBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation3D();
}

void Rotate3DBy::update(float t) {
    if (!target_) return;
    // The three axes are interpolated independently as plain angles, so the result depends on
    // their values and not on a combined rotation.
    target_->setRotation3D(Vec3(lerp(start_.x, start_.x + delta_.x, t),
                                lerp(start_.y, start_.y + delta_.y, t),
                                lerp(start_.z, start_.z + delta_.z, t)));
}

Rotate3DBy* Rotate3DBy::clone() const {
    return create(duration_, delta_);
}
Rotate3DBy* Rotate3DBy::reverse() const {
    return create(duration_, Vec3(-delta_.x, -delta_.y, -delta_.z));
}

Rotate3DTo* Rotate3DTo::create(float duration, const Vec3& degrees) {
    return createRef<Rotate3DTo>(duration, degrees);
}

bool Rotate3DTo::init(float duration, const Vec3& degrees) {
    end_ = degrees;
    return initWithDuration(duration);
}

void Rotate3DTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation3D();
}

void Rotate3DTo::update(float t) {
    if (!target_) return;
    target_->setRotation3D(
        Vec3(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t), lerp(start_.z, end_.z, t)));
}

Rotate3DTo* Rotate3DTo::clone() const {
    return create(duration_, end_);
}

// ---------------------------------------------------------------------------------------------
// Opacity and colour

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createRef<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    end_ = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The fade sets out from the node's present opacity, and FadeIn and FadeOut differ only in
    // their end value: a node at 128 fades in from 128, not from 0.
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(start_, end_, t));
}

FadeTo* FadeTo::clone() const {
    return create(duration_, end_);
}

FadeIn* FadeIn::create(float duration) {
    return createRef<FadeIn>(duration, uint8_t{255});
}
FadeIn* FadeIn::clone() const {
    return create(duration_);
}
FadeTo* FadeIn::reverse() const {
    // The opposite ends at opacity 0 whatever the opacity was before the fade in, so it does not
    // restore an earlier partial value.
    return FadeOut::create(duration_);
}

FadeOut* FadeOut::create(float duration) {
    return createRef<FadeOut>(duration, uint8_t{0});
}
FadeOut* FadeOut::clone() const {
    return create(duration_);
}
FadeTo* FadeOut::reverse() const {
    return FadeIn::create(duration_);
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    return createRef<TintTo>(duration, color);
}

bool TintTo::init(float duration, const Color3B& color) {
    end_ = color;
    return initWithDuration(duration);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor(
        Color3B(lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t), lerpByte(start_.b, end_.b, t)));
}

TintTo* TintTo::clone() const {
    return create(duration_, end_);
}

TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    return createRef<TintBy>(duration, dr, dg, db);
}

bool TintBy::init(float duration, int16_t dr, int16_t dg, int16_t db) {
    dr_ = dr;
    dg_ = dg;
    db_ = db;
    return initWithDuration(duration);
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintBy::update(float t) {
    if (!target_) return;
    target_->setColor(
        Color3B(addByte(start_.r, dr_, t), addByte(start_.g, dg_, t), addByte(start_.b, db_, t)));
}

TintBy* TintBy::clone() const {
    return create(duration_, dr_, dg_, db_);
}

TintBy* TintBy::reverse() const {
    // Negating the deltas undoes the tint only where no channel was clamped: 200 plus 100 stops at
    // 255, and the reverse then brings it to 155, not 200.
    return create(duration_, static_cast<int16_t>(-dr_), static_cast<int16_t>(-dg_),
                  static_cast<int16_t>(-db_));
}

// ---------------------------------------------------------------------------------------------
// Delay and curves

DelayTime* DelayTime::create(float duration) {
    return createRef<DelayTime>(duration);
}
DelayTime* DelayTime::clone() const {
    return create(duration_);
}
DelayTime* DelayTime::reverse() const {
    // Waiting has no direction, so the opposite is an equal wait; this keeps a Sequence containing
    // delays reversible.
    return create(duration_);
}

Vec2 bezierPoint(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, float t) {
    const float u = 1.f - t;
    // Cubic Bernstein weights, which add up to 1: at t = 0.5 they are 0.125, 0.375, 0.375 and
    // 0.125. At t = 0 the result is a, at t = 1 it is d.
    const float w0 = u * u * u, w1 = 3.f * u * u * t, w2 = 3.f * u * t * t, w3 = t * t * t;
    return {w0 * a.x + w1 * b.x + w2 * c.x + w3 * d.x, w0 * a.y + w1 * b.y + w2 * c.y + w3 * d.y};
}

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return createRef<BezierBy>(duration, config);
}

bool BezierBy::init(float duration, const BezierConfig& config) {
    config_ = config;
    return initWithDuration(duration);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void BezierBy::update(float t) {
    if (!target_) return;
    // Takes up outside movement as MoveBy does, so the curve can run together with other relative
    // moves.
    start_ += target_->getPosition() - previous_;
    Vec2 p = start_ +
             bezierPoint(Vec2::ZERO, config_.controlPoint1, config_.controlPoint2, config_.endPosition, t);
    target_->setPosition(p);
    previous_ = p;
}

BezierBy* BezierBy::clone() const {
    return create(duration_, config_);
}

BezierBy* BezierBy::reverse() const {
    // The same curve walked backwards, expressed from its end point.
    const Vec2 e = config_.endPosition;
    // The control points swap places and are measured from the old end. Points (0,10), (20,10) and
    // end (30,0) become (-10,10), (-30,10) and end (-30,0).
    return create(duration_,
                  BezierConfig{config_.controlPoint2 - e, config_.controlPoint1 - e, Vec2(-e.x, -e.y)});
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return createRef<BezierTo>(duration, config);
}

bool BezierTo::init(float duration, const BezierConfig& config) {
    config_ = config;
    return initWithDuration(duration);
}

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void BezierTo::update(float t) {
    if (!target_) return;
    if (t == 1.f) {
        target_->setPosition(config_.endPosition);
        return;
    }
    // Here the control points and the end are positions in the same space as the node's own, not
    // offsets as in BezierBy.
    target_->setPosition(
        bezierPoint(start_, config_.controlPoint1, config_.controlPoint2, config_.endPosition, t));
}

BezierTo* BezierTo::clone() const {
    return create(duration_, config_);
}

// ---------------------------------------------------------------------------------------------
// Sequence

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createRef<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    actions_ = retainAll(actions);
    starts_.clear();
    double total = 0;
    for (FiniteTimeAction* a : actions_) {
        // Each part's start is the sum of the durations before it: 0.5, 0.25 and 1 give starts 0,
        // 0.5 and 0.75 and a total of 1.75.
        starts_.push_back(total);
        total += a->getDuration();
    }
    return initWithDuration(static_cast<float>(total));
}

Sequence::~Sequence() {
    releaseAll(actions_);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No part is started here. advance() starts each one when its turn comes, so a relative move
    // reads the position that the parts before it have left.
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // Only the current part can be running: earlier ones were stopped as they ended and later ones
    // have not begun.
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::step(float dt) {
    firstTick_ = false;
    // elapsed_ keeps any time past the end, although advance() gets the clamped value;
    // RepeatForever reads that surplus to carry it into the next run.
    elapsed_ += dt;
    const bool final = elapsed_ + kTimeEpsilon >= duration_;
    advance(final ? static_cast<double>(duration_) : elapsed_, final);
}

void Sequence::update(float t) {
    // Used when an outer action drives this one by progress. With t = 1.1 and two parts of 1 s,
    // the time is 2.2 and the second part gets 1.2; an exact 1 finishes everything.
    advance(static_cast<double>(t) * duration_, t == 1.f);
}

void Sequence::advance(double now, bool final) {
    const size_t n = actions_.size();
    // One call may finish several parts. With durations 0.1, 0 and 0.3 and a first step of 0.25,
    // the first two end and the third is updated at 0.15 / 0.3 = 0.5. current_ does not go back if
    // time does.
    while (target_ && current_ < n) {
        FiniteTimeAction* a = actions_[current_];
        if (!currentStarted_) {
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        const double d = a->getDuration();
        const double start = starts_[current_];
        const bool reached = final || now + kTimeEpsilon >= start + d;
        // The last timed action stays current so that eases overshooting the end keep moving it.
        if (reached && (current_ + 1 < n || d <= 0)) {
            a->update(1.f);
            if (!target_) return;  // the update stopped this sequence
            a->stop();
            currentStarted_ = false;
            ++current_;
            continue;
        }
        // `now` may sit a rounding error before this part's start (the previous part counted as
        // reached within the epsilon): the part has not begun, and eases must not see t < 0.
        float local = d > 0 ? static_cast<float>(std::max(0.0, now - start) / d) : 1.f;
        // A part reached within the epsilon may compute as slightly less than 1; raising it to
        // exactly 1 lets the child land on its exact end value. Values above 1 are kept unless
        // this is the final call.
        if (final || (reached && local < 1.f)) local = 1.f;
        a->update(local);
        return;
    }
}

bool Sequence::changesPicture() const {
    // Asks the current part alone, and answers false once the last part has been passed.
    return current_ < actions_.size() && actions_[current_]->changesPicture();
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies = cloneAll(actions_);
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = reverseOf(*it);
        // One part without an opposite makes the whole sequence irreversible; a partly reversed
        // sequence is not returned.
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

// ---------------------------------------------------------------------------------------------
// Spawn

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createRef<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    actions_ = retainAll(actions);
    float longest = 0.f;
    // The group lasts as long as its longest child, so children of 0.2 and 0.5 give 0.5; an empty
    // group has length 0.
    for (FiniteTimeAction* a : actions_) longest = std::max(longest, a->getDuration());
    finished_.assign(actions_.size(), false);
    return initWithDuration(longest);
}

Spawn::~Spawn() {
    releaseAll(actions_);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    // Children all start now, before any is updated, so they record the same initial state of the
    // node, unlike the parts of a Sequence.
    for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i) {
        // Children that ended early were already stopped in advance(). Marking the rest finished
        // keeps a second stop() from reaching them again.
        if (!finished_[i]) actions_[i]->stop();
        finished_[i] = true;
    }
    ActionInterval::stop();
}

void Spawn::step(float dt) {
    firstTick_ = false;
    elapsed_ += dt;
    const bool final = elapsed_ + kTimeEpsilon >= duration_;
    advance(final ? static_cast<double>(duration_) : elapsed_, final);
}

void Spawn::update(float t) {
    advance(static_cast<double>(t) * duration_, t == 1.f);
}

void Spawn::advance(double now, bool final) {
    // Children run in list order, so where two write the same property the later one wins. The
    // target_ test ends the loop when a child has stopped the group.
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i];
        const double d = a->getDuration();
        const bool reached = final || now + kTimeEpsilon >= d;
        // Shorter actions end on time; the longest ones stay current like the last of a sequence.
        if (reached && (d < duration_ || d <= 0)) {
            a->update(1.f);
            if (!target_) return;
            a->stop();
            finished_[i] = true;
            continue;
        }
        // Children share a start at 0, so no offset is subtracted: at time 0.3 a child of 0.5 gets
        // 0.6, while one of 0.2 has had its update(1) and been stopped.
        float local = d > 0 ? static_cast<float>(now / d) : 1.f;
        if (final || (reached && local < 1.f)) local = 1.f;
        a->update(local);
    }
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies = cloneAll(actions_);
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (FiniteTimeAction* a : actions_) {
        FiniteTimeAction* r = reverseOf(a);
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

// ---------------------------------------------------------------------------------------------
// Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    return action ? createRef<Repeat>(action, times) : nullptr;
}

bool Repeat::init(FiniteTimeAction* action, unsigned int times) {
    inner_ = action;
    inner_->retain();
    times_ = times;
    // Multiplied in double before narrowing, so rounding enters once and not at each repetition.
    // Zero repetitions give length 0 and advance() then runs nothing.
    return initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    innerRunning_ = false;
}

void Repeat::stop() {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

void Repeat::step(float dt) {
    firstTick_ = false;
    elapsed_ += dt;
    const bool final = elapsed_ + kTimeEpsilon >= duration_;
    advance(final ? static_cast<double>(duration_) : elapsed_, final);
}

void Repeat::update(float t) {
    advance(static_cast<double>(t) * duration_, t == 1.f);
}

void Repeat::advance(double now, bool final) {
    const double d = inner_->getDuration();
    while (target_ && done_ < times_) {
        if (!innerRunning_) {
            // Restarting the child for each run makes it read the node afresh, so a MoveBy of 10
            // repeated 3 times ends 30 away.
            inner_->startWithTarget(target_);
            innerRunning_ = true;
        }
        // done_ counts completed runs. With a run of 0.5 and 3 repetitions, time 1.2 completes two
        // runs and gives the third (1.2 - 1.0) / 0.5 = 0.4.
        const double start = d * done_;
        const bool reached = final || now + kTimeEpsilon >= start + d;
        // The last timed run stays current and is not added to done_, leaving stop() to end it.
        // Runs of no length are all completed in a single call, so a repeated callback fires its
        // full number of times at once.
        if (reached && (done_ + 1 < times_ || d <= 0)) {
            inner_->update(1.f);
            if (!target_) return;
            inner_->stop();
            innerRunning_ = false;
            ++done_;
            continue;
        }
        // `now` may sit a rounding error before this part's start (the previous part counted as
        // reached within the epsilon): the part has not begun, and eases must not see t < 0.
        float local = d > 0 ? static_cast<float>(std::max(0.0, now - start) / d) : 1.f;
        if (final || (reached && local < 1.f)) local = 1.f;
        inner_->update(local);
        return;
    }
}

Repeat* Repeat::clone() const {
    return create(inner_->clone(), times_);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = reverseOf(inner_);
    return r ? create(r, times_) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// StepRate

StepRate* StepRate::create(Action* action, float stepsPerSecond) {
    // A rate of zero or less is refused because init() divides by it.
    return action && stepsPerSecond > 0.f ? createRef<StepRate>(action, stepsPerSecond) : nullptr;
}

bool StepRate::init(Action* action, float stepsPerSecond) {
    inner_ = action;
    inner_->retain();
    interval_ = 1.0 / static_cast<double>(stepsPerSecond);
    return true;
}

StepRate::~StepRate() {
    if (inner_) inner_->release();
}

void StepRate::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    gathered_ = 0;
    inner_->startWithTarget(target);
}

void StepRate::stop() {
    if (target_) inner_->stop();
    Action::stop();
}

void StepRate::step(float dt) {
    if (!target_) return;
    gathered_ += static_cast<double>(dt);
    // The slack absorbs rounding: at 10 steps per second and frames of 1/60 s, six frames may add
    // up to just under 0.1, and without it the step would slip to the seventh.
    if (gathered_ + 1e-4 < interval_) return;
    const auto due = static_cast<float>(gathered_);
    gathered_ = 0;
    // The child receives all the gathered time, so it keeps pace with the clock, but the surplus
    // does not shorten the next wait. At 24 steps per second with 1/60 s frames, it steps every
    // third frame by 0.05 s.
    inner_->step(due);
}

double StepRate::secondsUntilChange() const {
    // Held at 0 because gathered_ can stand slightly above or below the interval; a caller
    // sleeping for this long must not get a negative time.
    return std::max(0.0, interval_ - gathered_);
}

StepRate* StepRate::clone() const {
    Action* inner = inner_->clone();
    return create(inner, static_cast<float>(1.0 / interval_));
}

// ---------------------------------------------------------------------------------------------
// RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return action ? createRef<RepeatForever>(action) : nullptr;
}

bool RepeatForever::init(ActionInterval* action) {
    inner_ = action;
    inner_->retain();
    // The stored duration is that of one run, not of the endless loop.
    return initWithDuration(action->getDuration());
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (target_) inner_->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    firstTick_ = false;
    if (!target_) return;
    inner_->step(dt);
    // A run shorter than the frame may end several times in one step; a run of no length ends
    // once per step.
    while (target_ && inner_->isDone()) {
        // Read before the restart, which begins a new run. With a run of 0.3, an elapsed 0.29 and
        // a dt of 0.05, over is 0.04 and the next run starts 0.04 s in, so loops do not drift with
        // the frame length.
        const double over = static_cast<double>(inner_->getElapsed()) - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        // The duration test is what ends the loop for a run of no length: its leftover time would
        // never shrink, and stepping again would repeat without end.
        if (over <= 0 || inner_->getDuration() <= 0.f) break;
        inner_->step(static_cast<float>(over));
    }
}

RepeatForever* RepeatForever::clone() const {
    return create(inner_->clone());
}

RepeatForever* RepeatForever::reverse() const {
    // The opposite must itself be an interval action, because the loop relies on its elapsed time;
    // otherwise there is none.
    auto* r = dynamic_cast<ActionInterval*>(inner_->reverse());
    return r ? create(r) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Instants

Show* Show::create() {
    return createRef<Show>();
}
void Show::update(float t) {
    // Instants ignore t and act on any update, whether from ActionInstant::step() or from a
    // composite finishing them with update(1).
    if (target_) target_->setVisible(true);
}
Show* Show::clone() const {
    return create();
}
ActionInstant* Show::reverse() const {
    // The opposite hides the node regardless of whether it was visible before Show ran.
    return Hide::create();
}

Hide* Hide::create() {
    return createRef<Hide>();
}
void Hide::update(float t) {
    if (target_) target_->setVisible(false);
}
Hide* Hide::clone() const {
    return create();
}
ActionInstant* Hide::reverse() const {
    return Show::create();
}

ToggleVisibility* ToggleVisibility::create() {
    return createRef<ToggleVisibility>();
}
void ToggleVisibility::update(float t) {
    // Depends on being applied once per run, since a second update would undo the first;
    // composites ensure this by finishing parts of no length at once. It is also its own opposite.
    if (target_) target_->setVisible(!target_->isVisible());
}
ToggleVisibility* ToggleVisibility::clone() const {
    return create();
}
ToggleVisibility* ToggleVisibility::reverse() const {
    return create();
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createRef<RemoveSelf>(cleanup);
}
void RemoveSelf::update(float t) {
    // A node without a parent is left alone. During ActionManager::update() the manager holds
    // references on the node and the stepped action, so both outlive the removal.
    if (target_ && target_->getParent()) target_->removeFromParentAndCleanup(cleanup_);
}
RemoveSelf* RemoveSelf::clone() const {
    return create(cleanup_);
}

Place* Place::create(const Vec2& position) {
    return createRef<Place>(position);
}
void Place::update(float t) {
    if (target_) target_->setPosition(position_);
}
Place* Place::clone() const {
    return create(position_);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    return createRef<CallFunc>(std::move(fn));
}
void CallFunc::update(float t) {
    // An empty function is skipped, because calling an empty std::function throws.
    if (fn_) fn_();
}
CallFunc* CallFunc::clone() const {
    // The copy holds its own std::function: state captured by value is duplicated, while captured
    // pointers and references still lead to the same objects.
    return create(fn_);
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    return createRef<CallFuncN>(std::move(fn));
}
void CallFuncN::update(float t) {
    // The node passed is the one this action was started on, so a clone run on another node
    // reports that other node.
    if (fn_) fn_(target_);
}
CallFuncN* CallFuncN::clone() const {
    return create(fn_);
}

}  // namespace eng
