// The hole's verdict line through the real scene: what a hole that cannot be cleared shows, where,
// and the settings board's toggle that hides it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "PlayFixture.h"
#include "base/MainThreadQueue.h"
#include "base/UserDefault.h"
#include "game/HoleVerdictLine.h"
#include "manager/VerdictSetting.h"
#include "ui/Button.h"

namespace {

const std::string kBoth = std::string(HoleVerdictLine::kCannotClear) + "\n" + HoleVerdictLine::kParOutOfReach;

class VerdictSceneTest : public PlayFixture {
protected:
    // Room for every search of these holes to run to its end, under the thread sanitizer too.
    void SetUp() override {
        PlayFixture::SetUp();
        HoleVerdictLine::setBudget({.nodes = 3000000, .time = std::chrono::seconds(20)});
    }
    void TearDown() override {
        HoleVerdictLine::setBudget({});
        PlayFixture::TearDown();
    }
    static HoleVerdictLine* line(GameLayer* hole) { return childOf<HoleVerdictLine>(hole); }

    // Runs frames, giving the worker real time, until `done` (at most 30 s).
    template <typename F>
    static bool frameUntil(F done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            frames(1);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    static bool answered(HoleVerdictLine* l, int n) {
        return frameUntil([l, n] { return l->worker() && l->worker()->counts().answered >= n; }) &&
               frameUntil([] { return eng::MainThreadQueue::instance().pending() == 0; });
    }

    // One pile of the whole deck but the open card, the last King; the heap empty. From the top:
    // a Queen, a face-down 5, then face up a King, an 8 and a Queen over the rest, face down.
    // The profile owns every club (irons 2-9 and one golden club). Before the Queen is played the
    // 5 could be anything, and the hole can be cleared; once the 5 shows, the clubs reach the 5,
    // the King (the golden club) and the 8, never the Queen under them.
    static std::vector<Row> queenOnAFive() {
        std::vector<int> ranks;  // bottom first
        const std::vector<int> top = {12, 8, 13, 5, 12};
        for (int rank = 1; rank <= 13; ++rank) {
            int n = rank == 13 ? 3 : 4;
            n -= static_cast<int>(std::count(top.begin(), top.end(), rank));
            for (int k = 0; k < n; ++k) ranks.push_back(rank);
        }
        ranks.insert(ranks.end(), top.begin(), top.end());
        std::vector<Row> rows;
        const size_t n = ranks.size();
        for (size_t i = 0; i < n; ++i) {
            Row r{static_cast<int>(i) + 1};
            r.covers = i + 1 < n ? std::to_string(i + 2) : "-1";
            r.faceUp = (i + 1 == n || i + 3 == n || i + 4 == n || i + 5 == n) ? 1 : 0;
            r.rank = ranks[i];
            r.x = "512";
            r.y = std::to_string(320 - static_cast<int>(i % 5) * 8);
            r.depth = std::to_string(i);
            rows.push_back(r);
        }
        return rows;
    }
    GameLayer* startPile() {
        LevelManager::share()->setCurPassLevel(1);  // the hole's menu, with its settings entry
        setTables("301,0,3,0,0\n", cardTable(301, queenOnAFive()));
        GameLayer* hole = start(301);
        EXPECT_EQ(hole->model().tableSize(), 51);
        EXPECT_EQ(hole->model().card(hole->model().open()).face.number, 13);
        return hole;
    }
};

TEST_F(VerdictSceneTest, ACardThatShowsCanEndTheHopeAndAnUndoBringsItBack) {
    GameLayer* hole = startPile();
    HoleVerdictLine* l = line(hole);
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(answered(l, 1));
    EXPECT_EQ(l->shownText(), "");  // the face-down 5 is not read

    tapCard(card(hole, 51));
    wait(0.8f);
    ASSERT_EQ(hole->model().remaining(), 50);
    ASSERT_TRUE(frameUntil([l] { return !l->shownText().empty(); }));
    EXPECT_EQ(l->shownText(), kBoth);
    // Quiet, and clear of every card and of the hole's panels and buttons.
    eng::Node* text = eng::ScriptDriver::findVisible("verdict_text");
    ASSERT_NE(text, nullptr);
    const eng::Rect box = text->getWorldBoundingBox();
    for (CardSprite* s : hole->tableSprites())
        EXPECT_FALSE(box.intersectsRect(s->getWorldBoundingBox())) << "card " << s->getMyId();
    for (const char* widget :
         {"Panel_right_top", "Panel_left_top", "Button_club_bag", "btn_undo", "Button_menu"})
        if (eng::Node* w = hole->widget(widget); w && w->isVisible()) {
            EXPECT_FALSE(box.intersectsRect(w->getWorldBoundingBox())) << widget;
        }

    // Golden clubs bought in the hole reach the Queen: hope is back without a move.
    ProfileManager::share()->setGoldIron(3);
    eng::NotificationCenter::getInstance()->postNotification("msgUpdateGameClub");
    frames(1);
    EXPECT_EQ(l->shownText(), "");
    ASSERT_TRUE(answered(l, l->worker()->counts().begun));
    EXPECT_EQ(l->shownText(), "");
    ProfileManager::share()->setGoldIron(1);
    eng::NotificationCenter::getInstance()->postNotification("msgUpdateGameClub");
    ASSERT_TRUE(frameUntil([l] { return !l->shownText().empty(); }));

    const int before = l->worker()->counts().answered;
    ASSERT_TRUE(tap("btn_undo"));
    wait(0.1f);
    EXPECT_EQ(hole->model().remaining(), 51);
    EXPECT_EQ(l->shownText(), "");  // at once, before the new answer
    ASSERT_TRUE(answered(l, before + 1));
    EXPECT_EQ(l->shownText(), "");
}

TEST_F(VerdictSceneTest, TheSettingsToggleHidesTheLineAndStopsTheWorker) {
    GameLayer* hole = startPile();
    HoleVerdictLine* l = line(hole);
    tapCard(card(hole, 51));
    wait(0.8f);
    ASSERT_TRUE(frameUntil([l] { return !l->shownText().empty(); }));

    // Off from the hole's settings board: stored at once, the line goes and no worker thinks.
    ASSERT_TRUE(tap("Button_menu"));
    wait(0.5f);
    ASSERT_TRUE(tap("Button_setting"));
    wait(0.5f);
    ASSERT_TRUE(tap("Button_verdicts"));
    wait(0.2f);
    EXPECT_FALSE(eng::UserDefault::getInstance()->getBoolForKey(VerdictSetting::kKey, true));
    EXPECT_EQ(l->shownText(), "");
    EXPECT_EQ(l->worker(), nullptr);
    auto* label = dynamic_cast<eng::Button*>(eng::ScriptDriver::findVisible("Button_verdicts"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getTitleText(), SettingLayer::kVerdictsOff);
    // Moves made meanwhile ask nothing.
    tapCard(card(hole, 50));
    wait(0.3f);
    EXPECT_EQ(l->worker(), nullptr);

    // A hole dealt while verdicts are off has no worker either; on again, it judges itself.
    GameLayer* next = startPile();
    HoleVerdictLine* again = line(next);
    EXPECT_EQ(again->worker(), nullptr);
    tapCard(card(next, 51));
    wait(0.8f);
    VerdictSetting::setShown(true);
    ASSERT_NE(again->worker(), nullptr);
    ASSERT_TRUE(frameUntil([again] { return !again->shownText().empty(); }));
    EXPECT_EQ(again->shownText(), kBoth);
}

}  // namespace
