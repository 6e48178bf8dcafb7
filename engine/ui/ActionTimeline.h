#pragma once
// A keyframed animation of a layout, run as an action on the layout's root node. Each track
// drives one property of one node, found by name under the root (an empty name means the root
// itself). Positions, scales, rotations, opacity and colour are interpolated linearly between
// keyframes; visibility and picture changes hold until the next keyframe. 60 frames per second.
//
// The timeline never finishes on its own: it stays on the root so it can be played again, and
// stops with the root's other actions when the root is cleaned up.
#include <functional>
#include <string>
#include <vector>

#include "action/Action.h"
#include "base/Types.h"

namespace eng {

class ActionTimeline : public ActionInterval {
public:
    static constexpr float FRAMES_PER_SECOND = 60.f;

    enum class Property { Position, Scale, Rotation, Opacity, Visible, Picture, Color };
    struct Keyframe {
        int frame = 0;
        float v[3] = {0, 0, 0};  // position x,y; scale x,y; rotation; opacity; colour r,g,b
        bool flag = false;       // visibility
        std::string text;        // picture path
    };
    struct Track {
        std::string node;  // name under the root; empty = the root
        Property property = Property::Position;
        std::vector<Keyframe> frames;  // sorted by frame
    };

    static ActionTimeline* create();
    bool init();
    std::string getTypeName() const override { return "ActionTimeline"; }

    // Adds a track (keyframes are sorted by frame). The duration grows to cover its last frame.
    void addTrack(Track track);
    const std::vector<Track>& getTracks() const { return tracks_; }
    // Length in frames.
    void setDurationInFrames(int frames);
    int getDuration() const { return durationFrames_; }

    // Plays from `start` to the end (or to `end`), once or in a loop.
    void gotoFrameAndPlay(int start, bool loop);
    void gotoFrameAndPlay(int start, int end, bool loop);
    // Shows `frame` and stays there.
    void gotoFrameAndPause(int frame);
    void pause() { playing_ = false; }
    void resume() { playing_ = true; }
    bool isPlaying() const { return playing_; }
    bool isLooping() const { return loop_; }
    int getCurrentFrame() const;
    int getStartFrame() const { return start_; }
    int getEndFrame() const { return end_; }
    void setTimeSpeed(float speed) { speed_ = speed; }
    float getTimeSpeed() const { return speed_; }
    // Called when a play that does not loop reaches its end frame, and each time a loop wraps.
    void setLastFrameCallFunc(std::function<void()> cb) { lastFrameCallback_ = std::move(cb); }
    void clearLastFrameCallFunc() { lastFrameCallback_ = nullptr; }

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    bool changesPicture() const override;
    ActionTimeline* clone() const override;

private:
    void apply(float frame);
    void applyTrack(const Track& t, Node* node, float frame, size_t trackIndex);
    void finishedRun();
    std::vector<Track> tracks_;
    std::vector<std::string> lastPicture_;  // per track, to load a picture only when it changes
    int durationFrames_ = 0;
    int start_ = 0, end_ = 0;
    double frame_ = 0;
    bool playing_ = false;
    bool loop_ = false;
    float speed_ = 1.f;
    std::function<void()> lastFrameCallback_;
};

}  // namespace eng
