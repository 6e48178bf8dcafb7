// Purchases and rewards in a hole killed at every write of the store: after a restart the store
// holds the gold and what it bought (or was given) together, or neither.
#include "CrashSweep.h"
#include "PlayFixture.h"
#include "base/Services.h"
#include "manager/VerdictSetting.h"
#include "platform/STTimeManager.h"
#include "ui/Button.h"

namespace {

class PurchaseCrashTest : public PlayFixture {
protected:
    GameLayer* startHole() {
        deal(320, grid(21));
        return start(320);
    }
    std::string storePath() const { return (dir_ / "store.sqlite").string(); }
    void expectWhole(const CrashSweepResult& r) {
        EXPECT_TRUE(r.faults.empty()) << ::testing::PrintToString(r.faults);
        EXPECT_GT(r.crashPoints, 3);
        EXPECT_GT(r.foundBefore, 0);
    }
    // The store as a restart finds it.
    static void reopen(const std::string& path) {
        ASSERT_TRUE(eng::UserDefault::getInstance()->open(path));
        eng::Services::resetAll(eng::Services::Stage::Service);
    }
};

TEST_F(PurchaseCrashTest, PurchasesAndRewardsAreStoredWholeOrNotAtAll) {
    STTimeManager::share()->setCurrentTime(1700000000);
    // No verdict thread: a child forked while it runs may inherit a lock it holds.
    VerdictSetting::setShown(false);
    auto* profile = ProfileManager::share();
    profile->removeIron(4);
    for (int n : {6, 7}) profile->removeIron(n);
    GameLayer* hole = startHole();
    const struct {
        const char* what;
        std::function<void()> change;
        std::function<void()> check;  // on the store after the change
    } cases[] = {
        {"buy an iron",
         [hole] {
             hole->msgAddIronCallBack(dynamic_cast<eng::Button*>(hole->widget("Button_club_4")));
             eng::NotificationCenter::getInstance()->postNotification("msgBuyClub");
         },
         [profile] {
             EXPECT_TRUE(profile->hasIron(4));
             EXPECT_EQ(profile->getGoldNum(), 9500);
         }},
        {"fill the bag", [hole] { hole->msgFillBagCallBack(nullptr); },
         [profile] {
             EXPECT_TRUE(profile->hasIron(6) && profile->hasIron(7));
             EXPECT_EQ(profile->getGoldNum(), 8000);  // the hole still counts three irons missing
         }},
        {"buy an undo", [] { eng::NotificationCenter::getInstance()->postNotification("msgBuyUndo"); },
         [profile] {
             EXPECT_EQ(profile->getUndoNum(), 1);
             EXPECT_EQ(profile->getGoldNum(), 7800);
         }},
        {"the gift reward", [hole] { hole->playGiftEffect(); },
         [profile] { EXPECT_GT(profile->getGoldNum(), 7800); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string stamp = eng::UserDefault::getInstance()->getStringForKey("localSaveNum");
        expectWhole(sweepCrashes(storePath(), c.change));
        reopen(storePath());
        c.check();
        EXPECT_NE(eng::UserDefault::getInstance()->getStringForKey("localSaveNum"), stamp)
            << "the save count goes with the change";
    }
    // "+5 Cards" once the heap is empty.
    while (!hole->heapSprites().empty()) {
        ASSERT_TRUE(tap("btn_heap_area"));
        wait(0.5f);
    }
    const int gold = profile->getGoldNum();
    expectWhole(sweepCrashes(storePath(), [hole] { hole->btnAddCardCallBack(); }));
    reopen(storePath());
    EXPECT_EQ(profile->getGoldNum(), gold - 2000);
}

}  // namespace
