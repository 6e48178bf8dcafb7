// Undo of the hole: what a play records before the card state refresh, undoing the last step, the
// flight of a card back to the table, the undo button and buying undos.
#include <algorithm>
#include <cmath>

#include "action/Actions.h"
#include "action/Ease.h"
#include "base/Log.h"
#include "common/CSBHelper.h"
#include "common/ScreenHelpers.h"
#include "common/ScreenKit.h"
#include "game/ClubBagNode.h"
#include "game/EndHoleButton.h"
#include "game/GameLayer.h"
#include "manager/ProfileManager.h"
#include "manager/SaveTransaction.h"
#include "platform/GameAnalytics.h"
#include "platform/NetTime.h"
#include "ui/SceneFlow.h"
#include "ui/Text.h"

namespace {

constexpr const char* kTag = "undo";

void setText(eng::Node* root, const std::string& name, const std::string& text) {
    if (auto* t = kit::find<eng::Text>(root, name)) t->setString(text);
}

float distance(const eng::Vec2& a, const eng::Vec2& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

bool contains(const std::vector<CardSprite*>& list, const CardSprite* card) {
    return std::find(list.begin(), list.end(), card) != list.end();
}

void removeFrom(std::vector<CardSprite*>& list, const CardSprite* card) {
    list.erase(std::remove(list.begin(), list.end(), card), list.end());
}

}  // namespace

void GameLayer::refreshUndoShadow() {
    // The dark cover says "nothing to undo". Without undos left the button offers to buy one, so it
    // stays lit; with undos it is dark only while there is no step to take back.
    const bool available = ProfileManager::share()->getUndoNum() > 0 || model_.hasFreeUndo;
    CSBHelper::setChildVisible(rootNode, "btn_undo_shadow", available && !undoManager.hasUndoData());
}

void GameLayer::btnUndoCallBack(eng::Widget::TouchEventType type) {
    using T = eng::Widget::TouchEventType;
    if (!canTouch || holeOver_) return;
    if (type == T::BEGAN) {
        CSBHelper::setChildVisible(rootNode, "btn_undo_shadow", true);
        return;
    }
    if (type == T::CANCELED) {
        refreshUndoShadow();
        return;
    }
    if (type != T::ENDED) return;
    CSBHelper::setChildVisible(rootNode, "btn_undo_shadow", false);
    if (ProfileManager::share()->getUndoNum() < 1 && !model_.hasFreeUndo) {
        btnBuyUndo();
        return;
    }
    if (isCollecting) {
        refreshUndoShadow();
        return;
    }
    if (!undoManager.hasUndoData()) {
        refreshUndoShadow();
        return;
    }
    // The step to undo is the draw that emptied the heap: the heap comes back, the end-hole and
    // "+5 Cards" buttons go. (The step itself tells, not lastAction, which an undo does not restore.)
    const std::vector<CardUndoData> last = undoManager.getLastOnceUndoData().getUndoData();
    if (heapCardSprites.empty() && !last.empty() && last.front().card.getMyCardArea() == CardArea::HeapArea) {
        EndHoleButton::sendAway(widget("Button_end_hole"), false);
        if (eng::Node* add = widget("btn_add_card_area")) {
            add->stopAllActions();
            add->runAction(eng::MoveTo::create(0.3f, eng::Vec2(add->getPositionX(), -200)));
        }
        CSBHelper::setChildVisible(rootNode, "btn_heap_area", true);
        CSBHelper::setChildVisible(rootNode, "card_num_image", true);
    }
    undo();
    guideAfterUndo();
}

void GameLayer::undo() {
    const MoveWrites writes(*this);  // the move's gold, clubs or undos with the saved hole after it
    if (!undoManager.hasUndoData()) return;
    // The step's records name the sprites to move, in recorded order; what each card becomes is
    // the model's, which takes the step back first.
    const std::vector<CardUndoData> records = undoManager.removeLastOnceUndoData().getUndoData();
    const bool wasFree = model_.hasFreeUndo;  // the model's undo spends it
    modelTakes({rules::MoveKind::Undo, 0});
    auto* profile = ProfileManager::share();
    eng::Vec2 openPlace, heapPlace;
    widgetCentre("btn_compare_area", openPlace);
    widgetCentre("btn_heap_area", heapPlace);
    // A card leaves every list before it goes where the model puts it.
    auto detach = [this](CardSprite* s) {
        removeFrom(heapCardSprites, s);
        removeFrom(collectCardSprites, s);
        if (compareCardSprite == s) compareCardSprite = nullptr;
    };
    auto backOnTable = [this](CardSprite* s) {
        // Back at its place in layout order.
        auto layoutIndex = [this](const CardSprite* c) {
            auto it = std::find_if(gameCards.begin(), gameCards.end(),
                                   [c](const GameCard& g) { return g.getMyId() == c->getMyId(); });
            return it - gameCards.begin();
        };
        auto at = std::find_if(gameCardSprites.begin(), gameCardSprites.end(),
                               [&](const CardSprite* c) { return layoutIndex(c) > layoutIndex(s); });
        gameCardSprites.insert(at, s);
    };
    auto takeBackPlay = [this] {
        // The meter shows each play the model took back (a play made before the last draw, which
        // reset the run, is not taken from the counters).
        if (shotsShown_ < model_.lastShots().size()) refreshShootLoadingBar(true);
    };
    const int modelCards = static_cast<int>(model_.cards().size());
    for (const CardUndoData& record : records) {
        CardSprite* s = record.sprite;
        if (!s) continue;
        // The card as the model has it now (a card the model does not know: as recorded).
        const GameCard card =
            s->handle() >= 0 && s->handle() < modelCards ? model_.gameCard(s->handle()) : record.card;
        const CardArea currentArea = s->getMyCardArea();
        const CardType currentType = s->getMyCardType();
        s->setVisible(true);
        switch (card.getMyCardArea()) {
            case CardArea::GameArea: {
                const bool wasOffTable = !contains(gameCardSprites, s);
                detach(s);
                s->changeToTheCard(card);
                if (currentArea != CardArea::GameArea) {
                    undoTheGameCardEffect(s);
                } else if (currentType == CardType::SunCard) {
                    s->removeSunEffct();  // turned face down: its glare goes with the refresh below
                }
                if (!wasOffTable) break;
                if (currentArea == CardArea::GameArea) {
                    // A club card picked up from the table flew to the bag without leaving the
                    // play area: it comes back to its own place, size and depth.
                    s->stopAllActions();
                    if (eng::Node* picture = s->getPictureNode()) {
                        picture->stopAllActions();
                        picture->setOpacity(255);
                    }
                    s->setScale(1.f);
                    s->setRotation(s->getMyRotation());
                    s->setPosition(s->getMyPositionX(), s->getMyPositionY());
                    s->setLocalZOrder(s->getMyZOrder() + 100);
                }
                backOnTable(s);
                takeBackPlay();
                // A club card taken from the table goes out of the bag and the profile again.
                if (card.getMyCardType() == CardType::ClubCard) takeBackClubCardCredit(card.number);
                break;
            }
            case CardArea::HeapArea:
                detach(s);
                // A card still flying from the heap stops here, and the heap may be drawn again.
                s->stopAllActions();
                canDrawHeap = true;
                s->changeToTheCard(card);
                heapCardSprites.push_back(s);
                s->setLocalZOrder(200 + static_cast<int>(heapCardSprites.size()));
                s->runAction(eng::MoveTo::create(0.3f, heapPlace));
                setText(rootNode, "card_num", std::to_string(heapCardSprites.size()));
                break;
            case CardArea::CompareArea:
                detach(s);
                if (s->getPosition() != openPlace) {
                    // Only after "+5 Cards" took it back to the heap is it elsewhere.
                    s->stopAllActions();
                    s->setRotation(0);
                    s->runAction(eng::MoveTo::create(0.3f, openPlace));
                }
                s->changeToTheCard(card);
                compareCardSprite = s;
                s->setLocalZOrder(400);
                break;
            case CardArea::ClubBagArea:
                // A club played from the bag flies back into it. Playing a club never counted
                // towards the Great Shot, so its undo leaves the meter alone.
                detach(s);
                returnClubToBag(s);
                break;
            case CardArea::CollectArea:
                s->changeToTheCard(card);
                if (!contains(collectCardSprites, s)) {
                    detach(s);
                    s->setLocalZOrder(300 + static_cast<int>(collectCardSprites.size()));
                    collectCardSprites.push_back(s);
                }
                break;
            case CardArea::RewardArea:
                ENG_LOGW(kTag, "a reward card in an undo step is left where it is");
                break;
        }
    }
    refreshScore();
    refreshGameCardSpriteCardState();
    isLastStepUndoable = false;
    eng::Node* free = widget("Sprite_free");
    if (wasFree && free && free->getOpacity() > 0) {
        free->runAction(eng::Spawn::create({eng::ScaleTo::create(0.3f, 0.f), eng::FadeOut::create(0.1f)}));
    } else {
        profile->setUndoNum(std::max(0, profile->getUndoNum() - 1));
        setText(rootNode, "undo_num", std::to_string(profile->getUndoNum()));
    }
    if (profile->getUndoNum() <= 0) CSBHelper::setChildVisible(rootNode, "add_undo_img", true);
    refreshUndoShadow();
    moveTaken({rules::MoveKind::Undo, 0});
}

void GameLayer::undoTheGameCardEffect(CardSprite* card) {
    eng::Vec2 c;
    widgetCentre("btn_compare_area", c);
    const eng::Vec2 p(card->getMyPositionX(), card->getMyPositionY());
    const eng::Vec2 m = flightMidPoint(p, c);  // the same arc, flown backwards
    const float t1 = distance(m, c) / 1200.f;
    const float t2 = std::clamp(distance(p, m) / 1200.f, 0.3f, 0.5f);
    const int landDepth = card->getMyZOrder() + 100;
    card->setLocalZOrder(410);
    card->runAction(eng::Sequence::create(
        {eng::EaseSineOut::create(eng::MoveTo::create(t1, m)),
         eng::EaseSineIn::create(eng::MoveTo::create(t2, p)),
         eng::CallFunc::create([card, landDepth] { card->setLocalZOrder(landDepth); })}));
    card->runAction(eng::RotateBy::create(t1 + t2, card->getMyRotation() - card->getRotation()));
}

void GameLayer::btnBuyUndo() {
    if (auto* board = createTipBoard(TipType::BuyUndo)) addChild(board, kBoardDepth);
}

void GameLayer::msgBuyUndoCallBack(eng::Ref*) {
    auto* profile = ProfileManager::share();
    if (profile->getGoldNum() < kUndoPrice) {
        if (auto* board = createTipBoard(TipType::NotEnoughGold)) addChild(board, kBoardDepth);
        return;
    }
    {
        SaveTransaction save("buy an undo");
        profile->addGold(-int64_t{kUndoPrice});
        profile->addUndoNum(1);
        NetTime::requestSaveGameInfo(true);
        saveLocalGameInfo();
        save.commit();
    }
    setText(rootNode, "gold_num", profile->getGold());
    setText(rootNode, "undo_num", std::to_string(profile->getUndoNum()));
    if (profile->getUndoNum() > 0) CSBHelper::setChildVisible(rootNode, "add_undo_img", false);
    refreshUndoShadow();
    gameanalytics::GameAnalytics::addDesignEvent("Game:Undo");
    gameanalytics::GameAnalytics::addResourceEvent(gameanalytics::EGAResourceFlowType::Sink, "Gold",
                                                   static_cast<float>(kUndoPrice), "GamePlay", "Undo");
}
