#include "platform/NetTime.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "base/Log.h"
#include "base/UserDefault.h"
#include "platform/PlatformValues.h"
#include "platform/STTimeManager.h"

namespace {
const char* const kTag = "save";
const char* const kLocalSaveNumKey = "localSaveNum";

int gRequests = 0;
int gSends = 0;

// A stored counter text as a number; -1 when it is not a non-negative finite number.
double readCount(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end == begin || *end != '\0' || !std::isfinite(v) || v < 0) return -1;
    return v;
}
}  // namespace

std::string localSaveTimeKey() {
    return "localUT" + (FaceBookID.empty() ? std::string("0") : FaceBookID);
}

void saveLocalGameInfo() {
    auto* store = eng::UserDefault::getInstance();
    const std::time_t now = static_cast<std::time_t>(STTimeManager::share()->getCurrentTime());
    std::tm local{};
    if (localtime_r(&now, &local) != nullptr) {
        char stamp[64];
        std::snprintf(stamp, sizeof stamp, "%d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                      local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        store->setStringForKey(localSaveTimeKey(), stamp);
    } else {
        ENG_LOGW(kTag, "game time %ld cannot be broken down; local save time left as it was",
                 static_cast<long>(now));
    }

    const std::string stored = store->getStringForKey(kLocalSaveNumKey, "0");
    double count = readCount(stored);
    if (count < 0) {
        ENG_LOGW(kTag, "stored local save count \"%s\" is not a count; starting again from 0",
                 stored.c_str());
        count = 0;
    }
    char next[512];
    std::snprintf(next, sizeof next, "%f", count + 1);
    store->setStringForKey(kLocalSaveNumKey, next);
}

void saveGameProgress() {
    NetTime::requestSaveGameInfo(true);
    saveLocalGameInfo();
}

void NetTime::requestSaveGameInfo(bool) {
    ++gRequests;
    const bool synced = eng::UserDefault::getInstance()->getBoolForKey("isLoginFacebook" + FaceBookID, false);
    if (FaceBookID.empty() || !synced || !IS_FACEBOOK_HAS_DATA) {
        ENG_LOGI(kTag, "%s facebook didnt login, save fail", FaceBookID.c_str());
        return;
    }
    ++gSends;
    ENG_LOGW(kTag, "cloud save not connected yet (request %d for %s)", gSends, FaceBookID.c_str());
}

int NetTime::cloudSaveRequestCount() {
    return gRequests;
}
int NetTime::cloudSaveSendCount() {
    return gSends;
}
void NetTime::resetCloudSaveCounts() {
    gRequests = gSends = 0;
}
