/*
 * A node links itself into a tree of retained children, and entering, exiting, cleanup and drawing
 * each travel down that tree from parent to child. Timers and actions live in the director's
 * scheduler and action manager, filed under the node's pointer, and run only while the node is
 * running and not paused. Inserting a child or changing its z-order just marks the parent's list
 * dirty, and getChildren() sorts it at the next read. Transforms and displayed opacity are worked
 * out on demand by walking up the parents, while visit builds the same values on the way down.
 */
#include "scene/Node.h"

#include <algorithm>
#include <cmath>

#include "action/Action.h"
#include "action/ActionManager.h"
#include "event/EventDispatcher.h"
#include "event/NotificationCenter.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace eng {

namespace {
// One counter for all parents, raised at each insertion and each z-order change of an attached
// node, so two siblings never hold the same number.
unsigned long g_arrival = 0;
// Shares the key space of schedule(): a timer set by hand on the same node under this key would be
// the one unscheduleUpdate() removes.
const std::string kUpdateKey = "__update";
}  // namespace

Node* Node::create() {
    return createRef<Node>();
}

Node::Node() = default;

// The managers know this node by raw pointer, so it must be taken out of each before the memory
// goes. A child that is still retained elsewhere outlives its parent, hence parent_ is nulled
// before the release.
Node::~Node() {
    auto* d = Director::getInstance();
    d->getActionManager()->removeAllActionsFromTarget(this);
    d->getScheduler()->removeTarget(this);
    d->getEventDispatcher()->removeEventListenersForTarget(this);
    NotificationCenter::getInstance()->removeAllObservers(this);
    for (Node* c : children_) {
        c->parent_ = nullptr;
        c->release();
    }
    children_.clear();
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// The walk stops at the first ancestor that does not cascade and leaves that one's opacity out.
// Opacity 128 under a cascading parent of 128 gives 64.25, returned as 64. Rounding happens once
// at the end, whereas childState rounds at every level, so deep trees may differ slightly from
// what is drawn.
uint8_t Node::getDisplayedOpacity() const {
    float o = opacity_;
    for (const Node* n = parent_; n && n->cascadeOpacity_; n = n->parent_) o = o * n->opacity_ / 255.f;
    return static_cast<uint8_t>(std::lround(o));
}

void Node::addChild(Node* child) {
    addChild(child, child ? child->localZ_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child || child == this) return;
    if (child->parent_) {
        // Moving a node keeps it alive across the hand-over.
        child->retain();
        // No cleanup, so the child's timers and actions survive the move; onExit pauses them, and
        // onEnter under a running parent resumes them.
        child->removeFromParentAndCleanup(false);
        insertChild(child, localZOrder);
        child->release();
    } else {
        insertChild(child, localZOrder);
    }
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    // Set before the insertion, because the child's onEnter may run inside it and can then already
    // read the tag.
    child->setTag(tag);
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->setName(name);
    addChild(child, localZOrder);
}

// Expects a child without a parent. Parent, z-order and list entry are all in place before
// onEnter, so the child's own code can use them. Under a parent that is not running, the child
// waits for that parent's onEnter.
void Node::insertChild(Node* child, int z) {
    child->retain();
    child->parent_ = this;
    child->localZ_ = z;
    child->arrival_ = ++g_arrival;
    children_.push_back(child);
    childrenDirty_ = true;
    redraw::request();
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// A node that is not a direct child is ignored. onExit and cleanup run while the child is still
// linked to its parent, and the release comes after the unlinking because it may destroy the
// child.
void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    if (running_) child->onExit();
    if (cleanup) child->cleanup();
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
    redraw::request();
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    // With duplicate names the first in drawing order goes; when none matches, the null result is
    // ignored by removeChild.
    removeChild(getChildByName(name), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    removeChild(getChildByTag(tag), cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    std::vector<Node*> kids;
    // The callbacks below see an empty list: a child they add lands in children_ and is kept, and
    // a removeFromParent from one of these children finds nothing, so it is not released twice.
    kids.swap(children_);
    if (!kids.empty()) redraw::request();
    for (Node* c : kids) {
        if (running_) c->onExit();
        if (cleanup) c->cleanup();
        c->parent_ = nullptr;
        c->release();
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Const because the list and its flag are mutable. Children with (z, arrival) of (0, 5), (-1, 9)
// and (0, 3) end up as (-1, 9), (0, 3), (0, 5).
void Node::sortChildren() const {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZ_ != b->localZ_) return a->localZ_ < b->localZ_;
        return a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

// Returns the live list, not a copy: code that may add or remove children while looping must copy
// it first, as onEnter does.
const std::vector<Node*>& Node::getChildren() const {
    sortChildren();
    return children_;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : getChildren())
        if (c->name_ == name) return c;
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : getChildren())
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::findByName(const std::string& name) const {
    for (Node* c : getChildren()) {
        if (c->name_ == name) return c;
        if (Node* hit = c->findByName(name)) return hit;
    }
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (z == localZ_) return;
    localZ_ = z;
    redraw::request();
    if (parent_) {
        // A fresh number puts the node after the siblings already at its new z-order. An unchanged
        // z returns earlier and keeps its place.
        arrival_ = ++g_arrival;
        parent_->childrenDirty_ = true;
    }
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // Null when the topmost ancestor is not a Scene, as for a detached subtree; a Scene returns
    // itself.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// Read the product from right to left: shift the anchor to the origin, scale, rotate, then move to
// the position. A 100x50 node anchored at (0.5, 0.5) and placed at (200, 100) has its local origin
// at (150, 75). A turn of 60 degrees halves the width, and past 90 the cosine is negative and
// mirrors the node.
AffineTransform Node::getNodeToParentTransform() const {
    float turn = std::cos(rotation3D_.y * 3.14159265358979f / 180.f);
    AffineTransform t = AffineTransform::translate(position_.x, position_.y) *
                        AffineTransform::rotate(rotation_) * AffineTransform::scale(scaleX_ * turn, scaleY_);
    Vec2 a = getAnchorPointInPoints();
    return t * AffineTransform::translate(-a.x, -a.y);
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

namespace {
// Takes the extremes of all four corners, since rotation or negative scale changes which corner is
// lowest or leftmost. A 100x50 node rotated by 90 degrees gives a 50x100 box.
Rect boundsOf(const AffineTransform& t, const Size& s) {
    Vec2 pts[4] = {t.apply({0, 0}), t.apply({s.width, 0}), t.apply({s.width, s.height}),
                   t.apply({0, s.height})};
    float minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (auto& p : pts) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}
}  // namespace

Rect Node::getBoundingBox() const {
    return boundsOf(getNodeToParentTransform(), size_);
}

Rect Node::getWorldBoundingBox() const {
    return boundsOf(getNodeToWorldTransform(), size_);
}

// Testing in local space follows the rotated outline rather than the larger bounding box. Edges
// count as inside, and visibility is not considered.
bool Node::hitTest(const Vec2& world) const {
    Vec2 local = convertToNodeSpace(world);
    return local.x >= 0 && local.y >= 0 && local.x <= size_.width && local.y <= size_.height;
}

void Node::onEnter() {
    // Set before the children enter, and needed by resume(), which does nothing for timers and
    // actions while it is false.
    running_ = true;
    // Loops over a copy because a child's onEnter may add siblings. Those enter through
    // insertChild and are not in the copy, so they do not enter twice.
    for (Node* c : std::vector<Node*>(getChildren())) c->onEnter();
    if (!paused_) resume();
}

void Node::onExit() {
    // Pause first so nothing of this node runs while it is off the running scene.
    auto* d = Director::getInstance();
    // Calls the managers directly instead of pause(), which would set paused_ and keep onEnter
    // from resuming the node later.
    d->getScheduler()->pauseTarget(this);
    d->getActionManager()->pauseTarget(this);
    running_ = false;
    for (Node* c : std::vector<Node*>(getChildren())) c->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (Node* c : std::vector<Node*>(getChildren())) c->cleanup();
}

void Node::schedule(std::function<void(float)> cb, const std::string& key, float interval,
                    unsigned int repeat, float delay) {
    // A timer set before the node enters starts out paused, and the resume in onEnter sets it
    // going. runAction follows the same rule.
    Director::getInstance()->getScheduler()->schedule(std::move(cb), this, interval, repeat, delay,
                                                      !running_ || paused_, key);
}

void Node::scheduleOnce(std::function<void(float)> cb, float delay, const std::string& key) {
    // A repeat of 0 means one call, made after the delay.
    schedule(std::move(cb), key, 0.f, 0, delay);
}

void Node::unschedule(const std::string& key) {
    Director::getInstance()->getScheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

void Node::scheduleUpdate(bool quiet) {
    schedule([this](float dt) { update(dt); }, kUpdateKey);
    // The quiet flag is set by key on an existing timer, so this must follow the schedule call.
    Director::getInstance()->getScheduler()->setQuiet(kUpdateKey, this, quiet);
}

void Node::unscheduleUpdate() {
    unschedule(kUpdateKey);
}

void Node::pause() {
    paused_ = true;
    auto* d = Director::getInstance();
    d->getScheduler()->pauseTarget(this);
    d->getActionManager()->pauseTarget(this);
}

void Node::resume() {
    paused_ = false;
    // Off the running scene only the flag is cleared; onEnter then resumes the timers and actions.
    if (!running_) return;
    auto* d = Director::getInstance();
    d->getScheduler()->resumeTarget(this);
    d->getActionManager()->resumeTarget(this);
}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    Director::getInstance()->getActionManager()->addAction(action, this, !running_ || paused_);
    return action;
}

void Node::stopAllActions() {
    Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    Director::getInstance()->getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Director::getInstance()->getActionManager()->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    Director::getInstance()->getActionManager()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

DrawState Node::childState(const DrawState& parent) const {
    DrawState s;
    s.transform = parent.transform * getNodeToParentTransform();
    // Opacity rounds to nearest, but the colour channels below use integer division: 200 under a
    // parent channel of 128 gives 100.39, stored as 100. A parent channel of 255 changes nothing.
    s.opacity = static_cast<uint8_t>(std::lround(opacity_ * parent.opacity / 255.f));
    s.color = Color3B(static_cast<uint8_t>(color_.r * parent.color.r / 255),
                      static_cast<uint8_t>(color_.g * parent.color.g / 255),
                      static_cast<uint8_t>(color_.b * parent.color.b / 255));
    return s;
}

void Node::visit(Renderer& renderer, const DrawState& parent) {
    // Skips the whole subtree, not just this node.
    if (!visible_) return;
    DrawState self = childState(parent);
    // What children inherit: only what this node cascades.
    DrawState forChildren = self;
    // 255 and white are the neutral values, so children start afresh and lose the ancestors' share
    // as well as this node's.
    if (!cascadeOpacity_) forChildren.opacity = 255;
    if (!cascadeColor_) forChildren.color = Color3B::WHITE;
    const auto& kids = getChildren();
    // The children's first fields (what visit reads first) are fetched together, not one cache
    // miss after another as each is reached: a frame walks every node of the scene.
    for (const Node* k : kids) {
        __builtin_prefetch(k);
        __builtin_prefetch(reinterpret_cast<const char*>(k) + 64);
    }
    size_t i = 0;
    // Relies on the sorted list: negative z-orders come first, and i carries on into the second
    // loop, so each child is visited once.
    for (; i < kids.size() && kids[i]->localZ_ < 0; ++i) kids[i]->visit(renderer, forChildren);
    draw(renderer, self);
    for (; i < kids.size(); ++i) kids[i]->visit(renderer, forChildren);
}

}  // namespace eng
