#pragma once
// Frame scheduler: callbacks per target, once or repeated, with an interval and a delay.
// A target's callbacks are paused and resumed together with it (nodes pause when they leave
// the running scene and when `pause()` is called).
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Ref;

constexpr unsigned int REPEAT_FOREVER = 0xfffffffe;

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    // Calls `cb` every `interval` seconds (0: every frame) after `delay`, `repeat + 1` times in
    // all (REPEAT_FOREVER: until unscheduled). A second schedule with the same target and key
    // replaces the interval of the first. `target` (usually a node) is retained by nothing;
    // the owner unschedules in its cleanup.
    void schedule(Callback cb, void* target, float interval, unsigned int repeat, float delay, bool paused,
                  const std::string& key);
    void schedule(Callback cb, void* target, float interval, bool paused, const std::string& key) {
        schedule(std::move(cb), target, interval, REPEAT_FOREVER, 0.f, paused, key);
    }
    void unschedule(const std::string& key, void* target);
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    // Forgets a target entirely (its timers and its paused state); nodes call it when destroyed.
    void removeTarget(void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    // A quiet timer changes nothing on screen by itself: its calls do not ask for a redraw and do
    // not keep an idle frame loop awake (its owner asks for a redraw when it does change something).
    void setQuiet(const std::string& key, void* target, bool quiet);

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Advances every timer by dt seconds.
    void update(float dt);
    // Callbacks called by the last update that may have changed what is on screen without
    // saying so: timers that are neither quiet nor polling. A polling timer repeats at least ten
    // times a second (a per-frame update, a queue drained every few frames): most of its calls
    // change nothing, and what it does change goes through the nodes, which ask for a redraw
    // themselves; it still wakes the frame loop at its interval.
    size_t firedInLastUpdate() const { return fired_; }
    // Real seconds (time scale applied) until the next call of a running timer that is not quiet:
    // 0 when one runs every frame, infinity when there is none.
    double secondsUntilNextTimer() const;
    // Multiplies every dt handed to timers and actions (1 = normal speed).
    void setTimeScale(float s) { timeScale_ = s; }
    float getTimeScale() const { return timeScale_; }

private:
    struct Timer {
        Callback cb;
        void* target = nullptr;
        std::string key;
        double interval = 0;
        double delay = 0;
        double elapsed = 0;
        unsigned int repeat = 0;
        unsigned int timesExecuted = 0;
        bool useDelay = false;
        bool removed = false;
        bool quiet = false;
        bool polling() const { return interval <= 0.1 && repeat > 10; }
    };
    struct TargetEntry {
        std::vector<std::shared_ptr<Timer>> timers;
        bool paused = false;
    };
    std::unordered_map<void*, TargetEntry> targets_;
    std::vector<void*> order_;  // targets in the order they were first scheduled (deterministic)
    float timeScale_ = 1.f;
    size_t fired_ = 0;
    void compact();
};

}  // namespace eng
