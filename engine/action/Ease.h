#pragma once
// Eases: wrap an interval action and bend its progress with a curve. Each curve maps 0 to 0 and
// 1 to 1, so an eased action ends exactly where the plain one does; elastic and back curves go
// beyond the range on the way.
#include <string>

#include "action/Action.h"

namespace eng {

// The curves themselves, progress in and out (t in 0..1).
namespace easing {
float powIn(float t, float rate);
float powOut(float t, float rate);
float powInOut(float t, float rate);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
}  // namespace easing

// Reverse of an ease: the inner action reversed under the mirrored curve (In and Out swap).
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_; }
    // The bent progress.
    virtual float ease(float t) const = 0;

protected:
    bool initWithAction(ActionInterval* action);
    ActionInterval* inner_ = nullptr;  // retained
};

// Eases with a power: In is t^rate, Out is t^(1/rate), InOut joins In and Out halves.
class EaseRateAction : public ActionEase {
public:
    bool init(ActionInterval* action, float rate);
    float getRate() const { return rate_; }

protected:
    float rate_ = 2.f;
};

class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    float ease(float t) const override { return easing::powIn(t, rate_); }
    EaseIn* clone() const override;
    ActionEase* reverse() const override;
    std::string getTypeName() const override { return "EaseIn"; }
};

class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    float ease(float t) const override { return easing::powOut(t, rate_); }
    EaseOut* clone() const override;
    ActionEase* reverse() const override;
    std::string getTypeName() const override { return "EaseOut"; }
};

class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    float ease(float t) const override { return easing::powInOut(t, rate_); }
    EaseInOut* clone() const override;
    ActionEase* reverse() const override;
    std::string getTypeName() const override { return "EaseInOut"; }
};

// Eases without parameters, one class per curve.
// Macro arguments here are class names, which cannot take parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define ENG_DECLARE_EASE(Name, Curve)                                        \
    class Name : public ActionEase {                                         \
    public:                                                                  \
        static Name* create(ActionInterval* action);                         \
        bool init(ActionInterval* action) { return initWithAction(action); } \
        float ease(float t) const override { return easing::Curve(t); }      \
        Name* clone() const override;                                        \
        ActionEase* reverse() const override;                                \
        std::string getTypeName() const override { return #Name; }           \
    };

ENG_DECLARE_EASE(EaseSineIn, sineIn)
ENG_DECLARE_EASE(EaseSineOut, sineOut)
ENG_DECLARE_EASE(EaseSineInOut, sineInOut)
ENG_DECLARE_EASE(EaseBackIn, backIn)
ENG_DECLARE_EASE(EaseBackOut, backOut)
ENG_DECLARE_EASE(EaseBackInOut, backInOut)
ENG_DECLARE_EASE(EaseBounceIn, bounceIn)
ENG_DECLARE_EASE(EaseBounceOut, bounceOut)
ENG_DECLARE_EASE(EaseBounceInOut, bounceInOut)
#undef ENG_DECLARE_EASE
// NOLINTEND(bugprone-macro-parentheses)

// Elastic eases: a spring that oscillates with the period (in units of the action's progress).
class EaseElastic : public ActionEase {
public:
    static constexpr float kDefaultPeriod = 0.3f;
    bool init(ActionInterval* action, float period);
    float getPeriod() const { return period_; }

protected:
    float period_ = kDefaultPeriod;
};

class EaseElasticIn : public EaseElastic {
public:
    static EaseElasticIn* create(ActionInterval* action, float period = kDefaultPeriod);
    float ease(float t) const override { return easing::elasticIn(t, period_); }
    EaseElasticIn* clone() const override;
    ActionEase* reverse() const override;
    std::string getTypeName() const override { return "EaseElasticIn"; }
};

class EaseElasticOut : public EaseElastic {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = kDefaultPeriod);
    float ease(float t) const override { return easing::elasticOut(t, period_); }
    EaseElasticOut* clone() const override;
    ActionEase* reverse() const override;
    std::string getTypeName() const override { return "EaseElasticOut"; }
};

class EaseElasticInOut : public EaseElastic {
public:
    static EaseElasticInOut* create(ActionInterval* action, float period = kDefaultPeriod);
    float ease(float t) const override { return easing::elasticInOut(t, period_); }
    EaseElasticInOut* clone() const override;
    ActionEase* reverse() const override;
    std::string getTypeName() const override { return "EaseElasticInOut"; }
};

}  // namespace eng
