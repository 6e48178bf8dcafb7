/*
 * Plays keyframe tracks on a target node and its named descendants. Time is kept as a fractional
 * frame number that step advances by the elapsed time and speed; apply then sets each track's
 * property, blending numbers between neighbouring keyframes and switching flags and pictures at
 * them. A run covers the range chosen by gotoFrameAndPlay and ends in the last-frame callback,
 * once per wrap when looping. The picture memory runs parallel to the tracks and must be resized
 * or cleared along with them.
 */
#include "ui/ActionTimeline.h"

#include <algorithm>
#include <cmath>

#include "scene/Node.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Sprite.h"

namespace eng {

ActionTimeline* ActionTimeline::create() {
    return createRef<ActionTimeline>();
}

bool ActionTimeline::init() {
    return initWithDuration(0);
}

void ActionTimeline::addTrack(Track track) {
    // Playback searches the keyframes in ascending order. The stable sort keeps keyframes on the
    // same frame in the order given, so the last of them wins once that frame is reached.
    std::stable_sort(track.frames.begin(), track.frames.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.frame < b.frame; });
    // A track can lengthen the timeline but not shorten it.
    if (!track.frames.empty()) durationFrames_ = std::max(durationFrames_, track.frames.back().frame);
    tracks_.push_back(std::move(track));
    lastPicture_.resize(tracks_.size());
    setDuration(static_cast<float>(durationFrames_) / FRAMES_PER_SECOND);
}

void ActionTimeline::setDurationInFrames(int frames) {
    durationFrames_ = std::max(0, frames);
    setDuration(static_cast<float>(durationFrames_) / FRAMES_PER_SECOND);
}

int ActionTimeline::getCurrentFrame() const {
    // The small offset keeps rounding errors from showing the previous frame: 11.99999 counts as
    // 12.
    return static_cast<int>(std::floor(frame_ + 1e-4));
}

void ActionTimeline::gotoFrameAndPlay(int start, bool loop) {
    gotoFrameAndPlay(start, durationFrames_, loop);
}

void ActionTimeline::gotoFrameAndPlay(int start, int end, bool loop) {
    start_ = std::clamp(start, 0, std::max(0, durationFrames_));
    // An end before the start collapses to the start: from 40 to 20 in a 60-frame timeline becomes
    // 40 to 40, which finishes at the next step.
    end_ = std::clamp(end, start_, std::max(start_, durationFrames_));
    loop_ = loop;
    playing_ = true;
    frame_ = start_;
    // Forgetting the pictures makes the next apply load them again, even if something else changed
    // them meanwhile.
    std::fill(lastPicture_.begin(), lastPicture_.end(), std::string());
    apply(static_cast<float>(frame_));
}

void ActionTimeline::gotoFrameAndPause(int frame) {
    playing_ = false;
    frame_ = std::clamp(frame, 0, std::max(0, durationFrames_));
    apply(static_cast<float>(frame_));
}

void ActionTimeline::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The remembered pictures belong to the previous target's nodes.
    std::fill(lastPicture_.begin(), lastPicture_.end(), std::string());
    if (playing_) apply(static_cast<float>(frame_));
}

void ActionTimeline::step(float dt) {
    firstTick_ = false;
    if (!playing_ || !target_) return;
    frame_ += static_cast<double>(dt) * FRAMES_PER_SECOND * speed_;
    if (frame_ + 1e-4 < end_) {
        apply(static_cast<float>(frame_));
        return;
    }
    // An empty range must end here even when looping, because the wrap below subtracts the length
    // until the frame falls under the end and would never finish with length 0.
    if (!loop_ || end_ <= start_) {
        frame_ = end_;
        // Cleared before the callback, so a callback that starts a new run is not undone.
        playing_ = false;
        apply(static_cast<float>(frame_));
        finishedRun();
        return;
    }
    // Wrap around: show the end frame, report, then continue from the start.
    double length = end_ - start_;
    apply(static_cast<float>(end_));
    while (frame_ + 1e-4 >= end_) frame_ -= length;
    finishedRun();
    // The callback may have paused the timeline or taken its target away.
    if (target_ && playing_) apply(static_cast<float>(frame_));
}

namespace {
bool sameValue(const ActionTimeline::Keyframe& a, const ActionTimeline::Keyframe& b) {
    return a.v[0] == b.v[0] && a.v[1] == b.v[1] && a.v[2] == b.v[2] && a.flag == b.flag && a.text == b.text;
}

// Whether the track shows the same value at every frame from `from` to `to` (within one run).
bool restsBetween(const ActionTimeline::Track& t, double from, double to) {
    if (t.frames.empty()) return true;
    const auto& f = t.frames;
    constexpr double kEps = 1e-3;                    // frames add up in floating point
    if (to <= f.front().frame + kEps) return true;   // before the first keyframe: its value
    if (from >= f.back().frame - kEps) return true;  // after the last one: its value
    for (size_t k = 0; k + 1 < f.size(); ++k)
        if (from >= f[k].frame - kEps && to <= f[k + 1].frame + kEps) return sameValue(f[k], f[k + 1]);
    return false;  // across a keyframe
}
}  // namespace

// Tells whether the next step can alter a node, by asking each track if its value rests over the
// coming span. A span that crosses a keyframe counts as a change, even between equal values.
bool ActionTimeline::changesPicture() const {
    if (!playing_ || !target_) return false;
    const double next = frame_ + static_cast<double>(speed_);  // at most one frame per step
    if (firstTick_ || next + 1e-4 >= end_) return true;        // the first step, a wrap or the end
    for (const Track& t : tracks_)
        if (!restsBetween(t, frame_, next)) return true;
    return false;
}

void ActionTimeline::finishedRun() {
    if (!lastFrameCallback_) return;
    auto cb = lastFrameCallback_;  // the callback may clear or replace itself
    // Holds a reference during the call, in case the callback drops the last outside one.
    RefPtr<ActionTimeline> keep(this);
    cb();
}

void ActionTimeline::apply(float frame) {
    if (!target_) return;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        const Track& t = tracks_[i];
        Node* node =
            t.node.empty() ? target_ : (target_->getName() == t.node ? target_ : target_->findByName(t.node));
        if (node) applyTrack(t, node, frame, i);
    }
}

void ActionTimeline::applyTrack(const Track& t, Node* node, float frame, size_t trackIndex) {
    if (t.frames.empty()) return;
    // k0: the last keyframe at or before `frame` (the first one before it starts).
    size_t k1 = 0;
    while (k1 < t.frames.size() && static_cast<float>(t.frames[k1].frame) <= frame + 1e-4f) ++k1;
    const Keyframe& a = t.frames[k1 == 0 ? 0 : k1 - 1];
    // Null before the first keyframe and after the last, where the nearest keyframe's value is
    // held.
    const Keyframe* b = k1 < t.frames.size() && k1 > 0 ? &t.frames[k1] : nullptr;
    float u = 0;
    if (b && b->frame > a.frame)
        u = (frame - static_cast<float>(a.frame)) / static_cast<float>(b->frame - a.frame);
    // The search tolerance can pick a keyframe slightly ahead of the frame, which would make the
    // fraction negative.
    u = std::clamp(u, 0.f, 1.f);
    auto lerp = [&](int i) { return b ? a.v[i] + (b->v[i] - a.v[i]) * u : a.v[i]; };
    // Clamps before converting, as a value such as 300 would otherwise wrap around in eight bits.
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 255.f))); };
    switch (t.property) {
        case Property::Position:
            node->setPosition(lerp(0), lerp(1));
            break;
        case Property::Scale:
            node->setScaleX(lerp(0));
            node->setScaleY(lerp(1));
            break;
        case Property::Rotation:
            node->setRotation(lerp(0));
            break;
        case Property::Opacity:
            node->setOpacity(byte(lerp(0)));
            break;
        case Property::Color:
            node->setColor(Color3B(byte(lerp(0)), byte(lerp(1)), byte(lerp(2))));
            break;
        case Property::Visible:
            node->setVisible(a.flag);
            break;
        case Property::Picture: {
            std::string& last = lastPicture_[trackIndex];
            // Avoids reloading the same picture at every step. A cleared entry never matches, so
            // the first apply after a restart does load.
            if (last == a.text && !last.empty()) break;
            last = a.text;
            if (auto* s = dynamic_cast<Sprite*>(node))
                s->setTexture(a.text);
            else if (auto* iv = dynamic_cast<ImageView*>(node))
                iv->loadTexture(a.text);
            else if (auto* btn = dynamic_cast<Button*>(node))
                btn->loadTextureNormal(a.text);
            break;
        }
    }
}

ActionTimeline* ActionTimeline::clone() const {
    ActionTimeline* c = create();
    c->tracks_ = tracks_;
    // The copy starts with no remembered pictures, so it loads its own on first use.
    c->lastPicture_.assign(tracks_.size(), std::string());
    // Copied explicitly, since the duration may have been set apart from the last keyframe. The
    // current frame, range and loop flag are not carried over.
    c->setDurationInFrames(durationFrames_);
    c->speed_ = speed_;
    c->lastFrameCallback_ = lastFrameCallback_;
    return c;
}

}  // namespace eng
