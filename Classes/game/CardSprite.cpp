/*
 * Draws one card as a scene node, choosing picture and overlays from the card fields it inherits
 * from GameCard. State comes in through init(), open() and close(), showModelCard() or
 * changeToTheCard(); they write the fields first, since refresh() reads nothing else about the
 * card. A turn of the card sets the new face at once but swaps the picture halfway through the
 * flip, by rebuilding the picture node. Touches are only reported, as notifications carrying the
 * sprite.
 */
#include "game/CardSprite.h"

#include <cstdio>
#include <cstdlib>

#include "action/Actions.h"
#include "base/Log.h"
#include "common/CSBHelper.h"
#include "common/ScreenKit.h"
#include "event/NotificationCenter.h"
#include "manager/ThemeManager.h"
#include "rules/HoleModel.h"
#include "ui/ActionTimeline.h"
#include "ui/Button.h"
#include "ui/CSLoader.h"
#include "ui/ImageView.h"

namespace {
// Lets a flip be stopped by itself, so a move or turn running on the same sprite goes on.
constexpr int kFlipActionTag = 0x5f11;
const char* const kCardLayout = "Csb/Pub/Card/BaseCard.csb";
const char* const kWaterLayout = "Csb/Pub/Card/WaterCard.csb";
const char* const kWaterLockLayout = "Csb/Pub/Card/WaterLockCard.csb";
const char* const kEarthLockLayout = "Csb/Pub/Card/EarthLockCard.csb";
const char* const kGrassLayout = "Csb/Pub/Card/GrassCard.csb";
const char* const kSunLockLayout = "Csb/Pub/Card/SunLockCard.csb";
const char* const kOpenLightLayout = "Csb/Effect/OpenCardLight.csb";
const char* const kCloseLightLayout = "Csb/Effect/CloseCardLight.csb";

bool isIron(int rank) {
    return rank >= 2 && rank <= 9;
}
}  // namespace

const char* const CardSprite::kGoldenBack = "Pic/Card/card_bg/card_bg_golden.png";
const char* const CardSprite::kWedgePicture = "Pic/Card/Shared/WedgeCard.png";

CardSprite* CardSprite::create(const GameCard& card) {
    return eng::createRef<CardSprite>(card);
}

bool CardSprite::init(const GameCard& card) {
    // Copies only the card part and leaves the node part alone. It must come before
    // initRootCSBNode(), which draws from these fields.
    GameCard::operator=(card);
    setContentSize(eng::Size(kWidth, kHeight));
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    initRootCSBNode();
    return true;
}

// The code is padded to four digits: face set 1 and code 14 give
// "Pic/Card/Card1/set01_card0014.png".
std::string CardSprite::facePicture(int faceId, int code) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "Pic/Card/Card%d/set01_card%04d.png", faceId, code);
    return buf;
}

std::string CardSprite::backPicture(int backId) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "Pic/Card/card_bg/card_bg_%02d.png", backId);
    return buf;
}

// Irons use 02 to 09, or 12 to 19 as the open card: rank 7 gives 07 and 17. Other ranks share
// pictures 10 and 20, taken from Card1 whatever the face set.
std::string CardSprite::clubPicture(int faceId, int rank, bool asOpenCard) {
    if (!isIron(rank))
        return asOpenCard ? "Pic/Card/Card1/set01_clbcrd20-ipad.png"
                          : "Pic/Card/Card1/set01_clbcrd10-ipad.png";
    char buf[64];
    std::snprintf(buf, sizeof buf, "Pic/Card/Card%d/set01_clbcrd%02d-ipad.png", faceId,
                  asOpenCard ? rank + 10 : rank);
    return buf;
}

void CardSprite::initRootCSBNode() {
    if (pictureNode_) {
        pictureNode_->removeFromParent();
        pictureNode_ = nullptr;
        // It pointed into the node just removed, so it must not outlive it.
        image_ = nullptr;
    }
    pictureNode_ = eng::CSLoader::createNode(kCardLayout);
    addChild(pictureNode_);
    image_ = kit::find<eng::ImageView>(pictureNode_, "img_card");
    if (!image_) ENG_LOGW("card", "%s has no picture \"img_card\"; the card shows no picture", kCardLayout);
    CSBHelper::registerButton(
        pictureNode_, "btn_card",
        [this](eng::Ref* sender, eng::Widget::TouchEventType type) { btnTouchCallBack(sender, type); });
    refresh();
}

std::string CardSprite::currentFace() const {
    // A rank outside 1 to 13 or a card without a suit never reaches the conversion; it becomes -1
    // and falls through to the back picture below.
    int code =
        number >= 1 && number <= 13 && color != CardColor::NoColor ? BaseCard::convertCardToInt(*this) : -1;
    if (code < 1) {
        ENG_LOGW("card", "card %d has no face picture (rank %d, suit %d); the back is shown", myId, number,
                 static_cast<int>(color));
        return backPicture(ThemeManager::share()->getCardBackID());
    }
    return facePicture(ThemeManager::share()->getCardFaceID(), code);
}

void CardSprite::loadPicture(const std::string& path) {
    // Recorded even when the layout has no image, so getPicturePath() still tells what was chosen.
    picturePath_ = path;
    if (image_) image_->loadTexture(path);
}

void CardSprite::addOverlay(const std::string& file, const std::string& name, int z) {
    if (!pictureNode_) return;
    // Removing the overlay of the same name first keeps repeated calls from stacking copies.
    pictureNode_->removeChildByName(name);
    eng::Node* overlay = eng::CSLoader::createNode(file);
    pictureNode_->addChild(overlay, z, name);
}

void CardSprite::addGlow(const std::string& file) {
    if (!pictureNode_) return;
    eng::Node* glow = eng::CSLoader::createNode(file);
    // Depth -1 puts the glow behind the rest of the picture node. Nothing here removes an earlier
    // glow; refresh() does that before it adds one.
    pictureNode_->addChild(glow, -1, "node_sun_effect");
    eng::ActionTimeline* timeline = eng::CSLoader::createTimeline(file);
    glow->runAction(timeline);
    timeline->gotoFrameAndPlay(0, true);
}

// Clears every overlay and the glow before choosing again, so nothing from an earlier type or face
// stays. It works on the existing picture node and can be called at any time.
void CardSprite::refresh() {
    if (!pictureNode_) return;
    removeSunEffct();
    for (const char* name :
         {"node_water", "node_water_lock", "node_earth_lock", "node_grass", "node_sun_lock"})
        pictureNode_->removeChildByName(name);
    auto* theme = ThemeManager::share();
    const bool onTable = myCardArea == CardArea::GameArea;
    const std::string back = backPicture(theme->getCardBackID());
    if (myFaceUp) {
        switch (myCardType) {
            case CardType::WaterCard:
                loadPicture(currentFace());
                addOverlay(kWaterLayout, "node_water");
                break;
            case CardType::EarthKeyCard:
                loadPicture(kWedgePicture);
                break;
            case CardType::GrassCard:
                loadPicture(currentFace());
                addOverlay(kGrassLayout, "node_grass");
                break;
            case CardType::SunCard:
                loadPicture(currentFace());
                if (onTable) addGlow(kOpenLightLayout);
                break;
            case CardType::SunLockCard:
                loadPicture(currentFace());
                if (myIsSunLight) addOverlay(kSunLockLayout, "node_sun_lock");
                break;
            case CardType::ClubCard: {
                // A club lying as the open card or in the bag uses the open variant of its
                // picture; elsewhere it uses the plain one.
                bool open = myCardArea == CardArea::CompareArea || myCardArea == CardArea::ClubBagArea;
                loadPicture(clubPicture(theme->getCardFaceID(), number, open));
                break;
            }
            // Cards of the water-lock and earth-lock types land here too once face up, so they
            // show a plain face without a lock.
            default:
                loadPicture(currentFace());
                break;
        }
        return;
    }
    switch (myCardType) {
        case CardType::WaterLockCard:
            loadPicture(back);
            addOverlay(kWaterLockLayout, "node_water_lock");
            break;
        case CardType::EarthLockCard:
            loadPicture(back);
            addOverlay(kEarthLockLayout, "node_earth_lock");
            break;
        case CardType::SunCard:
            loadPicture(back);
            if (onTable) addGlow(kCloseLightLayout);
            break;
        case CardType::SunLockCard:
            // A closed card under a glare shows the lock too, so the player sees what holds it.
            loadPicture(back);
            if (myIsSunLight) addOverlay(kSunLockLayout, "node_sun_lock");
            break;
        case CardType::WaterCard:
            loadPicture(currentFace());  // water cards show their face even while closed
            addOverlay(kWaterLayout, "node_water");
            break;
        default:
            // Normal, wedge, rough and club cards show the back while closed.
            loadPicture(back);
            break;
    }
}

void CardSprite::flipTo(bool faceUp) {
    if (myFaceUp == faceUp) return;
    // Changed before the animation starts, so a second call during the flip compares with the face
    // being turned to, and the rebuild halfway draws the new face.
    myFaceUp = faceUp;
    stopActionByTag(kFlipActionTag);
    flipping_ = true;
    // A flip stopped midway leaves the card tilted; the new one starts flat.
    setRotation3D(eng::Vec3(0, 0, 0));
    auto* flip = eng::Sequence::create({eng::Rotate3DTo::create(kFlipHalf, eng::Vec3(0, 90, 0)),
                                        eng::CallFunc::create([this] { initRootCSBNode(); }),
                                        eng::Rotate3DTo::create(kFlipHalf, eng::Vec3(0, 0, 0)),
                                        eng::CallFunc::create([this] { flipping_ = false; })});
    flip->setTag(kFlipActionTag);
    runAction(flip);
}

void CardSprite::open() {
    flipTo(true);
}

void CardSprite::close() {
    flipTo(false);
}

// Copies the fields except myFaceUp, which close() must still find at its old value: it does
// nothing when the card already counts as face down. The handle is left as it is.
void CardSprite::changeToTheCard(const GameCard& card) {
    number = card.number;
    color = card.color;
    myCardType = card.getMyCardType();
    myCardArea = card.getMyCardArea();
    myPositionX = card.getMyPositionX();
    myPositionY = card.getMyPositionY();
    myZOrder = card.getMyZOrder();
    myId = card.getMyId();
    myRotation = card.getMyRotation();
    myTouchable = card.getMyTouchable();
    myCovers = card.getMyCovers();
    myGlares = card.getMyGlares();
    myIsSunLight = card.getMyIsSunLight();
    if (card.getMyFaceUp()) {
        stopActionByTag(kFlipActionTag);
        // The stopped flip will not reach its last callback, which would have cleared this.
        flipping_ = false;
        setRotation3D(eng::Vec3(0, 0, 0));
        myFaceUp = true;
        initRootCSBNode();
    } else {
        close();
    }
}

void CardSprite::showModelCard(const rules::Card& card) {
    myCardArea = card.area;
    number = card.face.number;
    color = card.face.color;
    // Noted before the type is overwritten on the next line; afterwards the change could no longer
    // be seen.
    const bool retyped = myCardType != card.type;
    myCardType = card.type;
    if (card.sunLight && !myIsSunLight) {
        lockSunCard();
    } else if (!card.sunLight && myIsSunLight) {
        removeSunLock();
    } else if (retyped) {
        refresh();  // an unlocked card loses its lock picture now, whether it opens now or later
    }
    if (card.faceUp != myFaceUp) flipTo(card.faceUp);
    // Comes last because lockSunCard() and removeSunLock() set the touch flag themselves. A
    // face-up card that leaves a glare but is still not playable would otherwise stay touchable.
    myTouchable = card.touchable;
}

void CardSprite::loadGoldenCard() {
    // Changes the picture only, not the card's fields, so the next refresh() or flip replaces it.
    loadPicture(kGoldenBack);
}

// A touch that is moved away or cancelled posts nothing, and neither does one on a closed card
// that is not touchable.
void CardSprite::btnTouchCallBack(eng::Ref*, eng::Widget::TouchEventType type) {
    if (type != eng::Widget::TouchEventType::ENDED) return;
    if (myTouchable) {
        eng::NotificationCenter::getInstance()->postNotification("msgClickGameCardSprite", this);
    } else if (myFaceUp && myCardArea == CardArea::GameArea) {
        // A card the player can read but not play yet (covered, in a glare): the hole answers.
        eng::NotificationCenter::getInstance()->postNotification(kLockedTapEvent, this);
    }
}

bool CardSprite::isClubGoldenCard() const {
    return myCardType == CardType::ClubCard && !isIron(number);
}

bool CardSprite::canCollecctTheCardSprite(const CardSprite* other) const {
    return other && rules::canCollect(*this, *other);
}

// The lock picture appears only on a card of type SunLockCard; for other types refresh() draws no
// lock, though touch is still taken away.
void CardSprite::lockSunCard() {
    myIsSunLight = true;
    myTouchable = false;
    refresh();
}

void CardSprite::removeSunLock() {
    myIsSunLight = false;
    // Looks only at the face, not at whether other cards still cover this one; showModelCard()
    // puts the model's answer over it.
    if (myFaceUp) myTouchable = true;
    if (pictureNode_) pictureNode_->removeChildByName("node_sun_lock");
}

void CardSprite::removeSunEffct() {
    if (pictureNode_) pictureNode_->removeChildByName("node_sun_effect");
}

void CardSprite::removeGrass() {
    // The type stays as it is, so a face-up card still of type GrassCard gets the overlay back at
    // the next refresh().
    if (pictureNode_) pictureNode_->removeChildByName("node_grass");
}
