#include "ui/ShopLayer.h"

#include <cstdio>

#include "action/Actions.h"
#include "base/Log.h"
#include "common/CSBHelper.h"
#include "common/STHelper.h"
#include "common/ScreenHelpers.h"
#include "event/NotificationCenter.h"
#include "manager/ProfileManager.h"
#include "manager/SaveTransaction.h"
#include "manager/ShopManager.h"
#include "platform/ClientCtrl.h"
#include "platform/GameAnalytics.h"
#include "platform/NetTime.h"
#include "ui/Button.h"
#include "ui/CSLoader.h"
#include "ui/ListView.h"
#include "ui/Text.h"
#include "ui/TipBoard.h"

namespace {
const char* const kTag = "shop";
const eng::Color4B kYellow(255, 255, 0, 255);
const eng::Color4B kWhite(255, 255, 255, 255);

std::string format(const char* fmt, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}
}  // namespace

ShopLayer* ShopLayer::create(bool clubs) {
    auto* layer = new ShopLayer();
    if (layer->initWith(clubs)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

ShopLayer::~ShopLayer() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool ShopLayer::initWith(bool clubs) {
    setName("ShopLayer");
    STHelper::addDarkLayer(this);
    STHelper::separateTouch(this);
    rootNode_ = eng::CSLoader::createNode(kLayoutFile);
    rootNode_->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    rootNode_->setPosition(WIN_CENTER());
    addChild(rootNode_);
    auto click = [this](const char* name, const std::function<void()>& fn) {
        auto* w = dynamic_cast<eng::Widget*>(CSBHelper::seekNodeByName(rootNode_, name));
        if (!w) {
            ENG_LOGW(kTag, "%s has no button \"%s\"", kLayoutFile, name);
            return;
        }
        w->addClickEventListener([fn](eng::Ref*) { fn(); });
    };
    click("Button_close", [this] { btnCloseCallBack(); });
    click("btn_golf_bucks", [this] { showGoldTab(); });
    click("btn_golf_clubs", [this] { showClubTab(); });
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
    if (clubs)
        showClubTab();
    else
        showGoldTab(false);
    return true;
}

void ShopLayer::btnCloseCallBack() {
    eng::NotificationCenter::getInstance()->postNotification("msgRemoveBoard");
}

void ShopLayer::showGoldTab(bool setPictures) {
    clubTab_ = false;
    if (setPictures) {
        if (auto* b = dynamic_cast<eng::Button*>(CSBHelper::seekNodeByName(rootNode_, "btn_golf_bucks")))
            b->loadTextureNormal(kTabSelected);
        if (auto* b = dynamic_cast<eng::Button*>(CSBHelper::seekNodeByName(rootNode_, "btn_golf_clubs")))
            b->loadTextureNormal(kTab);
    }
    if (auto* t = dynamic_cast<eng::Text*>(CSBHelper::seekNodeByName(rootNode_, "buck_text")))
        t->setTextColor(kYellow);
    if (auto* t = dynamic_cast<eng::Text*>(CSBHelper::seekNodeByName(rootNode_, "club_text")))
        t->setTextColor(kWhite);
    fillList(false);
}

void ShopLayer::showClubTab() {
    clubTab_ = true;
    if (auto* b = dynamic_cast<eng::Button*>(CSBHelper::seekNodeByName(rootNode_, "btn_golf_clubs")))
        b->loadTextureNormal(kTabSelected);
    if (auto* b = dynamic_cast<eng::Button*>(CSBHelper::seekNodeByName(rootNode_, "btn_golf_bucks")))
        b->loadTextureNormal(kTab);
    if (auto* t = dynamic_cast<eng::Text*>(CSBHelper::seekNodeByName(rootNode_, "club_text")))
        t->setTextColor(kYellow);
    if (auto* t = dynamic_cast<eng::Text*>(CSBHelper::seekNodeByName(rootNode_, "buck_text")))
        t->setTextColor(kWhite);
    fillList(true);
}

void ShopLayer::fillList(bool clubs) {
    auto* list = dynamic_cast<eng::ListView*>(CSBHelper::seekNodeByName(rootNode_, "ListView_1"));
    auto* model =
        dynamic_cast<eng::Widget*>(CSBHelper::seekNodeByName(rootNode_, clubs ? "iron_item" : "gold_item"));
    // The gold total belongs to the gold tab only.
    CSBHelper::setChildVisible(rootNode_, "gold_panel", !clubs);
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
        item->setName(std::string(clubs ? "iron_item_" : "gold_item_") + std::to_string(row));
        CSBHelper::setText(item, "num",
                           std::to_string(clubs ? shop->getClubNum(row) : shop->getGoldNum(row)));
        auto* buy = dynamic_cast<eng::Widget*>(CSBHelper::seekNodeByName(item, "Button_buy"));
        if (row == 0) {
            CSBHelper::setText(item, "price", "FREE");
            CSBHelper::setChildVisible(item, "video_img", true);
            if (buy)
                buy->addClickEventListener(
                    [this, clubs](eng::Ref*) { clubs ? freeToGetClub() : freeToGetGold(); });
        } else {
            const float price = clubs ? shop->getClubPrice(row - 1) : shop->getGoldPrice(row - 1);
            CSBHelper::setText(item, "price", format("$%.2f", price));
            CSBHelper::setChildVisible(item, "video_img", false);
            if (buy) {
                buy->setTag(row);
                buy->addClickEventListener([this, clubs](eng::Ref* sender) {
                    const int tag = dynamic_cast<eng::Node*>(sender)->getTag();
                    clubs ? buyClub(tag) : buyGold(tag);
                });
            }
        }
    }
    if (!clubs) CSBHelper::setText(rootNode_, "gold_num", ProfileManager::share()->getGold());
}

void ShopLayer::buyGold(int row) {
    const std::string id = ShopManager::share()->goldProductId(row);
    if (id.empty()) {
        ENG_LOGW(kTag, "no gold product in row %d", row);
        return;
    }
    IS_PAY_FOR_GOLD = true;
    ClientCtrl::share()->reportEventParam("Buy_Attempt", id);
    ShopManager::share()->buyProduct(id);
}

void ShopLayer::buyClub(int row) {
    const std::string id = ShopManager::share()->clubProductId(row);
    if (id.empty()) {
        ENG_LOGW(kTag, "no club product in row %d", row);
        return;
    }
    IS_PAY_FOR_GOLD = false;
    ClientCtrl::share()->reportEventParam("Buy_Attempt", id);
    ShopManager::share()->buyProduct(id);
}

void ShopLayer::freeToGetGold() {
    isVideoForGold = true;
    auto* client = ClientCtrl::share();
    client->reportEvent("Free_coins_video");
    client->reportEvent("Shop_video");
    if (client->isVideoReady()) {
        client->showVedioAd();
        gameanalytics::GameAnalytics::addDesignEvent("AD:Video:Gold");
        client->reportEvent("Free_coins_video_play");
    } else if (auto* tip = TipBoard::create(TipType::VideoNotReady)) {
        addChild(tip, kTipZ);
    }
}

void ShopLayer::freeToGetClub() {
    isVideoForGold = false;
    auto* client = ClientCtrl::share();
    client->reportEvent("Free_coins_video");
    client->reportEvent("Shop_video");
    if (client->isVideoReady()) {
        client->showVedioAd();
        gameanalytics::GameAnalytics::addDesignEvent("AD:Video:Club");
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
    SaveTransaction save("video reward");
    if (isVideoForGold) {
        const int amount = shop->getGoldNum(0);
        profile->addGold(amount);
        client->subAdjustEvent(shop->getAdjustStr("gold.500"));
        GameAnalytics::addResourceEvent(gameanalytics::EGAResourceFlowType::Source, "Gold",
                                        static_cast<float>(amount), "Reward", "VideoAd");
        saveGameProgress();
        save.commit();
        playGainAnimation(amount);
        eng::NotificationCenter::getInstance()->postNotification("msgUpdateHomeGold");
    } else {
        profile->addGoldIron(shop->getClubNum(0));
        client->subAdjustEvent(shop->getAdjustStr("club.1"));
        GameAnalytics::addResourceEvent(gameanalytics::EGAResourceFlowType::Source, "Club", 1.f, "Reward",
                                        "VideoAd");
        saveGameProgress();
        save.commit();
        eng::NotificationCenter::getInstance()->postNotification("msgUpdateGameClub");
    }
}

void ShopLayer::updateGoldCallBack(eng::Ref*) {
    playGainAnimation(ProfileManager::share()->getAddGoldNum());
}

void ShopLayer::playGainAnimation(int amount) {
    auto* gain = dynamic_cast<eng::Text*>(CSBHelper::seekNodeByName(rootNode_, "add_gold_anim_text"));
    eng::Node* total = CSBHelper::seekNodeByName(rootNode_, "gold_num");
    if (!gain || !total) {
        CSBHelper::setText(rootNode_, "gold_num", ProfileManager::share()->getGold());
        return;
    }
    gain->stopAllActions();
    gain->setPosition(gainX_, gainY_);
    gain->setVisible(true);
    gain->setString("+" + std::to_string(amount));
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
