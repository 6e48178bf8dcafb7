#pragma once
#include <gtest/gtest.h>

#include "GameServerProcess.h"
#include "PVPPlatform.h"
#include "PvpRig.h"
#include "TempDir.h"
#include "base/Log.h"
#include "base/UserDefault.h"

// A fresh store in a temporary folder, the reference game server as a process, and the SDK
// pointed at it.
class PvpServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoToStderr(false);
        ASSERT_TRUE(eng::UserDefault::getInstance()->open(tmp_.file("store.sqlite")));
        PVPSdk::PVP::PlatformHooks hooks;
        hooks.getDeviceId = [] { return std::string("test-device"); };
        PVPSdk::PVP::installPlatformHooks(hooks);
        ASSERT_TRUE(server_.start());
        PVPSdk::PVP::Config::appKey = "golfsol_abcdefghijklmnopqrstuvwx";
        PVPSdk::PVP::Config::HttpUri = server_.baseUri();
    }
    void TearDown() override {
        server_.stop();
        PVPSdk::PVP::installPlatformHooks({});
        eng::AutoreleasePool::instance().drain();
    }

    // Signs the rig in (guest unless an account is given) and waits for the token check.
    void signIn(ClientRig& rig, const std::string& account = "") {
        rig.client->LoginOrRegister(account.empty() ? 2 : 1, account, "pw", 5);
        ASSERT_TRUE(pump(rig, [&] { return rig.delegate.has("Connected 0"); })) << events(rig);
    }
    static std::string events(const ClientRig& rig) {
        std::string out;
        for (const auto& e : rig.delegate.events) out += e + "; ";
        return out;
    }

    TempDir tmp_;
    GameServerProcess server_;
};
