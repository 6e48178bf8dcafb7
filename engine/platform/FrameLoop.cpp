/*
 * Advances the director only when a frame is due and sleeps the rest of the time. run() plans each
 * wait and keeps it in planned_, which tick() then uses to cap the time step and to judge
 * lateness. Two time points are kept apart: last_ is when a frame really ran and measures game
 * time, while cadence_ follows the beat and decides when the next frame is due.
 */
#include "platform/FrameLoop.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/WindowView.h"
#include "scene/Director.h"

namespace eng {

namespace {
double seconds(FrameLoop::Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}
}  // namespace

double FrameLoop::waitSeconds(double untilNextFrame, double sinceLastFrame, double interval) {
    if (std::isinf(untilNextFrame)) return -1;
    return std::max(0.0, std::max(untilNextFrame, interval) - sinceLastFrame);
}

double FrameLoop::frameDelta(double sinceLastFrame, double plannedWait, double interval) {
    // With an interval of 0.02 and a planned wait of 0.5, a gap of 3 seconds is cut to 0.75.
    const double planned = std::isinf(plannedWait) ? interval : std::max(plannedWait, interval);
    return std::clamp(sinceLastFrame, 0.0, planned + 0.25);
}

double FrameLoop::cadenceStep(double sinceCadence, double interval) {
    // With an interval of 0.020, a frame at 0.023 moves the beat by 0.020 and the spare 0.003
    // counts towards the next; at 0.045 the beat restarts at the frame.
    return sinceCadence + 0.0005 >= interval && sinceCadence < 2 * interval ? interval : sinceCadence;
}

bool FrameLoop::isLate(double sinceCadence, double plannedWait, double interval) {
    return !std::isinf(plannedWait) && sinceCadence > std::max(plannedWait, interval) + 0.5 * interval;
}

void FrameLoop::at(Clock::time_point t, std::function<void()> fn) {
    alarms_.push_back(Alarm{t, std::move(fn)});
}

void FrameLoop::tick(Clock::time_point now) {
    auto* director = Director::getInstance();
    const double interval = director->getAnimationInterval();
    const double dt = frameDelta(seconds(now - last_), planned_, interval);
    last_ = now;
    // Judged before the cadence moves, since the next statement changes the beat that lateness is
    // measured from.
    if (isLate(seconds(now - cadence_), planned_, interval)) ++late_;
    cadence_ += std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(cadenceStep(seconds(now - cadence_), interval)));
    const unsigned long drawn = director->getDrawnFrames();
    director->mainLoop(static_cast<float>(dt));
    if (director->getDrawnFrames() != drawn && onFrameShown) onFrameShown();
}

void FrameLoop::run() {
    auto* director = Director::getInstance();
    director->setRedrawOnlyOnChange(true);
    last_ = cadence_ = Clock::now();
    planned_ = 0;
    tick(last_);  // the first frame
    while (!director->isEnding() && !view_->isClosed()) {
        auto now = Clock::now();
        // Alarms that are due run first (they may ask for a frame).
        for (size_t i = 0; i < alarms_.size();) {
            if (alarms_[i].when <= now) {
                // Taken out of the list before the call, because fn may call at() and make the
                // vector reallocate. The index stays put, as the next alarm slides into this
                // place.
                auto fn = std::move(alarms_[i].fn);
                alarms_.erase(alarms_.begin() + static_cast<std::ptrdiff_t>(i));
                fn();
            } else {
                ++i;
            }
        }
        const double interval = director->getAnimationInterval();
        planned_ = director->secondsUntilNextFrame();
        double wait = waitSeconds(planned_, seconds(now - cadence_), interval);
        for (const Alarm& a : alarms_) {
            const double w = std::max(0.0, seconds(a.when - now));
            // A negative wait means no limit, so the first alarm replaces it; std::min would keep
            // the negative value.
            wait = wait < 0 ? w : std::min(wait, w);
        }
        // Rounded up so that the sleep does not end short of the deadline: 16.2 ms becomes 17.
        const int ms = wait < 0 ? -1 : static_cast<int>(std::ceil(wait * 1000.0));
        // An event that ends a long sleep: the time slept passes first.
        view_->waitEvents(ms, [this, interval] {
            const auto t = Clock::now();
            if (seconds(t - last_) >= interval) tick(t);
        });
        if (director->isEnding() || view_->isClosed()) break;
        now = Clock::now();
        // Asked again, since an event may have requested a frame or already run one.
        const double due = std::max(director->secondsUntilNextFrame(), interval);
        if (seconds(now - cadence_) + 0.0005 >= due) tick(now);
    }
}

}  // namespace eng
