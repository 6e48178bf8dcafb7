#include "HoleBot.h"

#include "driver/ScriptDriver.h"
#include "game/GameLayer.h"
#include "manager/GameManager.h"
#include "manager/ProfileManager.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace holebot {

namespace {

void tapNode(const eng::Node* node) {
    const eng::Rect box = node->getWorldBoundingBox();
    eng::ScriptDriver::tapAt(box.getMidX(), box.getMidY());
}

// The model decides: a wedge or a club card is taken whatever the open card, any other card must
// fit it.
bool playable(const GameLayer* hole, const CardSprite* card) {
    return hole->model().canTap(card->handle());
}

// A player taps a card where it shows: its centre must not lie under a card drawn above it.
bool centreShows(const GameLayer* hole, const CardSprite* card, eng::Vec2 centre) {
    for (const CardSprite* other : hole->tableSprites())
        if (other != card && other->isVisible() && other->getLocalZOrder() > card->getLocalZOrder() &&
            other->getWorldBoundingBox().containsPoint(centre))
            return false;
    return true;
}

// A non-empty list of remaining cards is the sign that the hole has its result.
bool ended() {
    return !GameManager::share()->getLevelRemainCardVector().empty();
}

}  // namespace

bool HoleBot::move(GameLayer* hole) {
    // A board asked something (an undo or cards to buy): say no.
    for (const char* button : {"Button_no", "Button_ok"}) {
        if (eng::Node* b = eng::ScriptDriver::findVisible(button)) {
            tapNode(b);
            return true;
        }
    }
    if (!hole->isSettled()) return false;
    ++moves_;
    const bool undoFree = hole->freeUndo() || ProfileManager::share()->getUndoNum() > 0;
    if (options_.undoEvery > 0 && moves_ % options_.undoEvery == 0 && undoFree &&
        hole->undoSteps().hasUndoData()) {
        tapNode(hole->widget("btn_undo"));
        return true;
    }
    for (CardSprite* card : hole->tableSprites()) {
        if (!card->getMyTouchable() || !playable(hole, card) || card->getNumberOfRunningActions() > 0)
            continue;
        eng::Vec2 c = card->convertToWorldSpace(eng::Vec2(CardSprite::kWidth / 2, CardSprite::kHeight / 2));
        if (!centreShows(hole, card, c)) continue;
        eng::ScriptDriver::tapAt(c.x, c.y);
        return true;
    }
    if (!hole->heapSprites().empty()) {
        tapNode(hole->widget("btn_heap_area"));
        return true;
    }
    eng::Node* end = hole->widget("Button_end_hole");
    if (!end || end->getNumberOfRunningActions() > 0) return false;  // still dropping in
    tapNode(end);
    return true;
}

HoleRun playHole(int level, HoleBot& bot, int maxFrames) {
    auto* director = eng::Director::getInstance();
    const int movesBefore = bot.moves();
    director->replaceScene(GameLayer::createSingleHoleScene(level));
    // This frame runs even if maxFrames is 0.
    director->mainLoop(1.f / 60);
    HoleRun run;
    run.frames = 1;
    while (!ended() && run.frames < maxFrames) {
        if (GameLayer* hole = GameLayer::current()) bot.move(hole);
        director->mainLoop(1.f / 60);
        ++run.frames;
    }
    run.ended = ended();
    // The bot may have played other holes before, so only the difference belongs to this one.
    run.moves = bot.moves() - movesBefore;
    return run;
}

ModelRun playModelHole(const rules::HoleLayout& hole, const rules::Random& random, Options options,
                       const rules::ClubBag& bag, int undos) {
    rules::HoleModel m(rules::dealHole(hole, false, random), bag, random);
    ModelRun run;
    // Every move is a tap, a draw or an undo; an undo only takes back what was done, so the hole
    // ends within (cards + heap + undos) * 2 turns. The guard only stops a broken model.
    for (int guard = 0; guard < 10000 && !m.cleared(); ++guard) {
        ++run.moves;
        const bool undoFree = m.hasFreeUndo || undos > 0;
        if (options.undoEvery > 0 && run.moves % options.undoEvery == 0 && undoFree && m.canUndo()) {
            if (!m.hasFreeUndo) --undos;
            m.undo();
            continue;
        }
        bool played = false;
        for (int i = 0; i < m.tableSize() && !played; ++i) played = m.canTap(i) && m.tap(i);
        if (played) continue;
        if (!m.draw()) {
            --run.moves;
            break;
        }
    }
    run.cardsLeft = m.remaining();
    return run;
}

}  // namespace holebot
