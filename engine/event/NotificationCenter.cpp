#include "event/NotificationCenter.h"

#include <algorithm>

#include "base/Services.h"

namespace eng {

NotificationCenter* NotificationCenter::getInstance() {
    static NotificationCenter* c = [] {
        auto* made = new NotificationCenter();
        Services::registerReset("NotificationCenter", [made] { made->clearHistory(); });
        return made;
    }();
    return c;
}

void NotificationCenter::addObserver(const void* target, Handler handler, const std::string& name) {
    // One registration per (target, name): registering again replaces nothing and adds nothing.
    if (hasObserver(target, name)) return;
    observers_.push_back(new Observer{target, std::move(handler), name, ++nextId_});
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    for (auto* o : observers_)
        if (!o->removed && o->target == target && o->name == name) o->removed = true;
    compact();
}

int NotificationCenter::removeAllObservers(const void* target) {
    int n = 0;
    for (auto* o : observers_) {
        if (!o->removed && o->target == target) {
            o->removed = true;
            ++n;
        }
    }
    compact();
    return n;
}

bool NotificationCenter::hasObserver(const void* target, const std::string& name) const {
    for (auto* o : observers_)
        if (!o->removed && o->target == target && o->name == name) return true;
    return false;
}

size_t NotificationCenter::observerCount() const {
    return static_cast<size_t>(
        std::count_if(observers_.begin(), observers_.end(), [](auto* o) { return !o->removed; }));
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    history_.push_back(name);
    if (history_.size() > 2000) history_.erase(history_.begin(), history_.begin() + 1000);
    // Handlers may add or remove observers (themselves included) while this runs: observers
    // added now are not called for this post; removed ones are skipped.
    std::vector<Observer*> targets;
    for (auto* o : observers_)
        if (!o->removed && o->name == name) targets.push_back(o);
    ++posting_;
    for (auto* o : targets) {
        if (o->removed) continue;
        Handler h = o->handler;  // the observer may be removed inside its own handler
        h(object);
    }
    --posting_;
    compact();
}

void NotificationCenter::compact() {
    if (posting_ > 0) return;
    auto it = std::remove_if(observers_.begin(), observers_.end(), [](Observer* o) {
        if (o->removed) {
            delete o;
            return true;
        }
        return false;
    });
    observers_.erase(it, observers_.end());
}

}  // namespace eng
