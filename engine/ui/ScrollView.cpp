/*
 * Scrolls by moving one inner container behind the clipped view. Jumps, drags and direct
 * positioning all end in setInnerContainerPosition, which calls clampInner so that no gap opens at
 * an edge. Touches arrive by two routes, the view's own touch handlers and interceptTouchEvent for
 * touches that began on a child, and both share dragging_ and dragStart_. Child calls are passed
 * on to the inner container, which must exist before they are used.
 */
#include "ui/ScrollView.h"

#include <algorithm>

#include "event/Event.h"

namespace eng {

ScrollView* ScrollView::create() {
    return createRef<ScrollView>();
}

bool ScrollView::init() {
    Layout::init();
    inner_ = Layout::create();
    inner_->setName("InnerContainer");
    // Calls Node's version directly: the addChild overrides here would try to put inner_ into
    // itself.
    Node::addChild(inner_, 0);
    setClippingEnabled(true);
    setTouchEnabled(true);
    setSwallowTouches(true);
    return true;
}

void ScrollView::setContentSize(const Size& s) {
    Layout::setContentSize(s);
    // A size set before init() has made the container only reaches the view itself.
    if (!inner_) return;
    Size in = inner_->getContentSize();
    // The container grows with the view but does not shrink with it. With a 1000 high container, a
    // view going from 400 to 600 keeps 1000, and the lowest allowed y rises from -600 to -400.
    inner_->setContentSize(Size(std::max(in.width, s.width), std::max(in.height, s.height)));
    clampInner();
}

void ScrollView::setInnerContainerSize(const Size& s) {
    // Keep the top edge where it is, as content grows downwards.
    float topBefore = inner_->getPositionY() + inner_->getContentSize().height;
    inner_->setContentSize(Size(std::max(s.width, size_.width), std::max(s.height, size_.height)));
    // y points up and the position is the bottom edge, so growth has to lower y. In a 400 high
    // view, a 400 high container at y 0 has its top at 400; grown to 1000 it moves to y -600 and
    // the top is still at 400.
    inner_->setPositionY(topBefore - inner_->getContentSize().height);
    clampInner();
}

const Size& ScrollView::getInnerContainerSize() const {
    return inner_->getContentSize();
}

void ScrollView::setInnerContainerPosition(const Vec2& p) {
    inner_->setPosition(p);
    clampInner();
}

const Vec2& ScrollView::getInnerContainerPosition() const {
    return inner_->getPosition();
}

void ScrollView::clampInner() {
    const Size& in = inner_->getContentSize();
    Vec2 p = inner_->getPosition();
    // The allowed range runs from view size minus container size up to 0, for example -600 to 0
    // for a 400 view and a 1000 container. The min with 0 keeps the lower bound from passing the
    // upper one, which std::clamp requires.
    p.x = std::clamp(p.x, std::min(0.f, size_.width - in.width), 0.f);
    p.y = std::clamp(p.y, std::min(0.f, size_.height - in.height), 0.f);
    inner_->setPosition(p);
}

void ScrollView::jumpToTop() {
    setInnerContainerPosition({inner_->getPositionX(), size_.height - inner_->getContentSize().height});
}

void ScrollView::jumpToBottom() {
    setInnerContainerPosition({inner_->getPositionX(), 0});
}

void ScrollView::jumpToLeft() {
    setInnerContainerPosition({0, inner_->getPositionY()});
}

void ScrollView::jumpToRight() {
    setInnerContainerPosition({size_.width - inner_->getContentSize().width, inner_->getPositionY()});
}

void ScrollView::jumpToPercentVertical(float percent) {
    float range = inner_->getContentSize().height - size_.height;
    float k = std::clamp(percent, 0.f, 100.f) / 100.f;
    // At 0 percent the container is at its lowest, showing its top; at 100 it is at y 0, showing
    // its bottom. With a range of 600, 25 percent gives -600 + 150 = -450.
    setInnerContainerPosition({inner_->getPositionX(), -range + range * k});
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    float range = inner_->getContentSize().width - size_.width;
    float k = std::clamp(percent, 0.f, 100.f) / 100.f;
    // Runs the other way from the vertical case, since x 0 already shows the left edge: a range of
    // 600 at 25 percent gives -150.
    setInnerContainerPosition({-range * k, inner_->getPositionY()});
}

void ScrollView::addChild(Node* child) {
    inner_->addChild(child);
}
void ScrollView::addChild(Node* child, int localZOrder) {
    inner_->addChild(child, localZOrder);
}
void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    inner_->addChild(child, localZOrder, tag);
}
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    inner_->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // The container itself must stay, as inner_ is used without a null check almost everywhere.
    if (child == inner_) return;
    inner_->removeChild(child, cleanup);
}

void ScrollView::removeAllChildren(bool cleanup) {
    inner_->removeAllChildren(cleanup);
}

void ScrollView::dragBy(const Vec2& delta) {
    Vec2 d = delta;
    // Drops the movement across the scroll direction; BOTH keeps the two parts.
    if (direction_ == Direction::VERTICAL) d.x = 0;
    if (direction_ == Direction::HORIZONTAL) d.y = 0;
    if (direction_ == Direction::NONE) return;
    setInnerContainerPosition(inner_->getPosition() + d);
}

bool ScrollView::onTouchBegan(Touch* touch) {
    if (!Layout::onTouchBegan(touch)) return false;
    dragging_ = false;
    dragStart_ = touch->getLocation();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (!touching_) return;
    Layout::onTouchMoved(touch);
    if (!dragging_ && touch->getLocation().distance(dragStart_) > dragThreshold_) dragging_ = true;
    if (dragging_) dragBy(touch->getDelta());
}

void ScrollView::onTouchEnded(Touch* touch) {
    Layout::onTouchEnded(touch);
    // Cleared after the base call, so isDragging() still tells a drag from a tap while the base
    // class handles the end.
    dragging_ = false;
}

void ScrollView::onTouchCancelled(Touch* touch) {
    Layout::onTouchCancelled(touch);
    dragging_ = false;
}

bool ScrollView::interceptTouchEvent(TouchEventType type, Widget*, Touch* touch) {
    if (!enabled_ || !touchEnabled_) return false;
    switch (type) {
        case TouchEventType::BEGAN:
            dragging_ = false;
            dragStart_ = touch->getLocation();
            // The start is only noted. The child keeps the touch until the movement passes the
            // threshold.
            return false;
        case TouchEventType::MOVED:
            if (!dragging_ && touch->getLocation().distance(dragStart_) > dragThreshold_) {
                dragging_ = true;
                // Catch up with the distance already travelled.
                dragBy(touch->getLocation() - dragStart_ - touch->getDelta());
            }
            if (dragging_) dragBy(touch->getDelta());
            return dragging_;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED: {
            bool was = dragging_;
            dragging_ = false;
            // Reports whether the touch had become a drag, read before the flag is reset for the
            // next touch.
            return was;
        }
    }
    return false;
}

void ScrollView::copySpecialProperties(const Widget* model) {
    Layout::copySpecialProperties(model);
    auto* m = static_cast<const ScrollView*>(model);
    direction_ = m->direction_;
    dragThreshold_ = m->dragThreshold_;
    // The clone's init() has already made its own container, so only the properties are copied
    // onto it.
    ui::copyNodeProperties(inner_, m->inner_);
}

void ScrollView::copyClonedChildren(const Widget* model) {
    auto* m = static_cast<const ScrollView*>(model);
    // Reads the model's container rather than the model's own children, which would include the
    // container itself. Each copy lands in this view's container with its old z order.
    for (const Node* child : m->inner_->getChildren())
        if (Node* copy = ui::cloneNodeTree(child)) addChild(copy, copy->getLocalZOrder());
}

}  // namespace eng
