#pragma once
// The bridge between the SDK and the platform side's class "com/ostrevo/pvp/Agent", both ways.
//
// Outgoing (installed by PVPUtils::pvpInit as the SDK's platform hooks): facebookLogin,
// facebookShare, facebookInviteFriends, GetDeviceID, GetAutoLoginInfo and SetAutoLoginInfo go
// through the game's platform bridge; ClientCtrl's platform log takes the SDK's game log lines.
// A missing method or an empty answer gives an empty text; an empty device id then falls back to
// the SDK's own id. On the desktop (no platform side) the device id and the sign-in record stay in
// the key-value store, and the Facebook login is answered a frame later as failed, as the
// desktop's platform side answers the start screen (it has no Facebook).
//
// Incoming: the JNI exports of the Agent class (Java_com_ostrevo_pvp_Agent_OnFacebookLoginFinished,
// _CppOnPause, _CppOnResume) forward to the handlers below, on the main thread.
#include <cstdint>
#include <string>

extern bool facebook_isLogined;
extern std::string facebook_access_token;
extern int facebook_access_token_length;
extern std::string facebook_user_id;
extern int facebook_user_id_length;

namespace PVPAgent {

inline constexpr const char* kAgentClass = "com/ostrevo/pvp/Agent";

void installPlatformHooks();

// The platform side's Facebook result: logged-in 1 is a success, any other value a failure.
void OnFacebookLoginFinished(int loggedIn, const std::string& accessToken, const std::string& userId,
                             int64_t expires);
void CppOnPause();
void CppOnResume();

}  // namespace PVPAgent
