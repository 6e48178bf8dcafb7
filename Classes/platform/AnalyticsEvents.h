#pragma once
// The analytics reports of the store, the rewarded video, the rate board, the daily challenge and
// the course details board, each with its names and values, in one place: the screens call the
// function of the moment and the event reporting (UMeng) and GameAnalytics calls follow.
#include <string>

namespace analytics {

// Where a store result happens: the home screen (its shop included) or a hole.
struct StorePlace {
    bool inHole = false;
    int level = 0;  // passed courses + 1 (in a hole)
    int hole = 0;   // hole index in the course run + 1 (in a hole)
    static StorePlace home() { return {}; }
    static StorePlace inHoleOf(int level, int hole) { return {true, level, hole}; }
};

// A store purchase starts: "Buy_Attempt" with the product id.
void buyAttempt(const std::string& productId);
// The purchase completed: "Buy_Suc", design "IAP_Home:%s:BuySuccess" / "IAP_Level%d:%s:BuySuccess".
void purchaseCompleted(const StorePlace& place, const std::string& productId);
// The store reported a failure: "Buy_Failed", design "...:BuyFail".
void purchaseFailed(const StorePlace& place, const std::string& productId);
// The consumption failed: design "...:ConsumeFail".
void consumeFailed(const StorePlace& place, const std::string& productId);
// A bought pack was credited: resource source "Gold"/"Club", amount, "IAP", "IAPGold"/"IAPGoldClub"
// at home or "Level%d-%d" in a hole.
void packCredited(const StorePlace& place, bool gold, int amount);
// A free row of the shop was tapped: "Free_coins_video", then "Shop_video".
void freeVideoTapped();
// The rewarded video starts: "Free_coins_video_play", design "AD:Video:Gold" / "AD:Video:Club".
void videoStarted(bool forGold);
// The video paid out: resource source "Gold" 500 or "Club" 1, "Reward", "VideoAd".
void videoRewarded(bool forGold);
// Gold for a daily challenge hole: resource source "Gold", amount, "Reward", "DailyLevelEndGold".
void dailyGold(int amount);
// The rate board: closed without rating ("Rate_close", "Rate:4Star:Close"), rated with a number of
// stars ("Lower_4_rate"/"Rate:4Star:lower" below 4, else "Upper_4_rate"/"Rate:4Star:Upper"), and
// its gift (resource source "Gold" 500 "Reward" "GetGoldByRate").
void rateClosed();
void rated(int stars);
void rateGift();
// Play on the course details board (not a daily challenge): startLevel and progression start with
// "level_%d" of the chosen course.
void coursePlayPressed(int courseId);

// The business event of a completed purchase, from the product-details answer
// ("<first>&&<price text>&&<currency>") and the text of that purchase's consumption report.
struct BusinessEvent {
    std::string currency;
    int amount = 0;  // cents
    std::string itemType;
    std::string itemId;
    std::string cartType = "Shop";
    std::string receipt;
    std::string signature;
};
// The price text's digits and "." read as a number (every other character dropped; an empty or
// unreadable text counts as 1.0), times 100, rounded.
int priceInCents(const std::string& priceText);
BusinessEvent businessEvent(const std::string& detailsAnswer, bool payForGold, const std::string& productId,
                            const std::string& consumeReport);
void reportBusinessEvent(const BusinessEvent& event);

}  // namespace analytics
