// The guided first runs in the hole: the blinking highlights on the cards that may be played (or
// on the heap when none may), the arrows, the tips of "Panel_guide" and each guide course's script.
#include <algorithm>

#include "action/Actions.h"
#include "base/Log.h"
#include "common/CSBHelper.h"
#include "game/GameLayer.h"
#include "ui/Sprite.h"

namespace {

constexpr const char* kGuideTag = "guide";

// The blinking used by every guide highlight and guide light: out 0.8 s, in 0.8 s, forever.
eng::Action* blinkForever() {
    return eng::RepeatForever::create(eng::Sequence::create(
        {eng::FadeOut::create(GameLayer::kTipBlinkHalf), eng::FadeIn::create(GameLayer::kTipBlinkHalf)}));
}

// A blinking "tip" sprite at the centre of `parent`; a "tip" already there is replaced.
void addTipSprite(eng::Node* parent) {
    parent->removeChildByName(GameLayer::kTipName);
    auto* tip = eng::Sprite::create(GameLayer::kTipPicture);
    tip->setName(GameLayer::kTipName);
    const eng::Size& s = parent->getContentSize();
    tip->setPosition(eng::Vec2(s.width / 2, s.height / 2));
    parent->addChild(tip, 50);
    tip->runAction(blinkForever());
}

}  // namespace

bool GameLayer::isCardPlayableNow(const CardSprite* card) const {
    return card && compareCardSprite && card->getMyTouchable() &&
           compareCardSprite->canCollecctTheCardSprite(card);
}

bool GameLayer::hasTouchCard() const {
    return std::any_of(gameCardSprites.begin(), gameCardSprites.end(),
                       [this](const CardSprite* c) { return isCardPlayableNow(c); });
}

int GameLayer::guideCanTouchCard() {
    int lit = 0;
    for (CardSprite* card : gameCardSprites) {
        if (!isCardPlayableNow(card)) continue;
        addTipSprite(card);
        if (std::find(tipNodes.begin(), tipNodes.end(), card) == tipNodes.end()) tipNodes.push_back(card);
        ++lit;
    }
    if (lit == 0) {
        if (eng::Node* heap = widget("btn_heap_area")) {
            addTipSprite(heap);
        } else {
            ENG_LOGW(kGuideTag, "%s has no \"btn_heap_area\": no highlight is shown", kLayoutFile);
        }
    }
    return lit;
}

void GameLayer::removeCardTip() {
    if (eng::Node* heap = widget("btn_heap_area")) heap->removeChildByName(kTipName);
    for (eng::Node* node : tipNodes) node->removeChildByName(kTipName);
    tipNodes.clear();
}
