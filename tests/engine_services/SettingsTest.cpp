#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>

#include "TempDir.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/Settings.h"

using eng::Settings;

namespace {
constexpr const char* kSecretDefault = "0000000000000000000000000000000000000000";
constexpr const char* kSecretOverride = "a9c1f00dfeedbeefcafe0123456789abcdef4242";

void write(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

size_t countLines(const std::string& log, const std::string& needle) {
    size_t n = 0;
    for (size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) ++n;
    return n;
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoToStderr(false);
        eng::Log::clearRecent();
        eng::Paths::setConfigDir(tmp.file("config"));
        defaults = tmp.file("settings.json");
        write(defaults, R"({
            "_about": "test defaults",
            "time_service_url": {"value": "http://127.0.0.1:1000"},
            "cloud_save_url": {"value": "http://127.0.0.1:2000"},
            "statistics_url": "http://127.0.0.1:3000",
            "game_server_tcp_port": {"value": 4000},
            "analytics_secret_key": {"value": "0000000000000000000000000000000000000000", "secret": true}
        })");
        for (const char* k : {"time_service_url", "cloud_save_url", "statistics_url", "game_server_tcp_port",
                              "analytics_secret_key"}) {
            unsetenv(Settings::envName(k).c_str());
        }
    }
    void TearDown() override {
        unsetenv("GOLF_SETTING_CLOUD_SAVE_URL");
        unsetenv("GOLF_SETTING_ANALYTICS_SECRET_KEY");
        unsetenv("GOLF_SETTING_GAME_SERVER_TCP_PORT");
        eng::Paths::setConfigDir("");
    }
    void writeOverride(const std::string& text) { write(eng::Paths::configDir() + "/settings.json", text); }

    TempDir tmp;
    std::string defaults;
    Settings* settings = Settings::getInstance();
};
}  // namespace

TEST_F(SettingsTest, ConfigFileOverridesDefaultsAndEnvironmentOverridesBoth) {
    writeOverride(R"({"time_service_url": "http://127.0.0.1:1111",
                      "cloud_save_url": {"value": "http://127.0.0.1:2222"},
                      "analytics_secret_key": {"value": "not-shown", "secret": false},
                      "no_such_setting": "x"})");
    setenv("GOLF_SETTING_CLOUD_SAVE_URL", "http://127.0.0.1:2999", 1);
    setenv("GOLF_SETTING_GAME_SERVER_TCP_PORT", "4444", 1);
    ASSERT_TRUE(settings->load(defaults));

    EXPECT_EQ(settings->getString("time_service_url"), "http://127.0.0.1:1111");  // config file
    EXPECT_EQ(settings->getString("cloud_save_url"), "http://127.0.0.1:2999");    // environment
    EXPECT_EQ(settings->getString("statistics_url"), "http://127.0.0.1:3000");    // plain default
    EXPECT_EQ(settings->getInt("game_server_tcp_port", 0), 4444);
    EXPECT_TRUE(settings->isSecret("analytics_secret_key"));  // an override cannot unmark a secret
    EXPECT_FALSE(settings->has("no_such_setting"));
    EXPECT_NE(eng::Log::recent().find("unknown setting \"no_such_setting\""), std::string::npos);
    EXPECT_EQ(settings->getString("missing", "fallback"), "fallback");
}

TEST_F(SettingsTest, SecretsNeverReachDescribeOrTheLog) {
    setenv("GOLF_SETTING_ANALYTICS_SECRET_KEY", kSecretOverride, 1);
    ASSERT_TRUE(settings->load(defaults));
    EXPECT_EQ(settings->getString("analytics_secret_key"), kSecretOverride);
    EXPECT_EQ(settings->getInt("analytics_secret_key", -1), -1);  // not a number: logged without the value

    std::string text = settings->describe();
    EXPECT_NE(text.find("analytics_secret_key = ***\n"), std::string::npos) << text;
    EXPECT_NE(text.find("time_service_url = http://127.0.0.1:1000\n"), std::string::npos) << text;
    EXPECT_EQ(text.find(kSecretOverride), std::string::npos);
    EXPECT_EQ(eng::Log::recent().find(kSecretOverride), std::string::npos);
    EXPECT_EQ(eng::Log::recent().find(kSecretDefault), std::string::npos);
}

TEST_F(SettingsTest, AMalformedOverrideIsNamedOnceAndTheDefaultsStay) {
    // The fault sits right after a secret: the log must not quote the text around it.
    writeOverride(std::string(R"({"analytics_secret_key": ")") + kSecretOverride +
                  R"(" "time_service_url": 1})");
    ASSERT_TRUE(settings->load(defaults));
    std::string log = eng::Log::recent();
    EXPECT_EQ(countLines(log, eng::Paths::configDir() + "/settings.json"), 1u) << log;
    EXPECT_EQ(log.find(kSecretOverride), std::string::npos);
    EXPECT_EQ(settings->getString("analytics_secret_key"), kSecretDefault);
    EXPECT_EQ(settings->getString("time_service_url"), "http://127.0.0.1:1000");
}

TEST_F(SettingsTest, MissingOrMalformedDefaultsLeaveOnlyFallbacks) {
    struct Case {
        const char* name;
        const char* content;  // nullptr: no file
    } cases[] = {{"missing", nullptr}, {"malformed", "{\"time_service_url\": "}, {"not an object", "[1, 2]"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = tmp.file(std::string("defaults-") + c.name + ".json");
        if (c.content) write(path, c.content);
        eng::Log::clearRecent();
        EXPECT_FALSE(settings->load(path));
        EXPECT_EQ(settings->getString("time_service_url", "fb"), "fb");
        EXPECT_EQ(settings->getInt("game_server_tcp_port", 7), 7);
        EXPECT_EQ(settings->describe(), "");
        EXPECT_EQ(countLines(eng::Log::recent(), path), 1u) << eng::Log::recent();
    }
}

TEST_F(SettingsTest, WholeNumbersOnlyForGetInt) {
    writeOverride(R"({"time_service_url": "12x", "game_server_tcp_port": "65535"})");
    ASSERT_TRUE(settings->load(defaults));
    EXPECT_EQ(settings->getInt("game_server_tcp_port", 1), 65535);
    EXPECT_EQ(settings->getInt("time_service_url", 1), 1);
    EXPECT_NE(eng::Log::recent().find("\"time_service_url\" = \"12x\" is not a whole number"),
              std::string::npos);
}

// The defaults shipped with the game hold every setting the game needs, in the right shape.
TEST_F(SettingsTest, ShippedDefaultsAreCompleteAndPointAtLoopback) {
    const char* resources = std::getenv("GOLF_TEST_RESOURCES");
    ASSERT_NE(resources, nullptr);
    eng::FileUtils::getInstance()->setResourceRoots({resources});
    eng::Log::clearRecent();
    ASSERT_TRUE(settings->load("settings.json"));

    const std::regex hex32("[0-9a-f]{32}"), hex40("[0-9a-f]{40}"), token("[A-Za-z0-9]{6}"),
        lowerAlnum24("[a-z0-9]{24}"), appKey("[a-z]+_[a-z0-9]{24}"),
        loopbackUrl("http://127\\.0\\.0\\.1:([0-9]+)/?");
    EXPECT_TRUE(std::regex_match(settings->getString("analytics_game_key"), hex32));
    EXPECT_TRUE(std::regex_match(settings->getString("analytics_secret_key"), hex40));
    EXPECT_TRUE(settings->isSecret("analytics_secret_key"));
    EXPECT_TRUE(std::regex_match(settings->getString("cloud_save_app_id"), lowerAlnum24));
    EXPECT_TRUE(std::regex_match(settings->getString("sdk_app_key"), appKey));
    EXPECT_EQ(settings->getString("sdk_app_key").size(), 32u);
    EXPECT_FALSE(settings->getString("store_page_url").empty());
    EXPECT_NE(settings->getString("support_mail").find('@'), std::string::npos);

    std::set<std::string> ports;
    for (const char* k : {"time_service_url", "cloud_save_url", "statistics_url", "game_server_http_url",
                          "game_server_dev_http_url"}) {
        std::smatch m;
        std::string url = settings->getString(k);
        ASSERT_TRUE(std::regex_match(url, m, loopbackUrl)) << k << " = " << url;
        ports.insert(m[1]);
    }
    EXPECT_EQ(settings->getString("game_server_tcp_host"), "127.0.0.1");
    ports.insert(std::to_string(settings->getInt("game_server_tcp_port")));
    EXPECT_EQ(ports.size(), 6u) << "every server has a port of its own";
    EXPECT_EQ(settings->getString("game_server_http_url").back(), '/');

    for (const char* kind : {"gold", "club"}) {
        for (int amount : std::string(kind) == "gold"
                              ? std::vector<int>{500, 5000, 15000, 32000, 70000, 200000, 420000}
                              : std::vector<int>{1, 2, 5, 12, 25, 65, 135}) {
            std::string key = std::string("attribution_token_") + kind + "_" + std::to_string(amount);
            EXPECT_TRUE(std::regex_match(settings->getString(key), token)) << key;
        }
    }
    EXPECT_TRUE(std::regex_match(settings->getString("attribution_token_purchase_revenue"), token));
    EXPECT_TRUE(std::regex_match(settings->getString("attribution_token_purchase_failure"), token));
    EXPECT_EQ(eng::Log::recent().find("skipped"), std::string::npos) << eng::Log::recent();
}

// The shipped defaults mark the analytics collector's address secret: a key in its query never
// reaches the log.
TEST_F(SettingsTest, TheShippedCollectorAddressIsSecret) {
    const char* resources = std::getenv("GOLF_TEST_RESOURCES");
    ASSERT_NE(resources, nullptr);
    eng::FileUtils::getInstance()->setResourceRoots({resources});
    setenv("GOLF_SETTING_ANALYTICS_COLLECTOR_URL", "http://127.0.0.1:9/collect?key=c0llect0rkey", 1);
    ASSERT_TRUE(settings->load("settings.json"));
    unsetenv("GOLF_SETTING_ANALYTICS_COLLECTOR_URL");
    EXPECT_TRUE(settings->isSecret("analytics_collector_url"));
    eng::Log::clearRecent();
    ENG_LOGI("analytics", "sending to %s", settings->getString("analytics_collector_url").c_str());
    EXPECT_NE(eng::Log::recent().find("sending to http://127.0.0.1:9/collect?key=***"), std::string::npos)
        << eng::Log::recent();
    eng::Log::clearSecrets();
}

// A secret URL's password and query values are masked in every log line, wherever they appear;
// its address stays readable (the user info goes whole). Any URL's user-info password is masked, secret or
// not.
TEST_F(SettingsTest, SecretsInsideURLsAreMaskedInEveryLogLine) {
    write(defaults, R"({
        "statistics_url": {"value": "http://127.0.0.1:3000", "secret": true},
        "time_service_url": {"value": "http://127.0.0.1:1000"}
    })");
    setenv("GOLF_SETTING_STATISTICS_URL", "http://stats:hunter2pass@127.0.0.1:3000/in?key=k3y0fstats&v=2", 1);
    ASSERT_TRUE(settings->load(defaults));
    unsetenv("GOLF_SETTING_STATISTICS_URL");
    eng::Log::clearRecent();
    const std::string url = settings->getString("statistics_url") + "&game_name=tarnwick&i_param1=12";
    ENG_LOGI("save", "statistics line: %s", url.c_str());
    ENG_LOGW("net",
             "key k3y0fstats refused; password hunter2pass; at http://other:s3cretpw@example.invalid/");
    const std::string log = eng::Log::recent();
    for (const char* hidden : {"hunter2pass", "k3y0fstats", "s3cretpw"})
        EXPECT_EQ(log.find(hidden), std::string::npos) << hidden << " in " << log;
    EXPECT_NE(log.find("http://***@127.0.0.1:3000/in?key=***&v=2&game_name=tarnwick&i_param1=12"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("key *** refused; password ***; at http://other:***@example.invalid/"),
              std::string::npos)
        << log;
    EXPECT_EQ(eng::Log::masked("http://127.0.0.1:1000/time.php"), "http://127.0.0.1:1000/time.php");
    eng::Log::clearSecrets();
}
