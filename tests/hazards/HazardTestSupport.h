#pragma once
// Helpers shared by the hazard and club tests: finding cards and widgets of a hole on the real
// director, taking a card off the table the way a play does, and touching a widget.
#include <algorithm>

#include "HoleFixture.h"
#include "event/EventDispatcher.h"
#include "game/ClubBagNode.h"
#include "ui/Text.h"

class HazardFixture : public HoleFixture {
protected:
    static CardSprite* card(GameLayer* hole, int id) {
        for (CardSprite* s : hole->tableSprites())
            if (s->getMyId() == id) return s;
        return nullptr;
    }
    // The card leaves the table as a played card does; then the refresh runs.
    static void takeOff(GameLayer* hole, int id) {
        std::vector<CardSprite*> cards = hole->tableSprites();
        cards.erase(
            std::remove_if(cards.begin(), cards.end(), [id](CardSprite* s) { return s->getMyId() == id; }),
            cards.end());
        hole->setTableSprites(cards);
        hole->refreshGameCardSpriteCardState();
    }
    static bool hasOverlay(CardSprite* s, const std::string& name) {
        return s->getPictureNode() && s->getPictureNode()->getChildByName(name) != nullptr;
    }
    static std::string text(GameLayer* hole, const std::string& name) {
        auto* t = dynamic_cast<eng::Text*>(hole->widget(name));
        return t ? t->getString() : "<missing>";
    }
    // A touch down and up at the centre of the node, through the real touch dispatch.
    static void tap(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        auto* d = eng::Director::getInstance();
        eng::Rect box = node->getWorldBoundingBox();
        eng::Vec2 at(box.getMidX(), box.getMidY());
        d->getEventDispatcher()->dispatchTouch(d->getRunningScene(), eng::EventTouch::Phase::Began, 0, at);
        d->getEventDispatcher()->dispatchTouch(d->getRunningScene(), eng::EventTouch::Phase::Ended, 0, at);
    }
    // The hole once its entry animation has ended and taps are taken.
    GameLayer* ready(int level) {
        GameLayer* hole = build(level);
        frames(90);
        EXPECT_TRUE(hole->snapshot().canTouch);
        return hole;
    }
    template <typename T>
    static int childrenOfType(eng::Node* parent) {
        int n = 0;
        for (eng::Node* c : parent->getChildren())
            if (dynamic_cast<T*>(c)) ++n;
        return n;
    }
};
