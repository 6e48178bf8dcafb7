#pragma once
// A bot that plays a hole through the real hole scene on the virtual clock, always through the
// touch dispatch as a player would: it says no to a board that asks something, undoes now and
// then when asked to, taps a playable card (hazards, wedges and club cards included) whose centre
// shows, else draws from the heap, else ends the hole. The same player also plays the hole model
// alone, with no scene (playModelHole).
#include "rules/HoleModel.h"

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

struct ModelRun {
    int moves = 0;      // taps, draws and undos taken
    int cardsLeft = 0;  // on the table when the hole ended
};

// Deals the hole from its layout with `random` and plays it on the model alone, as the scene bot
// plays (undos as `options` asks, while the free undo or `undos` last), until neither a card nor
// the heap can be played. `bag` is the club bag the hole starts with.
ModelRun playModelHole(const rules::HoleLayout& hole, const rules::Random& random, Options options = {},
                       const rules::ClubBag& bag = {}, int undos = 0);

}  // namespace holebot
