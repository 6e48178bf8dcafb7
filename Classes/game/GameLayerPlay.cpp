// The turn engine of the hole: taps on tableau cards, the open card and its flight, the win check,
// the heap, "+5 Cards", ending the hole, the menu, the hole's buttons and its events.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "action/Actions.h"
#include "action/Ease.h"
#include "base/Log.h"
#include "common/CSBHelper.h"
#include "common/STShock.h"
#include "common/ScreenHelpers.h"
#include "common/ScreenKit.h"
#include "event/NotificationCenter.h"
#include "game/ClubBagNode.h"
#include "game/EndHoleButton.h"
#include "game/GameLayer.h"
#include "game/HoleBackKey.h"
#include "game/HoleInputQueue.h"
#include "manager/GameManager.h"
#include "manager/LevelManager.h"
#include "manager/PracticeRun.h"
#include "manager/ProfileManager.h"
#include "manager/SaveTransaction.h"
#include "platform/ClientCtrl.h"
#include "platform/GameAnalytics.h"
#include "platform/NetTime.h"
#include "rules/HoleModel.h"
#include "scene/Director.h"
#include "ui/Button.h"
#include "ui/SceneFlow.h"
#include "ui/Text.h"

namespace {

constexpr const char* kTag = "play";
constexpr const char* kPlaceSound = "sound/place_card-wav.mp3";
constexpr const char* kErrorSound = "sound/card_error-wav.mp3";
constexpr const char* kDrawSound = "sound/draw_card1-wav.mp3";
constexpr const char* kShopSound = "sound/main_menu_slide_in-wav.wav";
constexpr const char* kMenuPicture = "Pic/Ui/Temp/game/icon_menu1.png";
constexpr const char* kMenuPicturePressed = "Pic/Ui/Temp/game/icon_menu1_press.png";
// While the menu slides, canTouch is false. The hint button waits 0.15 s before it calls
// btnHintCallBack(), so a slide longer than that would still find taps blocked and the hint would
// be dropped.
constexpr float kMenuSlide = 0.1f;

void playSound(const char* name) {
    ClientCtrl::share()->playSound(name);
}

void setText(eng::Node* root, const std::string& name, const std::string& text) {
    if (auto* t = kit::find<eng::Text>(root, name)) t->setString(text);
}

float distance(const eng::Vec2& a, const eng::Vec2& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The area the model gives a card the scene shows (a club the model did not take keeps the one the
// scene would give it).
CardArea modelArea(const rules::HoleModel& model, const CardSprite* card, CardArea otherwise) {
    const int h = card->handle();
    return h >= 0 && h < static_cast<int>(model.cards().size()) ? model.card(h).area : otherwise;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Events and buttons

void GameLayer::registerPlayEvents() {
    auto* nc = eng::NotificationCenter::getInstance();
    auto on = [this, nc](const char* name, auto handler) {
        nc->addObserver(
            this, [this, handler](eng::Ref* o) { (this->*handler)(o); }, name);
    };
    on("msgClickGameCardSprite", &GameLayer::msgClickGameCardSpriteCallBack);
    on("msgUseClubOfBag", &GameLayer::msgPopTheBagCallBack);
    on("msgRestart", &GameLayer::msgRestartCallBack);
    on("msgBuyClub", &GameLayer::msgBuyClubCallBack);
    on("msgBuyUndo", &GameLayer::msgBuyUndoCallBack);
    on("msgClickAndroidReturnButton", &GameLayer::msgClickAndroidReturnButtonCallBack);
    on("msgUpdateGameClub", &GameLayer::msgUpdateClub);
    // A tap on a face-up card that cannot be played yet gets the refused shake and sound.
    nc->addObserver(
        this,
        [this](eng::Ref* o) {
            auto* card = dynamic_cast<CardSprite*>(o);
            if (card && canTouch && !holeOver_ &&
                std::find(gameCardSprites.begin(), gameCardSprites.end(), card) != gameCardSprites.end())
                refuseCard(card);
        },
        CardSprite::kLockedTapEvent);
    nc->addObserver(
        this, [this](eng::Ref*) { btnShopCallBack(0); }, "msgOpenShop");
    nc->addObserver(
        this, [this](eng::Ref*) { btnShopCallBack(1); }, "msgOpenShopClub");
}

void GameLayer::bindPlayButtons() {
    auto click = [this](const char* name, const std::function<void()>& fn) {
        auto* button = dynamic_cast<eng::Widget*>(widget(name));
        if (!button) {
            ENG_LOGW(kTag, "%s has no button \"%s\"", kLayoutFile, name);
            return;
        }
        // The same helper binds panels as well as buttons, so touch is switched on here and not
        // left to the layout.
        button->setTouchEnabled(true);
        button->addTouchEventListener([fn](eng::Ref*, eng::Widget::TouchEventType type) {
            // Only a release counts: a finger that slides off the button sends CANCELED and
            // nothing runs.
            if (type == eng::Widget::TouchEventType::ENDED) fn();
        });
    };
    click("btn_heap_area", [this] { btnHeapAreaCallBack(); });
    click("btn_add_card_area", [this] { btnAddCardCallBack(); });
    click("Button_end_hole", [this] { gameEnd(); });
    click("Button_menu", [this] { btnMenuCallBack(); });
    // This panel is visible only while the menu is open, so a tap on it reaches the toggle as a
    // close.
    click("Panel_menu_bottom", [this] { btnMenuCallBack(); });
    click("Button_back", [this] { btnBackCallBack(); });
    click("Button_restart", [this] { btnRestartCallBack(); });
    click("Button_setting", [this] { btnSettingCallBack(); });
    click("Button_shop", [this] { btnShopCallBack(0); });
    click("Button_club_bag", [this] { msgPopTheBagCallBack(nullptr); });
    // The score and undo buttons are given each touch phase, not just the release;
    // btnScoreCallBack() needs BEGAN and CANCELED for its dark overlay.
    CSBHelper::registerButton(rootNode, "Button_score", [this](eng::Ref*, eng::Widget::TouchEventType type) {
        btnScoreCallBack(type, true);
    });
    CSBHelper::registerButton(
        rootNode, "Button_menu_score",
        [this](eng::Ref*, eng::Widget::TouchEventType type) { btnScoreCallBack(type, false); });
    CSBHelper::registerButton(rootNode, "btn_undo",
                              [this](eng::Ref*, eng::Widget::TouchEventType type) { btnUndoCallBack(type); });
    setText(rootNode, "add_card_price", std::to_string(addCardPrice()));
    refreshUndoShadow();
    bindHelpButtons();
}

// ---------------------------------------------------------------------------------------------
// A tap on a tableau card

void GameLayer::refuseCard(CardSprite* card) {
    // A null card is allowed and gives the sound alone, which btnAddCardCallBack() relies on.
    if (card) card->runAction(STShock::create(0.3f));
    playSound(kErrorSound);
}

void GameLayer::msgClickGameCardSpriteCallBack(eng::Ref* sender) {
    const MoveWrites writes(*this);  // the saved hole after the move
    auto* card = dynamic_cast<CardSprite*>(sender);
    if (!card || holeOver_) return;
    if (std::find(gameCardSprites.begin(), gameCardSprites.end(), card) == gameCardSprites.end()) return;
    if (HoleInputQueue::holdCard(*this, card) || !canTouch) return;  // a press made during a flight waits
    // The model decides what the tap does; the scene shows it.
    const rules::TapKind kind = model_.tapKindOf(card->handle());
    const bool isSun =
        model_.onTable(card->handle()) && model_.card(card->handle()).type == CardType::SunCard;
    const rules::HoleMove move{rules::MoveKind::Tap, card->getMyId()};
    if (kind == rules::TapKind::Play && !widget("btn_compare_area")) {
        ENG_LOGW(kTag, "%s has no \"btn_compare_area\": the card cannot be played", kLayoutFile);
        return;
    }
    if (kind != rules::TapKind::Refused) modelTakes(move);
    if (kind == rules::TapKind::ClubCard) {
        playClubCardFromTable(card);  // leaves the table when it reaches the bag
        isLastStepUndoable = true;
        playSound(kPlaceSound);
    } else if (kind == rules::TapKind::Wedge) {
        // A wedge is collected whatever the open card is; the open card stays.
        eraseCardSpriteVector(gameCardSprites, card);
        undoManager.addNewOnceUndoData(card);
        tryToAddUndoDataWhenClickGameCardSuc();
        refreshScore();
        refreshShootLoadingBar(false);
        refreshGameCardSpriteCardState();
        showPlayedCard(card);
        card->setVisible(false);
        runGuideIfGuided();
        playSound(kPlaceSound);
        isLastStepUndoable = false;
        endHoleIfTableCleared(card);
    } else if (kind == rules::TapKind::Rough) {
        // The open card is spent clearing the rough; the rough stays on the table.
        refreshShootLoadingBar(false);
        clickTheGrassCard(card);
        runGuideIfGuided();
        playSound(kPlaceSound);
        isLastStepUndoable = false;
    } else if (kind == rules::TapKind::Play) {
        isCollecting = true;
        eraseCardSpriteVector(gameCardSprites, card);
        undoManager.addNewOnceUndoData(card);
        tryToAddUndoDataWhenClickGameCardSuc();
        undoManager.addLastOnceCardUndoData(compareCardSprite);
        if (isSun) clickTheSunCard(card);  // its burst lifts the glare
        compareCardSpriteChangeToTheCard(card);
        showPlayedCard(card);
        collectTheGameCardEffect(card);
        refreshScore();
        refreshShootLoadingBar(false);
        refreshGameCardSpriteCardState();
        if (!gameCardSprites.empty()) runGuideIfGuided();
        isLastStepUndoable = true;
        playSound(kPlaceSound);
    } else {
        refuseCard(card);
        refreshUndoShadow();
        return;
    }
    refreshUndoShadow();
    moveTaken(move);
}

void GameLayer::showPlayedCard(CardSprite* card) const {
    // A card the model took off the table: its touch and area as the model has them now.
    const int h = card->handle();
    if (h >= 0 && h < model_.tableSize() && !model_.onTable(h)) {
        card->setMyTouchable(model_.card(h).touchable);
        card->setMyCardArea(model_.card(h).area);
    } else {
        card->setMyTouchable(false);
    }
}

// Takes at most one pointer out of the list and leaves the sprite itself alone. False means that
// the list is unchanged.
bool GameLayer::eraseCardSpriteVector(std::vector<CardSprite*>& list, const CardSprite* card) {
    if (list.empty() || !card) return false;
    // The card itself first: wedges all share one rank and suit, so equality alone would take
    // another wedge off the table.
    auto it = std::find(list.begin(), list.end(), card);
    // Fallback for a card that is not in the list itself: the first one of equal number and color
    // goes instead.
    if (it == list.end())
        it = std::find_if(list.begin(), list.end(), [card](const CardSprite* s) {
            return s->number == card->number && s->color == card->color;
        });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

void GameLayer::compareCardSpriteChangeToTheCard(CardSprite* card) {
    const int raise = model_.addCardTimes >= 1 ? 5 * model_.addCardTimes : 0;
    if (compareCardSprite && compareCardSprite != card) {
        compareCardSprite->setMyCardArea(modelArea(model_, compareCardSprite, CardArea::CollectArea));
        collectCardSprites.push_back(compareCardSprite);
        compareCardSprite->setLocalZOrder(300 + static_cast<int>(collectCardSprites.size()) + raise);
    }
    card->setMyCardArea(modelArea(model_, card, CardArea::CompareArea));
    card->setLocalZOrder(400 + raise);
    compareCardSprite = card;
}

// Gives the top of the arc from the card at p to the open place at c. A card more than 100 to one
// side turns 50 short of the target on its own side, a nearer one halfway. From (300, 900) to
// (640, 200) the point is first (590, 750), then the height rule below lifts it to (590, 1100).
eng::Vec2 GameLayer::flightMidPoint(const eng::Vec2& p, const eng::Vec2& c) {
    eng::Vec2 m(0, c.y + 550);
    if (p.x - c.x < -100)
        m.x = c.x - 50;
    else if (p.x - c.x > 100)
        m.x = c.x + 50;
    else
        m.x = (p.x + c.x) / 2;
    // Keeps the arc rising at least 200 above its start, even for cards that lie high on the
    // table.
    if (m.y - p.y < 200) m.y = p.y + 200;
    return m;
}

void GameLayer::collectTheGameCardEffect(CardSprite* card) {
    eng::Vec2 c;
    if (!widgetCentre("btn_compare_area", c)) return;
    const eng::Vec2 p = card->getPosition();
    const eng::Vec2 m = flightMidPoint(p, c);
    // The speed is 1200 units a second, but the rise is held between 0.3 and 0.5 s. From (300,
    // 900) to (590, 1100) is about 352 units, or 0.29 s, so it takes 0.3 s; the fall of about 901
    // units then takes 0.75 s.
    const float t1 = std::clamp(distance(p, m) / 1200.f, 0.3f, 0.5f);
    const float t2 = distance(m, c) / 1200.f;
    // The tag freezes the number of cards left when this one took off. Several cards may be in the
    // air at once, and only the one that emptied the table carries 0, so the win waits for its
    // landing.
    card->setTag(remainingCards());
    card->runAction(eng::Sequence::create({eng::EaseSineOut::create(eng::MoveTo::create(t1, m)),
                                           eng::EaseSineIn::create(eng::MoveTo::create(t2, c)),
                                           eng::CallFunc::create([this, card] { isGameWin(card); })}));
    // Runs beside the flight and stops 0.1 s before the landing. 1440 degrees are four full turns,
    // so the card arrives upright; the sign makes it roll in its direction of travel.
    card->runAction(eng::RotateTo::create(std::max(0.f, t1 + t2 - 0.1f), c.x > p.x ? 1440.f : -1440.f));
}

void GameLayer::endHoleIfTableCleared(CardSprite* lastPlayed) {
    // The hole is won when the last card leaves the table, whatever that card is.
    if (!lastPlayed || remainingCards() > 0 || holeOver_) return;
    // isGameWin() turns away a tag above 0, and this card had no flight to set its tag.
    lastPlayed->setTag(0);
    isGameWin(lastPlayed);
}

void GameLayer::isGameWin(CardSprite* card) {
    isCollecting = false;
    if (!card || card->getTag() > 0 || holeOver_) return;
    isWin = true;
    holeOver_ = true;
    if (model_.rewardNum >= 1 && model_.shootStage >= 4) {
        // The pending rewards are handed out before the result.
        model_.shootCount = model_.shootTotal = 0;
        getRewardCardEffect();
        refreshShootLoadingBar(false);
        return;
    }
    GameManager::share()->pushLevelRemainCard(0);
    playWinEffect();
}

// ---------------------------------------------------------------------------------------------
// The heap

void GameLayer::btnHeapAreaCallBack() {
    const MoveWrites writes(*this);               // the saved hole after the move
    if (HoleInputQueue::holdDraw(*this)) return;  // a press made during a flight waits
    if (canTouch && !holeOver_ && isHeapLocked() && !heapCardSprites.empty()) {
        refuseCard(heapCardSprites.back());
        return;
    }
    if (!canTouch || !canDrawHeap || heapCardSprites.empty() || holeOver_) return;
    modelTakes({rules::MoveKind::Draw, 0});
    rewardsHandedOut_ = model_.lastRewardsHandedOut();
    checkCardCanMove();
    flipCard(false);
    getRewardCardEffect();
    refreshShootLoadingBar(false);
    runGuideIfGuided();
    playSound(kDrawSound);
    isLastStepUndoable = true;
    refreshUndoShadow();
    moveTaken({rules::MoveKind::Draw, 0});
}

void GameLayer::checkCardCanMove() {
    // Called before the drawn card turns up: the open card sprite still shows the card the
    // player could have played on.
    for (CardSprite* card : gameCardSprites)
        if (fitsOpenSprite(card)) card->runAction(STShock::create(0.3f));
}

void GameLayer::flipCard(bool partOfStep) {
    eng::Vec2 c;
    if (!widgetCentre("btn_compare_area", c) || heapCardSprites.empty()) return;
    canDrawHeap = false;
    CardSprite* top = heapCardSprites.back();
    if (partOfStep) {
        undoManager.addLastOnceCardUndoData(top);
    } else {
        undoManager.addNewOnceUndoData(top);
        undoManager.addLastOnceCardUndoData(compareCardSprite);
    }
    heapCardSprites.pop_back();
    compareCardSpriteChangeToTheCard(top);
    const int h = top->handle();
    if (h < 0 || h >= static_cast<int>(model_.cards().size()) || model_.card(h).faceUp)
        top->open();  // face up as the model has it
    else
        top->close();
    top->runAction(eng::Sequence::create({eng::MoveTo::create(0.3f, c), eng::DelayTime::create(0.1f),
                                          eng::CallFunc::create([this] { canDrawHeap = true; })}));
    setText(rootNode, "card_num", std::to_string(heapCardSprites.size()));
    if (!heapCardSprites.empty()) return;
    EndHoleButton::bringIn(widget("Button_end_hole"));  // in the bottom strip, clear of the table
    CSBHelper::setChildVisible(rootNode, "btn_heap_area", false);
    CSBHelper::setChildVisible(rootNode, "card_num_image", false);
    eng::Node* heap = widget("btn_heap_area");
    if (eng::Node* add = widget("btn_add_card_area"); add && heap) {
        add->stopAllActions();
        add->runAction(eng::MoveTo::create(0.3f, eng::Vec2(add->getPositionX(), heap->getPositionY())));
    }
}

void GameLayer::btnAddCardCallBack() {
    const MoveWrites writes(*this);  // the move's gold, clubs or undos with the saved hole after it
    if (!canTouch || holeOver_) return;
    canTouch = false;
    auto* profile = ProfileManager::share();
    const int price = addCardPrice();
    if (profile->getGoldNum() < price) {
        canTouch = true;
        if (auto* board = createTipBoard(TipType::NotEnoughGold)) addChild(board, kBoardDepth);
        return;
    }
    // Each card is taken from the former open cards but the most recent one, so at most
    // size - 1 can be given; the price is charged only for the cards given. A club played from
    // the bag is no card of the deck: it never goes back to the heap, where it would return as a
    // dead card of rank 0 or as a second copy of a card still in play.
    std::vector<bool> isBagClub;
    isBagClub.reserve(collectCardSprites.size());
    for (const CardSprite* c : collectCardSprites)
        isBagClub.push_back(c->getMyCardType() == CardType::ClubCard);
    const int available =
        static_cast<int>(std::count(isBagClub.begin(), isBagClub.end() - (isBagClub.empty() ? 0 : 1), false));
    const int count = std::min(kAddCardCount, available);
    eng::Vec2 heapPlace, openPlace;
    if (count == 0 || !widgetCentre("btn_heap_area", heapPlace) ||
        !widgetCentre("btn_compare_area", openPlace)) {
        ENG_LOGW(kTag, "\"+5 Cards\": no former open card can go back to the heap; nothing is charged");
        canTouch = true;
        refuseCard(nullptr);
        return;
    }
    const int charged = count == kAddCardCount ? price : price * count / kAddCardCount;
    if (count < kAddCardCount)
        ENG_LOGW(kTag, "\"+5 Cards\": only %d former open cards can go back to the heap; %d gold charged",
                 count, charged);
    CSBHelper::setChildVisible(rootNode, "card_num_image", true);
    if (eng::Node* add = widget("btn_add_card_area")) {
        add->stopAllActions();
        add->runAction(eng::MoveTo::create(0.3f, eng::Vec2(add->getPositionX(), -200)));
    }
    // The model counts the purchase and picks the cards (its heap gains them in the order picked).
    modelTakes({rules::MoveKind::AddCards, 0});
    std::vector<CardSprite*> picked;
    const std::vector<int>& heap = model_.heap();
    for (size_t i = heap.size() - std::min(heap.size(), static_cast<size_t>(count)); i < heap.size(); ++i)
        if (CardSprite* s = spriteOfHandle(collectCardSprites, heap[i])) picked.push_back(s);
    if (picked.size() != static_cast<size_t>(count)) {
        // Cards set up outside the model (no handles): the scene's own pick stands in.
        picked.clear();
        for (size_t i : rules::pickCardsToGiveBack(isBagClub, random_))
            picked.push_back(collectCardSprites[i]);
    }
    for (int k = 0; k < count; ++k) {
        CardSprite* card = picked[static_cast<size_t>(k)];
        collectCardSprites.erase(std::find(collectCardSprites.begin(), collectCardSprites.end(), card));
        card->stopAllActions();
        card->setPosition(openPlace);
        card->setRotation(0);
        card->setMyCardArea(CardArea::HeapArea);
        card->setMyCardType(CardType::NormalCard);
        card->close();
        heapCardSprites.push_back(card);
        card->setLocalZOrder(200 + static_cast<int>(heapCardSprites.size()));
        card->runAction(
            eng::Sequence::create({eng::DelayTime::create(0.1f * static_cast<float>(k)),
                                   eng::MoveTo::create(0.3f, heapPlace), eng::CallFunc::create([this] {
                                       CSBHelper::setChildVisible(rootNode, "btn_heap_area", true);
                                   })}));
    }
    setText(rootNode, "card_num", std::to_string(heapCardSprites.size()));
    runAction(eng::Sequence::create({eng::DelayTime::create(0.7f), eng::CallFunc::create([this] {
                                         if (holeOver_) return;
                                         canTouch = true;
                                         runGuideIfGuided();
                                     })}));
    EndHoleButton::sendAway(widget("Button_end_hole"), true);
    {
        SaveTransaction save("buy +5 cards");
        profile->addGold(-int64_t{charged});
        NetTime::requestSaveGameInfo(true);
        saveLocalGameInfo();
        save.commit();
    }
    gameanalytics::GameAnalytics::addResourceEvent(gameanalytics::EGAResourceFlowType::Sink, "Gold",
                                                   static_cast<float>(charged), "GamePlay", "DrawAreaCard");
    setText(rootNode, "gold_num", profile->getGold());
    setText(rootNode, "add_card_price", std::to_string(addCardPrice()));
    moveTaken({rules::MoveKind::AddCards, 0});
}

// ---------------------------------------------------------------------------------------------
// The end of the hole

void GameLayer::gameEnd() {
    // Ends the hole on request with cards still on the table. Unlike isGameWin() it leaves isWin
    // alone and stores the real number of cards left.
    if (!canTouch || holeOver_) return;
    canTouch = false;
    holeOver_ = true;
    GameManager::share()->pushLevelRemainCard(remainingCards());
    playWinEffect();
}

// ---------------------------------------------------------------------------------------------
// Menu and boards

bool GameLayer::isMenuOpen() const {
    // There is no separate flag: the visibility of this panel is the menu's state, so code that
    // shows or hides it also opens or closes the menu. A missing panel reads as closed.
    eng::Node* bottom = widget("Panel_menu_bottom");
    return bottom && bottom->isVisible();
}

void GameLayer::btnMenuCallBack() {
    if (!canTouch || holeOver_) return;
    eng::Node* menu = widget("Panel_menu");
    if (!menu) return;
    canTouch = false;
    // Read before the panel's visibility changes below, since isMenuOpen() would then give the new
    // state.
    const bool open = !isMenuOpen();
    auto depth = [this](const char* name, int z) {
        if (eng::Node* w = widget(name)) w->setLocalZOrder(z);
    };
    auto* button = dynamic_cast<eng::Button*>(widget("Button_menu"));
    if (open) {
        CSBHelper::setChildVisible(rootNode, "Panel_menu_bottom", true);
        CSBHelper::setChildVisible(rootNode, "Panel_cut", true);
        // While open, the menu's parts are raised by a few layers, with the dimming panel lowest
        // and the button on top so that it can still be tapped to close.
        depth("Panel_menu_bottom", 600);
        depth("Panel_cut", 601);
        depth("Button_menu", 602);
        if (button) button->loadTextures(kMenuPicturePressed, kMenuPicture, "");
    } else {
        CSBHelper::setChildVisible(rootNode, "Panel_menu_bottom", false);
        if (button) button->loadTextures(kMenuPicture, kMenuPicturePressed, "");
        depth("Panel_cut", 598);
        depth("Button_menu", 599);
    }
    menu->stopAllActions();
    menu->runAction(eng::Sequence::create(
        {eng::MoveTo::create(kMenuSlide,
                             eng::Vec2(menu->getPositionX(), open ? 0.f : -menu->getContentSize().height)),
         eng::CallFunc::create([this] {
             // A restart during the slide sets holeOver_, and taps must not come back after that.
             if (!holeOver_) canTouch = true;
         })}));
}

void GameLayer::btnBackCallBack() {
    if (auto* board = createTipBoard(TipType::ExitGame)) addChild(board, kBoardDepth);
}

void GameLayer::btnRestartCallBack() {
    if (auto* board = createTipBoard(TipType::RestartHole)) addChild(board, kBoardDepth);
}

void GameLayer::btnSettingCallBack() {
    // The slide that this starts blocks taps for a moment, but openSettingBoard() does not ask
    // canTouch and can follow at once.
    if (isMenuOpen()) btnMenuCallBack();
    openSettingBoard();
}

void GameLayer::btnShopCallBack(int page) {
    openShopBoard(page);
    playSound(kShopSound);
}

void GameLayer::btnScoreCallBack(eng::Widget::TouchEventType type, bool needsTouch) {
    using T = eng::Widget::TouchEventType;
    if (needsTouch) {
        if (type == T::BEGAN) CSBHelper::setChildVisible(rootNode, "btn_score_dark", true);
        if (type == T::CANCELED || type == T::ENDED)
            CSBHelper::setChildVisible(rootNode, "btn_score_dark", false);
    }
    if (type != T::ENDED || (needsTouch && !canTouch) || openBoard()) return;
    auto* game = GameManager::share();
    game->clearLevelTempRemainCard();
    game->pushLevelTempRemainCard(remainingCards());
    if (auto* board = createScoreBoard()) {
        addChild(board, kBoardDepth);
        curBoard = board;
    }
}

eng::Node* GameLayer::openBoard() {
    // A board may remove itself when closed; only compare the pointer with the children still here.
    if (curBoard && std::find(getChildren().begin(), getChildren().end(), curBoard) == getChildren().end())
        curBoard = nullptr;
    return curBoard;
}

void GameLayer::openShopBoard(int page) {
    if (openBoard()) return;
    if (auto* board = createShopBoard(page != 0)) {
        addChild(board, kBoardDepth);
        curBoard = board;
    }
}

void GameLayer::openSettingBoard() {
    if (openBoard()) return;
    if (auto* board = createSettingBoard()) {
        addChild(board, kBoardDepth);
        curBoard = board;
    }
}

void GameLayer::msgRestartCallBack(eng::Ref*) {
    if (isPractice()) {
        // A practice starts again on its deal; the run it left stays kept.
        canTouch = false;
        holeOver_ = true;
        if (PracticeRun::share()->begin()) showHoleScene();
        return;
    }
    auto* game = GameManager::share();
    game->setLevelWinNum(0);
    game->setLevelTotalScore(0);
    game->clearLevelRemainCard();
    game->setIsRestart(true);
    LEVEL_FILE_PATH = game->getCurLevelPath();
    if (int first = game->getCurLevelId(); first > 0) CHOOSE_LEVEL_ID = first;
    canTouch = false;
    holeOver_ = true;
    // The hole-result scene sees the restart, clears it and stays empty; the new hole replaces it.
    showHoleResultScene();
    showHoleScene();
}

void GameLayer::msgClickAndroidReturnButtonCallBack(eng::Ref*) {
    if (!canUseBackKey) return;
    canUseBackKey = false;
    runAction(eng::Sequence::create({eng::DelayTime::create(0.1f), eng::CallFunc::create([this] {
                                         HoleBackKey::press(*this);
                                         canUseBackKey = true;
                                     })}));
}

// ---------------------------------------------------------------------------------------------
// Store results

void GameLayer::attachStoreResults() {
    StoreResults::Screen screen;
    screen.node = this;
    // While a board is leaving (the back key's tenth of a second) the hole takes no results; a
    // consumed purchase is credited all the same.
    screen.accepting = [this] { return canUseBackKey; };
    screen.designPrefix = [] {
        // The pass level counts from zero, so level 0 gives "IAP_Level1".
        return "IAP_Level" + std::to_string(LevelManager::share()->getCurPassLevel() + 1);
    };
    screen.itemId = [] {
        // Two ints of at most 11 characters, the fixed text and the final zero need 29 bytes. Pass
        // level 4 with 2 holes won gives "Level5-3".
        char item[32];
        std::snprintf(item, sizeof item, "Level%d-%d", LevelManager::share()->getCurPassLevel() + 1,
                      GameManager::share()->getLevelWinNum() + 1);
        return std::string(item);
    };
    screen.credited = [this](const ShopManager::Credit& credit) {
        auto* profile = ProfileManager::share();
        // Only the display is renewed here: the gold is read back from the profile and not added
        // again.
        if (credit.gold) {
            setText(rootNode, "gold_num", profile->getGold());
            return;
        }
        msgUpdateClub(nullptr);  // the counts, the use-club buttons and the bag's golden club
    };
    StoreResults::attach(this, std::move(screen));
}
