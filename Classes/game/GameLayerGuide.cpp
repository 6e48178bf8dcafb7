// The guided first runs in the hole: the blinking highlights on the cards that may be played (or
// on the heap when none may), the arrows, the tips of "Panel_guide" and each guide course's script.
#include <algorithm>

#include "action/Actions.h"
#include "base/Log.h"
#include "common/CSBHelper.h"
#include "common/ScreenKit.h"
#include "game/GameLayer.h"
#include "game/GuideBanner.h"
#include "manager/GameManager.h"
#include "manager/LevelManager.h"
#include "ui/Sprite.h"
#include "ui/Text.h"

namespace {

constexpr const char* kGuideTag = "guide";

// The blinking used by every guide highlight and guide light: out 0.8 s, in 0.8 s, forever, in
// GameLayer::kBlinkSteps steps a second.
eng::Action* blinkForever() {
    return eng::StepRate::create(
        eng::RepeatForever::create(eng::Sequence::create(
            {eng::FadeOut::create(GameLayer::kTipBlinkHalf), eng::FadeIn::create(GameLayer::kTipBlinkHalf)})),
        GameLayer::kBlinkSteps);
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

bool GameLayer::fitsOpenSprite(const CardSprite* card) const {
    if (!card || !compareCardSprite) return false;
    // The sprite supplies only its handle; whether the card lies on the table and may be touched
    // is the model's word. The order of the two tests keeps model_.card from being asked about a
    // handle that is not on the table.
    const int h = card->handle();
    if (!model_.onTable(h) || !model_.card(h).touchable) return false;
    // The open card as the model has it; a club the model did not take shows its own face.
    const int open = compareCardSprite->handle();
    // Keeps a handle outside the model's cards from being used as an index: with 52 cards, 0 to 51
    // pass.
    const bool modelled = open >= 0 && open < static_cast<int>(model_.cards().size());
    return rules::canCollect(modelled ? model_.gameCard(open) : GameCard(*compareCardSprite),
                             model_.gameCard(h));
}

bool GameLayer::isCardPlayableNow(const CardSprite* card) const {
    return fitsOpenSprite(card);
}

bool GameLayer::hasTouchCard() const {
    return std::any_of(gameCardSprites.begin(), gameCardSprites.end(),
                       [this](const CardSprite* c) { return isCardPlayableNow(c); });
}

// Adds highlights but takes none away, so callers run removeCardTip first; a card that no longer
// fits would otherwise go on blinking. Returns how many cards were lit, where 0 means that the
// heap was chosen instead.
int GameLayer::guideCanTouchCard() {
    int lit = 0;
    for (CardSprite* card : gameCardSprites) {
        if (!isCardPlayableNow(card)) continue;
        addTipSprite(card);
        // A node is listed once however often it is lit, so removeCardTip visits it once.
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

// The heap button is not kept in tipNodes and is looked up by name. Each node still in the list is
// used here, so it has to be alive at the time of the call.
void GameLayer::removeCardTip() {
    if (eng::Node* heap = widget("btn_heap_area")) heap->removeChildByName(kTipName);
    for (eng::Node* node : tipNodes) node->removeChildByName(kTipName);
    tipNodes.clear();
}

// ---------------------------------------------------------------------------------------------
// Arrows, tips and guide pictures

void GameLayer::guideArrowPointCard() {
    if (!guideArrows[0] || !guideArrows[1]) return;
    // The second arrow is placed again on every call; one left from an earlier call would point
    // at a card already played.
    bool secondPlaced = false;
    for (CardSprite* card : gameCardSprites) {
        if (!isCardPlayableNow(card)) continue;
        // The first arrow is taken while it is hidden, the second from then on: with three
        // playable cards the first arrow stands at the first card and the second ends at the
        // third. A first arrow still visible from an earlier call keeps its old place, so scripts
        // that point again call hideGuideArrows before this.
        eng::Sprite* arrow = guideArrows[0]->isVisible() ? guideArrows[1] : guideArrows[0];
        secondPlaced = secondPlaced || arrow == guideArrows[1];
        placeGuideArrow(arrow, card);
    }
    if (!secondPlaced) guideArrows[1]->setVisible(false);
}

// Sets the arrow to the right of the card's centre and below it: an arrow of 60 by 90 goes 20
// right and 60 down. The card's position is used unconverted, so both must lie in the same
// coordinate space.
void GameLayer::placeGuideArrow(eng::Sprite* arrow, const CardSprite* card) {
    const eng::Size& s = arrow->getContentSize();
    arrow->setVisible(true);
    arrow->setPosition(eng::Vec2(card->getPositionX() + s.width / 3, card->getPositionY() - s.height / 1.5f));
}

void GameLayer::hideGuideArrows(bool both) {
    // Hiding the first arrow without placing them again would leave the second one pointing at
    // whatever it last pointed at: scripts that do not call guideArrowPointCard next hide both.
    for (int i = 0; i < (both ? 2 : 1); ++i)
        if (guideArrows[i]) guideArrows[i]->setVisible(false);
}

// The level number counts from 0, while the tip lists and the log count courses from 1: level 0 is
// course 1. The switch in runGuideProcess uses the number from 0.
int GameLayer::guideCourse() {
    return LevelManager::share()->getCurPassLevel() + 1;
}

// Tips are numbered from 1. The result tells whether the tip is on the screen: an index outside
// the list or a layout without the panel gives false.
bool GameLayer::showGuideTip(int index) {
    const std::vector<std::string> tips = LevelManager::share()->getLevelTip(guideCourse());
    eng::Node* panel = widget("Panel_guide");
    if (index < 1 || index > static_cast<int>(tips.size())) {
        ENG_LOGW(kGuideTag, "course %d has no tip %d (it has %zu): no tip is shown", guideCourse(), index,
                 tips.size());
        // Hidden so that an earlier tip does not stand on as if it belonged to this step.
        if (panel) panel->setVisible(false);
        return false;
    }
    if (!panel) {
        ENG_LOGW(kGuideTag, "%s has no \"Panel_guide\": tip %d is not shown", kLayoutFile, index);
        return false;
    }
    // The place is chosen when the banner goes from hidden to shown. A tip that follows while it
    // is up changes the text alone, so the banner does not jump about.
    if (!panel->isVisible()) {
        panel->setLocalZOrder(kGuideDepth);
        // Never over a card: the banner takes a place this table leaves free.
        std::vector<eng::Rect> cards;
        for (const CardSprite* s : gameCardSprites)
            cards.push_back(
                GuideBanner::cardBox(s->getMyPositionX(), s->getMyPositionY(), s->getMyRotation()));
        GuideBanner::apply(panel, GuideBanner::choose(cards));
    }
    panel->setVisible(true);
    if (auto* text = kit::find<eng::Text>(panel, "Text_1"))
        text->setString(tips[static_cast<size_t>(index - 1)]);
    return true;
}

void GameLayer::setGuideVisible(const char* name, bool visible, bool raise) {
    eng::Node* node = widget(name);
    if (!node) {
        // Scripts hide pictures without asking whether they are there, so a missing one is worth a
        // warning only when it should have been shown.
        if (visible)
            ENG_LOGW(kGuideTag, "%s has no \"%s\": the guide picture is not shown", kLayoutFile, name);
        return;
    }
    if (raise && visible && !node->isVisible()) node->setLocalZOrder(kGuideDepth);
    node->setVisible(visible);
}

void GameLayer::blinkGuideLight(const char* name) {
    eng::Node* node = widget(name);
    if (!node) {
        ENG_LOGW(kGuideTag, "%s has no \"%s\": the guide light does not blink", kLayoutFile, name);
        return;
    }
    node->setVisible(true);
    // Stops an earlier blink so that two do not run on one node, then restores full opacity, since
    // a stopped fade, also one ended by stopGuideLight, may leave the light half transparent.
    node->stopAllActions();
    node->setOpacity(255);
    node->runAction(blinkForever());
}

// The lights are pictures of their own beside the arrows they go with: hidden with them.
void GameLayer::stopGuideLight(const char* name) {
    if (eng::Node* node = widget(name)) {
        node->stopAllActions();
        node->setVisible(false);
    }
}

// Works the highlights out again for the present table without moving guideStep, for changes that
// are not a step of the script.
void GameLayer::refreshGuideHighlights() {
    removeCardTip();
    guideCanTouchCard();
}

// ---------------------------------------------------------------------------------------------
// The scripts

void GameLayer::runGuideIfGuided() {
    if (GameManager::share()->getIsGuideMode()) runGuideProcess();
}

// One call is one step: the course's script reads guideStep, shows what belongs to it and in most
// cases raises it, so an extra call can use up a tip before the player has seen it. Levels with no
// script return before the heap is looked at.
void GameLayer::runGuideProcess() {
    if (holeOver_) return;
    switch (LevelManager::share()->getCurPassLevel()) {
        case 0:
            beginLevelGuide();
            break;
        case 1:
            // The second course has its heap open from the first step, so releaseHeapWhenStuck has
            // nothing to do there.
            canDrawHeap = true;
            secondLevelGuide();
            break;
        case 2:
            waterLevelGuide();
            break;
        case 4:
            grassLevelGuide();
            break;
        case 6:
            earthLevelGuide();
            break;
        case 24:
            sunLevelGuide();
            break;
        default:
            return;
    }
    // Comes after the script, because the exception for the third hole tests guideStep as the
    // script has just left it.
    releaseHeapWhenStuck();
}

// Wider than hasTouchCard: a touchable EarthKeyCard or ClubCard can be played without fitting the
// open card, so it counts as a move here although guideCanTouchCard would not light it.
bool GameLayer::hasAnyTableMove() const {
    return std::any_of(gameCardSprites.begin(), gameCardSprites.end(), [this](const CardSprite* c) {
        if (!c->getMyTouchable()) return false;
        const CardType t = c->getMyCardType();
        return t == CardType::EarthKeyCard || t == CardType::ClubCard || isCardPlayableNow(c);
    });
}

// While a script holds the heap shut, a table without a move would leave the player nothing to do.
// With the heap already released, no heap cards left, an empty table or any move at hand, it does
// nothing.
void GameLayer::releaseHeapWhenStuck() {
    if (canDrawHeap || heapCardSprites.empty() || gameCardSprites.empty() || hasAnyTableMove()) return;
    // The third hole of the first course waits for the 8 iron from the bag instead.
    if (guideCourse() == 1 && GameManager::share()->getLevelWinNum() == 2 && guideStep >= 2 && guideStep <= 3)
        return;
    ENG_LOGI(kGuideTag, "course %d hole %d: no card can be played; the heap is released", guideCourse(),
             GameManager::share()->getLevelWinNum() + 1);
    canDrawHeap = true;
    removeCardTip();
    guideCanTouchCard();  // nothing fits: the highlight blinks on the heap
}

// The script of the first course. The hole picks the branch, guideStep says how far that hole has
// come, and the rank of the open card decides when the next tip is due.
void GameLayer::beginLevelGuide() {
    removeCardTip();
    const int hole = GameManager::share()->getLevelWinNum();
    const int open = compareCardSprite ? compareCardSprite->number : 0;
    if (hole == 0) {
        if (guideStep == 1) {
            showGuideTip(1);
            guideArrowPointCard();
            guideCanTouchCard();
            ++guideStep;
        } else if ((open == 12 || open == 1) && guideStep <= 2) {
            showGuideTip(2);
            guideCanTouchCard();
            ++guideStep;
        } else {
            // At step 2 an open card other than 12 or 1 also ends up here: the banner goes, but
            // guideStep stays at 2, so tip 2 can still come after a later play.
            setGuideVisible("Panel_guide", false);
            hideGuideArrows(true);
            guideCanTouchCard();
        }
    } else if (hole == 1) {
        if (guideStep == 1) {
            showGuideTip(3);
            guideArrowPointCard();
            guideCanTouchCard();
            ++guideStep;
        } else if (open != 13 && guideStep < 3) {
            // Step 2 with no 13 open yet: the arrows follow the playable cards and the step is
            // kept. Once a 13 is open the last branch shows tip 4 and moves to step 3, and the
            // call after that clears the banner and arrows.
            hideGuideArrows(false);
            guideArrowPointCard();
            guideCanTouchCard();
        } else if (guideStep > 2) {
            setGuideVisible("Panel_guide", false);
            hideGuideArrows(true);
            guideCanTouchCard();
        } else {
            showGuideTip(4);
            hideGuideArrows(false);
            guideArrowPointCard();
            guideCanTouchCard();
            ++guideStep;
        }
    } else if (hole == 2) {
        if (guideStep == 1) {
            if (open == 9) {
                // The bag's tip speaks of a Great Shot going on: it waits for one. A hole that
                // opens on its 9 points at the bag without it.
                if (model_.shootCount > 0 || model_.shootStage > 1)
                    showGuideTip(5);
                else
                    setGuideVisible("Panel_guide", false);
                guideArrowPointCard();
                guideCanTouchCard();
                setGuideVisible("bag_guide", true);
                blinkGuideLight("bag_guide_light");
                ++guideStep;
            } else if (hasTouchCard() && std::any_of(gameCardSprites.begin(), gameCardSprites.end(),
                                                     [](const CardSprite* c) { return c->number == 9; })) {
                guideCanTouchCard();  // the run of plays that leads to the 9 goes on
            } else {
                ENG_LOGW(kGuideTag,
                         "course 1 hole 3 can no longer reach a 9 (open card rank %d): the bag step "
                         "is left out",
                         open);
                // Step 5 is past the steps tested here, so later calls take the last branch. It
                // also lies outside the steps 2 to 3 for which releaseHeapWhenStuck keeps the heap
                // shut in this hole.
                guideStep = 5;
                guideCanTouchCard();
            }
        } else if (guideStep == 2) {
            // Opening the bag runs this step, which only clears the pointers to it. Tip 6 waits
            // for the next call, the one guideAfterClubPlay makes once a club from the bag has
            // landed.
            setGuideVisible("Panel_guide", false);
            setGuideVisible("bag_guide", false);
            stopGuideLight("bag_guide_light");
            hideGuideArrows(true);
            ++guideStep;
        } else if (guideStep == 3) {
            showGuideTip(6);
            guideCanTouchCard();
            setGuideVisible("bag_guide", false);
            stopGuideLight("bag_guide_light");
            ++guideStep;
        } else {
            setGuideVisible("Panel_guide", false);
            guideCanTouchCard();
        }
    }
}

// Shows the heap tip when the heap is empty, no card fits, the script stands at the given step and
// the tip has not been given before. True tells the caller to leave the pictures up; on false it
// hides them.
bool GameLayer::showHeapTipWhen(int step) {
    auto* levels = LevelManager::share();
    if (!heapCardSprites.empty() || hasTouchCard() || guideStep != step || levels->getIsGuideTheHeapBtn())
        return false;
    // The heap tip is the last of the course's list, so its number is the size of the list: of six
    // tips, tip 6. An empty list gives 0, which showGuideTip refuses.
    showGuideTip(static_cast<int>(levels->getLevelTip(guideCourse()).size()));
    setGuideVisible("heap_area_guide", true);
    blinkGuideLight("heap_guide_light");
    levels->setIsGuideTheHeapBtn(true);
    ++guideStep;
    return true;
}

void GameLayer::secondLevelGuide() {
    removeCardTip();
    const int hole = GameManager::share()->getLevelWinNum();
    auto hideAll = [this](std::initializer_list<const char*> names) {
        for (const char* n : names) setGuideVisible(n, false);
        stopGuideLight("heap_guide_light");
    };
    if (hole == 0) {
        if (guideStep == 1) {
            showGuideTip(1);
            setGuideVisible("par_guide", true, true);
            guideCanTouchCard();
            ++guideStep;
        } else if (!showHeapTipWhen(2)) {
            // Also clears the heap tip one call after it came up: guideStep has moved on by then,
            // so showHeapTipWhen gives false.
            hideAll({"Panel_guide", "heap_area_guide", "par_guide"});
            guideCanTouchCard();
        }
    } else if (hole == 1) {
        if (guideStep == 1 || guideStep == 2) {
            // Steps 1 and 2 show tips 2 and 3. This hole has two tips of its own, which is why the
            // heap tip is awaited at step 3 here and at step 2 in the other holes.
            showGuideTip(guideStep + 1);
            setGuideVisible("remain_card_guide", true);
            guideCanTouchCard();
            ++guideStep;
        } else if (!showHeapTipWhen(3)) {
            hideAll({"remain_card_guide", "heap_area_guide", "Panel_guide"});
            guideCanTouchCard();
        }
    } else if (hole == 2) {
        if (guideStep == 1) {
            showGuideTip(4);
            setGuideVisible("total_card_guide", true);
            guideCanTouchCard();
            ++guideStep;
        } else if (!showHeapTipWhen(2)) {
            hideAll({"Panel_guide", "total_card_guide", "heap_area_guide"});
            guideCanTouchCard();
        }
    }
}

bool GameLayer::guideHoleHas(CardType type, const char* what) {
    const bool has = std::any_of(gameCardSprites.begin(), gameCardSprites.end(),
                                 [type](const CardSprite* c) { return c->getMyCardType() == type; });
    if (!has)
        ENG_LOGW(kGuideTag, "course %d hole %d has no %s on the table: its guide step is left out",
                 guideCourse(), GameManager::share()->getLevelWinNum() + 1, what);
    return has;
}

// The common end of the water, grass, sun and earth scripts: the heap is open, banner and arrows
// are gone, and the highlights alone go on with each later call.
void GameLayer::hazardGuideLater() {
    canDrawHeap = true;
    setGuideVisible("Panel_guide", false);
    hideGuideArrows(true);
    guideCanTouchCard();
}

void GameLayer::waterLevelGuide() {
    removeCardTip();
    // The course is guided in its first hole alone; the later ones open the heap and show no
    // highlight.
    if (GameManager::share()->getLevelWinNum() != 0) {
        canDrawHeap = true;
        return;
    }
    // With no water card there is nothing to explain: step 4 leads straight to hazardGuideLater.
    if (guideStep == 1 && !guideHoleHas(CardType::WaterCard, "water card")) guideStep = 4;
    if (guideStep == 1) {
        showGuideTip(1);
        guideArrowPointCard();
        guideCanTouchCard();
    } else if (guideStep <= 3) {
        hideGuideArrows(false);
        guideArrowPointCard();
        guideCanTouchCard();
    } else {
        hazardGuideLater();
    }
    // Raised on each call, whichever branch ran: the first call shows the tip, the second and
    // third move the arrows, and from the fourth on the heap is open.
    ++guideStep;
}

void GameLayer::grassLevelGuide() {
    removeCardTip();
    if (GameManager::share()->getLevelWinNum() != 0) {
        canDrawHeap = true;
        return;
    }
    if (guideStep == 1 && guideHoleHas(CardType::GrassCard, "rough")) {
        showGuideTip(1);
        guideArrowPointCard();
        guideCanTouchCard();
        ++guideStep;
    } else {
        // Moved past step 1 so that the search for a rough card, and its warning, do not come
        // again on the next play.
        if (guideStep == 1) guideStep = 2;
        hazardGuideLater();
    }
}

void GameLayer::sunLevelGuide() {
    removeCardTip();
    if (GameManager::share()->getLevelWinNum() != 0) {
        canDrawHeap = true;
        return;
    }
    // Step 3 is past both tips. With a sun card on the table they come on the first and second
    // call, and the heap opens on the third.
    if (guideStep == 1 && !guideHoleHas(CardType::SunCard, "sun card")) guideStep = 3;
    if (guideStep == 1) {
        showGuideTip(1);
        hideGuideArrows(false);
        guideArrowPointCard();
        guideCanTouchCard();
        ++guideStep;
    } else if (guideStep == 2) {
        showGuideTip(2);
        hideGuideArrows(true);
        guideCanTouchCard();
        ++guideStep;
    } else {
        hazardGuideLater();
    }
}

void GameLayer::earthLevelGuide() {
    removeCardTip();
    if (GameManager::share()->getLevelWinNum() != 0) {
        canDrawHeap = true;
        return;
    }
    if (guideStep == 1) {
        std::vector<CardSprite*> wedges;
        for (CardSprite* c : gameCardSprites)
            if (c->getMyCardType() == CardType::EarthKeyCard) wedges.push_back(c);
        if (wedges.empty()) {
            ENG_LOGW(kGuideTag, "course %d hole 1 has no wedge to play: its guide step is left out",
                     guideCourse());
            // Skips the step 2 test below as well, so tip 2, which follows on the wedge, is left
            // out with tip 1 and the heap opens at once.
            guideStep = 3;
        } else {
            showGuideTip(1);
            for (CardSprite* w : wedges) {
                // A single arrow serves all the wedges: it is placed at each in turn and stays at
                // the last. The tips are added by hand because a wedge need not fit the open card,
                // the test guideCanTouchCard goes by.
                if (guideArrows[0]) placeGuideArrow(guideArrows[0], w);
                addTipSprite(w);
                if (std::find(tipNodes.begin(), tipNodes.end(), w) == tipNodes.end()) tipNodes.push_back(w);
            }
            ++guideStep;
            // Leaves here because guideStep is now 2: going on would put tip 2 over tip 1 in the
            // same call.
            return;
        }
    }
    if (guideStep == 2) {
        showGuideTip(2);
        hideGuideArrows(false);
        guideArrowPointCard();
        guideCanTouchCard();
        ++guideStep;
    } else {
        hazardGuideLater();
    }
}

void GameLayer::guideAfterClubPlay(bool fromBag) {
    if (!GameManager::share()->getIsGuideMode() || holeOver_) return;
    // In the first course a club from the bag is a step of the script. In other courses, and for
    // clubs found on the table, the highlights are redone and the step stays.
    if (fromBag && LevelManager::share()->getCurPassLevel() == 0) {
        runGuideProcess();
    } else {
        refreshGuideHighlights();
        releaseHeapWhenStuck();
    }
}

void GameLayer::guideAfterUndo() {
    if (!GameManager::share()->getIsGuideMode() || holeOver_) return;
    eng::Node* heap = widget("btn_heap_area");
    // An undo does not turn guideStep back. Highlights are redone only where some are showing, and
    // the heap needs a look of its own because its tip is not listed in tipNodes.
    if (!tipNodes.empty() || (heap && heap->getChildByName(kTipName))) refreshGuideHighlights();
    releaseHeapWhenStuck();
}
