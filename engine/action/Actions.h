#pragma once
// The actions nodes run: timed changes of position, scale, turn, opacity and colour, cubic
// curves, delays, instant changes and callbacks, and the composites that chain and repeat them.
//
// Every class has a static `create(...)` that returns an autoreleased object (nullptr when the
// arguments make no action), a `clone()` that has not been started, and a `reverse()` where a
// reverse is meaningful (nullptr otherwise).
//
// "To" actions end exactly on their end value. "By" actions end on the start value plus the
// change; MoveBy and BezierBy add their offset to wherever the node is, so moves that run at the
// same time (in a Spawn, or side by side on one node) add up.
//
// Composites (Sequence, Spawn, Repeat) decide which child is due from the elapsed time with the
// same tolerance as a single interval action, so a child ends in the very frame a lone action of
// the same length would: a CallFunc after a 0.2 s move is called in the frame the move ends.
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "action/Action.h"
#include "base/Types.h"

namespace eng {

// ---------------------------------------------------------------------------------------------
// Interval actions

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    std::string getTypeName() const override { return "MoveBy"; }

private:
    Vec2 delta_, start_, previous_;
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;
    std::string getTypeName() const override { return "MoveTo"; }

private:
    Vec2 end_, start_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;
    std::string getTypeName() const override { return "ScaleTo"; }

private:
    float endX_ = 1.f, endY_ = 1.f, startX_ = 1.f, startY_ = 1.f;
};

// Multiplies the node's scale by the factors.
class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    bool init(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleBy* clone() const override;
    // nullptr when a factor is 0.
    ScaleBy* reverse() const override;
    std::string getTypeName() const override { return "ScaleBy"; }

private:
    float factorX_ = 1.f, factorY_ = 1.f, startX_ = 1.f, startY_ = 1.f;
};

// Turns clockwise by the angle in degrees.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    std::string getTypeName() const override { return "RotateBy"; }

private:
    float angle_ = 0.f, start_ = 0.f;
};

// Turns from the current angle straight to the given one, whole turns included: RotateTo 1440
// from 0 spins four times clockwise and leaves the rotation at 1440.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;
    std::string getTypeName() const override { return "RotateTo"; }

private:
    float end_ = 0.f, start_ = 0.f;
};

// The node's 3D turn (x, y, z in degrees); y is the turn about the vertical axis (a card flip).
class Rotate3DBy : public ActionInterval {
public:
    static Rotate3DBy* create(float duration, const Vec3& degrees);
    bool init(float duration, const Vec3& degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Rotate3DBy* clone() const override;
    Rotate3DBy* reverse() const override;
    std::string getTypeName() const override { return "Rotate3DBy"; }

private:
    Vec3 delta_, start_;
};

class Rotate3DTo : public ActionInterval {
public:
    static Rotate3DTo* create(float duration, const Vec3& degrees);
    bool init(float duration, const Vec3& degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Rotate3DTo* clone() const override;
    std::string getTypeName() const override { return "Rotate3DTo"; }

private:
    Vec3 end_, start_;
};

// Changes the node's own opacity from its current value.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;
    std::string getTypeName() const override { return "FadeTo"; }

protected:
    uint8_t end_ = 255, start_ = 255;
};

// To full opacity.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
    std::string getTypeName() const override { return "FadeIn"; }
};

// To full transparency.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
    std::string getTypeName() const override { return "FadeOut"; }
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b) {
        return create(duration, Color3B(r, g, b));
    }
    bool init(float duration, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;
    std::string getTypeName() const override { return "TintTo"; }

private:
    Color3B end_, start_;
};

// Adds signed amounts to the colour channels (the result is kept within 0..255).
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t dr, int16_t dg, int16_t db);
    bool init(float duration, int16_t dr, int16_t dg, int16_t db);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy* clone() const override;
    TintBy* reverse() const override;
    std::string getTypeName() const override { return "TintBy"; }

private:
    int16_t dr_ = 0, dg_ = 0, db_ = 0;
    Color3B start_;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
    void update(float t) override {}
    // Waiting changes nothing on screen: a frame that only waits need not be drawn.
    bool changesPicture() const override { return false; }
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    std::string getTypeName() const override { return "DelayTime"; }
};

// A cubic Bézier curve: from the start through the two control points to the end.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// The point of the cubic Bézier a-b-c-d at t.
Vec2 bezierPoint(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, float t);

// Points relative to the start position.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    bool init(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    std::string getTypeName() const override { return "BezierBy"; }

private:
    BezierConfig config_;
    Vec2 start_, previous_;
};

// Points in the parent's space; ends exactly on the end position.
class BezierTo : public ActionInterval {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    bool init(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierTo* clone() const override;
    std::string getTypeName() const override { return "BezierTo"; }

private:
    BezierConfig config_;
    Vec2 start_;
};

// ---------------------------------------------------------------------------------------------
// Composites

// Runs its actions one after the other; each starts (reading the node's state) when the one
// before it ends. Its duration is the sum of theirs.
class Sequence : public ActionInterval {
public:
    // nullptr entries are skipped.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions) {
        return create(std::vector<FiniteTimeAction*>(actions));
    }
    template <typename... A>
    requires(sizeof...(A) > 0 &&
             (std::is_convertible_v<A, FiniteTimeAction*> && ...)) static Sequence* create(A... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    // Whether the part now running changes the picture (a wait between moves does not; the part
    // after it asks for its own frames as it changes the node).
    bool changesPicture() const override;
    Sequence* clone() const override;
    // The reversed actions in reverse order; nullptr when one of them has no reverse.
    Sequence* reverse() const override;
    const std::vector<FiniteTimeAction*>& getActions() const { return actions_; }
    std::string getTypeName() const override { return "Sequence"; }

private:
    void advance(double now, bool final);
    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<double> starts_;
    size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs its actions together, all started at once. Its duration is the longest of theirs.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions) {
        return create(std::vector<FiniteTimeAction*>(actions));
    }
    template <typename... A>
    requires(sizeof...(A) > 0 &&
             (std::is_convertible_v<A, FiniteTimeAction*> && ...)) static Spawn* create(A... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    Spawn* clone() const override;
    Spawn* reverse() const override;
    const std::vector<FiniteTimeAction*>& getActions() const { return actions_; }
    std::string getTypeName() const override { return "Spawn"; }

private:
    void advance(double now, bool final);
    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<bool> finished_;
};

// Runs an action `times` times in a row; each run restarts it from the node's state then.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    bool init(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return inner_; }
    unsigned int getTimes() const { return times_; }
    std::string getTypeName() const override { return "Repeat"; }

private:
    void advance(double now, bool final);
    FiniteTimeAction* inner_ = nullptr;  // retained
    unsigned int times_ = 0;
    unsigned int done_ = 0;
    bool innerRunning_ = false;
};

// Restarts its action each time it ends, until stopped; never done. Time left over at the end of
// a run is carried into the next, so the rhythm does not drift with the frame length.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    void update(float t) override {}
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    ActionInterval* getInnerAction() const { return inner_; }
    std::string getTypeName() const override { return "RepeatForever"; }

private:
    ActionInterval* inner_ = nullptr;  // retained
};

// Runs its action at most `stepsPerSecond` times a second, each step by the time gathered since
// the last one (the action keeps its timing, only coarser): a slow, endless effect (a blinking
// highlight) then asks for a few frames a second instead of every frame.
class StepRate : public Action {
public:
    static StepRate* create(Action* action, float stepsPerSecond);
    bool init(Action* action, float stepsPerSecond);
    ~StepRate() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return inner_->isDone(); }
    void step(float dt) override;
    double secondsUntilChange() const override;
    StepRate* clone() const override;
    Action* getInnerAction() const { return inner_; }
    std::string getTypeName() const override { return "StepRate"; }

private:
    Action* inner_ = nullptr;  // retained
    double interval_ = 0;
    double gathered_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Instant actions

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    void update(float t) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;
    std::string getTypeName() const override { return "Show"; }
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    void update(float t) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;
    std::string getTypeName() const override { return "Hide"; }
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    bool init() { return true; }
    void update(float t) override;
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
    std::string getTypeName() const override { return "ToggleVisibility"; }
};

// Takes the node out of its parent. The node stays valid until the end of the frame.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup) {
        cleanup_ = cleanup;
        return true;
    }
    void update(float t) override;
    RemoveSelf* clone() const override;
    std::string getTypeName() const override { return "RemoveSelf"; }

private:
    bool cleanup_ = true;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position) {
        position_ = position;
        return true;
    }
    void update(float t) override;
    Place* clone() const override;
    std::string getTypeName() const override { return "Place"; }

private:
    Vec2 position_;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    bool init(std::function<void()> fn) {
        fn_ = std::move(fn);
        return true;
    }
    void update(float t) override;
    CallFunc* clone() const override;
    std::string getTypeName() const override { return "CallFunc"; }

private:
    std::function<void()> fn_;
};

// Calls with the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    bool init(std::function<void(Node*)> fn) {
        fn_ = std::move(fn);
        return true;
    }
    void update(float t) override;
    CallFuncN* clone() const override;
    std::string getTypeName() const override { return "CallFuncN"; }

private:
    std::function<void(Node*)> fn_;
};

}  // namespace eng
