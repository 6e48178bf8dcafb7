// Moves killed at every write of the store: after a restart the store holds the hole before the
// move with its gold, clubs and undos, or the hole after it with theirs, never a mix; and the saved
// hole is then the one before the killed move or the one after it.
#include "CrashSweep.h"
#include "PlayFixture.h"
#include "base/Services.h"
#include "manager/HoleSaveManager.h"
#include "manager/VerdictSetting.h"
#include "platform/STTimeManager.h"
#include "ui/Button.h"

namespace {

class MoveCrashTest : public PlayFixture {
protected:
    std::string storePath() const { return (dir_ / "store.sqlite").string(); }
    CrashSweepResult sweep(const std::function<void()>& move) { return sweepCrashes(storePath(), move); }
    static std::vector<rules::HoleMove> savedMoves() {
        const std::optional<SavedHole> hole = HoleSaveManager::share()->load();
        return hole ? hole->moves : std::vector<rules::HoleMove>{};
    }
    static void reopen(const std::string& path) {
        ASSERT_TRUE(eng::UserDefault::getInstance()->open(path));
        eng::Services::resetAll(eng::Services::Stage::Service);
    }
    // The card on the table that fits the open card now.
    static CardSprite* fitting(GameLayer* hole) {
        for (CardSprite* s : hole->tableSprites())
            if (hole->isCardPlayableNow(s)) return s;
        return nullptr;
    }
};

TEST_F(MoveCrashTest, AMoveAndItsSavedHoleAreStoredTogetherOrNotAtAll) {
    STTimeManager::share()->setCurrentTime(1700000000);
    ProfileManager::share()->setUndoNum(3);
    // No verdict thread: a child forked while it thinks may inherit a lock it holds.
    VerdictSetting::setShown(false);
    std::vector<Row> rows = row({1, 2, 3, 4, 5, 6, 7, 8});
    addBlockers(rows);
    deal(330, rows);
    GameLayer* hole = start(330);
    for (int i = 0; i < 20 && !fitting(hole); ++i) {
        hole->btnHeapAreaCallBack();
        wait(0.5f);
    }
    ASSERT_NE(fitting(hole), nullptr) << hole->tableSprites().size() << " " << hole->heapSprites().size()
                                      << " " << hole->isSettled() << " " << eng::Log::recent(20);
    auto* profile = ProfileManager::share();

    const struct {
        const char* what;
        rules::MoveKind kind;
        std::function<void()> move;
        std::function<void()> check;  // on the store after the move
    } cases[] = {
        {"a card played", rules::MoveKind::Tap,
         [hole] { hole->msgClickGameCardSpriteCallBack(fitting(hole)); }, [] {}},
        {"a draw", rules::MoveKind::Draw, [hole] { hole->btnHeapAreaCallBack(); }, [] {}},
        {"a golden club", rules::MoveKind::Club,
         [hole] { hole->msgUseClubOfBagCallBack(hole->widget("Button_club_golden")); },
         [profile] { EXPECT_EQ(profile->getGoldIronNum(), 0); }},
        {"an iron", rules::MoveKind::Club,
         [hole] { hole->msgUseClubOfBagCallBack(hole->widget("Button_club_8")); },
         [profile] { EXPECT_FALSE(profile->hasIron(8)); }},
        {"the free undo", rules::MoveKind::Undo, [hole] { hole->undo(); },
         [profile] { EXPECT_EQ(profile->getUndoNum(), 3); }},
        {"an undo from the count", rules::MoveKind::Undo, [hole] { hole->undo(); },
         [profile] { EXPECT_EQ(profile->getUndoNum(), 2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 20 && !hole->isSettled(); ++i) wait(0.5f);
        wait(0.5f);
        ASSERT_TRUE(hole->isSettled());
        const std::vector<rules::HoleMove> before = savedMoves();
        eng::UserDefault::getInstance()->close();
        std::filesystem::copy_file(storePath(), storePath() + ".kept",
                                   std::filesystem::copy_options::overwrite_existing);
        const CrashSweepResult r = sweep(c.move);
        EXPECT_TRUE(r.faults.empty()) << ::testing::PrintToString(r.faults);
        EXPECT_GT(r.crashPoints, 0);
        EXPECT_GT(r.foundBefore, 0);
        std::printf("[ kill points ] %s: %d, before %d, after %d\n", c.what, r.crashPoints, r.foundBefore,
                    r.foundAfter);
        reopen(storePath());
        const std::vector<rules::HoleMove> after = savedMoves();
        ASSERT_EQ(after.size(), before.size() + 1) << "the saved hole holds the move";
        EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
        EXPECT_EQ(after.back().kind, c.kind);
        c.check();
        const auto stored = eng::UserDefault::getInstance()->values();
        // This process takes the move too, from the store as it was before it.
        eng::UserDefault::getInstance()->close();
        std::filesystem::copy_file(storePath() + ".kept", storePath(),
                                   std::filesystem::copy_options::overwrite_existing);
        reopen(storePath());
        c.move();
        EXPECT_EQ(eng::UserDefault::getInstance()->values(), stored);
    }

    // "+5 Cards" once the heap is empty: its gold and the saved hole together.
    while (!hole->heapSprites().empty()) {
        hole->btnHeapAreaCallBack();
        wait(0.5f);
    }
    wait(1.f);
    const int gold = profile->getGoldNum();
    const size_t moves = savedMoves().size();
    const CrashSweepResult r = sweep([hole] { hole->btnAddCardCallBack(); });
    EXPECT_TRUE(r.faults.empty()) << ::testing::PrintToString(r.faults);
    EXPECT_GT(r.foundBefore, 0);
    std::printf("[ kill points ] +5 Cards: %d, before %d, after %d\n", r.crashPoints, r.foundBefore,
                r.foundAfter);
    reopen(storePath());
    EXPECT_EQ(profile->getGoldNum(), gold - 2000);
    ASSERT_EQ(savedMoves().size(), moves + 1);
    EXPECT_EQ(savedMoves().back().kind, rules::MoveKind::AddCards);
}

}  // namespace
