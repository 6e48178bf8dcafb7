// Store purchases completed while a hole is shown: restoring several owned products credits each
// by its own id and kind, and a purchase whose consumption arrives as the hole ends is not lost.
#include "PlayFixture.h"
#include "manager/ShopManager.h"
#include "platform/ClientCtrl.h"
#include "platform/DesktopPlatform.h"

namespace {
class StoreInHoleTest : public PlayFixture {
protected:
    GameLayer* startHole() {
        deal(320, grid(21));
        return start(320);
    }
};
}  // namespace

TEST_F(StoreInHoleTest, RestoringTwoOrThreeOwnedProductsCreditsEachOnce) {
    struct Case {
        const char* owned;
        int gold, clubs;
    };
    // Owned products arrive as one comma-separated text, and the expected values are sums by kind:
    // in the second case club.5 and club.12 make 17 clubs.
    const Case cases[] = {{"gold.5000,club.2", 5000, 2}, {"club.5,gold.15000,club.12", 15000, 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owned);
        // The shop and the platform are shared between cases, so purchases from the case before
        // are cleared first.
        ShopManager::share()->resetPurchases();
        platform::DesktopPlatform::active()->reset();
        GameLayer* hole = startHole();
        auto* profile = ProfileManager::share();
        // The profile keeps what earlier cases credited, so the checks compare differences and not
        // totals.
        const int gold = profile->getGoldNum(), clubs = profile->getGoldIronNum();
        receiveData(c.owned);
        wait(1.0f);
        EXPECT_EQ(profile->getGoldNum() - gold, c.gold);
        EXPECT_EQ(profile->getGoldIronNum() - clubs, c.clubs);
        EXPECT_EQ(text(hole, "gold_num"), profile->getGold());
        EXPECT_EQ(text(hole, "gold_club_num"), profile->getGoldIron());
        EXPECT_TRUE(ShopManager::share()->pendingConsumes().empty());
        // The resource events name the hole.
        int inHole = 0;
        for (const auto& call : gameanalytics::AnalyticsRecorder::instance().callsNamed("addResourceEvent"))
            if (call.args.size() == 5 && call.args[4] == "Level1-1") ++inHole;
        EXPECT_GE(inHole, 2);
    }
}

TEST_F(StoreInHoleTest, AConsumptionReportedWhileTheHoleTakesNoResultsIsStillCredited) {
    GameLayer* hole = startHole();
    ShopManager::share()->resetPurchases();
    auto* profile = ProfileManager::share();
    const int gold = profile->getGoldNum();
    buyProductSuccess("gold.5000:ORDER.9");
    wait(0.2f);  // consumed; the platform answers 0.3 s later
    // Set after the consumption is sent and before its answer, which is due at 0.5 seconds. The
    // next wait ends at 0.7, so the answer falls inside the closed period.
    hole->setCanUseBackKey(false);
    wait(0.5f);
    EXPECT_EQ(profile->getGoldNum(), gold + 5000);
    hole->setCanUseBackKey(true);
}

TEST_F(StoreInHoleTest, TheShortOfGoldAndClubBoardsOpenTheShopOnTheirTab) {
    for (const char* event : {"msgOpenShop", "msgOpenShopClub"}) {
        SCOPED_TRACE(event);
        GameLayer* hole = startHole();
        eng::NotificationCenter::getInstance()->postNotification(event);
        auto* shop = childOf<ShopLayer>(hole);
        ASSERT_NE(shop, nullptr);
        // Compared as std::string, since == on two char pointers would compare addresses and not
        // text.
        EXPECT_EQ(shop->isClubTab(), std::string(event) == "msgOpenShopClub");
        shop->btnCloseCallBack();
        // No frame is run after closing, so the shop must be gone as soon as the callback returns.
        EXPECT_EQ(childOf<ShopLayer>(hole), nullptr);
    }
}
