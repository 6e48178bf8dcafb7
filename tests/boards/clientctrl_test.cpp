/*
 * Checks the traffic between ClientCtrl and the platform side in both directions. Outgoing methods
 * are compared with the calls that DesktopPlatform records: class, method, JNI signature and
 * arguments as text. Incoming reports are free functions that leave their text in globals such as
 * LEVEL_FILE_PATH and then post an event, so the tests read those globals from inside an observer.
 * Later tests run the whole loop, in which the desktop platform answers a call after a delay on
 * the clock that ScriptDriver advances, and the last one installs a bridge of its own.
 */
#include "platform/ClientCtrl.h"

#include <functional>
#include <memory>

#include "BoardsFixture.h"
#include "platform/PlatformBridge.h"

using platform::Reply;

namespace {
class ClientCtrlTest : public BoardsFixture {
protected:
    static ClientCtrl* client() { return ClientCtrl::share(); }
    // Searches the whole recent log, so a test that repeats calls has to clear the log first or an
    // older line could match.
    static bool logHas(const std::string& text) { return eng::Log::recent().find(text) != std::string::npos; }
};
}  // namespace

TEST_F(ClientCtrlTest, OutgoingCallsReachTheirJavaMethodWithTheirSignature) {
    struct Case {
        // Run only inside the loop, after the record and the log have been emptied.
        std::function<void()> call;
        const char* javaClass;
        const char* method;
        // In JNI notation the parameter types stand in brackets and the return type follows:
        // (Ljava/lang/String;Z)V takes a String and a boolean and returns nothing.
        const char* signature;
        // Arguments are compared as text, so true is "true" and 4.99 is "4.99". A null event
        // parameter is replaced by the event name: reportEventParam("Shop_open", nullptr) must
        // arrive as Shop_open twice.
        std::vector<std::string> args;
    };
    const std::string activity = platform::kAppActivityClass;
    const std::string video = platform::kClientAndroidClass;
    const std::string umeng = platform::kUMengClass;
    const Case cases[] = {
        {[] { client()->queryAll(); }, platform::kAppActivityClass, "queryAll", "()V", {}},
        {[] { client()->buyProduct("gold.5000"); },
         platform::kAppActivityClass,
         "buyProduct",
         "(Ljava/lang/String;)V",
         {"gold.5000"}},
        {[] { client()->consumeProduct("club.2"); },
         platform::kAppActivityClass,
         "consumeProduct",
         "(Ljava/lang/String;)V",
         {"club.2"}},
        {[] { client()->queryDetail("gold.15000"); },
         platform::kAppActivityClass,
         "queryDetail",
         "(Ljava/lang/String;)V",
         {"gold.15000"}},
        {[] { client()->cPlusPlusLog("cloud save failed", true); },
         platform::kAppActivityClass,
         "cPlusPlusLog",
         "(Ljava/lang/String;Z)V",
         {"cloud save failed", "true"}},
        {[] { client()->showExitBoard(); }, platform::kAppActivityClass, "showExitGameBoard", "()V", {}},
        {[] { client()->subAdjustEvent("tkn001"); },
         platform::kAppActivityClass,
         "adjustEvent",
         "(Ljava/lang/String;)V",
         {"tkn001"}},
        {[] { client()->subAdjustPriceEvent("tkn100", "USD", 4.99); },
         platform::kAppActivityClass,
         "adjustPriceEvent",
         "(Ljava/lang/String;Ljava/lang/String;D)V",
         {"tkn100", "USD", "4.99"}},
        {[] { client()->isVideoReady(); }, platform::kClientAndroidClass, "isVideoReady", "()Z", {}},
        {[] { client()->showVedioAd(); }, platform::kClientAndroidClass, "showVedioAd", "()V", {}},
        {[] { client()->reportEvent("Game_end"); },
         platform::kUMengClass,
         "onEvent",
         "(Ljava/lang/String;)V",
         {"Game_end"}},
        {[] { client()->reportEventParam("Buy_Suc", "gold.5000"); },
         platform::kUMengClass,
         "onEvent",
         "(Ljava/lang/String;Ljava/lang/String;)V",
         {"Buy_Suc", "gold.5000"}},
        {[] { client()->reportEventParam("Shop_open", nullptr); },
         platform::kUMengClass,
         "onEvent",
         "(Ljava/lang/String;Ljava/lang/String;)V",
         {"Shop_open", "Shop_open"}},
        {[] { client()->startLevel("Tutorial_2"); },
         platform::kUMengClass,
         "startLevel",
         "(Ljava/lang/String;)V",
         {"Tutorial_2"}},
        {[] { client()->finishLevel("level_3"); },
         platform::kUMengClass,
         "finishLevel",
         "(Ljava/lang/String;)V",
         {"level_3"}},
        {[] { client()->failLevel("level_4"); },
         platform::kUMengClass,
         "failLevel",
         "(Ljava/lang/String;)V",
         {"level_4"}},
        {[] { client()->getUMengOnlineConfig("in_app_opts"); },
         platform::kUMengClass,
         "getUMengOnlineConfig",
         "(Ljava/lang/String;)Ljava/lang/String;",
         {"in_app_opts"}},
    };
    for (const auto& c : cases) {
        // Empties the record, so that the first call found below is the one this row made.
        desktop()->reset();
        eng::Log::clearRecent();
        c.call();
        // Fatal, because the next line takes the first call. It also catches a method that crosses
        // the bridge more than once.
        ASSERT_EQ(desktop()->calls().size(), 1u) << c.method;
        const auto& call = desktop()->calls()[0];
        EXPECT_EQ(call.javaClass, c.javaClass);
        EXPECT_EQ(call.method, c.method);
        EXPECT_EQ(call.signature, c.signature) << c.method;
        EXPECT_EQ(call.args, c.args) << c.method;
        EXPECT_TRUE(logHas(call.text())) << call.text();
    }
    // Pins the exact text form on the last row's call, which is still in the record because
    // nothing has reset it since.
    EXPECT_EQ(desktop()->calls()[0].text(), "UMeng.getUMengOnlineConfig(in_app_opts)");
}

TEST_F(ClientCtrlTest, FacadeOperationsUseTheSettingsAndWriteTheirLogLinesFirst) {
    client()->rateUs();
    client()->contactUs();
    // The calls of both methods land in one list, so this also fixes their order: the ContactUs
    // event goes out before the mail link is opened. With no parameter of its own, the event
    // carries its name as the value.
    EXPECT_EQ(callTexts(),
              (std::vector<std::string>{"AppActivity.urlView(https://store.example.invalid/app/golf)",
                                        "UMeng.onEvent(ContactUs, ContactUs)",
                                        "AppActivity.mailTo(mailto:support@example.invalid)"}));
    EXPECT_TRUE(wasPosted("msgRateUs"));

    // From here on the order of log lines matters, so the searches must not meet lines from the
    // calls above.
    eng::Log::clearRecent();
    client()->subAdjustEvent("tkn002");
    client()->subAdjustPriceEvent("tkn100", "USD", 1.99);
    const std::string log = eng::Log::recent();
    size_t adjust = log.find("ClientCtrl subAdjust tkn002");
    size_t adjustCall = log.find("AppActivity.adjustEvent(tkn002)");
    size_t price = log.find("ClientCtrl subAdjustPrice tkn100");
    size_t priceCall = log.find("AppActivity.adjustPriceEvent(tkn100, USD, 1.99)");
    // find gives npos, the largest size_t, for a missing line. A missing adjustCall fails the
    // check against price, but a missing priceCall would pass "price < priceCall", which is why it
    // gets a check of its own at the end.
    ASSERT_NE(adjust, std::string::npos);
    ASSERT_NE(price, std::string::npos);
    EXPECT_LT(adjust, adjustCall);
    EXPECT_LT(adjustCall, price);
    EXPECT_LT(price, priceCall);
    EXPECT_NE(priceCall, std::string::npos);
}

// The observer copies LEVEL_FILE_PATH while the event is being delivered, so a report that posted
// first and stored afterwards would still show the old text.
TEST_F(ClientCtrlTest, IncomingReportsStoreTheirTextBeforeTheyPost) {
    struct Case {
        std::function<void()> report;
        const char* event;
        const char* stored;  // LEVEL_FILE_PATH while the event is posted; null: left as it was
    };
    const Case cases[] = {
        {[] { receiveData("gold.5000,club.2"); }, "msgQuerySuccess", "gold.5000,club.2"},
        {[] { receiveData(""); }, "msgQuerySuccess", ""},
        {[] { buyProductSuccess("gold.5000:GPA.1"); }, "msgBuyProductSuccess", "gold.5000:GPA.1"},
        {[] { consumeSuccess("{\"inapp_purchase_data\":{}}"); }, "msgConsumeSuccess",
         "{\"inapp_purchase_data\":{}}"},
        {[] { queryDetailSuccess("x&&US$4.99&&USD"); }, "msgQueryDetailSuccess", "x&&US$4.99&&USD"},
        {[] { buyFail(); }, "msgBuyFail", nullptr},
        {[] { consumeFail(); }, "msgConsumeFail", nullptr},
        {[] { watchAdSuccess(); }, "msgWatchAdSuccess", nullptr},
        {[] { clickReturnButton(); }, "msgClickAndroidReturnButton", nullptr},
        {[] { OnFacebookLoginFail(); }, "msgFaceBookLoginFail", nullptr},
    };
    auto* center = eng::NotificationCenter::getInstance();
    // Only its address is used, as the key under which the observer is added and removed.
    int tag = 0;
    for (const auto& c : cases) {
        // A marker that differs from each stored text, so that "left as it was" can be told from
        // storing an empty string.
        LEVEL_FILE_PATH = "before";
        center->clearHistory();
        // Remains if the observer is never called, and matches no row's expected text.
        std::string seen = "(not posted)";
        center->addObserver(
            &tag, [&](eng::Ref*) { seen = LEVEL_FILE_PATH; }, c.event);
        c.report();
        // The lambda refers to seen, which ends with this pass of the loop, so the observer has to
        // go before then.
        center->removeAllObservers(&tag);
        EXPECT_EQ(posted(), std::vector<std::string>{c.event}) << c.event;  // one event, no other
        EXPECT_EQ(seen, c.stored ? c.stored : "before") << c.event;
    }
}

// All three globals hold old values first and are joined at the moment of the event. A value that
// is stored late, or not at all, therefore shows up in the joined string.
TEST_F(ClientCtrlTest, FacebookSignInReplacesAllThreeValuesBeforeItPosts) {
    FaceBookID = "old";
    FaceBookName = "Old Name";
    FaceBookPic = "{}";
    std::string seen;
    int tag = 0;
    eng::NotificationCenter::getInstance()->addObserver(
        &tag, [&](eng::Ref*) { seen = FaceBookID + "|" + FaceBookName + "|" + FaceBookPic; },
        "msgFaceBookLoginSuccess");
    OnFacebookLoginSuccess("10203040", "Ada", "{\"url\":\"https://pic.invalid/a.png\"}");
    eng::NotificationCenter::getInstance()->removeAllObservers(&tag);
    EXPECT_EQ(seen, "10203040|Ada|{\"url\":\"https://pic.invalid/a.png\"}");
    // SetUp clears LEVEL_FILE_PATH but not these three, so they are emptied here for the tests
    // that follow.
    FaceBookID.clear();
    FaceBookName.clear();
    FaceBookPic.clear();
}

// Each row gives a text of {name=value} entries, a name and the value expected. In "{ k = a=b c }"
// the first equals sign ends the name, and later ones are dropped along with the spaces, which
// leaves "abc". An absent name and an empty value both give an empty string, so a caller can't
// tell them apart.
TEST_F(ClientCtrlTest, OnlineConfigurationEntriesAreFoundByName) {
    struct Case {
        const char* text;
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {"{a=1}{b=2}", "b", "2"},
        {"{a=1}{b=2}", "c", ""},
        {"{ k = a=b c }", "k", "abc"},
        {"{server_time = 1}{rate_pop=12}", "rate_pop", "12"},
        {"{a=1}{a=2}", "a", "1"},                   // the first entry wins
        {"{ab=1}{a=2}", "a", "2"},                  // names match exactly
        {"{\trate_pop\n=\n7\t}", "rate_pop", "7"},  // tabs and line feeds are dropped too
        {"{a=}", "a", ""},
        {"{a=1", "a", ""},        // never closed
        {"a=1}", "a", ""},        // read outside braces: no entry
        {"{a=1{b=2}", "b", "2"},  // a brace starts a new name
        {"", "a", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UMengSDKCtrl::parseUMengOnlineConfig(c.text, c.name), c.value) << c.text << " / " << c.name;
}

// Follows one purchase frame by frame, then checks the other store answers, the failures and a
// store that stays silent. The settings of the desktop platform are changed between the steps and
// stay in force for the later ones.
TEST_F(ClientCtrlTest, DesktopStoreAnswersInALaterFrameAsConfigured) {
    client()->buyProduct("gold.5000");
    EXPECT_FALSE(wasPosted("msgBuyProductSuccess"));  // never inside the call
    // Two frames must be too short for the default delay, and 0.4 seconds more must be enough. In
    // between, the answer counts as pending.
    eng::ScriptDriver::advanceFrames(2);
    EXPECT_FALSE(wasPosted("msgBuyProductSuccess"));  // not before the delay
    EXPECT_EQ(desktop()->pendingAnswers(), 1);
    eng::ScriptDriver::advanceSeconds(0.4);
    EXPECT_TRUE(wasPosted("msgBuyProductSuccess"));
    // rfind with position 0 can match only at the very start, so this is a prefix test: the
    // product id and a colon, whatever follows.
    EXPECT_EQ(LEVEL_FILE_PATH.rfind("gold.5000:", 0), 0u) << LEVEL_FILE_PATH;
    EXPECT_EQ(desktop()->pendingAnswers(), 0);

    // With this shorter delay, 0.1 virtual seconds are enough for each answer below.
    desktop()->answers().delay = 0.05f;
    client()->consumeProduct("gold.5000");
    eng::ScriptDriver::advanceSeconds(0.1);
    EXPECT_TRUE(wasPosted("msgConsumeSuccess"));
    EXPECT_NE(LEVEL_FILE_PATH.find("\"inapp_purchase_data\":{"), std::string::npos) << LEVEL_FILE_PATH;
    EXPECT_NE(LEVEL_FILE_PATH.find("\"productId\":\"gold.5000\""), std::string::npos) << LEVEL_FILE_PATH;
    EXPECT_NE(LEVEL_FILE_PATH.find("\"inapp_data_signature\":\""), std::string::npos) << LEVEL_FILE_PATH;

    client()->queryDetail("gold.15000");
    eng::ScriptDriver::advanceSeconds(0.1);
    // Product id, price and currency come in one string, parted by "&&".
    EXPECT_EQ(LEVEL_FILE_PATH, "gold.15000&&$4.99&&USD");

    desktop()->answers().ownedProducts = "gold.5000,club.2";
    client()->queryAll();
    eng::ScriptDriver::advanceSeconds(0.1);
    EXPECT_EQ(LEVEL_FILE_PATH, "gold.5000,club.2");

    // Drops the successes from the history, so the list below holds just the two failures, in the
    // order of their calls.
    eng::NotificationCenter::getInstance()->clearHistory();
    desktop()->answers().purchase = Reply::Fail;
    desktop()->answers().consume = Reply::Fail;
    client()->buyProduct("club.5");
    client()->consumeProduct("club.5");
    eng::ScriptDriver::advanceSeconds(0.1);
    EXPECT_EQ(posted(), (std::vector<std::string>{"msgBuyFail", "msgConsumeFail"}));

    eng::NotificationCenter::getInstance()->clearHistory();
    // With this reply the call is still recorded, but no event follows it, even after ten times
    // the delay.
    desktop()->answers().purchase = Reply::None;
    client()->buyProduct("club.5");
    eng::ScriptDriver::advanceSeconds(0.5);
    EXPECT_TRUE(posted().empty());
    // The answered, the failed and the silent purchase each left one call.
    EXPECT_EQ(desktop()->callsTo("buyProduct").size(), 3u);
}

// showVedioAd returns nothing; the reward comes as an event after the delay. With videoReady off
// the same call posts no event, although the wait of 0.3 seconds is six times the delay.
TEST_F(ClientCtrlTest, RewardedVideoPaysOnlyWhenReady) {
    desktop()->answers().delay = 0.05f;
    EXPECT_TRUE(client()->isVideoReady());
    client()->showVedioAd();
    eng::ScriptDriver::advanceSeconds(0.1);
    EXPECT_EQ(posted(), std::vector<std::string>{"msgWatchAdSuccess"});

    eng::NotificationCenter::getInstance()->clearHistory();
    desktop()->answers().videoReady = false;
    EXPECT_FALSE(client()->isVideoReady());
    client()->showVedioAd();
    eng::ScriptDriver::advanceSeconds(0.3);
    EXPECT_TRUE(posted().empty());
}

// Goes up through the sources in turn: with nothing set the text is empty, then a value from the
// settings is found, and at last an answer given by the test replaces it.
TEST_F(ClientCtrlTest, OnlineConfigurationComesFromTheTestOrElseTheSettings) {
    EXPECT_EQ(client()->getUMengOnlineConfig("in_app_opts"), "");
    ::setenv("GOLF_SETTING_ONLINE_CONFIG_IN_APP_OPTS", "{server_time=0}", 1);
    // The variable is taken in during load, so it can be unset straight afterwards and the loaded
    // value still stands.
    ASSERT_TRUE(eng::Settings::getInstance()->load("settings.json"));
    ::unsetenv("GOLF_SETTING_ONLINE_CONFIG_IN_APP_OPTS");
    EXPECT_EQ(client()->getUMengOnlineConfig("in_app_opts"), "{server_time=0}");
    desktop()->answers().onlineConfig["in_app_opts"] = "{rate_pop=12}";
    EXPECT_EQ(UMengSDKCtrl::parseUMengOnlineConfig(client()->getUMengOnlineConfig("in_app_opts"), "rate_pop"),
              "12");
    EXPECT_EQ(client()->getUMengOnlineConfig("other"), "");
    // Loads once more without the variable, so that the shared settings don't carry this value
    // into later tests.
    ASSERT_TRUE(eng::Settings::getInstance()->load("settings.json"));
}

TEST_F(ClientCtrlTest, AnotherBridgeTakesEveryCallAndAMissingMethodAnswersNothing) {
    // A platform side that has none of the methods, as a JNI bridge sees an older app.
    struct EmptyBridge : platform::PlatformBridge {
        // Points at the test's own vector: install takes over the bridge, and the list of calls
        // has to outlive it.
        std::vector<std::string>* seen;
        explicit EmptyBridge(std::vector<std::string>* s) : seen(s) {}
        void callVoid(const char*, const char* method, const char*, const platform::BridgeArgs&) override {
            seen->push_back(method);
        }
        bool callBool(const char*, const char* method, const char*, const platform::BridgeArgs&) override {
            seen->push_back(method);
            return false;
        }
        std::string callString(const char*, const char* method, const char*,
                               const platform::BridgeArgs&) override {
            seen->push_back(method);
            return "";
        }
    };
    std::vector<std::string> seen;
    platform::PlatformBridge::install(std::make_unique<EmptyBridge>(&seen));
    // While the other bridge is installed, desktop() gives null and must not be used.
    EXPECT_EQ(platform::DesktopPlatform::active(), nullptr);
    client()->buyProduct("gold.5000");
    EXPECT_FALSE(client()->isVideoReady());
    EXPECT_EQ(client()->getUMengOnlineConfig("in_app_opts"), "");
    // Leaves time for a store answer to arrive, had the purchase reached the desktop platform
    // after all.
    eng::ScriptDriver::advanceSeconds(0.5);
    // Installing null brings the desktop platform back. Without this, TearDown would call reset()
    // through a null pointer.
    platform::PlatformBridge::install(nullptr);
    ASSERT_NE(desktop(), nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"buyProduct", "isVideoReady", "getUMengOnlineConfig"}));
    EXPECT_TRUE(posted().empty());
    EXPECT_TRUE(desktop()->calls().empty());
}
