/*
 * Routes each platform request to a hook the game installed, and falls back on a default of its
 * own for a hook left empty. The hooks sit in one process-wide struct that is looked up again on
 * every call, so installing them takes effect at the next request. Reads and writes of that struct
 * take no lock.
 */
#include "PVPPlatform.h"

#include <random>

#include "PVPLogger.h"
#include "base/Log.h"
#include "base/UserDefault.h"

namespace PVPSdk::PVP {

PlatformHooks& platformHooks() {
    static PlatformHooks hooks;
    return hooks;
}

void installPlatformHooks(PlatformHooks hooks) {
    // Replaces the whole set: a hook left empty in the new struct returns to its default even if
    // it was installed before.
    platformHooks() = std::move(hooks);
}

std::string GetDeviceID() {
    if (platformHooks().getDeviceId) return platformHooks().getDeviceId();
    return DefaultDeviceID();
}

std::string DefaultDeviceID() {
    auto* store = eng::UserDefault::getInstance();
    std::string id = store->getStringForKey("PVPDeviceId", "");
    // An empty result counts as no id yet. Each draw gives one digit, its remainder by 16 (29
    // gives 13, 'd'), so the id has 32 digits, and storing it makes later calls return the same
    // one.
    if (id.empty()) {
        std::random_device rd;
        static const char kHex[] = "0123456789abcdef";
        for (int i = 0; i < 32; ++i) id += kHex[rd() % 16];
        store->setStringForKey("PVPDeviceId", id);
    }
    return id;
}

std::string GetAutoLoginInfo() {
    if (platformHooks().getAutoLoginInfo) return platformHooks().getAutoLoginInfo();
    return eng::UserDefault::getInstance()->getStringForKey("PVPAutoLoginInfo", "");
}

void SetAutoLoginInfo(const std::string& text) {
    if (platformHooks().setAutoLoginInfo) return platformHooks().setAutoLoginInfo(text);
    eng::UserDefault::getInstance()->setStringForKey("PVPAutoLoginInfo", text);
}

void FacebookLogin() {
    if (platformHooks().facebookLogin) return platformHooks().facebookLogin();
    PVPLogger::getInstance()->addDebugMessage("no platform side for the Facebook login");
}

void FacebookShare(const std::string& path) {
    if (platformHooks().facebookShare) return platformHooks().facebookShare(path);
    PVPLogger::getInstance()->addDebugMessage("no platform side for the Facebook share");
}

void FacebookInviteFriends() {
    if (platformHooks().facebookInviteFriends) return platformHooks().facebookInviteFriends();
    PVPLogger::getInstance()->addDebugMessage("no platform side for the Facebook invite");
}

void GameLog(const std::string& text) {
    if (platformHooks().gameLog) return platformHooks().gameLog(text);
    eng::Log::write(eng::LogLevel::Info, "pvp", text);
}

}  // namespace PVPSdk::PVP
