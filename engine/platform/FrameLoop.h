#pragma once
// The desktop frame loop: runs a frame only when one has work to do and sleeps in between.
//
// A frame is due when the director asks for one (a redraw, a running action, a timer every
// frame, work for the main thread) or a timer's deadline comes; frames keep to the cadence of
// the director's animation interval (a frame shown a little late does not put off the ones after
// it, so an animation holds its frame rate). In between the loop waits for the next platform event or
// deadline, using no processor time. Time handed to the director is the real time since the
// last frame: an event that ends a long sleep first lets the time before it pass, so timers
// keep their deadlines and an action started by the event starts from its first step.
#include <chrono>
#include <functional>
#include <vector>

namespace eng {

class WindowView;

class FrameLoop {
public:
    using Clock = std::chrono::steady_clock;

    explicit FrameLoop(WindowView* view) : view_(view) {}
    // Until the director ends or the window is closed.
    void run();
    // Calls fn once, on the loop, at (or just after) time t.
    void at(Clock::time_point t, std::function<void()> fn);
    // Called after every frame that was drawn and shown.
    std::function<void()> onFrameShown;

    // The wait before the next frame: the director's wish (seconds, infinity for none) measured
    // from the last frame, never less than the interval; negative means no limit.
    static double waitSeconds(double untilNextFrame, double sinceLastFrame, double interval);
    // The time the next frame advances the game by: the real time since the last one, but no
    // more than the wait planned plus a quarter second (after a stall the game does not jump).
    static double frameDelta(double sinceLastFrame, double plannedWait, double interval);
    // How far the cadence moves at a frame shown sinceCadence after its last step: one interval
    // while frames follow each other (late by less than an interval), else up to the frame.
    static double cadenceStep(double sinceCadence, double interval);
    // Whether a frame run sinceCadence after the last frame's beat came late: more than half an
    // interval after it was due (the wait planned, at least an interval). A frame that ends a
    // sleep with nothing due (plannedWait infinite) is never late.
    static bool isLate(double sinceCadence, double plannedWait, double interval);
    // Frames that came late since the loop began (a frame that took too long, or a wake-up the
    // system gave late); for the benchmarks.
    unsigned long lateFrames() const { return late_; }

private:
    void tick(Clock::time_point now);
    WindowView* view_;
    Clock::time_point last_{};
    Clock::time_point cadence_{};  // when the last frame was due on the interval's beat
    double planned_ = 0;           // seconds the last wait was planned for (from the last frame)
    unsigned long late_ = 0;
    struct Alarm {
        Clock::time_point when;
        std::function<void()> fn;
    };
    std::vector<Alarm> alarms_;
};

}  // namespace eng
