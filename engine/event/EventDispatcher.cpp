/*
 * Keeps one list of retained listeners and routes custom events by name and touches by priority
 * through it. Each dispatch first copies the matching listeners into its own ordered vector and
 * retains them, so callbacks may add or remove listeners while it runs. A touch starts with a
 * Began pass in which listeners may claim it; the claims stored on them then decide who receives
 * Moved, Ended and Cancelled. The touch object is created on Began and deleted once Ended or
 * Cancelled has gone out.
 */
#include "event/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "scene/Node.h"
#include "scene/Scene.h"

namespace eng {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

EventListenerCustom* EventListenerCustom::create(const std::string& name,
                                                 std::function<void(EventCustom*)> cb) {
    auto* l = new EventListenerCustom();
    l->name_ = name;
    l->callback_ = std::move(cb);
    l->autorelease();
    return l;
}

// The dispatcher holds its own reference until removeEventListener drops it, so an autoreleased
// listener stays alive while registered. order_ rises with each registration and breaks ties
// between equal priorities.
void EventDispatcher::add(EventListener* l) {
    l->retain();
    l->registered_ = true;
    l->order_ = ++nextOrder_;
    listeners_.push_back(l);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener can be registered only once at a time; a second call is ignored until it has been
    // removed.
    if (!listener || !node || listener->registered_) return;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    add(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    // Priority 0 marks listeners tied to a node, so it is refused here.
    if (!listener || listener->registered_ || fixedPriority == 0) return;
    listener->node_ = nullptr;
    listener->fixedPriority_ = fixedPriority;
    add(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& name,
                                                             std::function<void(EventCustom*)> cb,
                                                             int fixedPriority) {
    auto* l = EventListenerCustom::create(name, std::move(cb));
    // 0 would be refused and the returned listener would never fire, so it becomes 1.
    addEventListenerWithFixedPriority(l, fixedPriority == 0 ? 1 : fixedPriority);
    return l;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    listeners_.erase(it);
    listener->registered_ = false;
    listener->node_ = nullptr;
    // This may destroy the listener, so it comes after its last use.
    listener->release();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    // removeEventListener erases from listeners_, which would invalidate a loop running over it,
    // so the matches are collected first.
    std::vector<EventListener*> doomed;
    for (auto* l : listeners_)
        if (l->node_ == node) doomed.push_back(l);
    for (auto* l : doomed) removeEventListener(l);
    if (recursive)
        for (Node* c : node->getChildren()) removeEventListenersForTarget(c, true);
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    std::vector<EventListener*> doomed;
    for (auto* l : listeners_)
        if (l->getType() == EventListener::Type::Custom &&
            static_cast<EventListenerCustom*>(l)->name_ == name)
            doomed.push_back(l);
    for (auto* l : doomed) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> all = listeners_;
    for (auto* l : all) removeEventListener(l);
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
    EventCustom ev(name);
    ev.setUserData(userData);
    dispatchEvent(&ev);
}

void EventDispatcher::dispatchEvent(EventCustom* event) {
    // Listeners added by a callback are not in this copy and first hear the next event.
    std::vector<EventListenerCustom*> targets;
    for (auto* l : listeners_)
        if (l->getType() == EventListener::Type::Custom &&
            static_cast<EventListenerCustom*>(l)->name_ == event->getEventName())
            targets.push_back(static_cast<EventListenerCustom*>(l));
    std::stable_sort(targets.begin(), targets.end(), [](auto* a, auto* b) {
        // Node listeners carry priority 0 and so run between the negative and the positive ones:
        // 5, 0 and -2 run as -2, 0, 5.
        if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
        return a->order_ < b->order_;
    });
    for (auto* l : targets) l->retain();
    for (auto* l : targets) {
        // The flags are read just before each call, so a listener that an earlier callback removed
        // or disabled is skipped.
        if (l->registered_ && l->enabled_ && l->callback_ && !event->isStopped()) l->callback_(event);
    }
    for (auto* l : targets) l->release();
}

Touch* EventDispatcher::touchFor(int id, bool create) {
    for (auto* t : touches_)
        if (t->getId() == id) return t;
    if (!create) return nullptr;
    // The new touch does not carry the id yet; dispatchTouch sets it right away so that later
    // lookups find it.
    auto* t = new Touch();
    touches_.push_back(t);
    return t;
}

void EventDispatcher::dropTouch(int id) {
    for (auto it = touches_.begin(); it != touches_.end(); ++it) {
        if ((*it)->getId() == id) {
            delete *it;
            touches_.erase(it);
            return;
        }
    }
}

namespace {
// Drawing order of every running node under root (children with z < 0, node, the rest).
void collectDrawOrder(Node* n, std::unordered_map<const Node*, size_t>& order, size_t& counter) {
    const auto& kids = n->getChildren();
    // The split at z 0 relies on children sorted by ascending z. For childless children with z -1,
    // 0 and 2, the first gets number 0, n gets 1 and the others 2 and 3.
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) collectDrawOrder(kids[i], order, counter);
    order[n] = counter++;
    for (; i < kids.size(); ++i) collectDrawOrder(kids[i], order, counter);
}

bool nodeActive(const Node* n) {
    if (!n->isRunning()) return false;
    return !n->isPaused();
}
}  // namespace

bool EventDispatcher::dispatchTouch(Scene* scene, EventTouch::Phase phase, int touchId, Vec2 location) {
    // Only Began creates a touch; a later phase for an unknown id ends here with false. A repeated
    // Began for a live id reuses its object.
    Touch* touch = touchFor(touchId, phase == EventTouch::Phase::Began);
    if (!touch) return false;
    touch->setTouchInfo(touchId, location);
    EventTouch ev;
    ev.phase = phase;

    std::vector<EventListenerTouchOneByOne*> ordered;
    if (phase == EventTouch::Phase::Began) {
        std::unordered_map<const Node*, size_t> order;
        size_t counter = 0;
        if (scene) collectDrawOrder(scene, order, counter);
        std::vector<EventListenerTouchOneByOne*> before, graph, after;
        for (auto* l : listeners_) {
            if (l->getType() != EventListener::Type::TouchOneByOne) continue;
            auto* tl = static_cast<EventListenerTouchOneByOne*>(l);
            if (l->node_) {
                // Nodes outside this scene are missing from the map, so their listeners are left
                // out; with a null scene that is every node listener.
                if (order.count(l->node_) && nodeActive(l->node_)) graph.push_back(tl);
            } else if (l->fixedPriority_ < 0) {
                before.push_back(tl);
            } else {
                after.push_back(tl);
            }
        }
        auto byFixed = [](auto* a, auto* b) {
            if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
            return a->order_ < b->order_;
        };
        std::stable_sort(before.begin(), before.end(), byFixed);
        std::stable_sort(after.begin(), after.end(), byFixed);
        // Front to back: later drawn first; several listeners on one node: latest added first.
        std::stable_sort(graph.begin(), graph.end(), [&](auto* a, auto* b) {
            // Both nodes passed the count() check above, so operator[] finds them and inserts
            // nothing.
            size_t oa = order[a->node_], ob = order[b->node_];
            if (oa != ob) return oa > ob;
            return a->order_ > b->order_;
        });
        ordered = before;
        ordered.insert(ordered.end(), graph.begin(), graph.end());
        ordered.insert(ordered.end(), after.begin(), after.end());
    } else {
        // Claimers hear the rest of the touch in the order they claimed it.
        std::vector<std::pair<unsigned long, EventListenerTouchOneByOne*>> claimers;
        for (auto* l : listeners_) {
            if (l->getType() != EventListener::Type::TouchOneByOne) continue;
            auto* tl = static_cast<EventListenerTouchOneByOne*>(l);
            // A listener can hold claims on several touches at once; only the one for this id
            // matters here.
            for (auto& [id, seq] : tl->claimed_)
                if (id == touchId) claimers.emplace_back(seq, tl);
        }
        std::sort(claimers.begin(), claimers.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (auto& c : claimers) ordered.push_back(c.second);
    }

    for (auto* l : ordered) l->retain();
    if (scene) scene->retain();
    bool handled = false;
    for (auto* l : ordered) {
        if (!l->registered_ || !l->enabled_) continue;
        ev.setCurrentTarget(l->node_);
        if (phase == EventTouch::Phase::Began) {
            // Kept in a local because a callback that removes the listener clears node_, and the
            // release must reach the node that was retained.
            Node* node = l->node_;
            if (node) node->retain();
            bool claimed = l->onTouchBegan ? l->onTouchBegan(touch, &ev) : false;
            if (node) node->release();
            // A listener that removed itself inside its callback gets no claim and does not
            // swallow the touch, even if it returned true.
            if (claimed && l->registered_) {
                l->claimed_.emplace_back(touchId, ++nextClaim_);
                handled = true;
                if (l->swallow_) break;
            }
        } else {
            Node* node = l->node_;
            if (node) node->retain();
            auto& c = l->claimed_;
            // The claim goes before the callback runs, so during Ended or Cancelled the listener
            // no longer counts as a claimer.
            if (phase == EventTouch::Phase::Ended || phase == EventTouch::Phase::Cancelled)
                c.erase(std::remove_if(c.begin(), c.end(), [touchId](auto& p) { return p.first == touchId; }),
                        c.end());
            if (phase == EventTouch::Phase::Moved && l->onTouchMoved) l->onTouchMoved(touch, &ev);
            if (phase == EventTouch::Phase::Ended && l->onTouchEnded) l->onTouchEnded(touch, &ev);
            if (phase == EventTouch::Phase::Cancelled && l->onTouchCancelled) l->onTouchCancelled(touch, &ev);
            if (node) node->release();
            handled = true;
        }
        if (ev.isStopped()) break;
    }
    if (scene) scene->release();
    for (auto* l : ordered) l->release();
    // The callbacks receive the Touch pointer, so it is deleted only after the last of them.
    if (phase == EventTouch::Phase::Ended || phase == EventTouch::Phase::Cancelled) dropTouch(touchId);
    return handled;
}

void EventDispatcher::cancelAllTouches() {
    // The ids are copied because each Cancelled pass drops its touch from touches_. A null scene
    // is enough here, since only Began walks the node tree.
    std::vector<int> ids;
    for (auto* t : touches_) ids.push_back(t->getId());
    for (int id : ids)
        dispatchTouch(nullptr, EventTouch::Phase::Cancelled, id, touchFor(id, false)->getLocation());
}

}  // namespace eng
