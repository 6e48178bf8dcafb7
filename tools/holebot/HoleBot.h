#pragma once
// A bot that plays a hole through the real hole scene on the virtual clock, always through the
// touch dispatch as a player would: it says no to a board that asks something, undoes now and
// then when asked to, taps a playable card (hazards, wedges and club cards included) whose centre
// shows, else draws from the heap, else ends the hole.
class GameLayer;

namespace holebot {

struct Options {
    int undoEvery = 0;  // an undo every this many moves when one is free; 0: never
};

class HoleBot {
public:
    explicit HoleBot(Options options = {}) : options_(options) {}
    // One move when the hole is ready for one; false while it is not (an animation, a flight).
    bool move(GameLayer* hole);
    // Turns at which the hole was ready for a move (one waiting for End Hole to drop in counts).
    int moves() const { return moves_; }

private:
    Options options_;
    int moves_ = 0;
};

struct HoleRun {
    int frames = 0;      // frames of 1/60 s run, the first one included
    int moves = 0;       // the bot's turns in this hole
    bool ended = false;  // the hole reached its result within the frames allowed
};

// Opens the single hole of `level` on the running director and lets the bot play it frame by
// frame until the hole has ended or `maxFrames` have run.
HoleRun playHole(int level, HoleBot& bot, int maxFrames);

}  // namespace holebot
