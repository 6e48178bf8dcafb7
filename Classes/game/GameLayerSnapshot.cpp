// What code outside the hole reads of it: the snapshot and the sprite lookup.
#include "game/GameLayer.h"

namespace {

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
    if (compareCardSprite) s.open = spriteView(*compareCardSprite);
    s.heap = views(heapCardSprites);
    s.collect = views(collectCardSprites);
    s.shootCount = shootCount;
    s.shootStage = shootStage;
    s.shootTotal = shootTotal;
    s.rewardNum = rewardNum;
    s.lastAction = lastAction;
    s.addCardTimes = addCardTimes;
    s.addCardPrice = addCardPrice();
    s.hasFreeUndo = hasFreeUndo;
    s.hasMadeClubCard = hasMadeClubCard;
    s.undoSteps = undoManager.stepCount();
    s.bag = shownBag();
    s.canTouch = canTouch;
    s.isCollecting = isCollecting;
    s.isWin = isWin;
    s.canDrawHeap = canDrawHeap;
    return s;
}

CardSprite* GameLayer::tableSprite(int32_t id) const {
    for (CardSprite* s : gameCardSprites)
        if (s->getMyId() == id) return s;
    return nullptr;
}
