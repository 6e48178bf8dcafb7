#pragma once
// The shop's fixed catalogue (amounts, prices, attribution tokens and revenue values) and the
// completion of store purchases, shared by the home screen and the hole scene.
//
// Catalogue: row 0 of each tab is free (paid by a rewarded video); rows 1 to 6 are store products
// "gold.<amount>" / "club.<amount>" whose price is price entry row - 1.
//
// Completing purchases. Every product id handed to the store for consumption is kept in a list of
// consumptions in progress, and every consume report credits exactly the product it names (the
// "productId" of the purchase record), once: a report naming no pending product, a second report
// of an order already credited, an id outside the catalogue or a text that does not parse is
// refused with one log line and credits nothing. A report whose text names no product credits the
// oldest consumption in progress. The kind credited (gold or golden clubs) is the product's own.
//
// Main thread only.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class ShopManager {
public:
    static constexpr int kRows = 7;
    static ShopManager* share();

    // Fills the catalogue (once; share() calls it).
    void init();

    // Amount of row 0..6 (0, with a log line, for any other row).
    int getGoldNum(int row) const;
    int getClubNum(int row) const;
    // Price (US dollars) of price entry 0..5 (0 for any other entry).
    float getGoldPrice(int index) const;
    float getClubPrice(int index) const;
    // Attribution token of a product id ("" when it has none) and its revenue value (0 when none).
    std::string getAdjustStr(const std::string& productId) const;
    double getAdjustPrice(const std::string& productId) const;
    // The purchase-revenue and purchase-failure tokens (settings).
    std::string getRevenueToken() const;
    std::string getFailureToken() const;

    // "gold.5000" for the gold tab's row 1 and so on ("" for a row outside 1..6).
    std::string goldProductId(int row) const;
    std::string clubProductId(int row) const;
    // A paid product of the catalogue.
    bool isCatalogueProduct(const std::string& productId) const;

    // ---- Purchases ---------------------------------------------------------------------------
    struct Credit {
        std::string productId;
        bool gold = true;
        int amount = 0;
        std::string record;  // the consume report's text
    };
    // The purchase in progress (the id last passed to the store's buy).
    void buyProduct(const std::string& productId);
    const std::string& purchaseInProgress() const { return purchaseInProgress_; }

    // "msgBuyProductSuccess": the id up to the first ":" is consumed (unless its order was reported
    // already, or the id is not a catalogue product).
    void onBuyProductSuccess(const std::string& text);
    // "msgQuerySuccess": every listed id is consumed once (ids listed twice, or already being
    // consumed, once).
    void onQuerySuccess(const std::string& text);
    // "msgConsumeSuccess": the product the report names, credited to the profile (gold and the
    // add-gold amount, or golden clubs) with its resource event under `itemId` ("" for the
    // product's own "IAPGold" / "IAPGoldClub") and stored; nothing when the report is refused.
    // Progress saving (the cloud copy and the local save stamp, platform/NetTime.h) sits above the
    // managers: the caller does it, inside a SaveTransaction around this call.
    std::optional<Credit> onConsumeSuccess(const std::string& text, const std::string& itemId);
    // The revenue reports of a credited purchase: the product details query, the attribution
    // events, "Buy_Suc" and the design event "<prefix>:<id>:BuySuccess".
    void reportPurchase(const Credit& credit, const std::string& designPrefix);
    // "msgQueryDetailSuccess": the analytics business event of the last credited purchase.
    void onQueryDetailSuccess(const std::string& text);
    // "msgBuyFail": the failure reports of the purchase in progress; its id (for the retry board).
    std::string onBuyFail(const std::string& designPrefix);
    // "msgConsumeFail": the oldest consumption in progress is dropped (the store keeps the purchase
    // for the next restore) and reported.
    void onConsumeFail(const std::string& designPrefix);

    // Consumptions in progress, oldest first (tests and diagnostics).
    const std::vector<std::string>& pendingConsumes() const { return pending_; }
    // Forget the purchases in progress and the credited orders (tests).
    void resetPurchases();

    // The product id of a purchase record ("" when it names none), and its order id.
    static std::string recordField(const std::string& record, const std::string& field);

private:
    ShopManager() = default;
    bool consume(const std::string& productId, const char* why);

    std::vector<int> goldNums;
    std::vector<float> goldPrices;
    std::vector<int> clubNums;
    std::vector<float> clubPrices;
    std::map<std::string, std::string> adjustTokens;  // product id -> the setting holding its token
    std::map<std::string, double> adjustPrices;

    std::string purchaseInProgress_;
    std::vector<std::string> pending_;
    std::set<std::string> creditedOrders_;
    std::set<std::string> reportedOrders_;
    std::optional<Credit> lastCredit_;
};
