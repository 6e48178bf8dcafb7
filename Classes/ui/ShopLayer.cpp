/*
 * Fills one list with either the gold rows or the golden-club rows and turns taps on them into
 * store purchases or video rewards. showTab sets the look of the tabs and calls fillList, which
 * rebuilds the rows and binds their buttons to freeToGet or buy. Neither of those credits
 * anything: a video reward is credited in msgWatchAdCallBack when "msgWatchAdSuccess" arrives, and
 * after a purchase the board just refreshes its figures on notifications. Since the reward comes
 * later than the tap, isVideoForGold carries the chosen currency from one to the other. Closing
 * posts a message and leaves the removal to its receiver.
 */
#include "ui/ShopLayer.h"

#include <cstdio>

#include "action/Actions.h"
#include "base/Log.h"
#include "common/CSBHelper.h"
#include "common/ScreenKit.h"
#include "event/NotificationCenter.h"
#include "manager/ProfileManager.h"
#include "manager/SaveTransaction.h"
#include "manager/ShopManager.h"
#include "platform/ClientCtrl.h"
#include "platform/GameAnalytics.h"
#include "platform/NetTime.h"
#include "ui/Button.h"
#include "ui/ListView.h"
#include "ui/Text.h"
#include "ui/TipBoard.h"

namespace {
const char* const kTag = "shop";
const eng::Color4B kYellow(255, 255, 0, 255);
const eng::Color4B kWhite(255, 255, 255, 255);

// `fmt` must hold exactly one floating-point conversion: "$%.2f" with 4.99 gives "$4.99". snprintf
// cuts the text at 63 characters instead of running past the buffer.
std::string format(const char* fmt, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}
}  // namespace

ShopLayer* ShopLayer::create(bool clubs) {
    auto* layer = new ShopLayer();
    // The layer is handed to the autorelease pool once it is set up, so the caller has to add it
    // to a parent to keep it; a failed set-up is deleted here and gives null.
    if (layer->initWith(clubs)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

ShopLayer::~ShopLayer() {
    // The observers registered in initWith capture `this`, so they have to go before the layer
    // does; a later post would otherwise call into a destroyed board.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool ShopLayer::initWith(bool clubs) {
    setName("ShopLayer");
    rootNode_ = kit::openBoard(this, kLayoutFile);
    kit::onClick(rootNode_, "Button_close", [this] { btnCloseCallBack(); });
    kit::onClick(rootNode_, "btn_golf_bucks", [this] { showTab(false); });
    kit::onClick(rootNode_, "btn_golf_clubs", [this] { showTab(true); });
    // The gain label's place in the layout is noted before any animation moves it.
    // playGainAnimation starts from this point and returns the label to it, so a run that was cut
    // short does not shift the next one.
    if (eng::Node* gain = CSBHelper::seekNodeByName(rootNode_, "add_gold_anim_text")) {
        gainX_ = gain->getPositionX();
        gainY_ = gain->getPositionY();
        gain->setVisible(false);
    }
    auto* nc = eng::NotificationCenter::getInstance();
    nc->addObserver(
        this, [this](eng::Ref* o) { updateGoldCallBack(o); }, "msgUpdateShopGold");
    nc->addObserver(
        this, [this](eng::Ref* o) { msgWatchAdCallBack(o); }, "msgWatchAdSuccess");
    // Golden clubs bought while the shop is open: the screen credits them a tenth of a second
    // after the report, the count follows.
    nc->addObserver(
        this,
        [this](eng::Ref*) { scheduleOnce([this](float) { refreshClubsOwned(); }, 0.2f, "clubs_owned"); },
        "msgConsumeSuccess");
    // The second argument is `clubs` too: opening on the gold tab keeps the button pictures the
    // layout came with, while opening on the clubs tab has to swap them.
    showTab(clubs, clubs);
    return true;
}

void ShopLayer::btnCloseCallBack() {
    eng::NotificationCenter::getInstance()->postNotification("msgRemoveBoard");
}

void ShopLayer::showTab(bool clubs, bool setPictures) {
    struct Tab {
        const char* button;
        const char* label;
    };
    static constexpr Tab kGold{"btn_golf_bucks", "buck_text"};
    static constexpr Tab kClubs{"btn_golf_clubs", "club_text"};
    const Tab& shown = clubs ? kClubs : kGold;
    const Tab& other = clubs ? kGold : kClubs;
    // showVideoPaid reads this to find the free row of the tab in view, so it is set before the
    // list is refilled.
    clubTab_ = clubs;
    if (setPictures) {
        if (auto* b = kit::find<eng::Button>(rootNode_, shown.button)) b->loadTextureNormal(kTabSelected);
        if (auto* b = kit::find<eng::Button>(rootNode_, other.button)) b->loadTextureNormal(kTab);
    }
    if (auto* t = kit::find<eng::Text>(rootNode_, shown.label)) t->setTextColor(kYellow);
    if (auto* t = kit::find<eng::Text>(rootNode_, other.label)) t->setTextColor(kWhite);
    fillList(clubs);
}

// Rebuilds the whole list from the tab's item model. It runs at each tab change, so texts and
// click handlers put on earlier rows are gone afterwards. The panels and the club count are set
// before the check for a missing list or model, and so are right even when no rows can be shown.
void ShopLayer::fillList(bool clubs) {
    auto* list = kit::find<eng::ListView>(rootNode_, "ListView_1");
    auto* model = kit::find<eng::Widget>(rootNode_, clubs ? "iron_item" : "gold_item");
    // The gold total belongs to the gold tab only; the clubs tab shows the golden clubs owned.
    CSBHelper::setChildVisible(rootNode_, "gold_panel", !clubs);
    CSBHelper::setChildVisible(rootNode_, "club_panel", clubs);
    refreshClubsOwned();
    if (!list || !model) {
        ENG_LOGE(kTag, "%s has no list or no item model: the shop shows no rows", kLayoutFile);
        return;
    }
    auto* shop = ShopManager::share();
    list->setItemModel(model);
    list->removeAllItems();
    for (int row = 0; row < ShopManager::kRows; ++row) {
        list->pushBackDefaultItem();
        eng::Widget* item = list->getItems().back();
        item->setVisible(true);
        // showVideoPaid looks the free row up by this name, "iron_item_0" or "gold_item_0", so the
        // two places must change together.
        item->setName(std::string(clubs ? "iron_item_" : "gold_item_") + std::to_string(row));
        CSBHelper::setText(item, "num",
                           std::to_string(clubs ? shop->getClubNum(row) : shop->getGoldNum(row)));
        auto* buy = kit::find<eng::Widget>(item, "Button_buy");
        if (row == 0) {
            CSBHelper::setText(item, "price", "FREE");
            CSBHelper::setChildVisible(item, "video_img", true);
            if (buy) buy->addClickEventListener([this, clubs](eng::Ref*) { freeToGet(clubs); });
        } else {
            // Amounts are indexed by row, but prices start at the first paid row, as the free row
            // has none: row 3 shows getGoldNum(3) and getGoldPrice(2).
            const float price = clubs ? shop->getClubPrice(row - 1) : shop->getGoldPrice(row - 1);
            CSBHelper::setText(item, "price", format("$%.2f", price));
            CSBHelper::setChildVisible(item, "video_img", false);
            if (buy) {
                // The row travels as the button's tag and is read back in the handler. It is the
                // plain row number, as buy expects, not the price index that is one lower.
                buy->setTag(row);
                buy->addClickEventListener([this, clubs](eng::Ref* sender) {
                    const int tag = dynamic_cast<eng::Node*>(sender)->getTag();
                    this->buy(clubs, tag);
                });
            }
        }
    }
    if (!clubs) CSBHelper::setText(rootNode_, "gold_num", ProfileManager::share()->getGold());
}

void ShopLayer::buy(bool clubs, int row) {
    auto* shop = ShopManager::share();
    const std::string id = clubs ? shop->clubProductId(row) : shop->goldProductId(row);
    // A row without a product ends here, before the flag is changed or an attempt is reported.
    if (id.empty()) {
        ENG_LOGW(kTag, "no %s product in row %d", clubs ? "club" : "gold", row);
        return;
    }
    // Set before buyProduct, so whatever reads the flag while the purchase runs finds the currency
    // of this purchase.
    IS_PAY_FOR_GOLD = !clubs;
    ClientCtrl::share()->reportEventParam("Buy_Attempt", id);
    shop->buyProduct(id);
}

void ShopLayer::freeToGet(bool clubs) {
    // Remembers which currency was asked for, because the reward message does not say and the
    // player may have changed tabs by then.
    isVideoForGold = !clubs;
    auto* client = ClientCtrl::share();
    // These two events count taps on the free row, whether or not a video is ready;
    // "Free_coins_video_play" below is reported for a video that was started.
    client->reportEvent("Free_coins_video");
    client->reportEvent("Shop_video");
    if (client->isVideoReady()) {
        client->showVedioAd();
        gameanalytics::GameAnalytics::addDesignEvent(clubs ? "AD:Video:Club" : "AD:Video:Gold");
        client->reportEvent("Free_coins_video_play");
    } else if (auto* tip = TipBoard::create(TipType::VideoNotReady)) {
        addChild(tip, kTipZ);
    }
}

void ShopLayer::msgWatchAdCallBack(eng::Ref*) {
    auto* shop = ShopManager::share();
    auto* profile = ProfileManager::share();
    auto* client = ClientCtrl::share();
    using gameanalytics::GameAnalytics;
    // Both branches keep one order: credit the profile, save the progress, commit, and then update
    // the display and post. The observers of those posts thus read a balance that already holds
    // the reward.
    SaveTransaction save("video reward");
    if (isVideoForGold) {
        // Entry 0 is the same figure fillList printed on the free row, so the row and the payment
        // agree.
        const int amount = shop->getGoldNum(0);
        profile->addGold(amount);
        client->subAdjustEvent(shop->getAdjustStr("gold.500"));
        GameAnalytics::addResourceEvent(gameanalytics::EGAResourceFlowType::Source, "Gold",
                                        static_cast<float>(amount), "Reward", "VideoAd");
        saveGameProgress();
        save.commit();
        playGainAnimation(amount);
        showVideoPaid("+" + std::to_string(amount));
        eng::NotificationCenter::getInstance()->postNotification("msgUpdateHomeGold");
    } else {
        profile->addGoldIron(shop->getClubNum(0));
        client->subAdjustEvent(shop->getAdjustStr("club.1"));
        GameAnalytics::addResourceEvent(gameanalytics::EGAResourceFlowType::Source, "Club", 1.f, "Reward",
                                        "VideoAd");
        saveGameProgress();
        save.commit();
        eng::NotificationCenter::getInstance()->postNotification("msgUpdateGameClub");
        refreshClubsOwned();
        showVideoPaid("+" + std::to_string(shop->getClubNum(0)));
    }
}

void ShopLayer::refreshClubsOwned() {
    CSBHelper::setText(rootNode_, "club_owned_num",
                       std::to_string(ProfileManager::share()->getGoldIronNum()));
}

void ShopLayer::showVideoPaid(const std::string& what) {
    // The free row says what the video paid, for a moment, then offers itself again.
    eng::Node* list = CSBHelper::seekNodeByName(rootNode_, "ListView_1");
    eng::Node* row =
        list ? CSBHelper::seekNodeByName(list, clubTab_ ? "iron_item_0" : "gold_item_0") : nullptr;
    if (!row) return;
    CSBHelper::setText(row, "price", what);
    // A second reward within the 2.5 seconds drops the first timer, which would otherwise put
    // "FREE" back too early over the newer text.
    row->stopActionByTag(kPaidTag);
    auto* back =
        eng::Sequence::create({eng::DelayTime::create(kPaidShowTime),
                               eng::CallFunc::create([row] { CSBHelper::setText(row, "price", "FREE"); })});
    back->setTag(kPaidTag);
    // The row that is written to also runs the action, which ties the timer to that row and not to
    // the board.
    row->runAction(back);
}

void ShopLayer::updateGoldCallBack(eng::Ref*) {
    // For gold credited elsewhere the amount is taken from the profile; the video branch passes
    // its own amount to the animation directly.
    playGainAnimation(ProfileManager::share()->getAddGoldNum());
}

// Lets "+amount" rise to the height of the gold total and writes the new total when it arrives, so
// the old balance stays readable for the length of the flight. If the label or the total is
// missing from the layout, the total is written at once.
void ShopLayer::playGainAnimation(int amount) {
    auto* gain = kit::find<eng::Text>(rootNode_, "add_gold_anim_text");
    eng::Node* total = CSBHelper::seekNodeByName(rootNode_, "gold_num");
    if (!gain || !total) {
        CSBHelper::setText(rootNode_, "gold_num", ProfileManager::share()->getGold());
        return;
    }
    // A run still in flight is stopped together with its closing callback. Its total is not lost,
    // since the new run ends by writing the balance as it is then.
    gain->stopAllActions();
    gain->setPosition(gainX_, gainY_);
    gain->setVisible(true);
    gain->setString("+" + std::to_string(amount));
    // The label keeps its own x and takes the total's y. The two nodes may have different parents,
    // so the total's position goes through world space into the space of the label's parent.
    const eng::Vec2 to(gain->getPositionX(),
                       gain->getParent()
                           ->convertToNodeSpace(total->getParent()->convertToWorldSpace(total->getPosition()))
                           .y);
    gain->runAction(eng::Sequence::create(
        {eng::MoveTo::create(kGainTime, to), eng::CallFunc::create([this, gain] {
             gain->setVisible(false);
             gain->setPosition(gainX_, gainY_);
             CSBHelper::setText(rootNode_, "gold_num", ProfileManager::share()->getGold());
         })}));
}
