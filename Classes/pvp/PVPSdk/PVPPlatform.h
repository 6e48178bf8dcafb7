#pragma once
// What the SDK asks of the app's platform side: Facebook login, share and invite, the device id,
// the store of the sign-in record, and the game's platform log. The game installs its bridge
// (Classes/pvp); until then the SDK keeps the record in the engine's key-value store under
// "PVPAutoLoginInfo", uses a device id of its own made once and kept there too, answers a
// Facebook login as failed, and writes the platform log lines to the engine log.
#include <functional>
#include <string>

namespace PVPSdk::PVP {

struct PlatformHooks {
    std::function<void()> facebookLogin;
    std::function<void(const std::string& path)> facebookShare;
    std::function<void()> facebookInviteFriends;
    std::function<std::string()> getDeviceId;
    std::function<std::string()> getAutoLoginInfo;
    std::function<void(const std::string& text)> setAutoLoginInfo;
    std::function<void(const std::string& text)> gameLog;
};

// The hooks in use (the defaults above for every one left empty).
PlatformHooks& platformHooks();
void installPlatformHooks(PlatformHooks hooks);

std::string GetDeviceID();
// The SDK's own device id: made once and kept in the key-value store.
std::string DefaultDeviceID();
std::string GetAutoLoginInfo();
void SetAutoLoginInfo(const std::string& text);
void FacebookLogin();
void FacebookShare(const std::string& path);
void FacebookInviteFriends();
void GameLog(const std::string& text);

}  // namespace PVPSdk::PVP
