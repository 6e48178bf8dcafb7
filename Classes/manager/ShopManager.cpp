/*
 * Holds the catalogue tables and takes a store purchase through its steps up to the credit on the
 * profile. A bought or owned product goes through consume into pending_; a consume report takes it
 * out and credits it; reportPurchase and onQueryDetailSuccess then send the analytics. Only ids
 * with an entry in adjustPrices can enter pending_, so later steps rely on their form. The two
 * order sets recognise repeated reports, and lastCredit_ carries the credit over to the product
 * details. This purchase state is kept in memory only.
 */
#include "manager/ShopManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/Log.h"
#include "base/Services.h"
#include "base/Settings.h"
#include "common/STHelper.h"
#include "manager/ProfileManager.h"
#include "manager/SaveTransaction.h"
#include "platform/ClientCtrl.h"
#include "platform/GameAnalytics.h"

namespace {
const char* const kTag = "shop";

std::string productId(const char* kind, int amount) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s.%d", kind, amount);
    return buf;
}

std::string trim(const std::string& text) {
    const size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return text.substr(b, text.find_last_not_of(" \t\r\n") - b + 1);
}
}  // namespace

// The lambda runs once, on the first call, so the tables are filled before a caller sees the
// instance. The reset hook drops the purchase state and leaves the catalogue alone.
ShopManager* ShopManager::share() {
    static ShopManager* instance = [] {
        auto* m = new ShopManager();
        m->init();
        eng::Services::registerReset("ShopManager", [m] { m->resetPurchases(); });
        return m;
    }();
    return instance;
}

void ShopManager::init() {
    // Both amount lists need kRows entries, as the loop below indexes them unchecked. The price
    // lists have one fewer because row 0 is free, and their figures stand again in kPrices, so
    // change them together.
    goldNums = {500, 5000, 15000, 32000, 70000, 200000, 420000};
    goldPrices = {1.99f, 4.99f, 9.99f, 19.99f, 49.99f, 99.99f};
    clubNums = {1, 2, 5, 12, 25, 65, 135};
    clubPrices = {1.99f, 4.99f, 9.99f, 19.99f, 49.99f, 99.99f};
    static const double kPrices[] = {1.99, 4.99, 9.99, 19.99, 49.99, 99.99};
    adjustTokens.clear();
    adjustPrices.clear();
    for (int row = 0; row < kRows; ++row) {
        for (const char* kind : {"gold", "club"}) {
            const int amount = std::string(kind) == "gold" ? goldNums[static_cast<size_t>(row)]
                                                           : clubNums[static_cast<size_t>(row)];
            const std::string id = productId(kind, amount);
            // The token is a deployment setting, read when it is used.
            adjustTokens[id] = "attribution_token_" + std::string(kind) + "_" + std::to_string(amount);
            // isCatalogueProduct goes by this map, so leaving out row 0 keeps gold.500 and club.1
            // from being consumed as store products. Row 1 gives gold.5000 the price 1.99.
            if (row > 0) adjustPrices[id] = kPrices[row - 1];
        }
    }
}

int ShopManager::getGoldNum(int row) const {
    if (row < 0 || row >= static_cast<int>(goldNums.size())) {
        ENG_LOGW(kTag, "no gold row %d", row);
        return 0;
    }
    return goldNums[static_cast<size_t>(row)];
}

int ShopManager::getClubNum(int row) const {
    if (row < 0 || row >= static_cast<int>(clubNums.size())) {
        ENG_LOGW(kTag, "no club row %d", row);
        return 0;
    }
    return clubNums[static_cast<size_t>(row)];
}

float ShopManager::getGoldPrice(int index) const {
    return index >= 0 && index < static_cast<int>(goldPrices.size()) ? goldPrices[static_cast<size_t>(index)]
                                                                     : 0.f;
}

float ShopManager::getClubPrice(int index) const {
    return index >= 0 && index < static_cast<int>(clubPrices.size()) ? clubPrices[static_cast<size_t>(index)]
                                                                     : 0.f;
}

std::string ShopManager::getAdjustStr(const std::string& id) const {
    auto it = adjustTokens.find(id);
    return it == adjustTokens.end() ? std::string() : eng::Settings::getInstance()->getString(it->second);
}

double ShopManager::getAdjustPrice(const std::string& id) const {
    auto it = adjustPrices.find(id);
    return it == adjustPrices.end() ? 0.0 : it->second;
}

std::string ShopManager::getRevenueToken() const {
    return eng::Settings::getInstance()->getString("attribution_token_purchase_revenue");
}

std::string ShopManager::getFailureToken() const {
    return eng::Settings::getInstance()->getString("attribution_token_purchase_failure");
}

std::string ShopManager::goldProductId(int row) const {
    return row >= 1 && row < kRows ? productId("gold", goldNums[static_cast<size_t>(row)]) : std::string();
}

std::string ShopManager::clubProductId(int row) const {
    return row >= 1 && row < kRows ? productId("club", clubNums[static_cast<size_t>(row)]) : std::string();
}

bool ShopManager::isCatalogueProduct(const std::string& id) const {
    return adjustPrices.count(id) != 0;
}

// Searches the text rather than parsing it: the first quoted key, its colon, then a quoted value,
// so {"orderId": "A1"} gives A1. A missing key and a value that is not a quoted string both give
// "", and onConsumeSuccess has to tell them apart itself.
std::string ShopManager::recordField(const std::string& record, const std::string& field) {
    const std::string key = "\"" + field + "\"";
    const size_t at = record.find(key);
    if (at == std::string::npos) return {};
    size_t colon = record.find(':', at + key.size());
    if (colon == std::string::npos) return {};
    const size_t open = record.find('"', colon + 1);
    if (open == std::string::npos) return {};
    // Only blanks may stand between the colon and the value's quote.
    if (trim(record.substr(colon + 1, open - colon - 1)) != "") return {};
    const size_t close = record.find('"', open + 1);
    if (close == std::string::npos) return {};
    return record.substr(open + 1, close - open - 1);
}

// The id is noted first because onBuyFail receives none and reads it from here. It stays set after
// a success, until the next purchase or a reset.
void ShopManager::buyProduct(const std::string& id) {
    purchaseInProgress_ = id;
    ClientCtrl::share()->buyProduct(id);
}

// The one way into pending_. Refusing an id that is already there keeps the list free of
// duplicates, so a report's product matches at most one entry.
bool ShopManager::consume(const std::string& id, const char* why) {
    if (!isCatalogueProduct(id)) {
        ENG_LOGW(kTag, "%s: \"%s\" is not a product of the shop; it is left with the store", why, id.c_str());
        return false;
    }
    if (std::find(pending_.begin(), pending_.end(), id) != pending_.end()) {
        ENG_LOGW(kTag, "%s: %s is being consumed already", why, id.c_str());
        return false;
    }
    IS_PAY_FOR_GOLD = id.rfind("gold", 0) == 0;
    // Added before the client is called, so a consume report arriving during that call would find
    // the product pending.
    pending_.push_back(id);
    ClientCtrl::share()->consumeProduct(id);
    return true;
}

void ShopManager::onBuyProductSuccess(const std::string& text) {
    const size_t colon = text.find(':');
    const std::string id = trim(text.substr(0, colon));
    const std::string order = colon == std::string::npos ? std::string() : trim(text.substr(colon + 1));
    // insert tests and records the order in one step. A purchase whose consumption fails later can
    // still come back through onQuerySuccess, which does not look at orders. Without an order id,
    // repeats are held back only by the pending check in consume.
    if (!order.empty() && !reportedOrders_.insert(order).second) {
        ENG_LOGW(kTag, "purchase %s (order %s) was reported twice: consumed once", id.c_str(), order.c_str());
        return;
    }
    consume(id, "bought");
}

void ShopManager::onQuerySuccess(const std::string& text) {
    std::vector<std::string> seen;
    size_t start = 0;
    // The last piece sets end to text.size() and start to one past it, which ends the loop. Empty
    // text and stray commas give empty pieces, which are skipped.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string id = trim(text.substr(start, end - start));
        start = end + 1;
        if (id.empty()) continue;
        // Needed beside the pending check in consume: if the first consumption finished during
        // this loop, its id would have left pending_ and the second listing would be consumed
        // again.
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) {
            ENG_LOGW(kTag, "owned product %s is listed twice: consumed once", id.c_str());
            continue;
        }
        seen.push_back(id);
        consume(id, "owned");
    }
}

std::optional<ShopManager::Credit> ShopManager::onConsumeSuccess(const std::string& text,
                                                                 const std::string& itemId) {
    if (trim(text).empty()) {
        ENG_LOGW(kTag, "an empty consume report: nothing is credited");
        return std::nullopt;
    }
    const std::string named = recordField(text, "productId");
    const std::string order = recordField(text, "orderId");
    // The key is there but recordField found no value, so the text is damaged. Without this test
    // it would fall through to the oldest pending product, a path meant for reports that name
    // none.
    if (named.empty() && text.find("\"productId\"") != std::string::npos) {
        ENG_LOGW(kTag, "a consume report that does not parse: nothing is credited (%zu bytes)", text.size());
        return std::nullopt;
    }
    if (!order.empty() && creditedOrders_.count(order)) {
        ENG_LOGW(kTag, "order %s was credited already: the second report credits nothing", order.c_str());
        return std::nullopt;
    }
    std::string id;
    if (!named.empty()) {
        auto it = std::find(pending_.begin(), pending_.end(), named);
        if (it == pending_.end()) {
            ENG_LOGW(kTag, "a consume report for %s, which is not being consumed: nothing is credited",
                     named.c_str());
            return std::nullopt;
        }
        id = *it;
        pending_.erase(it);
    } else {
        if (pending_.empty()) {
            ENG_LOGW(kTag, "a consume report while nothing is being consumed: nothing is credited");
            return std::nullopt;
        }
        id = pending_.front();
        pending_.erase(pending_.begin());
        ENG_LOGI(kTag, "the consume report names no product: crediting the oldest consumption, %s",
                 id.c_str());
    }
    // Recorded only once a product has been found, so a report refused above does not block a
    // later valid one for the same order.
    if (!order.empty()) creditedOrders_.insert(order);

    Credit credit;
    credit.productId = id;
    credit.gold = id.rfind("gold", 0) == 0;
    // pending_ holds catalogue ids only, so the dot is there: in gold.5000 it stands at 4, and
    // atoi reads from 5 and gives 5000.
    credit.amount = std::atoi(id.c_str() + id.find('.') + 1);
    credit.record = text;
    // consume may have set this flag for a newer product in the meantime. onQueryDetailSuccess
    // chooses "Gold" or "Club" by it, so it is set again to the kind being credited.
    IS_PAY_FOR_GOLD = credit.gold;

    auto* profile = ProfileManager::share();
    SaveTransaction save("credit a purchase");
    using gameanalytics::GameAnalytics;
    if (credit.gold) {
        profile->addGold(credit.amount);
        profile->setAddGoldNum(credit.amount);
        GameAnalytics::addResourceEvent(gameanalytics::EGAResourceFlowType::Source, "Gold",
                                        static_cast<float>(credit.amount), "IAP",
                                        itemId.empty() ? "IAPGold" : itemId);
    } else {
        profile->addGoldIron(credit.amount);
        GameAnalytics::addResourceEvent(gameanalytics::EGAResourceFlowType::Source, "Club",
                                        static_cast<float>(credit.amount), "IAP",
                                        itemId.empty() ? "IAPGoldClub" : itemId);
    }
    save.commit();
    ENG_LOGI(kTag, "credited %s: %d %s", id.c_str(), credit.amount, credit.gold ? "gold" : "golden clubs");
    lastCredit_ = credit;
    return credit;
}

// Call it after onConsumeSuccess, which sets the lastCredit_ that onQueryDetailSuccess needs for
// the details asked for here. The revenue sent is the catalogue's dollar price, not the price text
// from the store.
void ShopManager::reportPurchase(const Credit& credit, const std::string& designPrefix) {
    auto* client = ClientCtrl::share();
    client->queryDetail(credit.productId);
    client->subAdjustEvent(getAdjustStr(credit.productId));
    client->subAdjustPriceEvent(getRevenueToken(), "USD", getAdjustPrice(credit.productId));
    client->reportEventParam("Buy_Suc", credit.productId);
    gameanalytics::GameAnalytics::addDesignEvent(designPrefix + ":" + credit.productId + ":BuySuccess");
}

void ShopManager::onQueryDetailSuccess(const std::string& text) {
    if (!lastCredit_) {
        ENG_LOGW(kTag, "product details arrived with no purchase credited: no business event");
        return;
    }
    // "<id>&&<price text>&&<currency>"
    const size_t a = text.find("&&");
    const size_t b = a == std::string::npos ? std::string::npos : text.find("&&", a + 2);
    if (b == std::string::npos) {
        ENG_LOGW(kTag, "product details \"%s\" do not parse: no business event", text.c_str());
        return;
    }
    // For gold.15000&&$4.99&&USD, a is 10 and b is 17: the price text is the five characters from
    // 12, and the currency starts at 19.
    const float price = STHelper::getFloatNumFromString(text.substr(a + 2, b - a - 2));
    const std::string currency = text.substr(b + 2);
    const std::string& record = lastCredit_->record;
    std::string data, signature;
    if (size_t at = record.find("inapp_purchase_data"); at != std::string::npos) {
        const size_t open = record.find('{', at);
        const size_t close = open == std::string::npos ? open : record.find('}', open);
        if (close != std::string::npos) data = record.substr(open, close - open + 1);
    }
    signature = recordField(record, "inapp_data_signature");
    // Rounding matters: 4.99 as a float is slightly low, about 498.99998 after the multiplication,
    // and a plain cast would give 498.
    gameanalytics::GameAnalytics::addBusinessEvent(currency, static_cast<int>(std::lround(price * 100.0)),
                                                   IS_PAY_FOR_GOLD ? "Gold" : "Club", lastCredit_->productId,
                                                   "Shop", data, signature);
    // Keeps a repeated details report from sending a second event. record refers into lastCredit_,
    // so this has to come after its last use.
    lastCredit_.reset();
}

std::string ShopManager::onBuyFail(const std::string& designPrefix) {
    std::string id = purchaseInProgress_;
    auto* client = ClientCtrl::share();
    client->subAdjustPriceEvent(getFailureToken(), "USD", getAdjustPrice(id));
    client->reportEventParam("Buy_Failed", id);
    gameanalytics::GameAnalytics::addDesignEvent(designPrefix + ":" + id + ":BuyFail");
    client->setLastFailedProductId(id);
    return id;
}

// The failure brings no product id, so the oldest pending one is taken as failed. Removing it also
// lets consume accept that id again. With nothing pending, the reports go out with an empty id and
// a price of 0.
void ShopManager::onConsumeFail(const std::string& designPrefix) {
    std::string id;
    if (!pending_.empty()) {
        id = pending_.front();
        pending_.erase(pending_.begin());
    }
    ENG_LOGW(kTag, "consuming %s failed: nothing is credited; the store keeps it for the next restore",
             id.empty() ? "(nothing in progress)" : id.c_str());
    ClientCtrl::share()->subAdjustPriceEvent(getFailureToken(), "USD", getAdjustPrice(id));
    gameanalytics::GameAnalytics::addDesignEvent(designPrefix + ":" + id + ":ConsumeFail");
}

void ShopManager::resetPurchases() {
    purchaseInProgress_.clear();
    pending_.clear();
    creditedOrders_.clear();
    reportedOrders_.clear();
    lastCredit_.reset();
}
