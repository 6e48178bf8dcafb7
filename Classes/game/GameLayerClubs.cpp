// The club bag in the hole: the bag panel and its buttons, playing an iron or the golden club as
// the open card, buying irons and filling the bag, golden clubs bought in the shop, and the club
// cards found on the table that fly into the bag.
#include <algorithm>
#include <cstdio>

#include "action/Actions.h"
#include "base/Log.h"
#include "common/CSBHelper.h"
#include "common/STHelper.h"
#include "event/NotificationCenter.h"
#include "game/ClubBagNode.h"
#include "game/GameLayer.h"
#include "manager/GameManager.h"
#include "manager/LevelManager.h"
#include "manager/ProfileManager.h"
#include "manager/SaveTransaction.h"
#include "particle/ParticleSystem.h"
#include "platform/GameAnalytics.h"
#include "platform/NetTime.h"
#include "ui/ActionTimeline.h"
#include "ui/Button.h"
#include "ui/CSLoader.h"
#include "ui/SceneFlow.h"
#include "ui/Text.h"

namespace {
constexpr const char* kTag = "hole";
constexpr const char* kIronOwned = "Pic/Ui/Temp/clubs/img_clubs_big.png";
constexpr const char* kIronMissing = "Pic/Ui/Temp/clubs/img_clubs_press_big.png";
constexpr const char* kGoldenButton = "Pic/Ui/Temp/clubs/img_clubs_big_universal.png";
constexpr const char* kParticle = "effect/01.plist";
// Marks the effect timeline on rootNode, so that playClubEffects can stop the one left by the
// previous club before it starts another.
constexpr int kEffectTimelineTag = 0x6c75;
// Either name may be absent: bindGoldenButtons passes over a name that finds no button and gives
// the same listener to those it does find.
const char* const kGoldenButtons[] = {"Button_club_golden", "Button_gold_club"};

// Irons are the ranks 2 to 9. The code that branches on this treats whatever else comes, such as
// the 0 a golden club is made with, as the golden club.
bool isIron(int n) {
    return n >= 2 && n <= 9;
}
// The number in the name is also read back: msgUseClubOfBagCallBack learns from "Button_club_7"
// that iron 7 is to be played, so the two must keep the same form.
std::string ironButtonName(int n) {
    return "Button_club_" + std::to_string(n);
}
std::string clubItem(int n) {
    // Sixteen bytes hold "Club" (4), the longest 32-bit int with its sign (11) and the closing
    // zero, so no number is cut short.
    char buf[16];
    std::snprintf(buf, sizeof buf, "Club%d", n);
    return buf;
}
// The guided run of the very first course: the irons played there are lent, not spent.
bool isFirstCourseGuide() {
    return GameManager::share()->getIsGuideMode() && LevelManager::share()->getCurPassLevel() == 0;
}
void setText(eng::Node* node, const std::string& text) {
    // The cast turns a null node, or one that is not a Text, into a skipped call, so callers may
    // pass the result of widget() untested.
    if (auto* t = dynamic_cast<eng::Text*>(node)) t->setString(text);
}
void sink(const std::string& currency, float amount, const std::string& item) {
    gameanalytics::GameAnalytics::addResourceEvent(gameanalytics::EGAResourceFlowType::Sink, currency, amount,
                                                   "GamePlay", item);
}
void source(const std::string& item) {
    gameanalytics::GameAnalytics::addResourceEvent(gameanalytics::EGAResourceFlowType::Source, "Club", 1,
                                                   "GamePlay", item);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// The bag panel

eng::Button* GameLayer::bagButton(const std::string& name) const {
    // A widget of another type gives null just as a missing one does, so callers need a single
    // test.
    return dynamic_cast<eng::Button*>(widget(name));
}

// Asks the profile and not missingIronNum: the counter sets the price of filling the bag, while
// this decides whether there is anything to fill.
bool GameLayer::isHasAllIron() const {
    auto* profile = ProfileManager::share();
    for (int n = 2; n <= 9; ++n)
        if (!profile->hasIron(n)) return false;
    return true;
}

// Changes picture, plus sign and click listener together, so that what the button shows and what a
// click does agree. The profile and missingIronNum are not touched here; callers keep those in
// step themselves.
void GameLayer::showIronOwned(int n) {
    eng::Button* b = bagButton(ironButtonName(n));
    if (!b) return;
    b->loadTextureNormal(kIronOwned);
    CSBHelper::setChildVisible(b, "Sprite_add", false);
    b->addClickEventListener([this](eng::Ref* sender) { msgUseClubOfBagCallBack(sender); });
}

// The opposite of showIronOwned: a click now offers the iron for sale. Callers raise
// missingIronNum themselves, right after this call.
void GameLayer::showIronMissing(int n) {
    eng::Button* b = bagButton(ironButtonName(n));
    if (!b) return;
    b->loadTextureNormal(kIronMissing);
    CSBHelper::setChildVisible(b, "Sprite_add", true);
    // The tag carries the iron's number to msgBuyClubCallBack, which runs later, on the
    // "msgBuyClub" message, and has only the remembered button to go by.
    b->setTag(n);
    b->addClickEventListener([this](eng::Ref* sender) { msgAddIronCallBack(sender); });
}

// The listener is chosen when it is bound, not when the button is clicked, so this must run again
// each time the golden count passes between 0 and 1. Otherwise a click would still do what suited
// the old count.
void GameLayer::bindGoldenButtons() {
    const bool has = ProfileManager::share()->getGoldIronNum() >= 1;
    for (const char* name : kGoldenButtons) {
        eng::Button* b = bagButton(name);
        if (!b) continue;
        // Enabled with no golden clubs too, because the click then opens the NotEnoughClub board.
        b->setEnabled(true);
        if (has) {
            b->addClickEventListener([this](eng::Ref* sender) { msgUseClubOfBagCallBack(sender); });
        } else {
            b->addClickEventListener([this](eng::Ref* sender) { btnBuyGoldClub(sender); });
        }
    }
}

// Reads the count from the profile, so it has to come after the profile has changed, as it does
// when a golden club is played.
void GameLayer::refreshGoldenClubTexts() {
    const std::string count = ProfileManager::share()->getGoldIron();
    setText(widget("gold_club_num"), count);
    setText(widget("fill_bag_gold_club"), count);
}

void GameLayer::refreshFillBag() {
    // The price follows missingIronNum: with three irons missing the text shows three times
    // kIronPrice. Bring the counter up to date before calling; msgFillBagCallBack charges by the
    // same product.
    setText(widget("fill_bag_gold"), std::to_string(kIronPrice * missingIronNum));
    const bool all = isHasAllIron();
    if (eng::Button* fill = bagButton("fill_bag_button")) {
        fill->setEnabled(!all);
        fill->setBright(!all);
        // The layout gives the button no disabled picture: the dim look is a grey tint.
        fill->setColor(all ? eng::Color3B(120, 120, 120) : eng::Color3B(255, 255, 255));
    }
    CSBHelper::setChildVisible(rootNode, "fill_bag_gold_panel", !all);
}

void GameLayer::showProfileIrons() {
    auto* profile = ProfileManager::share();
    // Counted afresh from zero, so a second call does not add to the first. A profile that holds
    // irons 2, 3 and 9 ends with 5 missing.
    missingIronNum = 0;
    for (int n = 2; n <= 9; ++n) {
        if (profile->hasIron(n)) {
            showIronOwned(n);
        } else {
            showIronMissing(n);
            ++missingIronNum;
        }
    }
}

void GameLayer::bindClubBag() {
    auto* nc = eng::NotificationCenter::getInstance();
    // Despite its name this message opens or closes the bag. Playing a club goes through the click
    // listeners set by showIronOwned and bindGoldenButtons.
    nc->addObserver(
        this, [this](eng::Ref* o) { msgPopTheBagCallBack(o); }, "msgUseClubOfBag");
    nc->addObserver(
        this, [this](eng::Ref* o) { msgBuyClubCallBack(o); }, "msgBuyClub");
    nc->addObserver(
        this, [this](eng::Ref* o) { msgUpdateClub(o); }, "msgUpdateGameClub");

    // Has to run before refreshFillBag, which works out the price from the missingIronNum counted
    // here.
    showProfileIrons();
    bindGoldenButtons();
    if (eng::Button* fill = bagButton("fill_bag_button"))
        fill->addClickEventListener([this](eng::Ref* sender) { msgFillBagCallBack(sender); });
    refreshFillBag();
    // The bag button lies over the bag node and takes its touches; the dark cover of the open bag
    // takes every touch outside the bag: both open or close the bag.
    if (eng::Button* open = bagButton("Button_club_bag"))
        open->addTouchEventListener([this](eng::Ref*, eng::Widget::TouchEventType type) {
            // One tap sends several touch events; acting on ENDED alone keeps a single tap from
            // opening the bag and closing it again.
            if (type == eng::Widget::TouchEventType::ENDED) msgPopTheBagCallBack(nullptr);
        });
    if (auto* cover = dynamic_cast<eng::Widget*>(widget("Panel_club_bag")))
        cover->addClickEventListener([this](eng::Ref*) {
            if (canTouch && isBagOpen()) closeBag();
        });
    // The bag's own close button, in its top right corner.
    if (eng::Button* shut = bagButton("Button_bag_close"))
        shut->addClickEventListener([this](eng::Ref*) {
            if (canTouch && isBagOpen()) closeBag();
        });
}

// The visibility of the panel is the whole state of the bag. A layout without the panel counts as
// closed, and openBag then returns without a change.
bool GameLayer::isBagOpen() const {
    eng::Node* panel = widget("Panel_club_bag");
    return panel && panel->isVisible();
}

// Shows the dark cover at once and slides the bag in over 0.2 s. Both nodes are needed before
// either is changed, so the cover cannot come up without its bag; closeBag handles each node by
// itself.
void GameLayer::openBag() {
    eng::Node* panel = widget("Panel_club_bag");
    eng::Node* bottom = widget("Panel_club_bag_bottom");
    if (!panel || !bottom) return;
    panel->setLocalZOrder(600);
    panel->setVisible(true);
    bottom->setLocalZOrder(601);
    bottom->stopAllActions();
    bottom->runAction(eng::MoveTo::create(0.2f, eng::Vec2(0, 0)));
}

void GameLayer::closeBag() {
    eng::Node* panel = widget("Panel_club_bag");
    eng::Node* bottom = widget("Panel_club_bag_bottom");
    if (panel) panel->setVisible(false);
    if (bottom) {
        // A slide from openBag may still be running. Left alone it would carry the bag on to (0,
        // 0) after it was put aside.
        bottom->stopAllActions();
        // Sets the bag aside at x 1400, the place from which the next openBag slides it in.
        bottom->setPosition(1400, bottom->getPosition().y);
    }
}

// The argument is not used, so the bag button can pass null where the message passes its own
// object.
void GameLayer::msgPopTheBagCallBack(eng::Ref*) {
    if (!canTouch) return;
    if (isBagOpen()) {
        closeBag();
    } else {
        openBag();
        // Opening the bag counts as a step of the first course's script: in its third hole it
        // moves guideStep from 2 to 3. The purchases reopen the bag through openBag directly and
        // so leave the script where it is.
        if (isFirstCourseGuide()) runGuideProcess();
    }
}

// ---------------------------------------------------------------------------------------------
// Playing a club from the bag

void GameLayer::msgUseClubOfBagCallBack(eng::Ref* button) {
    // Declared before the SaveTransaction below and so destroyed after it: whatever its destructor
    // does comes once the transaction has ended.
    const MoveWrites writes(*this);  // the move's gold, clubs or undos with the saved hole after it
    auto* b = dynamic_cast<eng::Button*>(button);
    if (!b || !canTouch || !compareCardSprite || !clubBagNode) return;
    const int n = STHelper::getNumFromString(b->getName());
    auto* profile = ProfileManager::share();
    // The golden buttons have no digit in their names, and a number below 2 is taken as golden. A
    // number above 9 passes as an iron here and is turned away by isIron in the next test.
    const bool iron = n >= 2;
    if (iron ? !isIron(n) : profile->getGoldIronNum() < 1) {
        ENG_LOGW(kTag, "bag button \"%s\" has no club to play", b->getName().c_str());
        return;
    }

    GameCard club(iron ? n : 0, CardColor::Hearts);
    club.setMyCardType(CardType::ClubCard);
    club.setMyCardArea(CardArea::ClubBagArea);
    club.setMyFaceUp(true);
    // When the model takes the move, the card it makes is the last of its cards, and the sprite's
    // handle is that index: with 53 cards after the move, 52. If the model refuses, the handle
    // stays as created, and fitsOpenSprite can fall back on the sprite's own face.
    const bool modelled = modelTakes({rules::MoveKind::Club, iron ? n : 0});
    CardSprite* card = CardSprite::create(club);
    if (modelled) card->setHandle(static_cast<int>(model_.cards().size()) - 1);  // the club just made
    const eng::Vec2 target = compareCardSprite->getPosition();
    card->setPosition(target);
    // The card waits unseen on the open card's place while the bag picture flies there; land shows
    // it.
    card->setVisible(false);
    rootNode->addChild(card, 400);
    // The club starts a new undo step and the card open until now joins it. Both are recorded
    // before compareCardSpriteChangeToTheCard, while compareCardSprite is still the old open card.
    undoManager.addNewOnceUndoData(card);
    undoManager.addLastOnceCardUndoData(compareCardSprite);
    compareCardSpriteChangeToTheCard(card);

    eng::Node* picture = nullptr;
    // Opened before the profile changes and committed after saveGameProgress, so that the spent
    // club and the hole it was played in are stored together.
    SaveTransaction save(iron ? "play an iron" : "play a golden club");
    if (!iron) {
        const int before = profile->getGoldIronNum();
        profile->setGoldIron(before - 1);
        isGoldenClubUsed = true;
        refreshGoldenClubTexts();
        // This is the count ahead of the play: at 1 the last golden club has just gone, and the
        // buttons must change from playing one to the offer.
        if (before <= 1) bindGoldenButtons();
        sink("Club", 1, "GoldClub");
        picture = clubBagNode->getClubSprite("btn_club_golden");
    } else {
        if (!isFirstCourseGuide()) {
            profile->removeIron(n);
            sink("Club", 1, clubItem(n));
        } else if (auto* cover = dynamic_cast<eng::Widget*>(widget("Panel_club_bag"))) {
            cover->addClickEventListener([this](eng::Ref*) { closeBag(); });
        }
        isGoldenClubUsed = false;
        showIronMissing(n);
        ++missingIronNum;
        refreshFillBag();
        picture = clubBagNode->getClubSprite("btn_club_" + std::to_string(n));
    }

    closeBag();
    // Stays off for the flight of 1.0 s (0.3 up, 0.3 waiting, 0.4 to the card) and the 0.8 s of
    // effects; playClubEffects turns it on again.
    canTouch = false;
    refreshUndoShadow();
    saveGameProgress();
    save.commit();
    moveTaken({rules::MoveKind::Club, iron ? n : 0});

    // The common end of both ways out: called at once when there is no picture to fly, otherwise
    // as the last action of the flight. It captures by value because it outlives this call.
    auto land = [this, card, iron, picture] {
        card->setVisible(true);
        // The flight has hidden the picture by now. The golden one comes back while golden clubs
        // remain; an iron's stays hidden, since that club has left the bag.
        if (!iron && picture && ProfileManager::share()->getGoldIronNum() > 0) picture->setVisible(true);
        playClubEffects();
    };
    if (!picture || !picture->getParent()) {
        land();
        return;
    }
    // The picture's place and tilt in the bag, put back after the flight so that it stands right
    // the next time it is shown.
    const eng::Vec2 p0 = picture->getPosition();
    const float r0 = picture->getRotation();
    // The target is in rootNode's space, but MoveTo works in the space of the picture's parent,
    // hence the way through world space.
    const eng::Vec2 to = picture->getParent()->convertToNodeSpace(rootNode->convertToWorldSpace(target));
    picture->setVisible(true);
    picture->stopAllActions();
    picture->runAction(eng::Sequence::create(
        {eng::Spawn::create({eng::MoveBy::create(0.3f, eng::Vec2(0, 250)), eng::RotateTo::create(0.3f, 0.f)}),
         eng::DelayTime::create(0.3f), eng::MoveTo::create(0.4f, to),
         eng::CallFunc::create([picture, p0, r0] {
             picture->setVisible(false);
             picture->setPosition(p0);
             picture->setRotation(r0);
         }),
         eng::CallFunc::create(land)}));
}

// Each play from the bag has to end here, because msgUseClubOfBagCallBack has turned canTouch off
// and the delayed step at the end of this method turns it on again and hands over to the guide.
void GameLayer::playClubEffects() {
    for (const char* name : {"Sprite_effect_1", "Sprite_effect_2"})
        CSBHelper::setChildVisible(rootNode, name, true);
    rootNode->stopAllActionsByTag(kEffectTimelineTag);
    eng::ActionTimeline* timeline = eng::CSLoader::createTimeline(layoutFile);
    timeline->setTag(kEffectTimelineTag);
    rootNode->runAction(timeline);
    timeline->gotoFrameAndPlay(0, false);
    // Takes away the particle of an earlier club, so that the later removal by tag has just the
    // new one to find.
    rootNode->removeChildByTag(kClubParticleTag);
    if (auto* particle = eng::ParticleSystem::create(kParticle)) {
        eng::Vec2 at;
        if (eng::Node* effect = widget("Sprite_effect_1")) at = effect->getPosition();
        particle->setPosition(at);
        particle->setTag(kClubParticleTag);
        rootNode->addChild(particle, 1000);
    }
    runAction(eng::Sequence::create({eng::DelayTime::create(0.8f), eng::CallFunc::create([this] {
                                         for (const char* name : {"Sprite_effect_1", "Sprite_effect_2"})
                                             CSBHelper::setChildVisible(rootNode, name, false);
                                         rootNode->removeChildByTag(kClubParticleTag);
                                         canTouch = true;
                                         guideAfterClubPlay(true);
                                     })}));
}

// ---------------------------------------------------------------------------------------------
// Buying irons and golden clubs

void GameLayer::msgAddIronCallBack(eng::Ref* button) {
    auto* b = dynamic_cast<eng::Button*>(button);
    if (!b) return;
    // Remembered for msgBuyClubCallBack, which reads the iron's number from its tag. The gold is
    // checked there once more, as it may have changed while the board was open.
    buyIronButton = b;
    if (ProfileManager::share()->getGoldNum() < kIronPrice) {
        if (auto* board = createTipBoard(TipType::NotEnoughGold)) addChild(board, kBoardDepth);
        closeBag();
        return;
    }
    if (auto* board = createTipBoard(TipType::BuyClub)) addChild(board, kBoardDepth);
}

void GameLayer::msgBuyClubCallBack(eng::Ref*) {
    eng::Button* b = buyIronButton;
    // Cleared at once, so that one click on a missing iron leads to one purchase at most: a second
    // message finds null and returns.
    buyIronButton = nullptr;
    if (!b || !isIron(b->getTag())) return;
    const int n = b->getTag();
    auto* profile = ProfileManager::share();
    if (profile->hasIron(n)) return;  // bought already (a second confirmation)
    if (profile->getGoldNum() < kIronPrice) {
        if (auto* board = createTipBoard(TipType::NotEnoughGold)) addChild(board, kBoardDepth);
        return;
    }
    SaveTransaction save("buy an iron");
    profile->obtainIron(n);
    showIronOwned(n);
    profile->addGold(-int64_t{kIronPrice});
    setText(widget("gold_num"), profile->getGold());
    // Held at 0 or above, since a negative count would give a negative price in refreshFillBag.
    missingIronNum = std::max(0, missingIronNum - 1);
    refreshFillBag();
    if (clubBagNode) clubBagNode->tryToAddTheClub(n);
    // The model holds a bag of its own, so a purchase has to be passed on to it as well as to the
    // profile.
    model_.setBag(shownBag());
    sink("Gold", static_cast<float>(kIronPrice), clubItem(n));
    source(clubItem(n));
    saveGameProgress();
    save.commit();
    setText(widget("gold_num"), profile->getGold());
    closeBag();
    openBag();
}

void GameLayer::msgFillBagCallBack(eng::Ref*) {
    auto* profile = ProfileManager::share();
    if (isHasAllIron()) return;
    // Taken before missingIronNum is set to 0 below: with four irons missing it is four times
    // kIronPrice, the sum the panel showed.
    const int price = kIronPrice * missingIronNum;
    if (profile->getGoldNum() < price) {
        if (auto* board = createTipBoard(TipType::NotEnoughGold)) addChild(board, kBoardDepth);
        return;
    }
    SaveTransaction save("fill the bag");
    // Goes through all eight irons, owned ones too, so obtainIron and tryToAddTheClub must bear a
    // call for an iron that is already there. The price counts the missing ones alone.
    for (int n = 2; n <= 9; ++n) {
        profile->obtainIron(n);
        showIronOwned(n);
        if (clubBagNode) clubBagNode->tryToAddTheClub(n);
    }
    model_.setBag(shownBag());
    profile->addGold(-int64_t{price});
    setText(widget("gold_num"), profile->getGold());
    sink("Gold", static_cast<float>(price), "ClubAll");
    source("ClubAll");
    missingIronNum = 0;
    refreshFillBag();
    saveGameProgress();
    save.commit();
    setText(widget("gold_num"), profile->getGold());
    closeBag();
    openBag();
}

void GameLayer::btnBuyGoldClub(eng::Ref*) {
    if (auto* board = createTipBoard(TipType::NotEnoughClub)) addChild(board, kBoardDepth);
}

void GameLayer::msgUpdateClub(eng::Ref*) {
    // Replaces the golden count alone and hands the rest of the model's bag back as it was, so the
    // irons are not affected. The buttons are bound again below because the count may have left 0.
    rules::ClubBag bag = model_.bag();
    bag.golden = ProfileManager::share()->getGoldIronNum();
    model_.setBag(bag);
    refreshGoldenClubTexts();
    bindGoldenButtons();
    if (ProfileManager::share()->getGoldIronNum() > 0)
        if (eng::Node* picture = clubBagNode ? clubBagNode->getClubSprite("btn_club_golden") : nullptr)
            picture->setVisible(true);
}

// ---------------------------------------------------------------------------------------------
// Club cards found on the table

void GameLayer::playClubCardFromTable(CardSprite* card) {
    if (!card) return;
    // A tap has had the model take the club card already; a call of its own asks the model now.
    if (const int h = card->handle(); h >= 0 && h < model_.tableSize() && model_.onTable(h))
        modelTakes({rules::MoveKind::Tap, card->getMyId()});
    // Off until creditClubCardFromTable turns it on 1.2 s later: 0.5 to the middle of the screen,
    // 0.3 held there and 0.4 to the bag.
    canTouch = false;
    card->setLocalZOrder(600);
    // Serves when there is no bag node. Otherwise the card flies to a point above the node that
    // follows its scale: at scale 0.8 the 55 units become 44.
    eng::Vec2 bag(1136.f, 79.f);
    if (clubBagNode) bag = clubBagNode->getPosition() + eng::Vec2(0, 55.f * clubBagNode->getScale());
    const eng::Size size = rootNode->getContentSize();
    card->stopAllActions();
    card->runAction(eng::Sequence::create(
        {eng::Spawn::create({eng::ScaleTo::create(0.5f, 2.f),
                             eng::MoveTo::create(0.5f, eng::Vec2(size.width / 2, size.height / 2))}),
         eng::DelayTime::create(0.3f),
         eng::Spawn::create({eng::ScaleTo::create(0.37f, 1.f), eng::MoveTo::create(0.4f, bag)}),
         eng::CallFunc::create([this, card] { creditClubCardFromTable(card); }), eng::DelayTime::create(0.5f),
         eng::CallFunc::create([this] { rootNode->removeChildByTag(kClubParticleTag); })}));
    // Runs on the picture beside the card's own sequence and starts to fade at 1.2 s, just as the
    // card reaches the bag. The opacity goes back to 255 once the card is hidden, so that the
    // picture is not left transparent if an undo shows the card again.
    if (eng::Node* picture = card->getPictureNode()) {
        picture->setCascadeOpacityEnabled(true);
        picture->runAction(eng::Sequence::create(
            {eng::DelayTime::create(1.2f), eng::FadeOut::create(0.5f), eng::CallFunc::create([card] {
                 card->setVisible(false);
                 if (eng::Node* p = card->getPictureNode()) p->setOpacity(255);
             })}));
    }
}

// Runs when the flying card has reached the bag. The card leaves gameCardSprites first, so that
// the guide's scans further down no longer meet it; a card that is not in the list is let through.
void GameLayer::creditClubCardFromTable(CardSprite* card) {
    auto at = std::find(gameCardSprites.begin(), gameCardSprites.end(), card);
    if (at != gameCardSprites.end()) gameCardSprites.erase(at);
    undoManager.addNewOnceUndoData(card);
    tryToAddUndoDataWhenClickGameCardSuc();
    refreshScore();
    refreshShootLoadingBar(false);
    refreshGameCardSpriteCardState();
    const int rank = card->number;
    rules::Change landed;  // the club is the player's now that it is in the bag
    landed.leftTable.push_back(card->handle());
    // The profile gets the club in here, so the golden texts and buttons, which read the profile,
    // have to be refreshed after it.
    followClubCards(landed);
    if (clubBagNode) clubBagNode->showTheClub(rank);
    std::string item;
    if (!isIron(rank)) {
        if (eng::Button* b = bagButton("Button_club_golden")) b->loadTextureNormal(kGoldenButton);
        refreshGoldenClubTexts();
        bindGoldenButtons();
        item = "GoldClub";
    } else {
        showIronOwned(rank);
        missingIronNum = std::max(0, missingIronNum - 1);
        item = clubItem(rank);
    }
    refreshFillBag();
    source(item);
    canTouch = true;
    refreshUndoShadow();
    // A club from the table does not move the script on: false makes the guide redo its highlights
    // and, if need be, release the heap.
    guideAfterClubPlay(false);
    rootNode->removeChildByTag(kClubParticleTag);
    if (auto* particle = eng::ParticleSystem::create(kParticle)) {
        particle->setPosition(card->getPosition() + eng::Vec2(60, 0));
        particle->setTag(kClubParticleTag);
        rootNode->addChild(particle, 1000);
    }
    // Comes last, with the card credited and off the list, since it may have been the last one on
    // the table.
    endHoleIfTableCleared(card);
}

// ---------------------------------------------------------------------------------------------
// Undo of club plays

void GameLayer::takeBackClubCardCredit(int rank) {
    // The undo has taken the club out of the profile already (followClubCards).
    auto* profile = ProfileManager::share();
    // Reverses the button and counter part of creditClubCardFromTable, so the price of filling the
    // bag goes up again by one iron.
    if (isIron(rank)) {
        if (clubBagNode) clubBagNode->tryToHideTheClub(rank);
        showIronMissing(rank);
        ++missingIronNum;
    } else {
        // The golden picture stays while golden clubs remain.
        if (clubBagNode && profile->getGoldIronNum() < 1) clubBagNode->tryToHideTheClub(rank);
        refreshGoldenClubTexts();
        bindGoldenButtons();
    }
    refreshFillBag();
}

// The bag's buttons, counter and price change when the club lands after 0.3 s, not when the undo
// begins. The rank is copied first for the callback, and the sprite removes itself once the
// callback has run.
void GameLayer::returnClubToBag(CardSprite* club) {
    if (!club || !clubBagNode) return;
    const int rank = club->number;
    club->stopAllActions();
    club->runAction(eng::Sequence::create({eng::MoveTo::create(0.3f, clubBagNode->getPosition()),
                                           eng::CallFunc::create([this, rank] {
                                               clubBagNode->tryToAddTheClub(rank);
                                               if (isIron(rank)) {
                                                   showIronOwned(rank);
                                                   missingIronNum = std::max(0, missingIronNum - 1);
                                               } else {
                                                   refreshGoldenClubTexts();
                                                   bindGoldenButtons();
                                               }
                                               refreshFillBag();
                                           }),
                                           eng::RemoveSelf::create()}));
    isGoldenClubUsed = false;
}
