/*
 * Talks to the time, profile picture, cloud save and statistics services and applies their
 * replies. A request method calls start(), which keeps the node in inFlight() until the reply
 * comes; handle() then picks the reader for that kind, which ends in succeed() or fail(). A query
 * may go on to an upload from the same node, and queryDone_, firstUpload_ and useLocalData_ carry
 * that sign-in across the two replies. Two stored counters, local and server saves, decide whether
 * the device or the cloud copy wins. IS_FACEBOOK_HAS_DATA blocks ordinary uploads until a query
 * has been answered usably.
 */
#include "platform/NetTime.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "base/Settings.h"
#include "base/UserDefault.h"
#include "manager/LevelManager.h"
#include "manager/ProfileManager.h"
#include "manager/SaveTransaction.h"
#include "manager/ValueBounds.h"
#include "net/HttpClient.h"
#include "platform/ClientCtrl.h"
#include "platform/CloudReply.h"
#include "platform/PlatformValues.h"
#include "platform/STTimeManager.h"

namespace {
const char* const kTag = "save";
const char* const kLocalSaveNumKey = "localSaveNum";
const char* const kServerSaveNumKey = "serverSaveNum";
const char* const kOwnerKey = "cloudSaveOwner";
// The order is a contract with saveValues(), which lists its values in the same sequence without
// naming them.
const char* const kColumns = "cur_level,data1,data2,data3,data6,data11";

int gRequests = 0;
int gSends = 0;

// Nodes with a request on its way, by request number; the reply takes its node back on the main
// thread, so no reference count is touched on the HTTP worker.
std::map<int, eng::RefPtr<NetTime>>& inFlight() {
    // Never deleted, so a late reply can still look itself up while statics are being destroyed.
    static auto* nodes = new std::map<int, eng::RefPtr<NetTime>>();
    return *nodes;
}
int gNextRequest = 1;
long gLastServerTime = 0;

eng::UserDefault* store() {
    return eng::UserDefault::getInstance();
}

// A stored counter text as a number; -1 when it is not a non-negative finite number.
double readCount(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    // The whole text must be a number: "12.000000" gives 12, while "", "12x", "nan" and "-3" all
    // give -1.
    if (end == begin || *end != '\0' || !std::isfinite(v) || v < 0) return -1;
    return v;
}

double storedCount(const char* key) {
    const std::string text = store()->getStringForKey(key, "0");
    const double v = readCount(text);
    if (v < 0) {
        ENG_LOGW(kTag, "stored %s \"%s\" is not a count; it counts as 0", key, text.c_str());
        return 0;
    }
    return v;
}

std::string countText(double v) {
    // Even the largest double takes 309 digits, a point and 6 decimals, so nothing is cut off. A
    // count of 3 is stored as "3.000000", which readCount() accepts.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%f", v);
    return buf;
}

// One flag per account id, so that accounts sharing the device are marked as synchronised
// separately.
std::string syncedKey(const std::string& id) {
    return "isLoginFacebook" + id;
}

// The id inside a JSON string: quotes, backslashes and control characters escaped.
std::string jsonText(const std::string& s) {
    std::string out;
    // Unsigned, so that bytes of 0x80 and above are not mistaken for control characters by the
    // comparison with 0x20; they pass through unchanged.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Trailing slashes are dropped from the setting because each path brings its own leading one;
// otherwise a base ending in "/" would give "//".
std::string serviceUrl(const char* setting, const char* path) {
    std::string base = eng::Settings::getInstance()->getString(setting);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + path;
}
}  // namespace

std::string localSaveTimeKey() {
    return "localUT" + (FaceBookID.empty() ? std::string("0") : FaceBookID);
}

void saveLocalGameInfo() {
    const std::time_t now = static_cast<std::time_t>(STTimeManager::share()->getCurrentTime());
    std::tm local{};
    if (localtime_r(&now, &local) != nullptr) {
        char stamp[64];
        // Year first and the other fields padded to two digits, so that stamps with four-digit
        // years sort as text in time order. tm_year counts from 1900 and tm_mon from 0, hence the
        // additions.
        std::snprintf(stamp, sizeof stamp, "%d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                      local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        store()->setStringForKey(localSaveTimeKey(), stamp);
    } else {
        ENG_LOGW(kTag, "game time %ld cannot be broken down; local save time left as it was",
                 static_cast<long>(now));
    }

    // Raised on every local save, whether or not an upload follows. A bad stored text restarts the
    // count, so "abc" leads to "1.000000".
    const std::string stored = store()->getStringForKey(kLocalSaveNumKey, "0");
    double count = readCount(stored);
    if (count < 0) {
        ENG_LOGW(kTag, "stored local save count \"%s\" is not a count; starting again from 0",
                 stored.c_str());
        count = 0;
    }
    store()->setStringForKey(kLocalSaveNumKey, countText(count + 1));
}

// Each save raises the local counter at once, but the server counter only when the upload is
// confirmed. After three saves with two confirmed they stand three to two, and that lead makes the
// next sign-in upload the device's copy.
void saveGameProgress() {
    NetTime::requestSaveGameInfo(true);
    saveLocalGameInfo();
}

NetTime* NetTime::create() {
    return eng::createRef<NetTime>();
}

bool NetTime::init() {
    return eng::Node::init();
}

void NetTime::onEnter() {
    eng::Node::onEnter();
    entered_ = true;
}

void NetTime::onExit() {
    eng::Node::onExit();
    // Only a node that was in a scene can count as having left it. Nodes that were never added,
    // such as those of requestSaveGameInfo(), keep left_ false.
    if (entered_) left_ = true;
}

void NetTime::setHandlers(eng::Ref* target, NetTimeHandler success, NetTimeHandler failure) {
    target_ = target;
    success_ = success;
    failure_ = failure;
}

// The handler gets this node as its argument, so the requester can read the result from it. With
// no target or no handler set, the outcome is dropped silently.
void NetTime::succeed() {
    if (left_) {
        ENG_LOGI(kTag, "request node left its scene; no success handler");
        return;
    }
    if (target_ && success_) (target_->*success_)(this);
}

void NetTime::fail() {
    if (left_) {
        ENG_LOGI(kTag, "request node left its scene; no failure handler");
        return;
    }
    if (target_ && failure_) (target_->*failure_)(this);
}

void NetTime::start(Kind kind, const std::string& url, bool post, const std::string& body) {
    const int id = gNextRequest++;
    eng::HttpRequest request;
    request.url = url;
    request.method = post ? eng::HttpRequest::Method::Post : eng::HttpRequest::Method::Get;
    request.body = body;
    if (post) request.headers.push_back("Content-Type: application/json");
    request.connectTimeoutSeconds = 5;
    request.readTimeoutSeconds = 5;
    request.maxBodyBytes = replyCap(kind);
    request.tag = "WebTime";
    // The callback captures the number and not the node, which leaves the map as the place where
    // the request holds its reference.
    request.callback = [id, kind](const eng::HttpResponse& response) {
        auto it = inFlight().find(id);
        if (it == inFlight().end()) return;
        // This copy keeps the node alive through handle() once the map entry is gone. The entry
        // goes first because handle() may start a follow-up request, which registers the same node
        // under a new number.
        eng::RefPtr<NetTime> node = it->second;
        inFlight().erase(it);
        node->handle(kind, response.succeeded, response.statusCode, response.body, response.errorText);
    };
    // Registered before sending, so that a reply finds its node however early it arrives. The
    // entry also keeps alive a node that belongs to no scene.
    inFlight()[id] = this;
    if (!eng::HttpClient::getInstance()->send(std::move(request))) {
        inFlight().erase(id);
        ENG_LOGW(kTag, "request to %s not sent", url.c_str());
        // Handled like a reply that did not succeed, at the next frame (the requester stores its
        // handlers after starting the request).
        eng::RefPtr<NetTime> self(this);
        eng::MainThreadQueue::instance().post(
            [self, kind] { self->handle(kind, false, 0, "", "request not sent"); });
    }
}

size_t NetTime::replyCap(Kind kind) {
    switch (kind) {
        case Kind::Time:
            return 1024;  // a number of seconds
        // One byte per course is added for the star digits, so the cap grows with the course
        // limit.
        case Kind::Query:
            // A dozen fields and one star digit per course.
            return size_t{16} * 1024 + static_cast<size_t>(bounds::kMaxCourses);
        case Kind::Save:
        case Kind::Statistics:
            return size_t{4} * 1024;  // an error code and its message
        case Kind::Picture:
            return 4u << 20;  // a profile picture
    }
    // Reached only by a value outside the enum; it gets the small cap.
    return size_t{4} * 1024;
}

void NetTime::handle(Kind kind, bool succeeded, long status, const std::string& body,
                     const std::string& error) {
    ENG_LOGI(kTag, "%s completed", "WebTime");
    ENG_LOGI(kTag, "HTTP Status Code: %ld, tag = %s", status, "WebTime");
    if (!succeeded) {
        ENG_LOGW(kTag, "response failed");
        ENG_LOGW(kTag, "error buffer: %s", error.c_str());
        // With the flag down, requestSaveGameInfo() sends nothing until a later query succeeds, so
        // a cloud copy of unknown state is not overwritten.
        if (kind == Kind::Query) {
            IS_FACEBOOK_HAS_DATA = false;
            ENG_LOGW(kTag, "net fail");
        }
        if (kind == Kind::Save && queryDone_) {
            // The upload that completes a sign-in did not arrive: the counters stay behind, so the
            // next sign-in uploads the device's copy again.
            queryDone_ = false;
            firstUpload_ = false;
            useLocalData_ = false;
        }
        // An ordinary save has no handlers set, so for it this call does nothing.
        if (kind != Kind::Statistics) fail();
        return;
    }
    ENG_LOGI(kTag, "response code: %ld", status);
    switch (kind) {
        case Kind::Time:
            handleTime(body);
            break;
        case Kind::Picture:
            handlePicture(body);
            break;
        case Kind::Query:
            handleQuery(body);
            break;
        case Kind::Save:
            handleSave(body);
            break;
        case Kind::Statistics:
            break;
    }
}

void NetTime::requestNetTime(eng::Ref* target, NetTimeHandler success, NetTimeHandler failure) {
    std::string url = serviceUrl("time_service_url", "/time.php");
    const std::string override = UMengSDKCtrl::parseUMengOnlineConfig(
        ClientCtrl::share()->getUMengOnlineConfig("in_app_opts"), "server_addr");
    // The configured address replaces the whole URL, path included, and only when it contains
    // "http"; an empty or unrelated value leaves the default in place.
    if (override.find("http") != std::string::npos) url = override;
    start(Kind::Time, url, false, "");
    setHandlers(target, success, failure);
}

void NetTime::handleTime(const std::string& body) {
    std::string text;
    for (char c : body) text += c;
    ENG_LOGI(kTag, "%s", eng::Log::bodyText(text).c_str());
    // Eighteen digits always fit a 64-bit long, so strtol cannot overflow there. Text after the
    // digits is ignored: "1700000000 ok" is read as 1700000000.
    size_t digits = 0;
    while (digits < text.size() && digits < 18 && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits == 0) {
        ENG_LOGW(kTag, "time reply has no leading digits; the clock is left as it was");
        fail();
        return;
    }
    const long seconds = std::strtol(text.substr(0, digits).c_str(), nullptr, 10);
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // Fails when the year does not fit an int, as with eighteen nines. The members are set only
    // after this check, so a refused reply leaves the earlier time untouched.
    if (localtime_r(&t, &local) == nullptr) {
        ENG_LOGW(kTag, "time reply %ld cannot be broken down", seconds);
        fail();
        return;
    }
    time_ = seconds;
    gLastServerTime = seconds;
    year_ = local.tm_year + 1900;
    month_ = local.tm_mon + 1;
    day_ = local.tm_mday;
    hour_ = local.tm_hour;
    minute_ = local.tm_min;
    second_ = local.tm_sec;
    succeed();
}

void NetTime::requestFaceBookImg(eng::Ref* target, NetTimeHandler success, NetTimeHandler failure,
                                 const std::string& url) {
    responseText_.clear();
    start(Kind::Picture, url, false, "");
    setHandlers(target, success, failure);
}

void NetTime::handlePicture(const std::string& body) {
    if (body.empty()) {
        ENG_LOGW(kTag, "facebook head is empty");
        fail();
        return;
    }
    // The name is fixed, so each downloaded picture uses the same path whichever account it
    // belongs to. The bytes are written as received, without checking that they form an image.
    const std::string path = eng::FileUtils::getInstance()->getWritablePath() + "faceBookHead.png";
    if (!eng::FileUtils::writeDataToFile(std::vector<uint8_t>(body.begin(), body.end()), path)) {
        ENG_LOGW(kTag, "facebook head could not be written to %s", path.c_str());
        fail();
        return;
    }
    ENG_LOGI(kTag, "facebook head dowload success");
    succeed();
}

std::string NetTime::pictureUrl(const std::string& description) {
    const size_t at = description.find("url");
    // Six characters cover url":" up to the value, so the text must have no space around the
    // colon. In "url":"a\/b" the match is at 1, the value starts at 7, and removing the backslash
    // gives a/b. The size check keeps substr from throwing on a text that ends too early.
    if (at == std::string::npos || at + 6 > description.size()) return "";
    const size_t end = description.find('"', at + 6);
    std::string url = description.substr(at + 6, end == std::string::npos ? std::string::npos : end - at - 6);
    std::erase(url, '\\');
    return url;
}

std::string NetTime::queryBody(const std::string& facebookId) {
    const std::string app = eng::Settings::getInstance()->getString("cloud_save_app_id");
    return "{\"facebook_id\":\"'" + jsonText(facebookId) + "'\",\"app_id\":\"'" + jsonText(app) +
           "'\",\"columns\": \"" + kColumns + ",update_time\"}";
}

std::string NetTime::saveBody(const std::string& facebookId, const std::string& values) {
    const std::string app = eng::Settings::getInstance()->getString("cloud_save_app_id");
    return "{\"facebook_id\":\"'" + jsonText(facebookId) + "'\",\"app_id\":\"'" + jsonText(app) +
           "'\",\"columns\": \"" + kColumns + "\",\"values\":\"" + values + "\"}";
}

// The values follow kColumns: passed courses, gold, golden clubs, undos, irons, stars. With 3
// courses passed, 500 gold, 2 golden clubs, 4 undos, only iron 3 owned and stars 3, 2, 3 the text
// is 3,500,2,4,'2031405060708090','323'. Each iron is its number followed by 1 or 0.
std::string NetTime::saveValues() {
    auto* profile = ProfileManager::share();
    auto* levels = LevelManager::share();
    const int passed = levels->getCurPassLevel();
    std::string irons;
    for (int club = 2; club <= 9; ++club)
        irons += std::to_string(club) + (profile->hasIron(club) ? "1" : "0");
    std::string stars;
    for (int course = 1; course <= passed; ++course) stars += std::to_string(levels->getLevelStarNum(course));
    // A lone "0" stands for no course passed, so the field is never empty; updateGameInfo() tests
    // for the same form.
    if (passed <= 0) stars = "0";
    return std::to_string(passed) + "," + profile->getGold() + "," + profile->getGoldIron() + "," +
           std::to_string(profile->getUndoNum()) + ",'" + irons + "','" + stars + "'";
}

// The argument is ignored. An upload needs both a signed-in account already marked as synchronised
// here and a usable query answer; otherwise the request is counted but not sent.
void NetTime::requestSaveGameInfo(bool) {
    ++gRequests;
    const bool synced = !FaceBookID.empty() && store()->getBoolForKey(syncedKey(FaceBookID), false);
    if (!synced || !IS_FACEBOOK_HAS_DATA) {
        ENG_LOGI(kTag, "%s facebook didnt login, save fail", FaceBookID.c_str());
        return;
    }
    NetTime* node = NetTime::create();
    node->sendSave();
}

void NetTime::sendSave() {
    // Counted before the client is asked, so an upload it refuses is included, as are the uploads
    // that finish a sign-in.
    ++gSends;
    start(Kind::Save, serviceUrl("cloud_save_url", "/saveGameInfo.php"), true,
          saveBody(FaceBookID, saveValues()));
}

void NetTime::handleSave(const std::string& body) {
    // The save's own answer decides; it is appended to what the node holds (after a query, the
    // query's reply comes first).
    responseText_ += body;
    ENG_LOGI(kTag, "========>%s", eng::Log::bodyText(body).c_str());
    // Read from this body alone, because responseText_ may still begin with the query's reply and
    // its own code.
    const auto code = cloud::errorCode(body);
    if (!code) {
        ENG_LOGW(kTag, "no response");
        // queryDone_ tells the two uses apart: when set, this upload completes a sign-in and a
        // requester is waiting for the outcome. The flags are cleared before fail(), so the
        // handler finds the node back in its plain state.
        if (queryDone_) {
            queryDone_ = firstUpload_ = useLocalData_ = false;
            fail();
        }
        return;
    }
    ENG_LOGI(kTag, "========>error_code %d", *code);
    if (*code != 0) {
        ENG_LOGW(kTag, "saveGameInfo refused with code %d; the counters stay as they were", *code);
        if (queryDone_) {
            queryDone_ = firstUpload_ = useLocalData_ = false;
            fail();
        }
        return;
    }
    ENG_LOGI(kTag, "saveGameInfo success");
    // An ordinary save confirms one step: a server count of 4 becomes 5.
    if (!queryDone_) {
        store()->setStringForKey(kServerSaveNumKey, countText(storedCount(kServerSaveNumKey) + 1));
        return;
    }
    queryDone_ = false;
    // The upload carried the device's whole progress, so the server count jumps to the local one:
    // with 7 local and 4 server both then stand at 7, and the next sign-in sees no lead.
    if (useLocalData_ || firstUpload_)
        store()->setStringForKey(kServerSaveNumKey, store()->getStringForKey(kLocalSaveNumKey, "0"));
    useLocalData_ = firstUpload_ = false;
    store()->setStringForKey(kOwnerKey, FaceBookID);
    succeed();
}

void NetTime::requestQueryGameInfo(eng::Ref* target, NetTimeHandler success, NetTimeHandler failure,
                                   const std::string& body) {
    // Cleared here because handleQuery() appends to it and parses the whole text.
    responseText_.clear();
    start(Kind::Query, serviceUrl("cloud_save_url", "/queryGameInfo.php"), true, body);
    setHandlers(target, success, failure);
}

void NetTime::handleQuery(const std::string& body) {
    // Lowered first, so each path that cannot use the reply leaves uploads blocked without having
    // to say so.
    IS_FACEBOOK_HAS_DATA = false;
    for (char c : body) responseText_ += c;
    ENG_LOGI(kTag, "queryGameInfo success");
    ENG_LOGI(kTag, "========>%s", eng::Log::bodyText(responseText_).c_str());
    const auto code = cloud::errorCode(responseText_);
    if (!code) {
        ENG_LOGW(kTag, "query fail: the reply holds no error code");
        fail();
        return;
    }
    ENG_LOGI(kTag, "========>error_code %d", *code);
    if (*code == 0) {
        ENG_LOGI(kTag, "=====>server have data");
        IS_FACEBOOK_HAS_DATA = true;
        // Must be set before updateGameInfo(), which may start an upload whose reply handleSave()
        // has to recognise as part of this sign-in.
        queryDone_ = true;
        updateGameInfo(responseText_);
    } else if (*code == 1005) {
        ENG_LOGI(kTag, "=====>have no data");
        IS_FACEBOOK_HAS_DATA = true;
        queryDone_ = true;
        firstUpload_ = true;
        store()->setBoolForKey(syncedKey(FaceBookID), true);
        sendSave();
    } else {
        ENG_LOGW(kTag, "query fail");
        fail();
    }
}

void NetTime::updateGameInfo(const std::string& reply) {
    ENG_LOGI(kTag, "update_game_info");
    std::string error;
    const auto info = cloud::readGameInfo(reply, LevelManager::courseLimit(), error);
    if (!info) {
        // Nothing is taken and no save may overwrite the cloud copy that could not be read.
        ENG_LOGW(kTag, "cloud reply rejected: %s; nothing stored", error.c_str());
        ENG_LOGI(kTag, "not_update_game_info");
        IS_FACEBOOK_HAS_DATA = false;
        queryDone_ = false;
        fail();
        return;
    }

    const std::string owner = store()->getStringForKey(kOwnerKey, "");
    const bool synced = store()->getBoolForKey(syncedKey(FaceBookID), false);
    // The device's progress and counters belong to this account unless another account was the
    // last to synchronise here (then this account's cloud copy wins, whatever the counters say).
    const bool ours = owner.empty() || owner == FaceBookID;
    if (synced && ours) {
        const double local = storedCount(kLocalSaveNumKey);
        const double server = storedCount(kServerSaveNumKey);
        ENG_LOGI(kTag, "compare %f %f", local, server);
        // Strictly greater: 8 local against 6 server uploads the device's copy and returns, while
        // equal counts take the cloud copy. An account not yet synchronised here never reaches
        // this test and takes the cloud copy too.
        if (local > server) {
            ENG_LOGI(kTag, "use local data");
            ENG_LOGI(kTag, "ues_local");
            useLocalData_ = true;
            sendSave();
            return;
        }
    } else if (synced) {
        ENG_LOGI(
            kTag,
            "the device's progress was last synchronised by another account; taking this account's copy");
    }

    // The cloud copy replaces the device's progress whole or not at all.
    SaveTransaction save("take the cloud copy");
    store()->setBoolForKey(syncedKey(FaceBookID), true);
    store()->setBoolForKey("isLoginFacebook", true);
    auto* profile = ProfileManager::share();
    auto* levels = LevelManager::share();
    profile->setGold(info->gold);
    profile->setGoldIron(info->goldenClubs);
    levels->setCurPassLevel(info->passedCourses);
    profile->setUndoNum(info->undos);
    // irons[0] belongs to club 2. Clubs absent from the cloud copy are removed as well, or the
    // device would end up with a mix of both.
    for (int club = 2; club <= 9; ++club) {
        if (info->irons[static_cast<size_t>(club - 2)])
            profile->obtainIron(club);
        else
            profile->removeIron(club);
    }
    // Stars and cups are not sent as columns, so they are worked out again here: the star values
    // 3, 2, 3 give a sum of 8 and 2 cups. stars[0] is course 1.
    int sum = 0, cups = 0;
    for (size_t i = 0; i < info->stars.size(); ++i) {
        levels->setLevelStarNum(static_cast<int>(i) + 1, info->stars[i]);
        sum += info->stars[i];
        if (info->stars[i] == 3) ++cups;
    }
    profile->setStars(sum);
    profile->setCups(cups);
    // A single 0 is what saveValues() sends when no course is passed, and the main course count is
    // then left alone. Otherwise it is set one past the listed courses: three entries give 4.
    if (!(info->stars.size() == 1 && info->stars[0] == 0))
        profile->setMainCourses(static_cast<int>(info->stars.size()) + 1);
    if (!ours) {
        // The counters now describe this account's copy, which the device holds as confirmed.
        store()->setStringForKey(kServerSaveNumKey, store()->getStringForKey(kLocalSaveNumKey, "0"));
    }
    store()->setStringForKey(kOwnerKey, FaceBookID);
    // Comes after every write, owner and counters included, and before succeed(), so the success
    // handler runs with the new progress complete.
    save.commit();
    queryDone_ = false;
    succeed();
}

// Needs no node: the callback captures nothing and only logs, and no inFlight() entry is made. The
// result tells whether the client accepted the request, not whether it arrived.
bool NetTime::sendTheLevelInfo(const std::string& url) {
    if (url.empty() || !eng::HttpClient::getInstance()) return false;
    ENG_LOGI(kTag, "statistics line: %s", url.c_str());
    eng::HttpRequest request;
    request.url = url;
    request.method = eng::HttpRequest::Method::Get;
    request.connectTimeoutSeconds = 5;
    request.readTimeoutSeconds = 5;
    request.maxBodyBytes = replyCap(Kind::Statistics);
    request.tag = "WebTime";
    request.callback = [](const eng::HttpResponse& response) {
        ENG_LOGI(kTag, "%s completed", response.tag.c_str());
        ENG_LOGI(kTag, "HTTP Status Code: %ld, tag = %s", response.statusCode, response.tag.c_str());
        if (!response.succeeded) {
            ENG_LOGW(kTag, "response failed");
            ENG_LOGW(kTag, "error buffer: %s", response.errorText.c_str());
        }
    };
    return eng::HttpClient::getInstance()->send(std::move(request));
}

// May be lower than the send count, since uploads started by a query do not pass through
// requestSaveGameInfo().
int NetTime::cloudSaveRequestCount() {
    return gRequests;
}
int NetTime::cloudSaveSendCount() {
    return gSends;
}
void NetTime::resetCloudSaveCounts() {
    gRequests = gSends = 0;
}
// Stays 0 until a time reply has been accepted; refused replies do not change it.
long NetTime::lastServerTime() {
    return gLastServerTime;
}

// Covers the requests made through start() only; statistics calls are not included.
int NetTime::requestsInFlight() {
    return static_cast<int>(inFlight().size());
}
