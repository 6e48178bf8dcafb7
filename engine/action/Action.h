#pragma once
// Timed actions run on nodes by the action manager.
//
// Timing: an action added during frame N first advances in frame N+1 by that frame's dt, so a
// 0.3 s action started between frames has finished after exactly 18 frames of 1/60 s.
#include <string>

#include "base/Ref.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;
    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual bool isDone() const { return true; }
    // Advances by dt seconds.
    virtual void step(float dt) {}
    // Applies the state at progress t (0 = start, 1 = end).
    virtual void update(float t) {}
    // A fresh copy that has not been started (used by sequences, repeats and eases).
    virtual Action* clone() const = 0;
    // The opposite action, or nullptr when there is none.
    virtual Action* reverse() const { return nullptr; }
    // False while its next step changes nothing on screen (a timeline resting between two equal
    // keyframes, or paused): the director then draws no new frame for it.
    virtual bool changesPicture() const { return true; }
    // Seconds until a step would next change anything: 0 (every frame) for most actions; an
    // action stepped at a slower rate says when its next step is due, and a loop with nothing
    // else to do may sleep until then.
    virtual double secondsUntilChange() const { return 0; }

    Node* getTarget() const { return target_; }
    void setTarget(Node* t) { target_ = t; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    virtual std::string getTypeName() const { return "Action"; }

protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    FiniteTimeAction* clone() const override = 0;

protected:
    float duration_ = 0.f;
};

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float d);
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    float getElapsed() const { return static_cast<float>(elapsed_); }
    ActionInterval* clone() const override = 0;

protected:
    double elapsed_ = 0.0;
    bool firstTick_ = true;
};

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override {
        FiniteTimeAction::startWithTarget(target);
        done_ = false;
    }
    void step(float dt) override {
        update(1.f);
        done_ = true;
    }
    ActionInstant* clone() const override = 0;

protected:
    bool done_ = false;
};

}  // namespace eng
