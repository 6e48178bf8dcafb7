/*
 * Takes the store's notifications and hands each one to ShopManager a moment later, on behalf of
 * the screen attached at that time. attach stores an owner and its callbacks in file-level state,
 * detach clears them, and handle reads them when the delayed call runs, so the answering screen
 * may not be the one that was up when the report was posted. The report's text travels in the
 * global LEVEL_FILE_PATH, which the observer copies and the delayed call restores before handle
 * reads it.
 */
#include "ui/StoreResults.h"

#include "base/Log.h"
#include "event/NotificationCenter.h"
#include "manager/SaveTransaction.h"
#include "platform/ClientCtrl.h"
#include "platform/NetTime.h"
#include "platform/PlatformValues.h"
#include "scene/Director.h"
#include "scene/Node.h"
#include "scene/Scheduler.h"
#include "ui/TipBoard.h"

namespace StoreResults {

namespace {
const char* const kTag = "store";
constexpr int kBoardZ = 1111;
const void* gOwner = nullptr;
Screen gScreen;
int gObserver = 0;
int gLater = 0;
}  // namespace

void install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    auto* nc = eng::NotificationCenter::getInstance();
    for (const char* name : {"msgQuerySuccess", "msgBuyProductSuccess", "msgConsumeSuccess",
                             "msgQueryDetailSuccess", "msgBuyFail", "msgConsumeFail"}) {
        const std::string event = name;
        nc->addObserver(
            &gObserver,
            [event](eng::Ref*) {
                // The report's text is read now: a later report replaces it.
                const std::string text = LEVEL_FILE_PATH;
                // Each report gets its own key, such as store_result_0 and then store_result_1, so
                // two reports inside the same tenth of a second are scheduled separately.
                eng::Director::getInstance()->getScheduler()->schedule(
                    [event, text](float) {
                        LEVEL_FILE_PATH = text;
                        handle(event);
                    },
                    &gLater, 0.f, 0, 0.1f, false, "store_result_" + std::to_string(gLater++));
            },
            name);
    }
}

void attach(const void* owner, Screen screen) {
    install();
    gOwner = owner;
    gScreen = std::move(screen);
}

void detach(const void* owner) {
    // When a new screen attaches before the old one detaches, the old one's call must not clear
    // the newcomer's callbacks.
    if (gOwner != owner) return;
    gOwner = nullptr;
    gScreen = Screen();
}

void handle(const std::string& event) {
    auto* shop = ShopManager::share();
    // An attached screen without an accepting callback counts as ready for results.
    const bool showing = gOwner && (!gScreen.accepting || gScreen.accepting());
    const std::string text = LEVEL_FILE_PATH;
    const std::string prefix =
        showing && gScreen.designPrefix ? gScreen.designPrefix() : std::string("IAP_Home");
    if (event == "msgConsumeSuccess") {
        if (!showing)
            ENG_LOGW(kTag, "a consumed purchase arrived while no screen takes store results: crediting it");
        const std::string item = showing && gScreen.itemId ? gScreen.itemId() : std::string();
        std::optional<ShopManager::Credit> credit;
        {
            // The credit, the cloud copy's request and the local save stamp land together.
            SaveTransaction save("credit a purchase");
            credit = shop->onConsumeSuccess(text, item);
            if (credit) saveGameProgress();
            save.commit();
        }
        // An empty credit leaves nothing to refresh or report.
        if (!credit) return;
        if (showing && gScreen.credited) gScreen.credited(*credit);
        if (credit->gold) eng::NotificationCenter::getInstance()->postNotification("msgUpdateShopGold");
        shop->reportPurchase(*credit, prefix);
        return;
    }
    // Handled before the test for a showing screen, so the shop hears of a failed consumption even
    // with none, under the prefix IAP_Home.
    if (event == "msgConsumeFail") {
        shop->onConsumeFail(prefix);
        return;
    }
    if (!showing) {
        ENG_LOGW(kTag, "store report %s while no screen takes store results: left for the next restore",
                 event.c_str());
        return;
    }
    if (event == "msgBuyProductSuccess") {
        shop->onBuyProductSuccess(text);
    } else if (event == "msgQuerySuccess") {
        shop->onQuerySuccess(text);
    } else if (event == "msgQueryDetailSuccess") {
        shop->onQueryDetailSuccess(text);
    } else if (event == "msgBuyFail") {
        shop->onBuyFail(prefix);
        if (gScreen.node)
            if (auto* tip = TipBoard::create(TipType::PurchaseFailed)) gScreen.node->addChild(tip, kBoardZ);
    }
}

}  // namespace StoreResults
