// What code outside the hole reads of it: the snapshot and the sprite lookup.
#include "game/GameLayer.h"

namespace {

// Copies the hole's state out by value and feeds hand-set state back in. A snapshot takes places
// and depths from the sprites and the counters from the model. The setters go the other way: they
// replace a sprite list first and then give the model the handles in the same order. A handle ties
// a sprite to its model card, and a sprite with a negative one is shown but unknown to the model.
rules::CardView spriteView(const CardSprite& s) {
    rules::CardView v = rules::viewOf(s);
    v.x = s.getPositionX();
    v.y = s.getPositionY();
    v.depth = s.getLocalZOrder();
    return v;
}

std::vector<rules::CardView> views(const std::vector<CardSprite*>& sprites) {
    std::vector<rules::CardView> out;
    out.reserve(sprites.size());
    for (const CardSprite* s : sprites) out.push_back(spriteView(*s));
    return out;
}

}  // namespace

rules::HoleSnapshot GameLayer::snapshot() const {
    rules::HoleSnapshot s;
    s.levelId = levelId;
    s.par = par;
    s.tableau = views(gameCardSprites);
    // Without an open card the field keeps its default value.
    if (compareCardSprite) s.open = spriteView(*compareCardSprite);
    s.heap = views(heapCardSprites);
    s.collect = views(collectCardSprites);
    s.shootCount = model_.shootCount;
    s.shootStage = model_.shootStage;
    s.shootTotal = model_.shootTotal;
    s.rewardNum = model_.rewardNum;
    s.lastAction = model_.lastAction;
    s.addCardTimes = model_.addCardTimes;
    s.addCardPrice = addCardPrice();
    s.hasFreeUndo = model_.hasFreeUndo;
    s.hasMadeClubCard = model_.hasMadeClubCard;
    s.undoSteps = undoManager.stepCount();
    s.bag = shownBag();
    s.canTouch = canTouch;
    s.isCollecting = isCollecting;
    s.isWin = isWin;
    s.canDrawHeap = canDrawHeap;
    return s;
}

// Searches the table only and returns null for an id that is not there, so a card that has left
// the table is not found.
CardSprite* GameLayer::tableSprite(int32_t id) const {
    for (CardSprite* s : gameCardSprites)
        if (s->getMyId() == id) return s;
    return nullptr;
}

void GameLayer::setTableSprites(std::vector<CardSprite*> sprites) {
    gameCardSprites = std::move(sprites);
    std::vector<int> onTable;
    for (const CardSprite* s : gameCardSprites)
        if (s->handle() >= 0) onTable.push_back(s->handle());
    model_.arrangeTable(onTable);
}

void GameLayer::setModelCard(const CardSprite* sprite) {
    if (!sprite || sprite->handle() < 0 || sprite->handle() >= static_cast<int>(model_.cards().size()))
        return;
    // Works on a copy of the model's card and writes it back whole, so whatever is not set below
    // keeps the model's value.
    rules::Card c = model_.card(sprite->handle());
    c.face = BaseCard(sprite->number, sprite->color);
    c.type = sprite->getMyCardType();
    c.area = sprite->getMyCardArea();
    c.faceUp = sprite->getMyFaceUp();
    c.touchable = sprite->getMyTouchable();
    c.sunLight = sprite->getMyIsSunLight();
    model_.setCard(sprite->handle(), c);
}

namespace {
std::vector<int> handlesOf(const std::vector<CardSprite*>& sprites, size_t cards) {
    std::vector<int> out;
    // Drops handles outside the model's cards, so the result can be shorter than the sprite list.
    // The order of the rest is kept.
    for (const CardSprite* s : sprites)
        if (s->handle() >= 0 && static_cast<size_t>(s->handle()) < cards) out.push_back(s->handle());
    return out;
}
}  // namespace

void GameLayer::setHeapSprites(std::vector<CardSprite*> sprites) {
    heapCardSprites = std::move(sprites);
    model_.arrangeHeap(handlesOf(heapCardSprites, model_.cards().size()));
}

void GameLayer::setCollectSprites(std::vector<CardSprite*> sprites) {
    collectCardSprites = std::move(sprites);
    model_.arrangeCollect(handlesOf(collectCardSprites, model_.cards().size()));
}
