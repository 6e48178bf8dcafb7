/*
 * Moves the sign-in record between its public fields and one stored text, by way of a protobuf
 * message and Base64. Loading and storing go through two functions given at construction, so the
 * same code works on the platform's store or on a private one. Changes to the fields reach the
 * store when Save is called.
 */
#include "AutoLoginInfo.h"

#include "PVPClient.pb.h"
#include "PVPHelpers.h"
#include "PVPLogger.h"
#include "PVPPlatform.h"

namespace PVPSdk::PVP {

// The constructor loads at once, so the first call already reads the platform's store.
AutoLoginInfo* AutoLoginInfo::GetInstanec() {
    static AutoLoginInfo* instance = new AutoLoginInfo([] { return GetAutoLoginInfo(); },
                                                       [](const std::string& t) { SetAutoLoginInfo(t); });
    return instance;
}

AutoLoginInfo::AutoLoginInfo(Load load, Store save) : load_(std::move(load)), save_(std::move(save)) {
    Reload();
}

void AutoLoginInfo::Reload() {
    // The fields are reset before loading, so no value of a former record survives the early
    // returns below.
    facebookUserId.clear();
    autoLogin = false;
    loginType = 0;
    guestPlayerId = facebookPlayerId = 0;
    facebookExpires = 0;
    facebookAccessToken.clear();
    guestAccessToken.clear();
    const std::string text = load_ ? load_() : std::string();
    if (text.empty()) return;
    std::string bytes;
    PVPClient::AutoLoginInfo record;
    // Either step may fail on a damaged text; the defaults set above then stand, and the stored
    // text is left untouched until the next Save.
    if (!base64_decode(text, bytes) || !record.ParseFromString(bytes)) {
        PVPLogger::getInstance()->addDebugMessage("stored sign-in record unreadable, using defaults");
        return;
    }
    facebookUserId = record.facebook_fb_uid();
    autoLogin = record.auto_login();
    loginType = record.login_type();
    guestPlayerId = record.guest_player_id();
    facebookPlayerId = record.facebook_player_id();
    facebookExpires = record.facebook_expires();
    facebookAccessToken = record.facebook_access_token();
    guestAccessToken = record.guest_access_token();
}

void AutoLoginInfo::Save() {
    PVPClient::AutoLoginInfo record;
    record.set_facebook_fb_uid(facebookUserId);
    record.set_auto_login(autoLogin);
    record.set_login_type(loginType);
    record.set_guest_player_id(guestPlayerId);
    record.set_facebook_player_id(facebookPlayerId);
    record.set_facebook_expires(facebookExpires);
    record.set_facebook_access_token(facebookAccessToken);
    record.set_guest_access_token(guestAccessToken);
    // Every field is written each time, so the stored text is a full snapshot and replaces the
    // former one.
    if (save_) save_(base64_encode(record.SerializePartialAsString()));
}

}  // namespace PVPSdk::PVP
