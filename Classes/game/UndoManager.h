#pragma once
// Undo steps of a hole. A step records a snapshot of every card it changes, in the order they were
// recorded; undoing the step puts each card back into its recorded state and place.
//
// The records hold plain pointers to card sprites: every sprite of a hole is a child of the hole's
// layout and lives as long as the hole scene, which also owns the UndoManager. The one exception,
// a club played from the bag, is removed only by undoing its own step.
#include <vector>

#include "game/GameCard.h"

class CardSprite;

struct CardUndoData {
    CardSprite* sprite = nullptr;
    GameCard card;  // the sprite's card when it was recorded
};

class OnceUndoData {
public:
    // Appends a snapshot of the sprite's card; a null sprite is ignored.
    void addCardUndoData(CardSprite* sprite);
    std::vector<CardUndoData> getUndoData() const { return records_; }
    bool empty() const { return records_.empty(); }

private:
    std::vector<CardUndoData> records_;
};

class UndoManager {
public:
    bool hasUndoData() const { return !steps_.empty(); }
    size_t stepCount() const { return steps_.size(); }
    // A new step holding one snapshot.
    void addNewOnceUndoData(CardSprite* sprite);
    // A snapshot appended to the last step (a new step when there is none).
    void addLastOnceCardUndoData(CardSprite* sprite);
    // Copy of the last step; an empty step when there is none.
    OnceUndoData getLastOnceUndoData() const;
    // Removes the last step and returns it; an empty step when there is none.
    OnceUndoData removeLastOnceUndoData();
    void clear() { steps_.clear(); }

private:
    std::vector<OnceUndoData> steps_;
};
