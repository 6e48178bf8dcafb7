/*
 * Provides request nodes that fetch data for the start screen and answer through success and
 * failure callbacks. HTTP requests go through send, which reduces a response to a flag and a body;
 * the factory that called it then interprets the body. A reply can arrive after its node is gone,
 * so callbacks hold a shared alive_ flag, cleared by the destructor, and check it before doing
 * anything.
 */
#include "ui/StartRequests.h"

#include <cctype>
#include <climits>
#include <memory>
#include <string>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Settings.h"
#include "common/STHelper.h"
#include "net/HttpClient.h"
#include "scene/Director.h"
#include "scene/Scheduler.h"

namespace {
const char* const kTag = "start";

// Runs `fn` on the next frame unless the request node is gone by then. The scheduler entry is not
// the node's own, so the node may be removed from inside `fn`.
void nextFrame(const std::shared_ptr<bool>& alive, std::function<void()> fn) {
    // The counter gives each entry its own key. All entries share the address of owner as their
    // target, so equal keys would make two waiting calls collide.
    static int counter = 0;
    static int owner = 0;
    eng::Director::getInstance()->getScheduler()->schedule(
        [alive, fn](float) {
            if (*alive) fn();
        },
        &owner, 0.f, 0, 0.f, false, "start_request_" + std::to_string(counter++));
}
}  // namespace

StartRequest::StartRequest() : alive_(std::make_shared<bool>(true)) {
    setName("NetTime");
}

StartRequest::~StartRequest() {
    *alive_ = false;
}

// Reads the leading digits and stops at the first other character: "1700000000\n" gives
// 1700000000, and a body without leading digits gives 0. A number too large for long gives
// LONG_MAX.
long StartRequest::parseTime(const std::string& body) {
    long value = 0;
    for (char c : body) {
        // The cast is needed because isdigit is undefined for negative values, which a plain char
        // can hold.
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        // Tested before multiplying, as signed overflow is undefined. With a 32-bit long,
        // 214748364 followed by 7 still fits as 2147483647, while a following 8 returns LONG_MAX.
        if (value > (LONG_MAX - (c - '0')) / 10) return LONG_MAX;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Sends a GET and calls done once with the outcome, unless the node is destroyed first. The
// timeout applies separately to connecting and to reading.
void StartRequest::send(const std::string& url, std::function<void(bool, const std::string&)> done) {
    eng::HttpRequest request;
    request.url = url;
    request.method = eng::HttpRequest::Method::Get;
    request.connectTimeoutSeconds = kTimeoutSeconds;
    request.readTimeoutSeconds = kTimeoutSeconds;
    request.tag = "WebTime";
    // A copy of the shared pointer keeps the flag readable after the node is gone; the callback
    // must not touch the node itself.
    std::shared_ptr<bool> alive = alive_;
    request.callback = [alive, done](const eng::HttpResponse& response) {
        if (!*alive) return;
        if (!response.succeeded) {
            ENG_LOGW(kTag, "response failed");
            ENG_LOGW(kTag, "error buffer: %s", response.errorText.c_str());
        }
        done(response.succeeded, response.body);
    };
    if (!eng::HttpClient::getInstance()->send(std::move(request))) {
        // Nothing was queued: answer on the next frame, so the caller has added the node by then.
        nextFrame(alive, [done] { done(false, {}); });
    }
}

// The returned node is autoreleased, so the caller has to add it to a parent soon; once it is
// destroyed, neither callback will run.
StartRequest* StartRequest::requestNetTime(std::function<void(long)> success, std::function<void()> failure) {
    auto* node = new StartRequest();
    node->autorelease();
    const std::string url = eng::Settings::getInstance()->getString("time_service_url") + "/time.php";
    node->send(url, [success, failure](bool ok, const std::string& body) {
        if (!ok) {
            failure();
            return;
        }
        success(parseTime(body));
    });
    return node;
}

StartRequest* StartRequest::requestFaceBookImg(const std::string& url, std::function<void()> success,
                                               std::function<void()> failure) {
    auto* node = new StartRequest();
    node->autorelease();
    node->send(url, [success, failure](bool ok, const std::string& body) {
        // A reply that arrives without a body counts as a failure too, so an empty picture file is
        // never written.
        if (!ok || body.empty()) {
            if (ok) ENG_LOGW(kTag, "the picture reply is empty");
            failure();
            return;
        }
        const std::string path = eng::FileUtils::getInstance()->getWritablePath() + kPictureFile;
        // The picture is on disk before success is called, so the caller can load it right away.
        if (!STHelper::WriteImgLocal(path, body)) {
            ENG_LOGW(kTag, "the picture cannot be written to %s", path.c_str());
            failure();
            return;
        }
        ENG_LOGI(kTag, "facebook head dowload success");
        success();
    });
    return node;
}

StartRequest* StartRequest::requestQueryGameInfo(const std::string& facebookId, std::function<void()>,
                                                 std::function<void()> failure) {
    auto* node = new StartRequest();
    node->autorelease();
    ENG_LOGW(kTag, "cloud query not connected yet (player %s): the sign-in goes on as after a failed query",
             facebookId.c_str());
    nextFrame(node->alive_, failure);
    return node;
}
