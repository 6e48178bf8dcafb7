#pragma once
// Presses the hole cannot take at the moment they are made (a drawn card still flying to the open
// place, a club flight, the reward cards being handed out, the deal's entry animation) wait here
// and are played in the order they were made as soon as the hole can take them. A waiting press
// is dropped only when it no longer applies: its card has left the table or cannot be touched,
// the heap is empty, the hole has ended, or a board, the menu or the club bag has opened since.
//
// The queue is a child node of the hole; the hole's tap handlers ask `hold` first.
#include <deque>
#include <string>

#include "scene/Node.h"

class GameLayer;
class CardSprite;

class HoleInputQueue : public eng::Node {
public:
    static constexpr const char* kName = "input_queue";
    static constexpr size_t kMaxPresses = 64;

    struct Press {
        bool draw = false;  // a draw from the heap, else a tap on the table card `cardId`
        int cardId = 0;
    };
    // True when the press was taken into the queue (the handler stops there). False when the
    // handler should go on now: the hole can take it, or waiting would not help (the handler
    // then answers or ignores it as before).
    static bool hold(GameLayer& hole, const Press& press);
    static bool holdDraw(GameLayer& hole) { return hold(hole, Press{true, 0}); }
    static bool holdCard(GameLayer& hole, const CardSprite* card);
    // Presses waiting in the hole's queue.
    static size_t waiting(GameLayer& hole);

    std::string getTypeName() const override { return "HoleInputQueue"; }

private:
    static HoleInputQueue* of(GameLayer& hole, bool make);
    void pump();
    bool ready(const Press& p) const;
    bool applies(const Press& p) const;
    GameLayer* hole_ = nullptr;
    std::deque<Press> presses_;
    bool replaying_ = false;
};
