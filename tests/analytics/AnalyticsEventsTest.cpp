// The store, video, rate, daily and course-details reports: names and values of both kits.
#include <gtest/gtest.h>

#include <functional>

#include "base/Log.h"
#include "platform/AnalyticsEvents.h"
#include "platform/DesktopPlatform.h"
#include "platform/GameAnalytics.h"

namespace {

using analytics::StorePlace;

// Checks what each analytics function sends to the two kits, and how a purchase is turned into a
// business event. The first test runs a table of moments: it empties both recorders, calls one
// function and compares the recorded texts with the expected lists. The second test calls
// priceInCents and businessEvent directly and looks at the returned values, so it needs no
// recorder. The function below gives the GameAnalytics calls as text, in the order they were
// recorded.
std::vector<std::string> analyticsCalls() {
    std::vector<std::string> out;
    for (const auto& c : gameanalytics::AnalyticsRecorder::instance().calls()) out.push_back(c.text());
    return out;
}

TEST(AnalyticsEvents, EachMomentSendsItsNamesAndValues) {
    eng::Log::setEchoToStderr(false);
    // The loop below needs an active DesktopPlatform after this call, as it reads the UMeng events
    // from there.
    platform::PlatformBridge::install(nullptr);
    // The place of a purchase shapes the names: inHoleOf(4, 2) gives IAP_Level4 in a design event,
    // without the hole, while a pack credited at inHoleOf(3, 5) is filed under Level3-5.
    const struct {
        const char* moment;
        std::function<void()> report;
        // Both lists are compared whole and in order, so an empty list demands that this kit hears
        // nothing.
        std::vector<std::string> events;  // UMeng
        std::vector<std::string> calls;   // GameAnalytics
    } cases[] = {
        {"attempt", [] { analytics::buyAttempt("gold.5000"); }, {"Buy_Attempt=gold.5000"}, {}},
        {"completed at home",
         [] { analytics::purchaseCompleted(StorePlace::home(), "gold.5000"); },
         {"Buy_Suc=gold.5000"},
         {"addDesignEvent(IAP_Home:gold.5000:BuySuccess)"}},
        {"completed in a hole",
         [] { analytics::purchaseCompleted(StorePlace::inHoleOf(4, 2), "club.2"); },
         {"Buy_Suc=club.2"},
         {"addDesignEvent(IAP_Level4:club.2:BuySuccess)"}},
        {"failed",
         [] { analytics::purchaseFailed(StorePlace::inHoleOf(1, 1), "gold.500"); },
         {"Buy_Failed=gold.500"},
         {"addDesignEvent(IAP_Level1:gold.500:BuyFail)"}},
        {"consume failed",
         [] { analytics::consumeFailed(StorePlace::home(), "club.5"); },
         {},
         {"addDesignEvent(IAP_Home:club.5:ConsumeFail)"}},
        {"gold pack at home",
         [] { analytics::packCredited(StorePlace::home(), true, 5000); },
         {},
         {"addResourceEvent(Source, Gold, 5000, IAP, IAPGold)"}},
        {"club pack in a hole",
         [] { analytics::packCredited(StorePlace::inHoleOf(3, 5), false, 12); },
         {},
         {"addResourceEvent(Source, Club, 12, IAP, Level3-5)"}},
        {"free row", [] { analytics::freeVideoTapped(); }, {"Free_coins_video", "Shop_video"}, {}},
        {"club video",
         [] { analytics::videoStarted(false); },
         {"Free_coins_video_play"},
         {"addDesignEvent(AD:Video:Club)"}},
        {"gold video paid",
         [] { analytics::videoRewarded(true); },
         {},
         {"addResourceEvent(Source, Gold, 500, Reward, VideoAd)"}},
        {"daily gold",
         [] { analytics::dailyGold(300); },
         {},
         {"addResourceEvent(Source, Gold, 300, Reward, DailyLevelEndGold)"}},
        {"rate closed",
         [] { analytics::rateClosed(); },
         {"Rate_close"},
         {"addDesignEvent(Rate:4Star:Close)"}},
        {"three stars", [] { analytics::rated(3); }, {"Lower_4_rate"}, {"addDesignEvent(Rate:4Star:lower)"}},
        {"four stars", [] { analytics::rated(4); }, {"Upper_4_rate"}, {"addDesignEvent(Rate:4Star:Upper)"}},
        {"rate gift",
         [] { analytics::rateGift(); },
         {},
         {"addResourceEvent(Source, Gold, 500, Reward, GetGoldByRate)"}},
        {"play pressed",
         [] { analytics::coursePlayPressed(7); },
         {},
         {"addProgressionEvent(Start, level_7)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moment);
        auto* desktop = platform::DesktopPlatform::active();
        ASSERT_TRUE(desktop);
        // Both recorders outlive a single case, so they are emptied first; otherwise the events of
        // earlier cases would be compared too.
        desktop->reset();
        gameanalytics::AnalyticsRecorder::instance().clear();
        c.report();
        EXPECT_EQ(desktop->reportedEvents(), c.events);
        EXPECT_EQ(analyticsCalls(), c.calls);
    }
    // This reads what the last case left behind, as the recorders are emptied before a case and
    // not after it. It holds only while "play pressed" ends the table.
    EXPECT_EQ(platform::DesktopPlatform::active()->calls().back().text(), "UMeng.startLevel(level_7)");
}

TEST(AnalyticsEvents, BusinessEventReadsPriceCurrencyRecordAndSignature) {
    const struct {
        const char* price;
        int cents;
    } prices[] = {{"US$4.99", 499}, {"1.99", 199}, {"", 100}, {"free", 100}, {"0.295", 30}};
    // Letters and signs before the number are skipped, so "US$4.99" gives 499. A text without a
    // number counts as 100 cents, and 0.295 is rounded up to 30.
    for (const auto& p : prices) EXPECT_EQ(analytics::priceInCents(p.price), p.cents) << p.price;

    const std::string report =
        "{\"inapp_purchase_data\":{\"orderId\":\"GPA.1\",\"productId\":\"club.5\",\"purchaseState\":0},"
        "\"inapp_data_signature\":\"c2lnbmF0dXJl\"}";
    // The first text holds product, price and currency, split at "&&". The flag chooses the item
    // type: false gives Club, true gives Gold.
    auto e = analytics::businessEvent("club.5&&US$4.99&&EUR", false, "club.5", report);
    EXPECT_EQ(e.currency, "EUR");
    EXPECT_EQ(e.amount, 499);
    EXPECT_EQ(e.itemType, "Club");
    EXPECT_EQ(e.itemId, "club.5");
    EXPECT_EQ(e.cartType, "Shop");
    // The receipt must be the record's own text, character for character, not a rewritten form of
    // it.
    EXPECT_EQ(e.receipt, "{\"orderId\":\"GPA.1\",\"productId\":\"club.5\",\"purchaseState\":0}");
    EXPECT_EQ(e.signature, "c2lnbmF0dXJl");

    // A report without the record leaves both empty rather than reading past the text.
    auto bare = analytics::businessEvent("x", true, "gold.500", "{\"inapp_purchase_data\":");
    // "x" has no "&&" parts, so the amount falls back to 100 and the currency stays empty.
    EXPECT_EQ(bare.amount, 100);
    EXPECT_EQ(bare.currency, "");
    EXPECT_EQ(bare.receipt, "");
    EXPECT_EQ(bare.itemType, "Gold");
}

}  // namespace
