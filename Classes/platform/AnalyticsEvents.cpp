/*
 * Turns moments in the store, video, rating and course screens into reports through ClientCtrl,
 * GameAnalytics or both. StorePlace decides whether a store report is labelled as home or as a
 * level. For revenue, businessEvent() assembles the price, currency, receipt and signature from
 * two store texts, and reportBusinessEvent() sends the result. The functions share no state of
 * their own.
 */
#include "platform/AnalyticsEvents.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/ClientCtrl.h"
#include "platform/GameAnalytics.h"

namespace analytics {

namespace {
using gameanalytics::EGAProgressionStatus;
using gameanalytics::EGAResourceFlowType;
using gameanalytics::GameAnalytics;

ClientCtrl* client() {
    return ClientCtrl::share();
}

// Builds "place:product:outcome", for example "IAP_Level12:gold.5000:BuySuccess". The hole number
// isn't part of it, and the text is cut at 255 characters.
std::string iapDesign(const StorePlace& place, const std::string& productId, const char* outcome) {
    char buf[256];
    if (place.inHole)
        std::snprintf(buf, sizeof buf, "IAP_Level%d:%s:%s", place.level, productId.c_str(), outcome);
    else
        std::snprintf(buf, sizeof buf, "IAP_Home:%s:%s", productId.c_str(), outcome);
    return buf;
}

// The "&&"-separated fields of a product-details answer.
std::string detailsField(const std::string& answer, int index) {
    // Each pass steps over one separator. In "x&&$4.99&&USD", index 1 starts at 3 and ends at 8,
    // giving "$4.99"; an index past the last field gives "".
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const size_t sep = answer.find("&&", start);
        if (sep == std::string::npos) return "";
        start = sep + 2;
    }
    const size_t end = answer.find("&&", start);
    // The last field has no separator after it and runs to the end of the text.
    return answer.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
}  // namespace

void buyAttempt(const std::string& productId) {
    client()->reportEventParam("Buy_Attempt", productId);
}

void purchaseCompleted(const StorePlace& place, const std::string& productId) {
    client()->reportEventParam("Buy_Suc", productId);
    GameAnalytics::addDesignEvent(iapDesign(place, productId, "BuySuccess"));
}

void purchaseFailed(const StorePlace& place, const std::string& productId) {
    client()->reportEventParam("Buy_Failed", productId);
    GameAnalytics::addDesignEvent(iapDesign(place, productId, "BuyFail"));
}

// Sends the design event alone, with no ClientCtrl event beside it.
void consumeFailed(const StorePlace& place, const std::string& productId) {
    GameAnalytics::addDesignEvent(iapDesign(place, productId, "ConsumeFail"));
}

// The kind always picks the currency, but it shows in the item name only at home; in a hole the
// item is the place, such as "Level3-2".
void packCredited(const StorePlace& place, bool gold, int amount) {
    char item[64];
    if (place.inHole)
        std::snprintf(item, sizeof item, "Level%d-%d", place.level, place.hole);
    else
        std::snprintf(item, sizeof item, "%s", gold ? "IAPGold" : "IAPGoldClub");
    GameAnalytics::addResourceEvent(EGAResourceFlowType::Source, gold ? "Gold" : "Club",
                                    static_cast<float>(amount), "IAP", item);
}

void freeVideoTapped() {
    client()->reportEvent("Free_coins_video");
    client()->reportEvent("Shop_video");
}

void videoStarted(bool forGold) {
    client()->reportEvent("Free_coins_video_play");
    GameAnalytics::addDesignEvent(forGold ? "AD:Video:Gold" : "AD:Video:Club");
}

void videoRewarded(bool forGold) {
    // The amounts are fixed here, not passed in as they are for packCredited() and dailyGold().
    GameAnalytics::addResourceEvent(EGAResourceFlowType::Source, forGold ? "Gold" : "Club",
                                    forGold ? 500.f : 1.f, "Reward", "VideoAd");
}

void dailyGold(int amount) {
    GameAnalytics::addResourceEvent(EGAResourceFlowType::Source, "Gold", static_cast<float>(amount), "Reward",
                                    "DailyLevelEndGold");
}

void rateClosed() {
    client()->reportEvent("Rate_close");
    GameAnalytics::addDesignEvent("Rate:4Star:Close");
}

void rated(int stars) {
    // Exactly 4 stars counts as the upper group.
    if (stars < 4) {
        client()->reportEvent("Lower_4_rate");
        GameAnalytics::addDesignEvent("Rate:4Star:lower");
    } else {
        client()->reportEvent("Upper_4_rate");
        GameAnalytics::addDesignEvent("Rate:4Star:Upper");
    }
}

void rateGift() {
    GameAnalytics::addResourceEvent(EGAResourceFlowType::Source, "Gold", 500.f, "Reward", "GetGoldByRate");
}

void coursePlayPressed(int courseId) {
    // Both reports carry the same text, "level_7" for course 7.
    const std::string level = "level_" + std::to_string(courseId);
    client()->startLevel(level);
    GameAnalytics::addProgressionEvent(EGAProgressionStatus::Start, level);
}

int priceInCents(const std::string& priceText) {
    std::string number;
    // Drops currency signs, spaces and thousands commas: "$1,299.00" becomes "1299.00", which ends
    // as 129900 cents.
    for (char c : priceText)
        if ((c >= '0' && c <= '9') || c == '.') number += c;
    char* end = nullptr;
    double price = number.empty() ? 1.0 : std::strtod(number.c_str(), &end);
    // Text without a digit, such as a lone ".", leaves end at the start and counts as 1.0. The 2e7
    // limit keeps the cents at or below 2,000,000,000, which fits an int. A price of 0 stays 0.
    if (number.empty() || end == number.c_str() || !std::isfinite(price) || price > 2e7) price = 1.0;
    // Rounds because a product such as 19.99 * 100 can land just below the whole cent, where a
    // plain cast would lose one.
    return static_cast<int>(std::lround(price * 100.0));
}

// Parts that can't be found don't stop the event: without a price field the amount is 100 cents,
// and a missing currency, receipt or signature stays empty. cartType keeps its default.
BusinessEvent businessEvent(const std::string& detailsAnswer, bool payForGold, const std::string& productId,
                            const std::string& consumeReport) {
    BusinessEvent e;
    e.amount = priceInCents(detailsField(detailsAnswer, 1));
    e.currency = detailsField(detailsAnswer, 2);
    e.itemType = payForGold ? "Gold" : "Club";
    e.itemId = productId;
    // The receipt runs from the first "{" after the name to the next "}", both included, so the
    // purchase data is taken to be a flat object.
    if (size_t at = consumeReport.find("inapp_purchase_data"); at != std::string::npos) {
        const size_t open = consumeReport.find('{', at);
        const size_t close = open == std::string::npos ? std::string::npos : consumeReport.find('}', open);
        if (close != std::string::npos) e.receipt = consumeReport.substr(open, close - open + 1);
    }
    if (size_t at = consumeReport.find("inapp_data_signature"); at != std::string::npos) {
        // Moving to the colon first skips the quote that closes the key, so the next quote opens
        // the value. The npos checks matter because npos + 1 wraps to 0 and would search from the
        // start of the text.
        const size_t colon = consumeReport.find(':', at);
        const size_t open = colon == std::string::npos ? std::string::npos : consumeReport.find('"', colon);
        const size_t close =
            open == std::string::npos ? std::string::npos : consumeReport.find('"', open + 1);
        if (close != std::string::npos) e.signature = consumeReport.substr(open + 1, close - open - 1);
    }
    return e;
}

void reportBusinessEvent(const BusinessEvent& e) {
    GameAnalytics::addBusinessEvent(e.currency, e.amount, e.itemType, e.itemId, e.cartType, e.receipt,
                                    e.signature);
}

}  // namespace analytics
