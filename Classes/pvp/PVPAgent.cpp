/*
 * Joins the SDK to the platform side in both directions. installPlatformHooks hands the SDK a
 * table of callbacks that go out through the current platform bridge or, for some on the desktop,
 * to the key-value store. A Facebook login has no return value: its result arrives later in
 * OnFacebookLoginFinished, which records it in the globals and then tells the game server client.
 * On the desktop a scheduled callback makes that same call.
 */
#include "pvp/PVPAgent.h"

#include "GameServerClient.h"
#include "PVPLogger.h"
#include "PVPPlatform.h"
#include "base/Log.h"
#include "base/UserDefault.h"
#include "platform/ClientCtrl.h"
#include "platform/DesktopPlatform.h"
#include "platform/PlatformBridge.h"
#include "scene/Director.h"
#include "scene/Scheduler.h"

bool facebook_isLogined = false;
std::string facebook_access_token;
// Length in bytes of the token, set together with it, as the client receives a pointer and a
// length.
int facebook_access_token_length = 0;
std::string facebook_user_id;
int facebook_user_id_length = 0;

namespace PVPAgent {

namespace {
platform::PlatformBridge& bridge() {
    return platform::PlatformBridge::current();
}
// Asked each time a hook runs, not once at installation, so the hooks follow a bridge that is
// installed later.
bool desktop() {
    return platform::DesktopPlatform::active() != nullptr;
}

void desktopFacebookAnswer() {
    // The SDK hears what the desktop platform side answers the start screen (a failure unless it
    // is told otherwise), when the start screen hears it, as the phone's platform side tells both.
    const auto& answers = platform::DesktopPlatform::active()->answers();
    // Reply::None leaves the login pending: neither success nor failure is reported.
    if (!answers.facebookSdkHears || answers.facebookLogin == platform::Reply::None) return;
    const bool ok = answers.facebookLogin == platform::Reply::Succeed;
    // Copied into the callback, so changing the answers during the delay does not alter this
    // result. Id "42" gives the token "desktop-facebook-token-42"; a failure gives two empty
    // texts.
    const std::string id = ok ? answers.facebookId : std::string();
    eng::Director::getInstance()->getScheduler()->schedule(
        [ok, id](float) {
            OnFacebookLoginFinished(ok ? 1 : 0, ok ? "desktop-facebook-token-" + id : "", id, 0);
        },
        &facebook_isLogined, 0.f, 0, answers.delay, false, "pvp_desktop_facebook_answer");
}
}  // namespace

void installPlatformHooks() {
    using PVPSdk::PVP::PlatformHooks;
    PlatformHooks hooks;
    hooks.facebookLogin = [] {
        bridge().callVoid(kAgentClass, "facebookLogin", "()V", {});
        if (desktop()) desktopFacebookAnswer();
    };
    hooks.facebookShare = [](const std::string& path) {
        bridge().callVoid(kAgentClass, "facebookShare", "(Ljava/lang/String;)V", {path});
    };
    hooks.facebookInviteFriends = [] { bridge().callVoid(kAgentClass, "facebookInviteFriends", "()V", {}); };
    hooks.gameLog = [](const std::string& text) { ClientCtrl::share()->cPlusPlusLog(text); };
    // The desktop keeps the device id and the sign-in record in the key-value store.
    hooks.getDeviceId = [] {
        // The desktop skips the bridge and leaves the id empty, which takes the same fallback as
        // an empty platform answer.
        const std::string id =
            desktop() ? std::string()
                      : bridge().callString(kAgentClass, "GetDeviceID", "()Ljava/lang/String;", {});
        return id.empty() ? PVPSdk::PVP::DefaultDeviceID() : id;
    };
    hooks.getAutoLoginInfo = [] {
        if (desktop()) return eng::UserDefault::getInstance()->getStringForKey("PVPAutoLoginInfo", "");
        return bridge().callString(kAgentClass, "GetAutoLoginInfo", "()Ljava/lang/String;", {});
    };
    // Must use the same key as getAutoLoginInfo, or the desktop would not find its record again.
    hooks.setAutoLoginInfo = [](const std::string& text) {
        if (desktop())
            eng::UserDefault::getInstance()->setStringForKey("PVPAutoLoginInfo", text);
        else
            bridge().callVoid(kAgentClass, "SetAutoLoginInfo", "(Ljava/lang/String;)V", {text});
    };
    // The SDK's function of the same name, which takes the table; this is not a recursive call.
    PVPSdk::PVP::installPlatformHooks(std::move(hooks));
}

void OnFacebookLoginFinished(int loggedIn, const std::string& accessToken, const std::string& userId,
                             int64_t expires) {
    auto* client = PVPSdk::PVP::ICM::GetGameServerClient();
    if (loggedIn == 1) {
        facebook_isLogined = true;
        // The globals are filled before the client is called because it gets pointers into these
        // strings, which stay valid until the strings are next changed.
        facebook_access_token = accessToken;
        facebook_access_token_length = static_cast<int>(accessToken.size());
        facebook_user_id = userId;
        facebook_user_id_length = static_cast<int>(userId.size());
        client->FacebookLoginSuccessful(facebook_access_token.data(), facebook_access_token_length,
                                        facebook_user_id.data(), facebook_user_id_length, expires);
    } else {
        facebook_isLogined = false;
        client->FacebookLoginFailed();
    }
}

void CppOnPause() {
    // Without a game server client the event is dropped.
    if (PVPSdk::PVP::ICM::GameServerClientIsExist()) PVPSdk::PVP::ICM::GetGameServerClient()->OnPause();
}

void CppOnResume() {
    if (PVPSdk::PVP::ICM::GameServerClientIsExist()) PVPSdk::PVP::ICM::GetGameServerClient()->OnResume();
}

}  // namespace PVPAgent
