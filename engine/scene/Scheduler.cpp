/*
 * Runs timed callbacks grouped by target. Scheduling adds a timer to its target's entry, update
 * advances a snapshot of the timers of unpaused targets and calls those that are due, and compact
 * then drops what was removed. Unscheduling only marks a timer, so callbacks may freely schedule
 * and unschedule while update is running. The order list mirrors the keys of the target map and
 * gives a stable calling order that the hash map cannot.
 */
#include "scene/Scheduler.h"

#include <algorithm>
#include <limits>

namespace eng {

namespace {
// Tolerance in seconds, so a sum of frame times that falls a hair short of the due time still
// fires in this frame.
constexpr double kEps = 1e-6;
}

void Scheduler::schedule(Callback cb, void* target, float interval, unsigned int repeat, float delay,
                         bool paused, const std::string& key) {
    auto it = targets_.find(target);
    if (it == targets_.end()) {
        it = targets_.emplace(target, TargetEntry{}).first;
        it->second.paused = paused;
        order_.push_back(target);
    }
    for (auto& t : it->second.timers) {
        // Only the interval changes; the first callback, repeat count, delay and elapsed time
        // stay. Timers marked as removed are skipped, so unscheduling and scheduling a key again
        // within one update makes a new timer.
        if (!t->removed && t->key == key) {
            t->interval = interval;
            return;
        }
    }
    auto t = std::make_shared<Timer>();
    t->cb = std::move(cb);
    t->target = target;
    t->key = key;
    t->interval = interval;
    t->delay = delay;
    t->repeat = repeat;
    t->useDelay = delay > 0;
    it->second.timers.push_back(std::move(t));
}

void Scheduler::setQuiet(const std::string& key, void* target, bool quiet) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    for (auto& t : it->second.timers)
        if (!t->removed && t->key == key) t->quiet = quiet;
}

double Scheduler::secondsUntilNextTimer() const {
    double next = std::numeric_limits<double>::infinity();
    // Stopped time never makes a timer due, and this also avoids dividing by zero below.
    if (timeScale_ <= 0.f) return next;
    for (const auto& [target, entry] : targets_) {
        if (entry.paused) continue;
        for (const auto& t : entry.timers) {
            if (t->removed || t->quiet) continue;
            const double due = t->useDelay ? t->delay : t->interval;
            next = std::min(next, std::max(0.0, due - t->elapsed));
        }
    }
    // Timers count scaled time: one second left at time scale 2 is half a real second. Infinity
    // stays infinity.
    return next / timeScale_;
}

void Scheduler::unschedule(const std::string& key, void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    for (auto& t : it->second.timers)
        if (t->key == key) t->removed = true;
}

void Scheduler::unscheduleAllForTarget(void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    for (auto& t : it->second.timers) t->removed = true;
}

void Scheduler::removeTarget(void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    // An update in progress may still hold these timers in its snapshot, and the mark stops it
    // from calling them.
    for (auto& t : it->second.timers) t->removed = true;
    it->second.timers.clear();
    targets_.erase(it);
    order_.erase(std::remove(order_.begin(), order_.end(), target), order_.end());
}

void Scheduler::unscheduleAll() {
    for (auto& [target, entry] : targets_)
        for (auto& t : entry.timers) t->removed = true;
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    auto it = targets_.find(const_cast<void*>(target));
    if (it == targets_.end()) return false;
    for (auto& t : it->second.timers)
        if (!t->removed && t->key == key) return true;
    return false;
}

void Scheduler::pauseTarget(void* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) {
        it->second.paused = true;
    } else {
        // Remembers the pause for a target without timers, so timers added later start out paused.
        // compact keeps such an entry although it is empty.
        targets_[target].paused = true;
        order_.push_back(target);
    }
}

void Scheduler::resumeTarget(void* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(void* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.paused;
}

void Scheduler::update(float rawDt) {
    double dt = static_cast<double>(rawDt) * timeScale_;
    // Timers added during this update first run in the next one.
    std::vector<std::shared_ptr<Timer>> snapshot;
    fired_ = 0;
    for (void* target : order_) {
        auto it = targets_.find(target);
        if (it == targets_.end() || it->second.paused) continue;
        for (auto& t : it->second.timers)
            if (!t->removed) snapshot.push_back(t);
    }
    for (auto& t : snapshot) {
        // An earlier callback in this same update may have removed this timer, or paused or
        // removed its target, so everything is checked again.
        if (t->removed) continue;
        auto it = targets_.find(t->target);
        if (it == targets_.end() || it->second.paused) continue;
        t->elapsed += dt;
        if (t->useDelay) {
            if (t->elapsed + kEps < t->delay) continue;
            double fired = t->elapsed;
            // The overshoot counts toward the first interval: with a delay of 1 and 1.02 elapsed,
            // 0.02 carries over.
            t->elapsed -= t->delay;
            t->useDelay = false;
            ++t->timesExecuted;
            // Repeat 2 gives three calls, as the count exceeds 2 at the third. Marking before the
            // call lets the callback schedule the same key again.
            if (t->repeat != REPEAT_FOREVER && t->timesExecuted > t->repeat) t->removed = true;
            if (!t->quiet && !t->polling()) ++fired_;
            t->cb(static_cast<float>(fired));
            continue;
        }
        if (t->interval <= 0 || t->elapsed + kEps >= t->interval) {
            double fired = t->elapsed;
            // With interval 0.5 and 0.6 elapsed, the callback gets 0.6 and 0.1 is kept. A timer
            // fires at most once per update, so a long frame is caught up over the following ones.
            // The max covers the tolerance, which can leave a tiny negative rest.
            t->elapsed = t->interval <= 0 ? 0 : std::max(0.0, t->elapsed - t->interval);
            ++t->timesExecuted;
            if (t->repeat != REPEAT_FOREVER && t->timesExecuted > t->repeat) t->removed = true;
            if (!t->quiet && !t->polling()) ++fired_;
            t->cb(static_cast<float>(fired));
        }
    }
    compact();
}

void Scheduler::compact() {
    for (auto it = targets_.begin(); it != targets_.end();) {
        auto& timers = it->second.timers;
        timers.erase(std::remove_if(timers.begin(), timers.end(), [](auto& t) { return t->removed; }),
                     timers.end());
        // A paused entry stays even without timers, since it is the only record of the pause.
        if (timers.empty() && !it->second.paused) {
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
    order_.erase(std::remove_if(order_.begin(), order_.end(), [&](void* t) { return !targets_.count(t); }),
                 order_.end());
}

}  // namespace eng
