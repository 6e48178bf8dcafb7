// The shop and the completion of store purchases on the home screen, through the desktop platform's
// answers: the catalogue, buying, the failure board and its retry, restoring owned products, the
// free video rows and the reports the store should never have sent.
#include <algorithm>

#include "ScreensFixture.h"
#include "base/Settings.h"
#include "manager/ShopManager.h"
#include "platform/ClientCtrl.h"
#include "ui/HomeLayer.h"
#include "ui/ShopLayer.h"
#include "ui/TipBoard.h"

namespace {
// Follows a purchase from a tapped shop row to the credited profile, with the desktop platform
// standing in for the store and its answers chosen by each test. The usual path is home(),
// openShop() and tapRow(), then seconds() to let the answer arrive before gold, clubs and reports
// are checked. One test calls the store's report functions directly instead. The shop manager, the
// profile, the platform's call log and IS_PAY_FOR_GOLD are shared by every step, so a test clears
// or reads them before it compares.
class ShopTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        ASSERT_TRUE(eng::Settings::getInstance()->load("settings.json"));
        // Purchase state lives in the shared manager and not in the fixture, so it is cleared
        // before each test.
        ShopManager::share()->resetPurchases();
    }
    // Both recorders are cleared only after the owned-purchase query has been answered, so the
    // exact call lists in the tests hold nothing from the opening of the screen.
    HomeLayer* home() {
        eng::Director::getInstance()->replaceScene(HomeLayer::createScene());
        frames(1);
        seconds(0.5);  // the owned-purchase query and its (empty) answer
        desktop()->reset();
        gameanalytics::AnalyticsRecorder::instance().clear();
        return HomeLayer::current();
    }
    // The result is null when the tap leaves no board, or a board of another type, on the home
    // screen.
    ShopLayer* openShop(HomeLayer* h) {
        tap(find(h->root(), "Button_shop"));
        return dynamic_cast<ShopLayer*>(h->currentBoard());
    }
    static std::vector<std::string> events() { return desktop()->reportedEvents(); }
    static bool hasEvent(const std::string& e) {
        // events() returns a new vector at each call, so one copy is kept to make begin() and
        // end() belong to the same container.
        auto ev = events();
        return std::find(ev.begin(), ev.end(), e) != ev.end();
    }
    // Turns each recorded call into text with its arguments. Comparing the whole list then also
    // fails on a repeated or surplus call, which a search for one entry would miss.
    static std::vector<std::string> analytics(const std::string& name) {
        std::vector<std::string> out;
        for (const auto& c : gameanalytics::AnalyticsRecorder::instance().callsNamed(name))
            out.push_back(c.text());
        return out;
    }
    // The method is given by its bare name, but the text carries the class: "buyProduct" yields
    // "AppActivity.buyProduct(club.12)".
    static std::vector<std::string> calls(const std::string& method) {
        std::vector<std::string> out;
        for (const auto& c : desktop()->callsTo(method)) out.push_back(c.text());
        return out;
    }
    // Taps the buy button of a row of the open tab.
    static void tapRow(ShopLayer* shop, int row) {
        // The open tab decides the prefix: row 3 is "iron_item_3" on the clubs tab and
        // "gold_item_3" on the gold tab. Row 0 is the free video row.
        const std::string name =
            std::string(shop->isClubTab() ? "iron_item_" : "gold_item_") + std::to_string(row);
        eng::Node* item = find(shop->root(), name);
        // A failed assertion here leaves only this helper; the calling test carries on without a
        // tap.
        ASSERT_NE(item, nullptr) << name;
        tap(find(item, "Button_buy"));
    }
};
}  // namespace

TEST_F(ShopTest, CatalogueAmountsPricesAndTokens) {
    auto* shop = ShopManager::share();
    struct Row {
        int row;
        const char* gold;
        const char* club;
        float price;
        const char* goldToken;
        const char* clubToken;
    };
    const Row rows[] = {{1, "gold.5000", "club.2", 1.99f, "tkn001", "tkn011"},
                        {3, "gold.32000", "club.12", 9.99f, "tkn003", "tkn013"},
                        {6, "gold.420000", "club.135", 99.99f, "tkn006", "tkn016"}};
    for (const Row& r : rows) {
        EXPECT_EQ(shop->goldProductId(r.row), r.gold);
        EXPECT_EQ(shop->clubProductId(r.row), r.club);
        // Prices count from the first paid row while product ids count from the free row, so row 3
        // has the id "gold.32000" but its price at index 2.
        EXPECT_FLOAT_EQ(shop->getGoldPrice(r.row - 1), r.price);
        EXPECT_EQ(shop->getAdjustStr(r.gold), r.goldToken);
        EXPECT_EQ(shop->getAdjustStr(r.club), r.clubToken);
        // The expected price is a float: 99.99f widened to double is off by about 2e-6, so an
        // exact comparison could fail.
        EXPECT_NEAR(shop->getAdjustPrice(r.club), r.price, 1e-4);
    }
    EXPECT_EQ(shop->getGoldNum(0), 500);
    EXPECT_EQ(shop->getClubNum(0), 1);
    EXPECT_EQ(shop->getAdjustStr("gold.500"), "tkn000");  // free rows have a token, no price
    EXPECT_EQ(shop->getAdjustPrice("gold.500"), 0.0);
    // An id outside the catalogue gets an empty token and a zero price.
    EXPECT_EQ(shop->getAdjustStr("gem.5"), "");
    EXPECT_EQ(shop->getAdjustPrice("gem.5"), 0.0);
    // Row 6 is the last one, so row 7 amounts to 0. Row 0 is free and has no product id to buy.
    EXPECT_EQ(shop->getGoldNum(7), 0);
    EXPECT_EQ(shop->goldProductId(0), "");
}

TEST_F(ShopTest, BuyingClubRowThreeAddsTwelveGoldenClubsWithItsReports) {
    HomeLayer* h = home();
    ShopLayer* shop = openShop(h);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(text(shop->root(), "gold_num"), "10000");
    tap(find(shop->root(), "btn_golf_clubs"));
    ASSERT_TRUE(shop->isClubTab());
    EXPECT_FALSE(shown(shop->root(), "gold_panel"));  // the clubs tab never shows the gold total
    EXPECT_TRUE(shown(shop->root(), "club_panel"));   // but the golden clubs owned
    EXPECT_EQ(text(find(shop->root(), "iron_item_3"), "price"), "$9.99");
    EXPECT_EQ(text(find(shop->root(), "iron_item_0"), "price"), "FREE");
    EXPECT_TRUE(shown(find(shop->root(), "iron_item_0"), "video_img"));
    EXPECT_FALSE(shown(find(shop->root(), "iron_item_3"), "video_img"));
    const int clubs = profile()->getGoldIronNum();
    tapRow(shop, 3);
    // The flag already follows the tapped tab here, before the store's answer has been waited for.
    EXPECT_FALSE(IS_PAY_FOR_GOLD);
    seconds(1.5);
    EXPECT_EQ(profile()->getGoldIronNum(), clubs + 12);
    EXPECT_EQ(text(shop->root(), "club_owned_num"), std::to_string(clubs + 12));
    EXPECT_EQ(profile()->getGoldNum(), 10000);
    EXPECT_EQ(calls("buyProduct"), std::vector<std::string>{"AppActivity.buyProduct(club.12)"});
    EXPECT_EQ(calls("consumeProduct"), std::vector<std::string>{"AppActivity.consumeProduct(club.12)"});
    EXPECT_EQ(calls("queryDetail"), std::vector<std::string>{"AppActivity.queryDetail(club.12)"});
    EXPECT_EQ(calls("adjustEvent"), std::vector<std::string>{"AppActivity.adjustEvent(tkn013)"});
    // A sale sends two reports: the product's own token without a price, and tkn100 with currency
    // and price. A failed purchase sends tkn101 in place of tkn100.
    EXPECT_EQ(calls("adjustPriceEvent"),
              std::vector<std::string>{"AppActivity.adjustPriceEvent(tkn100, USD, 9.99)"});
    EXPECT_TRUE(hasEvent("Buy_Attempt=club.12"));
    EXPECT_TRUE(hasEvent("Buy_Suc=club.12"));
    EXPECT_EQ(analytics("addDesignEvent"),
              std::vector<std::string>{"addDesignEvent(IAP_Home:club.12:BuySuccess)"});
    EXPECT_EQ(analytics("addResourceEvent"),
              std::vector<std::string>{"addResourceEvent(Source, Club, 12, IAP, IAPGoldClub)"});
    const auto business = analytics("addBusinessEvent");
    ASSERT_EQ(business.size(), 1u);
    // rfind with position 0 matches only at the start of the text, so this checks the prefix and
    // leaves the contents of the braces open. The amount is in cents: $9.99 becomes 999.
    EXPECT_EQ(business[0].rfind("addBusinessEvent(USD, 999, Club, club.12, Shop, {", 0), 0u) << business[0];
}

TEST_F(ShopTest, AFailedPurchaseOffersARetryOfTheSameProduct) {
    HomeLayer* h = home();
    ShopLayer* shop = openShop(h);
    desktop()->answers().purchase = platform::Reply::Fail;
    tapRow(shop, 2);  // gold.15000
    seconds(0.5);
    TipBoard* tip = nullptr;
    // This board hangs on the home layer, not on the shop, unlike the one for a missing video.
    for (eng::Node* c : h->getChildren())
        if (auto* t = dynamic_cast<TipBoard*>(c)) tip = t;
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getTipType(), TipType::PurchaseFailed);
    EXPECT_TRUE(hasEvent("Buy_Failed=gold.15000"));
    EXPECT_EQ(calls("adjustPriceEvent"),
              std::vector<std::string>{"AppActivity.adjustPriceEvent(tkn101, USD, 4.99)"});
    EXPECT_EQ(analytics("addDesignEvent"),
              std::vector<std::string>{"addDesignEvent(IAP_Home:gold.15000:BuyFail)"});
    EXPECT_EQ(profile()->getGoldNum(), 10000);

    // The answer is switched before the retry, which would otherwise fail again.
    desktop()->answers().purchase = platform::Reply::Succeed;
    tip->btnYesCallBack(nullptr);
    seconds(2.5);
    // The log was not cleared between the attempts, so it lists both, and the equal ids show that
    // the retry kept the product.
    EXPECT_EQ(calls("buyProduct"), (std::vector<std::string>{"AppActivity.buyProduct(gold.15000)",
                                                             "AppActivity.buyProduct(gold.15000)"}));
    EXPECT_TRUE(hasEvent("Buy_Retry=gold.15000"));
    // Only the second attempt pays: 10000 + 15000 = 25000.
    EXPECT_EQ(profile()->getGoldNum(), 25000);
    EXPECT_EQ(text(h->root(), "gold_num"), "25000");
    // The open shop shows the gain and ends on the new total.
    EXPECT_EQ(text(shop->root(), "gold_num"), "25000");
}

TEST_F(ShopTest, RestoringSeveralOwnedProductsCreditsEachByItsOwnId) {
    struct Case {
        const char* owned;
        int gold, clubs;  // added
    };
    // The gains are summed by kind: in the second case the clubs are 25 + 5 = 30 and the gold is
    // 15000.
    const Case cases[] = {{"gold.5000,club.2", 5000, 2},
                          {"club.25,gold.15000,club.5", 15000, 30},
                          {"club.25", 0, 25},
                          {"gold.5000,gold.5000", 5000, 0},  // listed twice: one purchase
                          {"gem.5,gold.5000", 5000, 0}};     // not a product of the shop: left alone
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owned);
        ShopManager::share()->resetPurchases();
        // Set to gold on purpose: if crediting followed this flag and not the product id,
        // "club.25" would be paid as gold.
        IS_PAY_FOR_GOLD = true;
        // Gains pile up in the profile from case to case, so each case measures from its own
        // starting totals.
        const int gold = profile()->getGoldNum(), clubs = profile()->getGoldIronNum();
        desktop()->reset();
        // The owned products must be in place before the home scene is created, because opening it
        // sends the query. home() would not do here, as it clears the platform afterwards.
        desktop()->answers().ownedProducts = c.owned;
        eng::Director::getInstance()->replaceScene(HomeLayer::createScene());
        frames(1);
        seconds(2.0);
        EXPECT_EQ(profile()->getGoldNum() - gold, c.gold);
        EXPECT_EQ(profile()->getGoldIronNum() - clubs, c.clubs);
        EXPECT_EQ(text(HomeLayer::current()->root(), "gold_num"), profile()->getGold());
        EXPECT_TRUE(ShopManager::share()->pendingConsumes().empty());
    }
}

TEST_F(ShopTest, ReportsTheStoreShouldNotSendCreditNothing) {
    home();
    auto* shop = ShopManager::share();
    const int gold = profile()->getGoldNum();
    // A consume report for a product nobody is consuming.
    consumeSuccess(R"({"inapp_purchase_data":{"orderId":"A.1","productId":"gold.5000"}})");
    seconds(0.2);
    EXPECT_EQ(profile()->getGoldNum(), gold);
    EXPECT_TRUE(logHas("not being consumed"));
    // One purchase reported bought twice is consumed once, and its consume report twice credits once.
    buyProductSuccess("gold.5000:B.1");
    buyProductSuccess("gold.5000:B.1");
    seconds(0.2);
    EXPECT_EQ(shop->pendingConsumes(), std::vector<std::string>{"gold.5000"});
    desktop()->reset();  // drop the platform's own answer: the test reports instead
    const std::string record = R"({"inapp_purchase_data":{"orderId":"B.1","productId":"gold.5000"}})";
    consumeSuccess(record);
    consumeSuccess(record);
    seconds(0.2);
    EXPECT_EQ(profile()->getGoldNum(), gold + 5000);
    EXPECT_TRUE(logHas("credited already"));
    // A record that names its product in a way that does not parse.
    buyProductSuccess("gold.15000:C.1");
    seconds(0.2);
    desktop()->reset();
    // The product id is a number here, not a string. gold.15000 is awaiting consumption at this
    // point, so the unreadable record is what keeps it from being credited.
    consumeSuccess(R"({"inapp_purchase_data":{"productId":15000}})");
    seconds(0.2);
    EXPECT_EQ(profile()->getGoldNum(), gold + 5000);
    EXPECT_TRUE(logHas("does not parse"));
    // The consumption fails: nothing is credited and the store keeps the purchase.
    consumeFail();
    seconds(0.2);
    EXPECT_TRUE(shop->pendingConsumes().empty());
    EXPECT_EQ(profile()->getGoldNum(), gold + 5000);
    EXPECT_EQ(analytics("addDesignEvent").back(), "addDesignEvent(IAP_Home:gold.15000:ConsumeFail)");
}

TEST_F(ShopTest, FreeRowsPayAfterTheVideoAndSayWhenNoneIsReady) {
    HomeLayer* h = home();
    ShopLayer* shop = openShop(h);
    auto* gain = find(shop->root(), "add_gold_anim_text");
    ASSERT_NE(gain, nullptr);
    // Both heights are read before the tap, while the gain text is at rest, to give the limits for
    // the check in mid-rise.
    const float startY = gain->getPositionY();
    const float totalY = find(shop->root(), "gold_num")->getPositionY();
    tapRow(shop, 0);
    EXPECT_TRUE(hasEvent("Free_coins_video") && hasEvent("Shop_video") && hasEvent("Free_coins_video_play"));
    seconds(0.35);  // the video pays, and its row says what it paid for a moment
    EXPECT_EQ(profile()->getGoldNum(), 10500);
    EXPECT_EQ(text(find(shop->root(), "gold_item_0"), "price"), "+500");
    ASSERT_TRUE(gain->isVisible());
    EXPECT_EQ(text(shop->root(), "add_gold_anim_text"), "+500");
    EXPECT_EQ(text(h->root(), "gold_num"), "10500");  // "msgUpdateHomeGold"
    EXPECT_GT(gain->getPositionY(), startY);          // rising to the total's height
    EXPECT_LT(gain->getPositionY(), totalY);
    seconds(1.1);
    EXPECT_FALSE(gain->isVisible());
    // The text is back at its starting height, ready for the next gain.
    EXPECT_FLOAT_EQ(gain->getPositionY(), startY);
    EXPECT_EQ(text(shop->root(), "gold_num"), "10500");
    EXPECT_EQ(calls("adjustEvent"), std::vector<std::string>{"AppActivity.adjustEvent(tkn000)"});

    tap(find(shop->root(), "btn_golf_clubs"));
    const int clubs = profile()->getGoldIronNum();
    tapRow(shop, 0);
    seconds(0.35);
    EXPECT_EQ(profile()->getGoldIronNum(), clubs + 1);
    EXPECT_EQ(text(find(shop->root(), "iron_item_0"), "price"), "+1");
    EXPECT_EQ(text(shop->root(), "club_owned_num"), std::to_string(clubs + 1));
    // The paid amount stays on the row for this long, then the label returns to "FREE".
    seconds(ShopLayer::kPaidShowTime);
    EXPECT_EQ(text(find(shop->root(), "iron_item_0"), "price"), "FREE");

    desktop()->answers().videoReady = false;
    tapRow(shop, 0);
    TipBoard* tip = nullptr;
    for (eng::Node* c : shop->getChildren())
        if (auto* t = dynamic_cast<TipBoard*>(c)) tip = t;
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getTipType(), TipType::VideoNotReady);
    seconds(0.5);
    // The one extra club is from the earlier video; the tap without a ready video added nothing.
    EXPECT_EQ(profile()->getGoldIronNum(), clubs + 1);
}
