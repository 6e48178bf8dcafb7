/*
 * Drives the settings board, the sound service and the rating board inside a running scene and
 * checks what a player's tap leaves behind. Taps are aimed at a node's place on the screen, then
 * the result is read back from the stored keys, the theme, the posted notifications and the
 * recorded platform and analytics calls. The store, the profile, the audio engine and the
 * notification history outlive a single board, so the code clears histories before counting and
 * puts volumes back after changing them. Boards are opened one at a time and removed before the
 * next.
 */
#include "ScoreFixture.h"
#include "audio/Audio.h"
#include "manager/ThemeManager.h"
#include "platform/ClientCtrl.h"
#include "ui/ListView.h"
#include "ui/RateLayer.h"
#include "ui/SettingLayer.h"
#include "ui/Slider.h"
#include "ui/Sprite.h"

namespace {
class BoardsTest : public ScoreFixture {
protected:
    static void tapNode(eng::Node* node) {
        // A fatal assertion returns from this helper alone, so after a null node the calling test
        // goes on without the tap.
        ASSERT_NE(node, nullptr);
        // The anchor is given in the node's own coordinates; converted to world space it is the
        // spot where the node is placed, whatever its parents' offsets and scales.
        const eng::Vec2 at = node->convertToWorldSpace(node->getAnchorPointInPoints());
        eng::ScriptDriver::tapAt(at.x, at.y);
    }
    static void tapIn(eng::Node* root, const std::string& name) {
        tapNode(CSBHelper::seekNodeByName(root, name));
    }
    static size_t platformCalls(const std::string& method) { return desktop()->callsTo(method).size(); }
    // Keeps the first argument of the recorded onEvent calls in call order. Calls without
    // arguments are left out, so the list can be shorter than the number of calls.
    static std::vector<std::string> reported() {
        std::vector<std::string> out;
        for (const auto& c : desktop()->callsTo("onEvent"))
            if (!c.args.empty()) out.push_back(c.args[0]);
        return out;
    }
    SettingLayer* openSettings() {
        SettingLayer* board = SettingLayer::create();
        running()->addChild(board);
        // Some time passes before the board is handed over, so callers work with one that has
        // already run in the scene.
        seconds(0.2);
        return board;
    }
};

TEST_F(BoardsTest, SettingsShowTheStoredVolumeAndTheChosenFaceAndBack) {
    SettingLayer* board = openSettings();
    ASSERT_NE(board->getVolumeSlider(), nullptr);
    EXPECT_EQ(board->getVolumeSlider()->getPercent(), 100);  // nothing stored yet
    ASSERT_NE(board->getFaceList(), nullptr);
    ASSERT_NE(board->getBackList(), nullptr);
    EXPECT_EQ(board->getFaceList()->getItems().size(), 5u);
    EXPECT_EQ(board->getBackList()->getItems().size(), 12u);
    EXPECT_EQ(board->getFaceMarker()->getPosition(), board->getFaceList()->getItem(0)->getPosition());
    // The values are changed with no board open, so the second one has to pick them up while it is
    // being opened.
    board->removeFromParent();

    store()->setIntegerForKey("strgVolume", 35);
    ThemeManager::share()->selectCardFace(3);
    board = openSettings();
    EXPECT_EQ(board->getVolumeSlider()->getPercent(), 35);
    EXPECT_TRUE(board->getFaceMarker()->isVisible());
    // Face ids count from 1 and list items from 0, so face 3 is item 2.
    EXPECT_EQ(board->getFaceMarker()->getPosition(), board->getFaceList()->getItem(2)->getPosition());
}

TEST_F(BoardsTest, ChoosingABackSavesItAtOnceMovesTheMarkerAndRedrawsTheHole) {
    SettingLayer* board = openSettings();
    // Cleared after opening, so that the counts below come from the taps alone.
    eng::NotificationCenter::getInstance()->clearHistory();
    tapNode(board->getBackList()->getItem(6));
    EXPECT_EQ(store()->getIntegerForKey("card_back_id", 0), 7);
    EXPECT_EQ(ThemeManager::share()->getCardBackID(), 7);
    EXPECT_EQ(board->getBackMarker()->getPosition(), board->getBackList()->getItem(6)->getPosition());
    EXPECT_EQ(postedCount("msgUpdateGameLayer"), 1u);
    tapNode(board->getFaceList()->getItem(1));
    EXPECT_EQ(ThemeManager::share()->getCardFaceID(), 2);
    // The history is not cleared between the two taps: one redraw for the back plus one for the
    // face makes 2.
    EXPECT_EQ(postedCount("msgUpdateGameLayer"), 2u);
    // Choosing a look must leave the board open.
    EXPECT_EQ(postedCount("msgRemoveBoard"), 0u);
    // Both survive a restart.
    restart();
    EXPECT_EQ(ThemeManager::share()->getCardBackID(), 7);
    EXPECT_EQ(ThemeManager::share()->getCardFaceID(), 2);
}

TEST_F(BoardsTest, OkAndCloseBothKeepTheSlidersVolume) {
    for (const char* button : {"Button_ok", "Button_close"}) {
        SCOPED_TRACE(button);
        SettingLayer* board = openSettings();
        board->getVolumeSlider()->setPercent(40);
        eng::NotificationCenter::getInstance()->clearHistory();
        tapIn(board->getRootNode(), button);
        // The default of -1 tells a volume that was never saved from a saved one.
        EXPECT_EQ(store()->getIntegerForKey("strgVolume", -1), 40);
        EXPECT_FLOAT_EQ(eng::Audio::getInstance()->getEffectsVolume(), 0.4f);
        EXPECT_EQ(postedCount("msgRemoveBoard"), 1u);
        board->removeFromParent();
        // Back to full volume, so the second button has to save 40 itself instead of finding it
        // left by the first.
        store()->setIntegerForKey("strgVolume", 100);
        eng::Audio::getInstance()->setEffectsVolume(1.0f);
    }
}

TEST_F(BoardsTest, TheSoundServiceHonoursTheSwitchAndKeepsTheVolumeInRange) {
    auto* sound = ClientCtrl::share();
    eng::Audio::getInstance()->clearRecentEffects();
    EXPECT_TRUE(sound->isSoundOn());
    EXPECT_GT(sound->playSound("sound/place_card-wav.mp3"), 0);
    store()->setBoolForKey("isSoundOn", false);
    // With the switch off the call returns -1 in place of a positive id and nothing is played,
    // which is why the recent effects still number 1 below.
    EXPECT_EQ(sound->playSound("sound/place_card-wav.mp3"), -1);
    sound->setEffectVolume(0.2f);
    // Setting the volume is ignored too while the switch is off: 0.2 was asked for and 1.0 stays.
    EXPECT_FLOAT_EQ(eng::Audio::getInstance()->getEffectsVolume(), 1.0f);
    EXPECT_EQ(eng::Audio::getInstance()->recentEffects().size(), 1u);
    store()->setBoolForKey("isSoundOn", true);

    store()->setIntegerForKey("strgVolume", 250);
    // Reading limits the value to the range and logs the odd one: 250 becomes 100.
    EXPECT_EQ(SoundCtrl::storedVolumePercent(), 100);
    EXPECT_TRUE(logHas("stored volume 250 is outside 0..100"));
    store()->setIntegerForKey("strgVolume", -3);
    sound->applyStoredVolume();
    EXPECT_FLOAT_EQ(eng::Audio::getInstance()->getEffectsVolume(), 0.f);
    // Applying also writes the limited value back: -3 becomes a stored 0. The default of 99 would
    // show up if the key were missing.
    EXPECT_EQ(store()->getIntegerForKey("strgVolume", 99), 0);
    eng::Audio::getInstance()->setEffectsVolume(1.0f);
}

TEST_F(BoardsTest, RateStarsLowerOrUpperThenThanksAndTheGiftOnce) {
    const struct {
        int stars;
        const char* event;
        const char* design;
        size_t storePages;
    } cases[] = {{3, "Lower_4_rate", "Rate:4Star:lower", 0}, {5, "Upper_4_rate", "Rate:4Star:Upper", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stars);
        // Both recorders are emptied for each case, as the exact lists below would otherwise still
        // hold the events of the case before.
        desktop()->reset();
        gameanalytics::AnalyticsRecorder::instance().clear();
        store()->setBoolForKey("strgHasAlreadyRateUs", false);
        // The profile carries its gold from case to case, so the gift is measured from here and
        // not from a fixed sum.
        const int gold = profile()->getGoldNum();
        RateLayer* board = RateLayer::create(RateTypeStars);
        running()->addChild(board);
        EXPECT_TRUE(CSBHelper::seekNodeByName(board->getRootNode(), "Panel_star")->isVisible());
        EXPECT_FALSE(CSBHelper::seekNodeByName(board->getRootNode(), "Panel_common")->isVisible());
        tapIn(board->getRootNode(), "Button_star" + std::to_string(c.stars));
        tapIn(board->getRootNode(), "Button_star5");  // a second star changes nothing
        for (int n = 1; n <= 5; ++n) {
            auto* star = dynamic_cast<eng::Button*>(
                CSBHelper::seekNodeByName(board->getRootNode(), "Button_star" + std::to_string(n)));
            // Stars up to the chosen one are filled: with 3 chosen, stars 1 to 3 are and 4 and 5
            // are not, even after the later tap on star 5.
            EXPECT_EQ(star->getNormalFile() == RateLayer::kFilledStar, n <= c.stars) << n;
        }
        EXPECT_EQ(reported(), (std::vector<std::string>{c.event}));
        EXPECT_EQ(analyticsNamed("addDesignEvent"),
                  (std::vector<std::string>{std::string("addDesignEvent(") + c.design + ")"}));
        EXPECT_EQ(platformCalls("urlView"), c.storePages);
        EXPECT_TRUE(store()->getBoolForKey("strgHasAlreadyRateUs", false));
        seconds(0.9);
        EXPECT_TRUE(CSBHelper::seekNodeByName(board->getRootNode(), "Panel_ok")->isVisible());
        EXPECT_FALSE(CSBHelper::seekNodeByName(board->getRootNode(), "Panel_star")->isVisible());
        ASSERT_NE(board->getGiftNode(), nullptr);
        EXPECT_EQ(profile()->getGoldNum(), gold + 500);
        EXPECT_EQ(analyticsNamed("addResourceEvent"),
                  (std::vector<std::string>{"addResourceEvent(Source, Gold, 500, Reward, GetGoldByRate)"}));
        // Closing the gift refreshes the hole result's gold.
        eng::NotificationCenter::getInstance()->clearHistory();
        seconds(2.0);
        tapIn(board->getGiftNode(), "Panel_close");
        seconds(0.3);
        EXPECT_EQ(board->getGiftNode(), nullptr);
        EXPECT_EQ(postedCount("msgUpdateScoreGold"), 1u);
        tapIn(board->getRootNode(), "Button_ok");
        EXPECT_EQ(board->getParent(), nullptr);
        // Compared again after both boards are closed, so a gift paid a second time on closing
        // would show as 1000.
        EXPECT_EQ(profile()->getGoldNum(), gold + 500);
    }
}

TEST_F(BoardsTest, TheCommonLookRatesOrMailsOrClosesAndEveryAnswerIsFinal) {
    enum class Answer { Rate, Mail, No };
    const struct {
        Answer answer;
        const char* button;
        int gift;
    } cases[] = {
        {Answer::Rate, "Button_rate", 500}, {Answer::Mail, "Button_mailTo", 0}, {Answer::No, "Button_no", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        desktop()->reset();
        store()->setBoolForKey("strgHasAlreadyRateUs", false);
        const int gold = profile()->getGoldNum();
        RateLayer* board = RateLayer::create(RateTypeCommon);
        running()->addChild(board);
        // Button_no takes the board off its parent, so an extra reference keeps it readable for
        // the checks until the release at the end of the loop.
        board->retain();
        tapIn(board->getRootNode(), c.button);
        seconds(0.9);
        EXPECT_TRUE(store()->getBoolForKey("strgHasAlreadyRateUs", false));
        // Rating brings the 500 gold; mailing and declining leave the sum as it was, though all
        // three answers set the stored flag.
        EXPECT_EQ(profile()->getGoldNum(), gold + c.gift);
        EXPECT_EQ(platformCalls("urlView"), c.answer == Answer::Rate ? 1u : 0u);
        EXPECT_EQ(platformCalls("mailTo"), c.answer == Answer::Mail ? 1u : 0u);
        // Declining closes the board by itself. The other two answers switch to Panel_ok and leave
        // it standing, so the test removes it.
        if (c.answer == Answer::No) {
            EXPECT_EQ(board->getParent(), nullptr);
            EXPECT_EQ(reported(), (std::vector<std::string>{"Rate_close"}));
        } else {
            EXPECT_TRUE(CSBHelper::seekNodeByName(board->getRootNode(), "Panel_ok")->isVisible());
            EXPECT_FALSE(CSBHelper::seekNodeByName(board->getRootNode(), "Panel_common")->isVisible());
            board->removeFromParent();
        }
        board->release();
    }
}
}  // namespace
