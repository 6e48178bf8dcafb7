// The platform bridge over JNI in a real JVM: the game's outgoing calls reach the Java stand-ins
// with their signatures and UTF-8 texts, and the stand-ins' answers, made on their own threads,
// come back through the exported entry points as stored values and events on the main thread.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "JvmHarness.h"
#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "base/Settings.h"
#include "event/NotificationCenter.h"
#include "platform/ClientCtrl.h"
#include "platform/PlatformBridge.h"
#include "platform/jni/JniPlatform.h"

namespace {

using platform::kAppActivityClass;
using platform::kPvpAgentClass;

class JniBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoToStderr(false);
        ASSERT_TRUE(jvmtest::startJvm());
        ASSERT_TRUE(eng::Settings::getInstance()->load(std::string(std::getenv("GOLF_TEST_RESOURCES")) +
                                                       "/settings.json"));
        // The outgoing calls need the settings in place before a test makes its first one.
        eng::MainThreadQueue::instance().clear();
        events()->clearHistory();
        LEVEL_FILE_PATH.clear();
    }
    void TearDown() override { platform::PlatformBridge::install(nullptr); }

    static eng::NotificationCenter* events() { return eng::NotificationCenter::getInstance(); }
    static ClientCtrl* client() { return ClientCtrl::share(); }

    // Waits for an answer from a Java thread to be handed to this thread, checks that nothing was
    // posted before it ran here, then runs it.
    static bool deliver(int limitMs = 5000) {
        // The steady clock keeps the limit right even if the system time is changed during the
        // wait. Running out of time returns false, which tests also use to show that no answer
        // comes.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (eng::MainThreadQueue::instance().pending() == 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The history must be empty when deliver() is called, so a test that has already seen an
        // event clears it before waiting for the next answer.
        EXPECT_TRUE(events()->postedHistory().empty()) << "an event was posted off the main thread";
        // Runs the queued work on the calling thread, which is the test's main thread; the events
        // appear in the history only from here on.
        eng::MainThreadQueue::instance().drain();
        return true;
    }
    static std::vector<std::string> posted() { return events()->postedHistory(); }
};

TEST_F(JniBridgeTest, StoreAnswersArriveAsStoredTextsAndEvents) {
    // One row per store call: how the Java side is told to answer, the call itself, the text it
    // must record there, and the event and stored text that must come back.
    const struct {
        const char* purchase;
        const char* consume;
        std::function<void()> call;
        std::string call_text;
        std::string event;
        std::string stored;  // prefix of LEVEL_FILE_PATH
    } cases[] = {
        {"succeed", "succeed", [] { client()->buyProduct("gold.5000"); }, "AppActivity.buyProduct(gold.5000)",
         "msgBuyProductSuccess", "gold.5000:JVM."},
        {"fail", "succeed", [] { client()->buyProduct("club.2"); }, "AppActivity.buyProduct(club.2)",
         "msgBuyFail", ""},
        {"succeed", "succeed", [] { client()->consumeProduct("gold.5000"); },
         "AppActivity.consumeProduct(gold.5000)", "msgConsumeSuccess",
         "{\"inapp_purchase_data\":{\"orderId\":\"JVM."},
        // A failed consumption is its own event, not a failed purchase.
        {"succeed", "fail", [] { client()->consumeProduct("gold.5000"); },
         "AppActivity.consumeProduct(gold.5000)", "msgConsumeFail", ""},
        {"succeed", "succeed", [] { client()->queryDetail("club.5"); }, "AppActivity.queryDetail(club.5)",
         "msgQueryDetailSuccess", "club.5&&$1.99&&USD"},
        // No product owned: the event still comes, with an empty list.
        {"succeed", "succeed", [] { client()->queryAll(); }, "AppActivity.queryAll()", "msgQuerySuccess", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call_text);
        jvmtest::resetStandins();
        jvmtest::answer("purchase", c.purchase);
        jvmtest::answer("consume", c.consume);
        events()->clearHistory();
        // A marker that shows whether the answer wrote the text at all: a failure must leave it,
        // while an empty product list must replace it with "".
        LEVEL_FILE_PATH = "stale";
        c.call();
        // Checked before deliver(), since the outgoing call is recorded while it is being made and
        // only the answer comes later. Taking the calls also empties the record.
        EXPECT_EQ(jvmtest::takeCalls(), std::vector<std::string>{c.call_text});
        ASSERT_TRUE(deliver());
        EXPECT_EQ(posted(), std::vector<std::string>{c.event});
        // Failures are told apart by event name, because their empty stored text means "untouched"
        // here and not "emptied". The last branch is a starts-with test: rfind from position 0 can
        // match only at the beginning, so the part of an order id after "JVM." may vary.
        if (c.event == "msgBuyFail" || c.event == "msgConsumeFail")
            EXPECT_EQ(LEVEL_FILE_PATH, "stale");
        else if (c.stored.empty())
            EXPECT_EQ(LEVEL_FILE_PATH, "");
        else
            EXPECT_EQ(LEVEL_FILE_PATH.rfind(c.stored, 0), 0u) << LEVEL_FILE_PATH;
    }
}

// deliver() would be wrong here: it waits for queued work, and an answer given on the main thread
// is not queued but has already posted its event when queryAll() returns.
TEST_F(JniBridgeTest, AnAnswerOnTheMainThreadTakesEffectAtOnce) {
    jvmtest::answer("delay", "sync");
    jvmtest::answer("owned", "gold.5000,club.2");
    client()->queryAll();  // Java answers inside the call, on this thread
    EXPECT_EQ(eng::MainThreadQueue::instance().pending(), 0u);
    EXPECT_EQ(posted(), std::vector<std::string>{"msgQuerySuccess"});
    EXPECT_EQ(LEVEL_FILE_PATH, "gold.5000,club.2");
}

TEST_F(JniBridgeTest, RewardedVideoPaysOnlyWhenReadyAndWatched) {
    EXPECT_TRUE(client()->isVideoReady());
    client()->showVedioAd();
    ASSERT_TRUE(deliver());
    EXPECT_EQ(posted(), std::vector<std::string>{"msgWatchAdSuccess"});
    // The list is compared whole, so showVedioAd() must not send a readiness query of its own.
    EXPECT_EQ(jvmtest::takeCalls(),
              (std::vector<std::string>{"ClientAndroid.isVideoReady()", "ClientAndroid.showVedioAd()"}));

    jvmtest::answer("videoReady", "no");
    // Drops the success event of the first half, which would otherwise fail the emptiness check
    // below.
    events()->clearHistory();
    EXPECT_FALSE(client()->isVideoReady());
    client()->showVedioAd();
    // Waits the full 200 ms, since only the passing of time can show that no answer arrives.
    EXPECT_FALSE(deliver(200));
    EXPECT_TRUE(posted().empty());
}

TEST_F(JniBridgeTest, FacebookSignInReplacesAllThreeValuesBeforeItsEvent) {
    FaceBookID = "old id";
    FaceBookName = "old name";
    FaceBookPic = "old picture";
    std::vector<std::string> seen;
    // Only its address matters, as the key under which the observer is added and later removed.
    const int owner = 0;
    // The values are copied at the moment the event is posted, so one stored only after the event
    // would show up as its old text.
    events()->addObserver(
        &owner,
        [&](eng::Ref*) {
            seen = {FaceBookID, FaceBookName, FaceBookPic};
        },
        "msgFaceBookLoginSuccess");
    // A name beyond the Basic Multilingual Plane and with accents survives both directions.
    const std::string name = "Zo\xC3\xAB \xF0\x9F\x8F\x8C G\xC3\xB6lf";
    // JNI's own string functions use modified UTF-8, which writes such a character as two
    // three-byte surrogates and not as the four bytes given here, so the text survives only if the
    // bridge converts it.
    jvmtest::answer("facebook.id", "4242");
    jvmtest::answer("facebook.name", name);
    jvmtest::callStatic(kPvpAgentClass, "facebookLogin", "()V");
    ASSERT_TRUE(deliver());
    // The observer refers to the local "seen", so it must be gone before this test returns.
    events()->removeAllObservers(&owner);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "4242", name, "{\"data\":{\"url\":\"http:\\/\\/127.0.0.1\\/picture\\/4242.png\"}}"}));

    jvmtest::answer("facebook", "fail");
    jvmtest::callStatic(kPvpAgentClass, "facebookLogin", "()V");
    // Clearing after the call loses nothing: the new answer can only be queued until deliver()
    // runs it, so just the earlier success event is removed.
    events()->clearHistory();
    ASSERT_TRUE(deliver());
    EXPECT_EQ(posted(), std::vector<std::string>{"msgFaceBookLoginFail"});
    // A failed sign-in leaves the values of the last successful one.
    EXPECT_EQ(FaceBookID, "4242");
}

TEST_F(JniBridgeTest, OutgoingCallsCarryTheirArgumentsAndTexts) {
    client()->reportEvent("Game_start");
    client()->reportEventParam("Buy_Attempt", "gold.5000");
    // With no parameter the event's name is sent in its place, hence "ContactUs, ContactUs" in the
    // expected calls.
    client()->reportEventParam("ContactUs", nullptr);
    client()->startLevel("level_3");
    client()->finishLevel("level_3");
    client()->failLevel("Tutorial_1");
    client()->cPlusPlusLog("caf\xC3\xA9", true);
    client()->subAdjustPriceEvent("tkn100", "USD", 4.99);
    client()->subAdjustEvent("tkn001");
    client()->showExitBoard();
    // Makes two outgoing calls, an event and then the mail, so the eleven calls here leave twelve
    // records.
    client()->contactUs();
    EXPECT_EQ(
        jvmtest::takeCalls(),
        (std::vector<std::string>{
            "UMeng.onEvent(Game_start)", "UMeng.onEvent(Buy_Attempt, gold.5000)",
            "UMeng.onEvent(ContactUs, ContactUs)", "UMeng.startLevel(level_3)", "UMeng.finishLevel(level_3)",
            "UMeng.failLevel(Tutorial_1)", "AppActivity.cPlusPlusLog(caf\xC3\xA9, true)",
            "AppActivity.adjustPriceEvent(tkn100, USD, 4.99)", "AppActivity.adjustEvent(tkn001)",
            "AppActivity.showExitGameBoard()", "UMeng.onEvent(ContactUs, ContactUs)",
            "AppActivity.mailTo(mailto:support@example.invalid)"}));

    // Several settings share one text, each as a key and value in braces; the parser picks one out
    // by key, and the three-byte character checks that UTF-8 survives on the way in.
    jvmtest::answer("config.in_app_opts", "{server_time = 1}{rate_pop=12}{name=\xE2\x9B\xB3}");
    EXPECT_EQ(UMengSDKCtrl::parseUMengOnlineConfig(client()->getUMengOnlineConfig("in_app_opts"), "rate_pop"),
              "12");
    EXPECT_EQ(UMengSDKCtrl::parseUMengOnlineConfig(client()->getUMengOnlineConfig("in_app_opts"), "name"),
              "\xE2\x9B\xB3");
    EXPECT_EQ(client()->getUMengOnlineConfig("other"), "");  // Java answers null
}

TEST_F(JniBridgeTest, AMissingClassOrMethodOrAThrowingOneDoesNothing) {
    auto& bridge = platform::PlatformBridge::current();
    // A failed JNI lookup leaves a Java exception pending, and hardly any JNI call is allowed
    // until it is cleared, so each of these steps also tests the cleanup after the one before it.
    bridge.callVoid(kAppActivityClass, "noSuchMethod", "()V", {});
    bridge.callVoid(kAppActivityClass, "buyProduct", "(I)V", {});  // wrong signature
    // Calls that return a value fall back to false or an empty string when the class can't be
    // found.
    EXPECT_FALSE(bridge.callBool("com/example/Missing", "isVideoReady", "()Z", {}));
    EXPECT_EQ(bridge.callString("com/example/Missing", "getUMengOnlineConfig",
                                "(Ljava/lang/String;)Ljava/lang/String;", {std::string("k")}),
              "");
    bridge.callVoid(kAppActivityClass, "urlView", "(Ljava/lang/String;)V", {std::string("throw")});
    // The throwing method was reached and recorded itself before it threw; the failed lookups
    // above reached no Java code and left no record.
    EXPECT_EQ(jvmtest::takeCalls(), std::vector<std::string>{"AppActivity.urlView(throw)"});
    // The bridge still works after all of that.
    client()->queryAll();
    EXPECT_EQ(jvmtest::takeCalls(), std::vector<std::string>{"AppActivity.queryAll()"});
    ASSERT_TRUE(deliver());
}

TEST_F(JniBridgeTest, ManyCallsLeaveNoLocalReferencesBehindAndRaiseNoJniWarning) {
    // The checked JNI mode warns on standard output when a thread's local references outgrow
    // their frame (the main thread never leaves its frame, so a leak would show here) and when
    // a call goes on with an exception pending.
    std::fflush(stdout);
    char path[] = "/tmp/golf-jni-XXXXXX";
    const int file = mkstemp(path);
    ASSERT_GE(file, 0);
    // Keeps the real standard output for restoring. The redirection works on the descriptor
    // because the JVM writes its warnings there itself, not through this program's streams.
    const int saved = dup(1);
    dup2(file, 1);
    // JNI guarantees room for only 16 local references, so even one leaked per round would far
    // outgrow the frame in 300 rounds.
    for (int i = 0; i < 300; ++i) {
        client()->reportEventParam("Buy_Attempt", "gold.5000");
        client()->getUMengOnlineConfig("in_app_opts");
        client()->isVideoReady();
    }
    // Throws inside Java, so that the JNI calls made by queryDetail() would raise the warning if
    // the exception were still pending.
    platform::PlatformBridge::current().callVoid(kAppActivityClass, "urlView", "(Ljava/lang/String;)V",
                                                 {std::string("throw")});
    client()->queryDetail("gold.5000");
    // Pushes buffered text into the file while descriptor 1 still points to it.
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(file);
    std::ifstream in(path);
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path);
    EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
    // 300 rounds of three calls make 900, plus urlView and queryDetail.
    EXPECT_EQ(jvmtest::takeCalls().size(), 902u);
    // Takes in the answer to queryDetail(), so that it can't turn up in the queue during a later
    // test.
    ASSERT_TRUE(deliver());
}

TEST_F(JniBridgeTest, EveryEntryPointIsExportedUnderItsJavaName) {
    // The JVM finds a native method by this form of name: "Java_", the package and class with
    // underscores for dots, then the method. Renaming either side still compiles and fails only
    // when Java makes the call.
    const char* names[] = {
        "Java_tarnwick_solitaire_plumvexa_klondike_tripeaks_freecell_golf_solitaire_AppActivity_receiveData",
        "Java_tarnwick_solitaire_plumvexa_klondike_tripeaks_freecell_golf_solitaire_AppActivity_"
        "buyProductSuccess",
        "Java_tarnwick_solitaire_plumvexa_klondike_tripeaks_freecell_golf_solitaire_AppActivity_"
        "consumeSuccess",
        "Java_tarnwick_solitaire_plumvexa_klondike_tripeaks_freecell_golf_solitaire_AppActivity_"
        "queryDetailSuccess",
        "Java_tarnwick_solitaire_plumvexa_klondike_tripeaks_freecell_golf_solitaire_AppActivity_"
        "buyProductFail",
        "Java_tarnwick_solitaire_plumvexa_klondike_tripeaks_freecell_golf_solitaire_AppActivity_consumeFail",
        "Java_tarnwick_solitaire_plumvexa_klondike_tripeaks_freecell_golf_solitaire_ClientAndroid_"
        "watchAdSuccess",
        "Java_tarnwick_solitaire_plumvexa_klondike_tripeaks_freecell_golf_solitaire_AppActivity_"
        "clickReturnButton",
        "Java_com_ostrevo_pvp_Agent_OnFacebookLoginSuccess",
        "Java_com_ostrevo_pvp_Agent_OnFacebookLoginFail",
    };
    // Searches the symbols visible in the whole process, so a function that is compiled in but not
    // exported counts as absent.
    for (const char* name : names) EXPECT_NE(dlsym(RTLD_DEFAULT, name), nullptr) << name;

    // The back key from the platform's own thread.
    jvmtest::callStatic(kAppActivityClass, "pressBack", "()V");
    ASSERT_TRUE(deliver());
    EXPECT_EQ(posted(), std::vector<std::string>{"msgClickAndroidReturnButton"});
}

}  // namespace
