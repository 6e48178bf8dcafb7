// The hole's hazards in play: clearing a rough with the open card, and a sun card's burst and the
// lifting of its glare. Water and sand traps need no tap of their own: the card state refresh
// opens them (GameLayer.cpp).
#include <algorithm>

#include "action/Actions.h"
#include "base/Log.h"
#include "game/GameLayer.h"
#include "ui/ActionTimeline.h"
#include "ui/CSLoader.h"
#include "ui/Text.h"

namespace {
// The spent card of a rough leaves to the right, comes back over the rough, and leaves left.
constexpr float kRoughOutX = 1500.f;
constexpr float kRoughAwayX = -100.f;
constexpr float kBoomLife = 0.3f;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Rough

void GameLayer::clickTheGrassCard(CardSprite* card) {
    if (!card) return;
    CardSprite* spent = compareCardSprite;
    undoManager.addNewOnceUndoData(card);
    undoManager.addLastOnceCardUndoData(spent);

    // The model clears the rough (a tap has had it do so already; a call of its own asks it now),
    // so a second tap cannot spend another card on it. The card shows the model's kind and touch;
    // its grass goes when the spent card turns over it.
    const int h = card->handle();
    if (model_.onTable(h)) {
        if (model_.card(h).type == CardType::GrassCard) model_.clearRough(h);
        card->setMyCardType(model_.card(h).type);
        card->setMyTouchable(model_.card(h).touchable);
    }

    if (spent) {
        const eng::Vec2 at = card->getPosition();
        isCollecting = true;  // no undo while the spent card is in the air
        spent->stopAllActions();
        spent->setLocalZOrder(std::max(spent->getLocalZOrder(), card->getLocalZOrder() + 1));
        spent->runAction(eng::Sequence::create(
            {eng::Spawn::create({eng::MoveTo::create(0.4f, eng::Vec2(kRoughOutX, at.y)),
                                 eng::RotateTo::create(0.4f, 2520.f)}),
             eng::Spawn::create({eng::MoveTo::create(0.2f, at),
                                 eng::Rotate3DTo::create(0.1f, eng::Vec3(90.f, 2520.f, 0.f))}),
             eng::CallFunc::create([card] {
                 // An undo may have made it a rough again meanwhile: then the grass stays.
                 if (card->getMyCardType() == CardType::NormalCard) card->removeGrass();
             }),
             eng::MoveTo::create(0.2f, eng::Vec2(kRoughAwayX, at.y)), eng::CallFunc::create([this, spent] {
                 spent->setVisible(false);
                 spent->setRotation3D(eng::Vec3(0, 0, 0));
                 isCollecting = false;
             })}));
    } else {
        card->removeGrass();
    }

    // The new open card is the model's: a former open card coming back, else the top heap card.
    CardSprite* former = spriteOfHandle(collectCardSprites, model_.open());
    if (former && former != spent) {
        undoManager.addLastOnceCardUndoData(former);
        compareCardSpriteChangeToTheCard(former);
        collectCardSprites.erase(std::find(collectCardSprites.begin(), collectCardSprites.end(), former));
        eng::Vec2 place;
        if (widgetCentre("btn_compare_area", place)) former->setPosition(place);
        former->setRotation3D(eng::Vec3(0, 0, 0));
    } else {
        flipCard(true);
    }
}

// ---------------------------------------------------------------------------------------------
// Sun glare

void GameLayer::clickTheSunCard(CardSprite* card) {
    if (!card) return;
    boomSunLight(card);
    removeSunLock(card);
}

void GameLayer::boomSunLight(CardSprite* sun) {
    if (!sun || !rootNode) return;
    eng::Node* boom = eng::CSLoader::createNode(kLightBoomLayout);
    boom->setPosition(sun->getPosition());
    rootNode->addChild(boom, sun->getLocalZOrder() - 1, "sun_effect");
    eng::ActionTimeline* timeline = eng::CSLoader::createTimeline(kLightBoomLayout);
    boom->runAction(timeline);
    timeline->gotoFrameAndPlay(0, false);
    sun->removeSunEffct();
    boom->runAction(eng::Sequence::create({eng::DelayTime::create(kBoomLife), eng::RemoveSelf::create()}));
}

void GameLayer::removeSunLock(CardSprite* sun) {
    if (!sun) return;
    // A play of the sun card has had the model lift its glare already; a burst shown by itself
    // (the sun card still on the table) has the model lift it now. The cards show what it decided.
    rules::Change lifted;
    if (!model_.liftSunGlare(sun->handle(), &lifted)) {
        const std::vector<int32_t> glares = sun->getMyGlares();
        for (int32_t id : glares) lifted.unlocked.push_back(model_.tableHandle(id));
    }
    for (CardSprite* card : gameCardSprites) {
        const int h = card->handle();
        const bool reached =
            std::find(lifted.unlocked.begin(), lifted.unlocked.end(), h) != lifted.unlocked.end() ||
            std::any_of(lifted.retyped.begin(), lifted.retyped.end(),
                        [h](const rules::Change::Retype& r) { return r.card == h; });
        if (card != sun && reached && model_.onTable(h)) card->showModelCard(model_.card(h));
    }
}
