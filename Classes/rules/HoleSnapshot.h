#pragma once
// A read-only picture of one hole in play, the same whether a HoleModel or the hole scene made it.
// Code outside the hole (the driver's dump, the bots, the benchmarks, the tests) reads this instead
// of reaching into either.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rules/GameCard.h"
#include "rules/HoleModel.h"

namespace rules {

// The card code color * 13 + number of a card of rank 1-13 with a suit; -1 for any other (a wedge,
// the golden club, a card not dealt), without a log line.
int cardCode(const BaseCard& card);

struct CardView {
    int32_t id = 0;  // layout id (tableau), 1-52 (deck), 53-55 (rewards)
    int code = -1;
    int rank = -1;
    int suit = static_cast<int>(CardColor::NoColor);
    CardType type = CardType::NormalCard;
    CardArea area = CardArea::GameArea;
    bool faceUp = false;
    bool touchable = false;
    bool sunLight = false;
    std::vector<int32_t> covers;  // tableau cards: ids lying on this one ({-1}: none)
    // The scene: the sprite's place in the hole's root node and its drawing order. The model: the
    // layout's place and drawing order.
    float x = 0.f, y = 0.f;
    int depth = 0;
    bool operator==(const CardView&) const = default;
};

struct HoleSnapshot {
    int levelId = 0;
    int par = 0;
    std::vector<CardView> tableau;  // cards still on the table, layout order
    std::optional<CardView> open;   // the open card
    std::vector<CardView> heap;     // top last
    std::vector<CardView> collect;  // former open cards, most recent last
    int shootCount = 0, shootStage = 1, shootTotal = 0, rewardNum = 0;
    int lastAction = 0;  // 0 a card played, 1 a heap draw, 3 a club card
    int addCardTimes = 0;
    int addCardPrice = 0;  // of the next "+5 Cards"
    bool hasFreeUndo = true;
    bool hasMadeClubCard = false;
    size_t undoSteps = 0;
    ClubBag bag;  // the irons the bag shows and the golden clubs left
    // The scene's own state: taps taken now, a card in flight to the open card, the hole won, the
    // heap may be drawn. A model's snapshot: taps always taken, the hole won once the table is empty.
    bool canTouch = true;
    bool isCollecting = false;
    bool isWin = false;
    bool canDrawHeap = true;

    int remaining() const { return static_cast<int>(tableau.size()); }
    // The tableau card with that id, or null.
    const CardView* tableCard(int32_t id) const;
    // What the rules decide, one line per part: the tableau cards' ids, faces, types, face, touch and
    // glare; the open card's face and type; the heap's faces (face up or down); the collect pile's
    // faces; the counters, the undo steps and the bag. No places, covers or scene state.
    std::string rulesText() const;
};

CardView viewOf(const GameCard& card);
// The model's snapshot; levelId and par as given (the model does not keep them).
HoleSnapshot snapshotOf(const HoleModel& model, int levelId = 0, int par = 0);

}  // namespace rules
