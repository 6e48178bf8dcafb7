// The start screen: the effect volume, the server time behind the waiting blocker, guest play,
// the Facebook sign-in with its picture and cloud query, the failures and the back key.
#include <chrono>
#include <fstream>
#include <thread>

#include "ScreensFixture.h"
#include "TestHttpServer.h"
#include "audio/Audio.h"
#include "base/Settings.h"
#include "platform/ClientCtrl.h"
#include "platform/NetTime.h"
#include "platform/STTimeManager.h"
#include "ui/ExitBoard.h"
#include "ui/HomeLayer.h"
#include "ui/StartLayer.h"
#include "ui/Text.h"
#include "ui/TipBoard.h"
#include "ui/WaitBlocker.h"

namespace {
class StartTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        server = std::make_unique<TestHttpServer>();
        pointTimeServiceAt(server->baseUrl());
        setenv("GOLF_SETTING_CLOUD_SAVE_URL", server->baseUrl().c_str(), 1);
        ASSERT_TRUE(eng::Settings::getInstance()->load("settings.json"));
        homeScenes = 0;
        setHomeSceneFactory([this] {
            ++homeScenes;
            return eng::Scene::create();
        });
    }
    void TearDown() override {
        ScreensFixture::TearDown();
        server.reset();
        unsetenv("GOLF_SETTING_TIME_SERVICE_URL");
        unsetenv("GOLF_SETTING_CLOUD_SAVE_URL");
        eng::Settings::getInstance()->load("settings.json");
        FaceBookPic.clear();
        FaceBookName.clear();
    }
    static void pointTimeServiceAt(const std::string& url) {
        setenv("GOLF_SETTING_TIME_SERVICE_URL", url.c_str(), 1);
        ASSERT_TRUE(eng::Settings::getInstance()->load("settings.json"));
    }
    StartLayer* build() {
        eng::Director::getInstance()->replaceScene(StartLayer::createScene());
        frames(1);
        auto* start = dynamic_cast<StartLayer*>(running()->getChildByName("StartLayer"));
        EXPECT_NE(start, nullptr);
        return start;
    }
    // Frames until `done` holds, with real time for the loopback replies (at most 20 s: under the
    // sanitizers a loaded machine can take seconds to answer).
    template <class F>
    static bool until(F done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            frames(1);
        }
        return true;
    }
    static NetTime* requestNode(eng::Node* screen) {
        for (eng::Node* c : screen->getChildren())
            if (auto* n = dynamic_cast<NetTime*>(c)) return n;
        return nullptr;
    }
    std::unique_ptr<TestHttpServer> server;
    int homeScenes = 0;
};
}  // namespace

TEST_F(StartTest, SetsTheStoredVolumeAndTakesTheServerTimeBehindTheBlocker) {
    store()->setIntegerForKey("strgVolume", 40);
    StartLayer* start = build();
    EXPECT_FLOAT_EQ(eng::Audio::getInstance()->getEffectsVolume(), 0.4f);
    EXPECT_TRUE(WaitBlocker::isBlocked(start));
    ASSERT_NE(start->getChildByTag(WaitBlocker::kHourglassTag), nullptr);
    ASSERT_NE(requestNode(start), nullptr);
    EXPECT_EQ(requestNode(start)->getLocalZOrder(), StartLayer::kRequestZ);
    ASSERT_TRUE(until([&] { return !WaitBlocker::isBlocked(start); }));
    EXPECT_EQ(STTimeManager::share()->getCurrentTime(), 1700000000L);
    EXPECT_EQ(requestNode(start), nullptr);
    EXPECT_EQ(server->requestLines(), std::vector<std::string>{"GET /time.php HTTP/1.1"});
    eng::Audio::getInstance()->setEffectsVolume(1.0f);
}

// A time service that trickles (one byte every 0.5 s, never stalled) gives the screen back by the
// request's deadline, and guest play and the back key work while the request is out.
TEST_F(StartTest, ATricklingTimeServiceHoldsNothingUp) {
    setenv("GOLF_SETTING_HTTP_REQUEST_DEADLINE_SECONDS", "2", 1);
    pointTimeServiceAt(server->url("/trickle"));
    STTimeManager::share()->setCurrentTime(5);
    StartLayer* start = build();
    ASSERT_TRUE(WaitBlocker::isBlocked(start));
    // Given up at the deadline, long before the 100 s the whole reply takes.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (WaitBlocker::isBlocked(start) && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        frames(1);
    }
    EXPECT_FALSE(WaitBlocker::isBlocked(start));
    EXPECT_NEAR(STTimeManager::share()->getCurrentTime(), STTimeManager::getLocalTime(), 5);

    // Again, and this time the player does not wait: the back key and guest play answer at once.
    start = build();
    ASSERT_TRUE(WaitBlocker::isBlocked(start));
    platform::DesktopPlatform::setExitBoardHandler([] { ExitBoard::showOverRunningScene(); });
    clickReturnButton();
    seconds(0.12);
    auto* board = dynamic_cast<ExitBoard*>(running()->getChildByName("ExitBoard"));
    ASSERT_NE(board, nullptr);
    tap(find(board->root(), "Button_no"));
    EXPECT_EQ(running()->getChildByName("ExitBoard"), nullptr);
    platform::DesktopPlatform::setExitBoardHandler(nullptr);
    tap(find(start->root(), "Button_play_0"));
    EXPECT_EQ(homeScenes, 1);
    EXPECT_NEAR(STTimeManager::share()->getCurrentTime(), STTimeManager::getLocalTime(), 5);
    unsetenv("GOLF_SETTING_HTTP_REQUEST_DEADLINE_SECONDS");
}

TEST_F(StartTest, WithoutTheTimeServiceTheDeviceTimeIsUsed) {
    // Nothing listens on this port, so the request fails and the fallback is taken.
    pointTimeServiceAt("http://127.0.0.1:" + std::to_string(TestHttpServer::closedPort()));
    // A value far from the present, so the check below can pass only if the device time has
    // replaced it.
    STTimeManager::share()->setCurrentTime(5);
    StartLayer* start = build();
    ASSERT_TRUE(until([&] { return !WaitBlocker::isBlocked(start); }));
    EXPECT_NEAR(STTimeManager::share()->getCurrentTime(), STTimeManager::getLocalTime(), 5);
}

TEST_F(StartTest, GuestPlayGoesHomeOnceAndAReturningFacebookPlayerSignsInAgain) {
    StartLayer* start = build();
    ASSERT_TRUE(until([&] { return !WaitBlocker::isBlocked(start); }));
    profile()->setIsLoginFaceBook(true);
    start->btnPlayCallBack();
    // The second call has to be ignored: one home scene is counted, not two.
    start->btnPlayCallBack();
    EXPECT_FALSE(profile()->getIsLoginFaceBook());
    EXPECT_EQ(homeScenes, 1);
    EXPECT_EQ(platformCalls("facebookLogin"), 0);

    store()->setBoolForKey("isLoginFacebook", true);
    // With no reply at all the sign-in stays open. A failure would lead to the home screen and
    // change the count checked below.
    desktop()->answers().facebookLogin = platform::Reply::None;
    start = build();
    ASSERT_TRUE(until([&] { return !WaitBlocker::isBlocked(start); }));
    // For a player stored as signed in with Facebook, the play button starts the sign-in instead
    // of guest play.
    tap(find(start->root(), "Button_play_0"));
    tap(find(start->root(), "Button_facebook"));  // only one of the two buttons ever acts
    EXPECT_EQ(platformCalls("facebookLogin"), 1);
    EXPECT_EQ(homeScenes, 1);
}

TEST_F(StartTest, SignInDownloadsThePictureThenQueriesTheCloudAndGoesHome) {
    StartLayer* start = build();
    ASSERT_TRUE(until([&] { return !WaitBlocker::isBlocked(start); }));
    start->btnFacebookCallBack();
    EXPECT_EQ(platformCalls("facebookLogin"), 1);
    // The picture address comes with every slash escaped.
    std::string escaped;
    // A JSON string may write a slash as a backslash and a slash, so "/head.png" arrives as
    // "\/head.png" and has to be unescaped before the download.
    for (char c : server->url("/head.png")) escaped += c == '/' ? std::string("\\/") : std::string(1, c);
    OnFacebookLoginSuccess("1234", "Pat Putter", R"({"data":{"url":")" + escaped + R"("}})");
    frames(1);
    EXPECT_EQ(homeScenes, 0);  // handled a tenth of a second later
    ASSERT_TRUE(until([&] { return homeScenes == 1; }));
    std::ifstream picture(files()->getWritablePath() + std::string("faceBookHead.png"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(picture)), std::istreambuf_iterator<char>());
    // The hexadecimal escape ends at the P, which is no hexadecimal digit, so the first byte is
    // 0x89 and the letters PNG follow.
    EXPECT_EQ(bytes, "\x89PNG picture bytes");
    EXPECT_TRUE(logHas("facebook head dowload success"));
    // The test server has no cloud service: the query fails and the home screen opens all the same.
    const auto lines = server->requestLines();
    // Being last in the list, the cloud query came after the picture request.
    EXPECT_EQ(lines.back(), "POST /queryGameInfo.php HTTP/1.1");
    EXPECT_FALSE(IS_FACEBOOK_HAS_DATA);
}

TEST_F(StartTest, AFailedPictureShowsNeedNetworkAndAFailedSignInGoesHomeAsAGuest) {
    StartLayer* start = build();
    ASSERT_TRUE(until([&] { return !WaitBlocker::isBlocked(start); }));
    start->btnFacebookCallBack();
    // Here the address sits at the top level with plain slashes, not inside "data", so the screen
    // has to find it in both shapes.
    OnFacebookLoginSuccess("1234", "Pat Putter", R"({"url":")" + server->url("/missing") + R"("})");
    seconds(0.12);
    ASSERT_TRUE(until([&] {
        // The running scene is checked first: if the start screen had been replaced, the pointer
        // to it could no longer be used.
        return running()->getChildByName("StartLayer") && start->getChildByName("TipBoard") != nullptr;
    }));
    auto* tip = dynamic_cast<TipBoard*>(start->getChildByName("TipBoard"));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getTipType(), TipType::NeedNetwork);
    EXPECT_FALSE(WaitBlocker::isBlocked(start));
    EXPECT_EQ(homeScenes, 0);

    // The desktop has no Facebook: its platform answers the sign-in with a failure.
    start = build();
    ASSERT_TRUE(until([&] { return !WaitBlocker::isBlocked(start); }));
    tap(find(start->root(), "Button_facebook"));
    seconds(0.5);
    EXPECT_TRUE(IS_FACEBOOK_LOGIN_FAIL);
    EXPECT_EQ(homeScenes, 1);
}

TEST_F(StartTest, BackKeyAsksForTheExitBoardWhichQuitsOnYes) {
    StartLayer* start = build();
    ASSERT_TRUE(until([&] { return !WaitBlocker::isBlocked(start); }));
    platform::DesktopPlatform::setExitBoardHandler([] { ExitBoard::showOverRunningScene(); });
    clickReturnButton();
    clickReturnButton();  // once per tenth of a second
    seconds(0.12);
    EXPECT_EQ(platformCalls("showExitGameBoard"), 1);
    auto* board = dynamic_cast<ExitBoard*>(running()->getChildByName("ExitBoard"));
    ASSERT_NE(board, nullptr);
    tap(find(board->root(), "Button_no"));
    EXPECT_EQ(running()->getChildByName("ExitBoard"), nullptr);
    EXPECT_FALSE(eng::Director::getInstance()->isEnding());
    // The back key with the question open takes it away again, as its "No" does.
    clickReturnButton();
    seconds(0.12);
    ASSERT_NE(running()->getChildByName("ExitBoard"), nullptr);
    clickReturnButton();
    seconds(0.12);
    frames(1);
    EXPECT_EQ(running()->getChildByName("ExitBoard"), nullptr);
    EXPECT_FALSE(eng::Director::getInstance()->isEnding());
    clickReturnButton();
    seconds(0.12);
    board = dynamic_cast<ExitBoard*>(running()->getChildByName("ExitBoard"));
    ASSERT_NE(board, nullptr);
    tap(find(board->root(), "Button_yes"));
    EXPECT_TRUE(eng::Director::getInstance()->isEnding());
    platform::DesktopPlatform::setExitBoardHandler(nullptr);
}

TEST_F(StartTest, OnTheDesktopTheFacebookButtonSaysItIsNotAvailableBeforeItIsTried) {
    StartLayer* start = build();
    auto* note = dynamic_cast<eng::Text*>(find(start->root(), "Text_facebook_note"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->getString(), StartLayer::kFacebookUnavailable);
    auto* fb = dynamic_cast<eng::Widget*>(find(start->root(), "Button_facebook"));
    ASSERT_NE(fb, nullptr);
    EXPECT_FALSE(fb->isBright());
    // The line lies under the button, clear of it.
    EXPECT_LT(note->getBoundingBox().getMaxY(), fb->getBoundingBox().getMinY());
}
