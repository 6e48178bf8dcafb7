/*
 * Keeps undo steps as a stack: one call opens a step, further calls add cards to the step on top,
 * and removal pops that step whole.
 */
#include "game/UndoManager.h"

#include "game/CardSprite.h"

void OnceUndoData::addCardUndoData(CardSprite* sprite) {
    if (!sprite) return;
    records_.push_back({sprite, sprite->convertToGameCard()});
}

void UndoManager::addNewOnceUndoData(CardSprite* sprite) {
    steps_.emplace_back();
    steps_.back().addCardUndoData(sprite);
}

void UndoManager::addLastOnceCardUndoData(CardSprite* sprite) {
    if (steps_.empty()) steps_.emplace_back();
    steps_.back().addCardUndoData(sprite);
}

OnceUndoData UndoManager::getLastOnceUndoData() const {
    return steps_.empty() ? OnceUndoData() : steps_.back();
}

OnceUndoData UndoManager::removeLastOnceUndoData() {
    if (steps_.empty()) return {};
    // Moved out before pop_back destroys the element, so the records need no copy.
    OnceUndoData last = std::move(steps_.back());
    steps_.pop_back();
    return last;
}
