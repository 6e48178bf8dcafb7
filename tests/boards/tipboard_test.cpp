/*
 * Drives the tip board with touches sent through the scene and checks, per tip type, the text and
 * buttons on show, the events posted and whether the board closes. A test puts a board on the
 * scene with open(), and the other helpers find it again by searching the scene's children, so a
 * closed board turns up as null and not as a stale pointer. Widgets are then looked up by name
 * inside that board. The effect of a tap is read from the fixture's records of posted events,
 * platform calls and analytics, so loops that compare the events exactly clear the history at the
 * start of each round.
 */
#include "ui/TipBoard.h"

#include <cctype>
#include <string_view>

#include "BoardsFixture.h"
#include "base/Services.h"
#include "common/CSBHelper.h"
#include "manager/LevelManager.h"
#include "platform/ClientCtrl.h"
#include "ui/Button.h"
#include "ui/Text.h"

using platform::Reply;

namespace {
class TipBoardTest : public BoardsFixture {
protected:
    void SetUp() override {
        BoardsFixture::SetUp();
        eng::Services::resetAll(eng::Services::Stage::Service);
        // The id is set empty after the reset, so a test starts without a failed product and the
        // purchase tests set their own.
        ClientCtrl::share()->setLastFailedProductId("");
    }

    // The z-order of 100 puts the board above the rest, such as the button one test adds at 1.
    // ASSERT needs a void function, so a failed create is noted with EXPECT and null goes back to
    // the caller.
    TipBoard* open(TipType type) {
        TipBoard* board = TipBoard::create(type);
        EXPECT_NE(board, nullptr);
        if (board) scene()->addChild(board, 100);
        return board;
    }
    // Looks at direct children and returns the first board found, so with two boards open the
    // second would go unseen.
    static TipBoard* openBoard() {
        for (auto* child : scene()->getChildren())
            if (auto* b = dynamic_cast<TipBoard*>(child)) return b;
        return nullptr;
    }
    // Null means either that no board is open or that the board has no widget of that name.
    static eng::Node* widget(const char* name) {
        TipBoard* board = openBoard();
        return board ? CSBHelper::seekNodeByName(board, name) : nullptr;
    }
    // Touches the middle of the named button through the real touch dispatch.
    static void tap(const char* name) {
        // A failed ASSERT leaves tap() but not the test that called it, which goes on to its own
        // checks.
        eng::Node* button = widget(name);
        ASSERT_NE(button, nullptr) << name;
        eng::Rect box = button->getWorldBoundingBox();
        eng::ScriptDriver::tapAt(box.getMidX(), box.getMidY());
    }
    static bool shown(const char* name) {
        eng::Node* n = widget(name);
        return n && n->isVisible();
    }
    // The fallback matches no expected text and does not pass readsAsSentence(), so a missing
    // label fails the checks without a crash.
    static std::string text() {
        auto* label = dynamic_cast<eng::Text*>(widget("Text_1"));
        return label ? label->getString() : "(none)";
    }
};

// A capital first, a stop at the end, and a space after every stop inside.
bool readsAsSentence(const std::string& t) {
    // The empty test comes first because front() and back() need a character. The cast is needed
    // because isupper() is undefined for a negative char.
    if (t.empty() || !std::isupper(static_cast<unsigned char>(t.front()))) return false;
    if (std::string_view(".?!").find(t.back()) == std::string_view::npos) return false;
    // Stops one short of the end so that t[i + 1] stays in range. "Not enough gold. Go to the
    // shop?" passes, while "gold.Go" would fail.
    for (size_t i = 0; i + 1 < t.size(); ++i)
        if (std::string_view(".?!").find(t[i]) != std::string_view::npos && t[i + 1] != ' ') return false;
    return true;
}

// Expected for type 0 and also for 11 and -1, which show the same text and buttons as type 0.
constexpr const char* kLayoutText =
    "Start this course over from its first hole? The holes played so far are lost.";
}  // namespace

TEST_F(TipBoardTest, EveryTypeShowsItsTextAndButtons) {
    struct Case {
        // An int lets the table hold values such as -1 and lets a failure print the number; the
        // cast to TipType is made on opening.
        int type;
        const char* text;
        bool yes, no, ok, noGray;
    };
    const Case cases[] = {
        {0, kLayoutText, true, true, false, false},
        {1, "Not enough gold. Go to the shop?", true, true, false, false},
        {2, "You will spend 500 gold to buy this.", true, true, false, false},
        {3, "A network connection is required for this function.", false, false, true, false},
        {4, "Video is not ready.", false, false, true, false},
        {5, "Available after course 7.", false, false, true, false},
        {6, "You will spend 200 gold to buy this.", true, true, false, false},
        {7, "Exit Game?", true, true, false, false},
        {8, "The purchase failed. Would you like to pay again?", true, false, false, true},
        {9, "Not enough clubs. Go to the shop?", true, true, false, false},
        {10, "Data synchronization failed. Please try again later.", false, false, true, false},
        {11, kLayoutText, true, true, false, false},
        {-1, kLayoutText, true, true, false, false},
    };
    for (const auto& c : cases) {
        TipBoard* board = open(static_cast<TipType>(c.type));
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(text(), c.text) << c.type;
        EXPECT_TRUE(readsAsSentence(text())) << text();
        EXPECT_EQ(shown("Button_yes"), c.yes) << c.type;
        EXPECT_EQ(shown("Button_no"), c.no) << c.type;
        EXPECT_EQ(shown("Button_ok"), c.ok) << c.type;
        EXPECT_EQ(shown("Button_no_gray"), c.noGray) << c.type;
        // Without this the next round's lookups would find the old board first and read its text.
        board->removeFromParent();
    }
}

TEST_F(TipBoardTest, BoardSitsAtTheWindowCentreOverADarkBackdrop) {
    open(TipType::NotEnoughGold);
    eng::Node* panel = widget("Image_bg");
    ASSERT_NE(panel, nullptr);
    eng::Rect box = panel->getWorldBoundingBox();
    EXPECT_NEAR(box.getMidX(), WIN_CENTER().x, 0.5f);
    EXPECT_NEAR(box.getMidY(), WIN_CENTER().y, 0.5f);
    // The backdrop covers the whole window.
    eng::Node* dark = openBoard()->getChildren().front();
    eng::Rect shade = dark->getWorldBoundingBox();
    // Two opposite corners are enough to prove that an upright rectangle covers the window.
    EXPECT_TRUE(shade.containsPoint(eng::Vec2(0, 0)) && shade.containsPoint(eng::Vec2(1280, 720)));
    EXPECT_EQ(dark->getOpacity(), 135);
}

TEST_F(TipBoardTest, YesPostsTheTypesEventAndCloses) {
    struct Case {
        TipType type;
        const char* event;
    };
    const Case cases[] = {{TipType::NotEnoughGold, "msgOpenShop"},
                          {TipType::BuyClub, "msgBuyClub"},
                          {TipType::BuyUndo, "msgBuyUndo"},
                          {TipType::NotEnoughClub, "msgOpenShopClub"}};
    for (const auto& c : cases) {
        eng::NotificationCenter::getInstance()->clearHistory();
        open(c.type);
        tap("Button_yes");
        // Comparing the whole list also shows that yes does not post msgHomeCanTouch, the event of
        // the closing buttons.
        EXPECT_EQ(posted(), std::vector<std::string>{c.event});
        EXPECT_EQ(openBoard(), nullptr) << c.event;
    }
    EXPECT_TRUE(desktop()->calls().empty());
}

TEST_F(TipBoardTest, RestartYesPostsOnceAndTheBoardStaysForTheHoleToGo) {
    open(TipType::RestartHole);
    tap("Button_yes");
    // The board is still open, so this tap does reach the button, and the single event below shows
    // that it was ignored.
    tap("Button_yes");
    EXPECT_EQ(posted(), std::vector<std::string>{"msgRestart"});
    EXPECT_NE(openBoard(), nullptr);
}

TEST_F(TipBoardTest, EveryCloseButtonGivesTheTouchBackAndCloses) {
    struct Case {
        TipType type;
        const char* button;
    };
    const Case cases[] = {{TipType::RestartHole, "Button_no"},   {TipType::NotEnoughGold, "Button_no"},
                          {TipType::NeedNetwork, "Button_ok"},   {TipType::VideoNotReady, "Button_ok"},
                          {TipType::FeatureLocked, "Button_ok"}, {TipType::ExitGame, "Button_no"},
                          {TipType::SyncFailed, "Button_ok"},    {static_cast<TipType>(42), "Button_no"}};
    for (const auto& c : cases) {
        eng::NotificationCenter::getInstance()->clearHistory();
        open(c.type);
        tap(c.button);
        EXPECT_EQ(posted(), std::vector<std::string>{"msgHomeCanTouch"}) << static_cast<int>(c.type);
        EXPECT_EQ(openBoard(), nullptr) << static_cast<int>(c.type);
    }
    EXPECT_TRUE(desktop()->calls().empty());  // only the purchase-failed board reports its close
}

TEST_F(TipBoardTest, UnknownTypesYesDoesNothing) {
    open(static_cast<TipType>(11));
    tap("Button_yes");
    // Gives work put off to a later frame the chance to run before the test claims that nothing
    // happened.
    eng::ScriptDriver::advanceFrames(2);
    EXPECT_TRUE(posted().empty());
    EXPECT_TRUE(desktop()->calls().empty());
    EXPECT_NE(openBoard(), nullptr);
    tap("Button_no");  // still answers its close button
    EXPECT_EQ(openBoard(), nullptr);
}

TEST_F(TipBoardTest, PurchaseFailedCancelReportsTheFailedProduct) {
    ClientCtrl::share()->setLastFailedProductId("club.12");
    open(TipType::PurchaseFailed);
    tap("Button_no_gray");
    EXPECT_EQ(desktop()->reportedEvents(), std::vector<std::string>{"Buy_Cancel=club.12"});
    EXPECT_TRUE(desktop()->callsTo("buyProduct").empty());
    EXPECT_EQ(posted(), std::vector<std::string>{"msgHomeCanTouch"});
    EXPECT_EQ(openBoard(), nullptr);
}

TEST_F(TipBoardTest, PurchaseFailedRetryBuysTheProductAgain) {
    // The delay keeps the store's answer out of the checks right after the tap; advancing 0.1
    // seconds later on is enough to let it in.
    desktop()->answers().delay = 0.05f;
    ClientCtrl::share()->setLastFailedProductId("gold.15000");
    open(TipType::PurchaseFailed);
    tap("Button_yes");
    // The order counts: the retry is reported before the purchase is started.
    EXPECT_EQ(callTexts(), (std::vector<std::string>{"UMeng.onEvent(Buy_Retry, gold.15000)",
                                                     "AppActivity.buyProduct(gold.15000)"}));
    EXPECT_EQ(posted(), std::vector<std::string>{"msgHomeCanTouch"});
    EXPECT_EQ(openBoard(), nullptr);
    // The store answers the new attempt.
    eng::ScriptDriver::advanceSeconds(0.1);
    EXPECT_EQ(posted().back(), "msgBuyProductSuccess");
    // Searching backwards from position 0 can match just at the front, so this is a prefix test
    // and the text after the colon is left open.
    EXPECT_EQ(LEVEL_FILE_PATH.rfind("gold.15000:", 0), 0u);

    // The history still holds the first attempt's events, so this round compares the last event
    // alone.
    desktop()->answers().purchase = Reply::Fail;
    open(TipType::PurchaseFailed);
    tap("Button_yes");
    eng::ScriptDriver::advanceSeconds(0.1);
    EXPECT_EQ(posted().back(), "msgBuyFail");
}

TEST_F(TipBoardTest, ExitGameReportsTheAbandonedCourseAndGoesHome) {
    LevelManager::share()->setChooseLevelId(4);
    LevelManager::share()->setIsCurrentGameChallenge(false);
    eng::Scene* before = scene();
    open(TipType::ExitGame);
    tap("Button_yes");
    tap("Button_yes");  // the board takes one answer
    EXPECT_EQ(callTexts(), (std::vector<std::string>{"UMeng.failLevel(level_4)", "UMeng.onEvent(Game_end)"}));
    EXPECT_EQ(analyticsTexts(), std::vector<std::string>{"addProgressionEvent(Fail, level_4)"});
    // Up to here the old scene and its board are still in place, which is why the second tap could
    // find the button.
    eng::ScriptDriver::advanceFrames(1);
    ASSERT_NE(scene(), before);
    EXPECT_NE(CSBHelper::seekNodeByName(scene(), "HomeLayer"), nullptr);
}

TEST_F(TipBoardTest, ExitGameDuringADailyChallengeGoesHomeWithoutReports) {
    LevelManager::share()->setChooseLevelId(4);
    LevelManager::share()->setIsCurrentGameChallenge(true);
    eng::Scene* before = scene();
    open(TipType::ExitGame);
    tap("Button_yes");
    eng::ScriptDriver::advanceFrames(1);
    EXPECT_TRUE(desktop()->calls().empty());
    EXPECT_TRUE(analyticsTexts().empty());
    EXPECT_NE(scene(), before);
    // The flag sits in a shared manager, so it is put back for the tests that follow.
    LevelManager::share()->setIsCurrentGameChallenge(false);
}

TEST_F(TipBoardTest, OpenBoardKeepsTouchesFromTheScreenBelow) {
    auto* below = eng::Button::create();
    below->setContentSize(eng::Size(1280, 720));
    below->setPosition(640, 360);
    int clicks = 0;
    below->addClickEventListener([&](eng::Ref*) { ++clicks; });
    scene()->addChild(below, 1);
    // Proves that the button gets touches when no board is open; without this, an unchanged count
    // later on would mean nothing.
    eng::ScriptDriver::tapAt(100, 100);
    ASSERT_EQ(clicks, 1);

    open(TipType::NotEnoughGold);
    eng::ScriptDriver::tapAt(100, 100);  // beside the board
    eng::ScriptDriver::tapAt(640, 400);  // on the board's text
    // Between yes and no lies the hidden OK button: hidden, it must not close the board.
    eng::Rect ok = widget("Button_ok")->getWorldBoundingBox();
    eng::ScriptDriver::tapAt(ok.getMidX(), ok.getMidY());
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(posted().empty());
    ASSERT_NE(openBoard(), nullptr);

    tap("Button_no");
    eng::ScriptDriver::tapAt(100, 100);
    EXPECT_EQ(clicks, 2);
}
