/*
 * Steps the actions attached to nodes, keeping a list of actions per target and a separate order
 * in which targets were first added. Removing an action stops it and leaves a null in its slot, so
 * a removal made from inside a step does not shift the indices that update() is walking;
 * purgeEmpty() closes the gaps afterwards. Actions are retained while they sit in a slot, but
 * targets are plain pointers, so a node's actions have to be removed before the node is destroyed.
 */
#include "action/ActionManager.h"

#include <algorithm>
#include <limits>

#include "scene/Node.h"

namespace eng {

namespace {
// Empties a slot. A removed action is stopped first, so that a composite stopped from inside its
// own step (a callback that stops the node's actions) runs nothing more.
void dropAction(Action*& slot) {
    // The slot is emptied before stop() runs, so code reached from stop() no longer finds this
    // action in the list and cannot release it twice.
    Action* a = std::exchange(slot, nullptr);
    if (a->getTarget()) a->stop();
    a->release();
}
}  // namespace

// The paused flag counts only when the target gets a new entry; a target already listed keeps its
// own state. An entry whose slots are all null still counts as listed until the next purge.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    auto it = targets_.find(target);
    if (it == targets_.end()) {
        it = targets_.emplace(target, Entry{}).first;
        it->second.paused = paused;
        order_.push_back(target);
    }
    action->retain();
    it->second.actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& [t, e] : targets_) {
        auto pos = std::find(e.actions.begin(), e.actions.end(), action);
        if (pos != e.actions.end()) {
            dropAction(*pos);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    for (auto& a : it->second.actions) {
        if (a) dropAction(a);
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    for (auto& a : it->second.actions) {
        if (a && a->getTag() == tag) {
            dropAction(a);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    for (auto& a : it->second.actions)
        if (a && a->getTag() == tag) dropAction(a);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) return nullptr;
    for (auto* a : it->second.actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

// Paused actions are counted too; null slots left by removals are not.
size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) return 0;
    return static_cast<size_t>(std::count_if(it->second.actions.begin(), it->second.actions.end(),
                                             [](Action* a) { return a != nullptr; }));
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (auto& [t, e] : targets_)
        n += static_cast<size_t>(
            std::count_if(e.actions.begin(), e.actions.end(), [](Action* a) { return a; }));
    return n;
}

size_t ActionManager::getNumberOfActiveActions() const {
    size_t n = 0;
    for (auto& [t, e] : targets_)
        if (!e.paused)
            n += static_cast<size_t>(
                std::count_if(e.actions.begin(), e.actions.end(), [](Action* a) { return a; }));
    return n;
}

double ActionManager::secondsUntilNextChange() const {
    // Infinity is the neutral start for min: it comes back unchanged when nothing is active, while
    // one action answering 0 brings the result to 0.
    double next = std::numeric_limits<double>::infinity();
    for (auto& [t, e] : targets_)
        if (!e.paused)
            for (Action* a : e.actions)
                if (a) next = std::min(next, a->secondsUntilChange());
    return next;
}

bool ActionManager::hasPictureChangingActions() const {
    for (auto& [t, e] : targets_)
        if (!e.paused)
            for (Action* a : e.actions)
                if (a && a->changesPicture()) return true;
    return false;
}

void ActionManager::pauseTarget(Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = false;
}

void ActionManager::removeAll() {
    for (auto& [t, e] : targets_)
        for (auto& a : e.actions)
            if (a) dropAction(a);
    purgeEmpty();
}

void ActionManager::update(float dt) {
    // Actions added during this update start advancing in the next one.
    std::vector<Node*> order = order_;
    for (Node* target : order) {
        // A target in the copied order may have lost its entry since the update began, so it is
        // looked up by address and not dereferenced until an entry is found.
        auto it = targets_.find(target);
        if (it == targets_.end() || it->second.paused) continue;
        target->retain();  // an action may remove its own target
        // Fixed before the first step: with 2 actions, one added by the first lands at index 2 and
        // waits for the next update.
        size_t count = it->second.actions.size();
        for (size_t i = 0; i < count; ++i) {
            // Looked up again for each slot, because the previous step may have erased the entry
            // through removeAll() or paused the target, which holds back its remaining actions.
            auto found = targets_.find(target);
            if (found == targets_.end() || found->second.paused) break;
            Action* a = found->second.actions[i];
            if (!a) continue;
            // Keeps the action alive through its own step, which may remove it and drop the list's
            // reference.
            a->retain();
            a->step(dt);
            found = targets_.find(target);
            // The action is finished here only if its slot still holds it. If the step removed it,
            // dropAction() has already stopped it and released the list's reference.
            if (found != targets_.end() && i < found->second.actions.size() &&
                found->second.actions[i] == a && a->isDone()) {
                a->stop();
                found->second.actions[i] = nullptr;
                a->release();
            }
            a->release();
        }
        target->release();
    }
    purgeEmpty();
}

void ActionManager::purgeEmpty() {
    for (auto it = targets_.begin(); it != targets_.end();) {
        auto& v = it->second.actions;
        // Compacting shifts indices, so it is left to the end of update() and to removeAll().
        v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
        if (v.empty()) {
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
    // order_ must lose a target together with its entry. If a stale pointer stayed, adding an
    // action to that node later would list it twice and step its actions twice per update.
    order_.erase(std::remove_if(order_.begin(), order_.end(), [&](Node* t) { return !targets_.count(t); }),
                 order_.end());
}

}  // namespace eng
