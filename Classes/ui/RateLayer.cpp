/*
 * Runs the rating dialogue from the tap to the paid gift. bindButtons ties the layout's buttons to
 * handlers that report the answer, store the answered flag at once and then call thankLater, which
 * swaps the panels after a short delay and, for a rating, starts playGiftEffect. That last step
 * both shows the gift and pays the gold, so it is more than decoration. Closing the gift posts
 * "msgUpdateScoreGold", which ScoreLayer turns into its gold animation.
 */
#include "ui/RateLayer.h"

#include "action/Actions.h"
#include "base/Log.h"
#include "base/UserDefault.h"
#include "common/CSBHelper.h"
#include "common/ScreenHelpers.h"
#include "common/ScreenKit.h"
#include "event/NotificationCenter.h"
#include "manager/ProfileManager.h"
#include "manager/SaveTransaction.h"
#include "particle/ParticleSystem.h"
#include "platform/ClientCtrl.h"
#include "platform/GameAnalytics.h"
#include "platform/NetTime.h"
#include "ui/ActionTimeline.h"
#include "ui/Button.h"
#include "ui/CSLoader.h"
#include "ui/Text.h"

namespace {
const char* const kTag = "rate";
// ScoreLayer::tryToShowRateBoard reads this key through its own literal, so the two spellings must
// stay equal or an answered board is offered again.
const char* const kRatedKey = "strgHasAlreadyRateUs";
const char* const kGiftFile = "Csb/Effect/Gift.csb";
const char* const kGiftBurst = "effect/99.plist";
constexpr float kThanksDelay = 0.8f;

eng::Button* buttonIn(eng::Node* root, const char* name) {
    return kit::find<eng::Button>(root, name);
}
}  // namespace

// The layer joins the autorelease pool only after a successful init; a failed one is deleted
// directly, because nothing else holds it yet.
RateLayer* RateLayer::create(RateType type) {
    auto* layer = new RateLayer();
    if (layer->initWithType(type)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool RateLayer::initWithType(RateType type) {
    type_ = type;
    setName("RateLayer");
    rootNode_ = kit::openBoard(this, kLayout);
    const bool stars = type == RateTypeStars;
    CSBHelper::setChildVisible(rootNode_, "Panel_star", stars);
    CSBHelper::setChildVisible(rootNode_, "Panel_common", !stars);
    CSBHelper::setChildVisible(rootNode_, "Panel_ok", false);
    bindButtons();
    ENG_LOGI(kTag, "rate board shown (%s)", stars ? "stars" : "common");
    return true;
}

void RateLayer::bindButtons() {
    // The close handler tells the two apart by the button it is given.
    for (const char* name : {"Button_ok", "Button_no"})
        if (auto* b = buttonIn(rootNode_, name))
            b->addClickEventListener([this](eng::Ref* s) { btnCloseCallBack(s); });
    kit::onClick(rootNode_, "Button_rate", [this] { btnRateCallBack(nullptr); });
    kit::onClick(rootNode_, "Button_mailTo", [this] { btnMailToCallBack(nullptr); });
    // Each handler captures its own n by value, so "Button_star3" still passes 3 after the loop
    // has ended. The tag carries the same number.
    for (int n = 1; n <= 5; ++n)
        if (eng::Widget* b =
                kit::onClick(rootNode_, "Button_star" + std::to_string(n), [this, n] { btnStarCallBack(n); }))
            b->setTag(n);
}

// Called at the tap and not when the board goes away, so the answer holds even if the player
// leaves during the thanks delay.
void RateLayer::markAnswered() {
    eng::UserDefault::getInstance()->setBoolForKey(kRatedKey, true);
}

// Serves both close buttons. "Button_no" is a refusal and is reported; "Button_ok", or a sender
// that is no node, just stores the answer and closes.
void RateLayer::btnCloseCallBack(eng::Ref* sender) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (node && node->getName() == "Button_no") {
        gameanalytics::GameAnalytics::addDesignEvent("Rate:4Star:Close");
        ClientCtrl::share()->reportEvent("Rate_close");
    }
    markAnswered();
    // Kept last, because leaving the parent may destroy this layer.
    removeFromParent();
}

// Setting answered_ before the delay makes a second tap on rate or mail return early while the old
// panel is still visible. `hide` is kept as a bare pointer until the delayed call runs, so it has
// to outlive it, as the string literals passed here do.
void RateLayer::thankLater(const char* hide, bool gift) {
    answered_ = true;
    runAction(
        eng::Sequence::create(eng::DelayTime::create(kThanksDelay), eng::CallFunc::create([this, hide, gift] {
                                  CSBHelper::setChildVisible(rootNode_, "Panel_ok", true);
                                  CSBHelper::setChildVisible(rootNode_, hide, false);
                                  CSBHelper::setChildVisible(rootNode_, "Button_no", false);
                                  if (gift) playGiftEffect();
                              })));
}

void RateLayer::btnRateCallBack(eng::Ref*) {
    if (answered_) return;
    ClientCtrl::share()->rateUs();
    markAnswered();
    thankLater("Panel_common", true);
}

// Follows the same path as a rating but passes false for the gift: writing to support pays no
// gold.
void RateLayer::btnMailToCallBack(eng::Ref*) {
    if (answered_) return;
    ClientCtrl::share()->contactUs();
    markAnswered();
    thankLater("Panel_common", false);
}

// Has its own flag, starChosen_, because the first tap fixes the rating. Four stars fill buttons 1
// to 4, report the upper event and open the store rating; three fill 1 to 3, report the lower
// event and open nothing. Both lead to the same gift.
void RateLayer::btnStarCallBack(int stars) {
    if (starChosen_ || stars < 1 || stars > 5) return;
    starChosen_ = true;
    for (int n = 1; n <= stars; ++n) {
        const std::string name = "Button_star" + std::to_string(n);
        if (auto* b = buttonIn(rootNode_, name.c_str())) b->loadTextureNormal(kFilledStar);
    }
    if (stars <= 3) {
        gameanalytics::GameAnalytics::addDesignEvent("Rate:4Star:lower");
        ClientCtrl::share()->reportEvent("Lower_4_rate");
    } else {
        gameanalytics::GameAnalytics::addDesignEvent("Rate:4Star:Upper");
        ClientCtrl::share()->reportEvent("Upper_4_rate");
        ClientCtrl::share()->rateUs();
    }
    markAnswered();
    thankLater("Panel_star", true);
}

void RateLayer::playGiftEffect() {
    // While a gift is on screen a second call must do nothing, since the gold is paid further down
    // in this same method.
    if (giftNode_) return;
    giftNode_ = eng::CSLoader::createNode(kGiftFile);
    giftNode_->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    giftNode_->setPosition(convertToNodeSpace(WIN_CENTER()));
    giftNode_->setCascadeOpacityEnabled(true);
    addChild(giftNode_, 1000);
    eng::ActionTimeline* timeline = eng::CSLoader::createTimeline(kGiftFile);
    timeline->gotoFrameAndPlay(0, true);
    giftNode_->runAction(timeline);

    eng::Node* close = CSBHelper::seekNodeByName(giftNode_, "Panel_close");
    // The close panel stays hidden until Panel_1 has grown for 0.8 s and rested for 1 s, so the
    // gift cannot be dismissed in its first 1.8 s.
    if (close) close->setVisible(false);
    if (eng::Node* panel = CSBHelper::seekNodeByName(giftNode_, "Panel_1")) {
        panel->setScale(0.f);
        panel->runAction(eng::Sequence::create(
            {eng::ScaleTo::create(0.8f, 1.f), eng::DelayTime::create(1.f), eng::CallFunc::create([close] {
                 if (close) close->setVisible(true);
             })}));
        if (eng::Node* gift = CSBHelper::seekNodeByName(giftNode_, "Sprite_gift")) {
            auto* burst = eng::ParticleSystem::create(kGiftBurst);
            burst->setPosition(
                panel->convertToNodeSpace(gift->getParent()->convertToWorldSpace(gift->getPosition())));
            burst->setAutoRemoveOnFinish(true);
            panel->addChild(burst, 1000, 1000);
        }
    }

    auto* profile = ProfileManager::share();
    // The gold and the progress save that follows belong to one transaction, so commit must come
    // after both.
    SaveTransaction save("rating gift");
    profile->addGold(kGiftGold);
    // Leaves the amount for ScoreLayer::msgUpdateScoreGoldCallBack, which reads it back for its
    // "+500" text.
    profile->setAddGoldNum(kGiftGold);
    gameanalytics::GameAnalytics::addResourceEvent(gameanalytics::EGAResourceFlowType::Source, "Gold",
                                                   static_cast<float>(kGiftGold), "Reward", "GetGoldByRate");
    saveGameProgress();
    save.commit();
    ENG_LOGI(kTag, "rating gift: %d gold", kGiftGold);

    if (auto* text = kit::find<eng::Text>(giftNode_, "gold_num")) text->setString(std::to_string(kGiftGold));
    if (auto* w = dynamic_cast<eng::Widget*>(close)) {
        w->setTouchEnabled(true);
        w->addClickEventListener([this](eng::Ref*) {
            if (!giftNode_) return;
            // The node is captured by itself so that the delayed step removes the gift that was
            // tapped, and clears giftNode_ only if it still points to that one. The message goes
            // out after the removal, so the score card's gold animation is not covered by the
            // gift.
            eng::Node* gift = giftNode_;
            gift->runAction(eng::Sequence::create(
                eng::FadeOut::create(0.2f), eng::CallFunc::create([this, gift] {
                    gift->removeFromParent();
                    if (giftNode_ == gift) giftNode_ = nullptr;
                    eng::NotificationCenter::getInstance()->postNotification("msgUpdateScoreGold");
                })));
        });
    }
}
