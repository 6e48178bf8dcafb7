#pragma once
// The game's online side against the reference server as a real process: a fresh store per test
// (StoreFixture), the settings pointed at the server, and a loop that lets the HTTP replies arrive
// on this (main) thread.
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "RefServerProcess.h"
#include "StoreFixture.h"
#include "base/MainThreadQueue.h"
#include "base/Settings.h"
#include "platform/DesktopPlatform.h"
#include "platform/NetTime.h"
#include "platform/STTimeManager.h"

inline constexpr const char* kAppId = "app000000000000000000001";

// What a requester sees of its request node.
struct Requester : eng::Ref {
    int successes = 0;
    int failures = 0;
    long time = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    void onSuccess(NetTime* node) {
        ++successes;
        time = node->getTime();
        year = node->getYear();
        month = node->getMonth();
        day = node->getDay();
        hour = node->getHour();
        minute = node->getMinute();
        second = node->getSecond();
    }
    void onFailure(NetTime*) { ++failures; }
    int answers() const { return successes + failures; }
};

class OnlineFixture : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        files()->setWritablePath(tmp.path() + "/");
        FaceBookID.clear();
        IS_FACEBOOK_HAS_DATA = false;
        platform::PlatformBridge::install(nullptr);
        ASSERT_TRUE(server.start({tmp.file("ref.sqlite"), kAppId, 1700000000LL, ""}));
        pointSettingsAt(server.url());
    }
    void TearDown() override {
        // Replies still on their way land before the store closes.
        pumpUntil([] { return NetTime::requestsInFlight() == 0; }, 12000);
        eng::MainThreadQueue::instance().drain();
        server.stop();
        StoreFixture::TearDown();
    }

    static void pointSettingsAt(const std::string& base, const std::string& timeBase = "") {
        ::setenv("GOLF_SETTING_TIME_SERVICE_URL", (timeBase.empty() ? base : timeBase).c_str(), 1);
        ::setenv("GOLF_SETTING_CLOUD_SAVE_URL", base.c_str(), 1);
        ::setenv("GOLF_SETTING_CLOUD_SAVE_APP_ID", kAppId, 1);
        const char* resources = std::getenv("GOLF_TEST_RESOURCES");
        ASSERT_TRUE(resources);
        ASSERT_TRUE(eng::Settings::getInstance()->load(std::string(resources) + "/settings.json"));
    }

    // Runs the main-thread queue until `done` holds or the time is up; false on time-out.
    static bool pumpUntil(const std::function<bool()>& done, int limitMs = 8000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            eng::MainThreadQueue::instance().drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    bool waitFor(const Requester& r, int answers = 1, int limitMs = 8000) {
        return pumpUntil([&] { return r.answers() >= answers; }, limitMs);
    }
    // Every save and query on its way has been answered.
    static bool settle(int limitMs = 12000) {
        return pumpUntil([] { return NetTime::requestsInFlight() == 0; }, limitMs);
    }

    // Starts the sign-in query for `id` as the start screen does, and waits for its handlers.
    void signIn(const std::string& id, Requester& r) {
        FaceBookID = id;
        NetTime* node = NetTime::create();
        node->requestQueryGameInfo(&r, NETTIME_HANDLER(Requester::onSuccess),
                                   NETTIME_HANDLER(Requester::onFailure), NetTime::queryBody(id));
        ASSERT_TRUE(waitFor(r));
    }

    // Writes a cloud copy straight into the server, as another device would have saved it.
    void seedCloud(const std::string& id, const std::string& values) {
        httplib::Client c("127.0.0.1", server.port());
        auto r = c.Post("/saveGameInfo.php", NetTime::saveBody(id, values), "application/json");
        ASSERT_TRUE(r);
        ASSERT_EQ(r->body, "{\"errCode\":0,\"errMsg\":\"success\"}") << values;
    }
    // The cloud copy as the service answers a query.
    std::string cloudReply(const std::string& id) {
        httplib::Client c("127.0.0.1", server.port());
        auto r = c.Post("/queryGameInfo.php", NetTime::queryBody(id), "application/json");
        return r ? r->body : "";
    }

    std::string counter(const char* key) { return store()->getStringForKey(key, "0"); }

    RefServerProcess server;
};
