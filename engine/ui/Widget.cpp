/*
 * Takes a touch from the dispatcher's listener through hit testing, the nearest scrolling ancestor
 * and then the widget's own callbacks. The ancestor, if there is one, hears an event before the
 * callbacks do and may take the touch over, which the widget reports as CANCELED. Two flags,
 * touching_ and touchCancelledByParent_, carry that outcome from one event to the next.
 * Separately, customSize_ decides whether pictures may resize the widget.
 */
#include "ui/Widget.h"

#include "event/EventDispatcher.h"
#include "scene/Director.h"

namespace eng {

Widget* Widget::create() {
    return createRef<Widget>();
}

Widget::Widget() = default;

// The listener's lambdas hold a bare this, so it must leave the dispatcher before the widget goes.
Widget::~Widget() {
    if (listener_) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        listener_->release();
    }
}

bool Widget::init() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

void Widget::setTouchEnabled(bool enabled) {
    // Without this, enabling twice would add a second listener and lose the pointer to the first.
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    if (enabled) {
        listener_ = EventListenerTouchOneByOne::create();
        listener_->retain();
        listener_->setSwallowTouches(swallow_);
        listener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
        listener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
        listener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
        listener_->onTouchCancelled = [this](Touch* t, Event*) { onTouchCancelled(t); };
        dispatcher->addEventListenerWithSceneGraphPriority(listener_, this);
    } else if (listener_) {
        dispatcher->removeEventListener(listener_);
        listener_->release();
        listener_ = nullptr;
        // With touching_ cleared, a later move or end of a held touch is ignored; no CANCELED is
        // sent here.
        touching_ = false;
        setHighlighted(false);
    }
}

void Widget::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    setBright(enabled);
}

void Widget::setBright(bool bright) {
    if (bright_ != bright) redraw::request();
    bright_ = bright;
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted_ != highlighted) redraw::request();
    highlighted_ = highlighted;
}

void Widget::setContentSize(const Size& s) {
    customSize_ = true;
    Node::setContentSize(s);
}

void Widget::adaptSizeTo(const Size& s) {
    // Goes to the Node version because the override would set customSize_ and block later
    // adapting.
    if (!customSize_) Node::setContentSize(s);
}

bool Widget::hitTest(const Vec2& world) const {
    if (!isVisibleInTree() || !Node::hitTest(world)) return false;
    // A clipping ancestor hides what lies outside it.
    for (const Node* n = getParent(); n; n = n->getParent()) {
        const auto* w = dynamic_cast<const Widget*>(n);
        if (w && w->clipsChildren() && !ui::worldContentRect(n).containsPoint(world)) return false;
    }
    return true;
}

bool Widget::onTouchBegan(Touch* touch) {
    touchCancelledByParent_ = false;
    if (!enabled_ || !touchEnabled_ || !isRunning() || !hitTest(touch->getLocation())) return false;
    // A handler may drop the last reference to the widget; keep holds it until the method returns.
    RefPtr<Widget> keep(this);
    touching_ = true;
    touchBegan_ = touch->getLocation();
    setHighlighted(true);
    propagate(TouchEventType::BEGAN, touch);
    emit(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch) {
    if (!touching_) return;
    RefPtr<Widget> keep(this);
    touchMoved_ = touch->getLocation();
    propagate(TouchEventType::MOVED, touch);
    // The ancestor may have just taken the touch over, or ended it by disabling touch; no MOVED
    // follows then.
    if (touchCancelledByParent_ || !touching_) return;
    setHighlighted(hitTest(touchMoved_));
    emit(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch) {
    if (!touching_) return;
    RefPtr<Widget> keep(this);
    // Cleared before propagate, so cancelCurrentTouch does nothing if the ancestor claims the
    // touch only at its end.
    touching_ = false;
    touchEnded_ = touch->getLocation();
    propagate(TouchEventType::ENDED, touch);
    // A widget disabled while held therefore reports CANCELED, even on a release inside.
    bool inside = !touchCancelledByParent_ && enabled_ && hitTest(touchEnded_);
    setHighlighted(false);
    if (touchCancelledByParent_) return;  // already reported as CANCELED
    if (inside) {
        emit(TouchEventType::ENDED);
        if (clickCallback_) {
            auto cb = clickCallback_;  // the handler may replace or drop the callback
            cb(this);
        }
    } else {
        emit(TouchEventType::CANCELED);
    }
}

void Widget::onTouchCancelled(Touch* touch) {
    if (!touching_) return;
    RefPtr<Widget> keep(this);
    touching_ = false;
    propagate(TouchEventType::CANCELED, touch);
    setHighlighted(false);
    if (!touchCancelledByParent_) emit(TouchEventType::CANCELED);
}

// Leaves touching_ set, so later moves and the end still reach the scrolling ancestor while the
// widget's own callbacks stay quiet.
void Widget::cancelCurrentTouch() {
    if (!touching_ || touchCancelledByParent_) return;
    touchCancelledByParent_ = true;
    setHighlighted(false);
    emit(TouchEventType::CANCELED);
}

void Widget::emit(TouchEventType type) {
    if (!touchCallback_) return;
    // A copy, so the handler may replace touchCallback_ while it runs.
    auto cb = touchCallback_;
    cb(this, type);
}

Widget* Widget::scrollingAncestor() const {
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* w = dynamic_cast<Widget*>(n); w && w->isScrollContainer()) return w;
    return nullptr;
}

void Widget::propagate(TouchEventType type, Touch* touch) {
    if (!propagate_) return;
    if (Widget* parent = scrollingAncestor()) {
        RefPtr<Widget> keep(parent);
        if (parent->interceptTouchEvent(type, this, touch)) cancelCurrentTouch();
    }
}

bool Widget::interceptTouchEvent(TouchEventType, Widget*, Touch*) {
    return false;
}

Widget* Widget::createCloneInstance() const {
    return Widget::create();
}

void Widget::copySpecialProperties(const Widget*) {}

void Widget::copyClonedChildren(const Widget* model) {
    ui::cloneChildrenInto(this, model);
}

Widget* Widget::clone() const {
    Widget* w = createCloneInstance();
    ui::copyNodeProperties(w, this);
    // copyNodeProperties went through setContentSize, which set customSize_; the model's value is
    // put back here.
    w->customSize_ = customSize_;
    // The setter gives the copy its own listener, which copying the flag alone would not.
    w->setTouchEnabled(touchEnabled_);
    w->setSwallowTouches(swallow_);
    w->enabled_ = enabled_;
    w->bright_ = bright_;
    w->propagate_ = propagate_;
    // The copied handlers keep what they captured for the model, but get the copy as their sender.
    w->touchCallback_ = touchCallback_;
    w->clickCallback_ = clickCallback_;
    w->copySpecialProperties(this);
    w->copyClonedChildren(this);
    return w;
}

}  // namespace eng
