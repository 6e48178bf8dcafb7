#include "game/HoleInputQueue.h"

#include <algorithm>

#include "base/Log.h"
#include "game/CardSprite.h"
#include "game/GameLayer.h"

namespace {
constexpr const char* kTag = "input";
constexpr const char* kPumpKey = "input_queue_pump";

bool holeEnded(const GameLayer& hole) {
    return hole.won() || hole.getWinEffect() || hole.leftHole();
}

// A card is on its way to the open place: a play or a draw whose flight has not ended.
bool cardFlying(const GameLayer& hole) {
    return hole.collecting() || (hole.openSprite() && hole.openSprite()->getNumberOfRunningActions() > 0);
}

// Something the player turned to since the press: the press no longer applies.
bool somethingOpen(GameLayer& hole) {
    if (hole.isMenuOpen() || hole.isBagOpen() || hole.openBoard()) return true;
    for (eng::Node* child : hole.getChildren())
        if (child != hole.root() && child->getLocalZOrder() >= GameLayer::kBoardDepth) return true;
    return false;
}

CardSprite* tableCard(const GameLayer& hole, int id) {
    for (CardSprite* s : hole.tableSprites())
        if (s->getMyId() == id) return s;
    return nullptr;
}
}  // namespace

HoleInputQueue* HoleInputQueue::of(GameLayer& hole, bool make) {
    if (auto* q = dynamic_cast<HoleInputQueue*>(hole.getChildByName(kName))) return q;
    if (!make) return nullptr;
    auto* q = eng::createRef<HoleInputQueue>();
    q->hole_ = &hole;
    q->setName(kName);
    hole.addChild(q);
    return q;
}

size_t HoleInputQueue::waiting(GameLayer& hole) {
    HoleInputQueue* q = of(hole, false);
    return q ? q->presses_.size() : 0;
}

bool HoleInputQueue::holdCard(GameLayer& hole, const CardSprite* card) {
    return card && hold(hole, Press{false, card->getMyId()});
}

bool HoleInputQueue::ready(const Press& p) const {
    return hole_->tapsTaken() && (!p.draw || hole_->heapDrawable());
}

bool HoleInputQueue::applies(const Press& p) const {
    if (holeEnded(*hole_)) return false;
    if (p.draw) return !hole_->heapSprites().empty();
    const CardSprite* card = tableCard(*hole_, p.cardId);
    return card && card->getMyTouchable();
}

bool HoleInputQueue::hold(GameLayer& hole, const Press& press) {
    HoleInputQueue* q = of(hole, false);
    if (q && q->replaying_) return false;  // the queue itself is playing this press
    if (holeEnded(hole)) return false;
    const bool behind = q && !q->presses_.empty();
    const bool readyNow = hole.tapsTaken() && (!press.draw || hole.heapDrawable());
    if (!behind && readyNow) return false;
    // Only a wait that ends by itself is worth it: a flight, or taps held back for a moment. A
    // heap the guide holds back is refused by the handler, as before.
    const bool worthIt =
        press.draw ? !hole.heapSprites().empty() && (!hole.tapsTaken() || cardFlying(hole) || behind)
                   : (!hole.tapsTaken() || behind);
    if (!worthIt) return false;
    q = of(hole, true);
    if (q->presses_.size() >= kMaxPresses) {
        ENG_LOGI(kTag, "%zu presses already wait: this one is dropped", q->presses_.size());
        return true;
    }
    q->presses_.push_back(press);
    q->schedule([q](float) { q->pump(); }, kPumpKey);
    return true;
}

void HoleInputQueue::pump() {
    if (somethingOpen(*hole_) || holeEnded(*hole_)) {
        if (!presses_.empty())
            ENG_LOGI(kTag, "%zu waiting presses dropped: the hole moved on", presses_.size());
        presses_.clear();
    }
    while (!presses_.empty() && !applies(presses_.front())) presses_.pop_front();
    if (!presses_.empty() && ready(presses_.front())) {
        const Press p = presses_.front();
        presses_.pop_front();
        replaying_ = true;
        if (p.draw)
            hole_->btnHeapAreaCallBack();
        else
            hole_->msgClickGameCardSpriteCallBack(tableCard(*hole_, p.cardId));
        replaying_ = false;
    }
    if (presses_.empty()) unschedule(kPumpKey);
}
