/*
 * Plays the platform side inside the desktop process. The three call functions first record the
 * call; callBool and callString then return a value directly, while callVoid passes it to answer,
 * which picks a reaction by method name. Simulated reports go through answerLater and reach the
 * global handlers of ClientCtrl.h from the scheduler, not within the call itself. Their content is
 * fixed when the call is made, so changing answers() afterwards affects later calls and not
 * reports already on their way.
 */
#include "platform/DesktopPlatform.h"

#include <cstdio>

#include "base/Log.h"
#include "base/Settings.h"
#include "platform/ClientCtrl.h"
#include "platform/DesktopOpener.h"
#include "scene/Director.h"
#include "scene/Scheduler.h"

namespace platform {

namespace {
constexpr const char* kTag = "platform";

std::string orderId(int n) {
    char buf[32];
    // Pads to four digits: 1 gives DESKTOP.0001, and 12345 simply grows to DESKTOP.12345, which
    // still fits the buffer.
    std::snprintf(buf, sizeof buf, "DESKTOP.%04d", n);
    return buf;
}

// The record a store keeps of a purchase, as the consumption report carries it.
std::string purchaseRecord(const std::string& productId, const std::string& order) {
    // The token is derived from the order, so order DESKTOP.0002 carries the token
    // desktop-DESKTOP.0002.
    return "{\"inapp_purchase_data\":{\"orderId\":\"" + order + "\",\"productId\":\"" + productId +
           "\",\"purchaseState\":0,\"purchaseToken\":\"desktop-" + order +
           "\"},\"inapp_data_signature\":\"ZGVza3RvcC1zaWduYXR1cmU=\"}";
}
}  // namespace

// Shared by the whole process and not owned by an instance, so the handler stays installed across
// reset() and when the bridge is replaced.
static std::function<void()>& exitBoardHandler() {
    static std::function<void()> handler;
    return handler;
}

void DesktopPlatform::setExitBoardHandler(std::function<void()> handler) {
    exitBoardHandler() = std::move(handler);
}

std::string PlatformCall::text() const {
    // Without a slash rfind returns npos, and adding 1 wraps to 0, so the whole class name is
    // kept.
    std::string out = javaClass.substr(javaClass.rfind('/') + 1) + "." + method + "(";
    for (size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + args[i];
    return out + ")";
}

DesktopAnswers::DesktopAnswers() {
    // The store's catalogue: each gold pack and its golden-club pack cost the same.
    const char* gold[] = {"gold.5000",  "gold.15000",  "gold.32000",
                          "gold.70000", "gold.200000", "gold.420000"};
    const char* club[] = {"club.2", "club.5", "club.12", "club.25", "club.65", "club.135"};
    const char* price[] = {"$1.99", "$4.99", "$9.99", "$19.99", "$49.99", "$99.99"};
    for (int i = 0; i < 6; ++i) {
        prices[gold[i]] = price[i];
        prices[club[i]] = price[i];
    }
}

DesktopPlatform::~DesktopPlatform() {
    // Scheduled answers capture this, so they must be removed before the object goes away.
    cancelPending();
}

DesktopPlatform* DesktopPlatform::active() {
    return dynamic_cast<DesktopPlatform*>(&PlatformBridge::current());
}

PlatformCall& DesktopPlatform::record(const char* javaClass, const char* method, const char* signature,
                                      const BridgeArgs& args) {
    PlatformCall call{javaClass, method, signature, {}};
    for (const auto& a : args) call.args.push_back(argText(a));
    ENG_LOGI(kTag, "platform call %s", call.text().c_str());
    calls_.push_back(std::move(call));
    // The 5001st call removes the oldest 1000 and leaves 4001, so the shift of the vector happens
    // once per thousand calls. The reference is taken after the trim and holds only until the next
    // call is recorded.
    if (calls_.size() > 5000) calls_.erase(calls_.begin(), calls_.begin() + 1000);
    return calls_.back();
}

void DesktopPlatform::callVoid(const char* javaClass, const char* method, const char* signature,
                               const BridgeArgs& args) {
    // The arguments are copied because answer can run a handler straight away; if that handler
    // makes another platform call, calls_ may move and a reference into it would dangle.
    std::vector<std::string> text = record(javaClass, method, signature, args).args;
    answer(method, text);
}

bool DesktopPlatform::callBool(const char* javaClass, const char* method, const char* signature,
                               const BridgeArgs& args) {
    record(javaClass, method, signature, args);
    // Every method other than isVideoReady answers false.
    bool result = std::string(method) == "isVideoReady" && answers_.videoReady;
    ENG_LOGI(kTag, "platform answer %s -> %s", method, result ? "true" : "false");
    return result;
}

std::string DesktopPlatform::callString(const char* javaClass, const char* method, const char* signature,
                                        const BridgeArgs& args) {
    std::vector<std::string> text = record(javaClass, method, signature, args).args;
    std::string result;
    // A key present in onlineConfig wins even when its text is empty, because presence is tested
    // and not content. Any other method, or a call without arguments, returns an empty string.
    if (std::string(method) == "getUMengOnlineConfig" && !text.empty()) {
        auto it = answers_.onlineConfig.find(text[0]);
        result = it != answers_.onlineConfig.end()
                     ? it->second
                     : eng::Settings::getInstance()->getString("online_config_" + text[0]);
    }
    ENG_LOGI(kTag, "platform answer %s -> \"%s\"", method, result.c_str());
    return result;
}

void DesktopPlatform::answer(const std::string& method, const std::vector<std::string>& args) {
    // A call without arguments is treated as one with an empty id, so the branches below need no
    // check of their own.
    const std::string id = args.empty() ? std::string() : args[0];
    if (method == "queryAll") {
        std::string owned = answers_.ownedProducts;
        answerLater("receiveData", [owned] { receiveData(owned); });
    } else if (method == "buyProduct") {
        // Reply::None matches neither branch, so nothing is scheduled and the purchase stays
        // unanswered.
        if (answers_.purchase == Reply::Succeed) {
            // Purchases and consumptions draw on the same counter: a first purchase gets
            // DESKTOP.0001 and the consumption after it DESKTOP.0002.
            std::string text = id + ":" + orderId(nextOrder_++);
            answerLater("buyProductSuccess", [text] { buyProductSuccess(text); });
        } else if (answers_.purchase == Reply::Fail) {
            answerLater("buyFail", [] { buyFail(); });
        }
    } else if (method == "consumeProduct") {
        if (answers_.consume == Reply::Succeed) {
            std::string text = purchaseRecord(id, orderId(nextOrder_++));
            answerLater("consumeSuccess", [text] { consumeSuccess(text); });
        } else if (answers_.consume == Reply::Fail) {
            answerLater("consumeFail", [] { consumeFail(); });
        }
    } else if (method == "queryDetail") {
        // With the default prices, gold.5000 is answered as "gold.5000&&$1.99&&USD"; an unknown id
        // gets defaultPrice in the middle.
        auto it = answers_.prices.find(id);
        std::string text =
            id + "&&" + (it != answers_.prices.end() ? it->second : answers_.defaultPrice) + "&&USD";
        answerLater("queryDetailSuccess", [text] { queryDetailSuccess(text); });
    } else if (method == "facebookLogin") {
        if (answers_.facebookLogin == Reply::Succeed) {
            const std::string fbId = answers_.facebookId, name = answers_.facebookName;
            answerLater("OnFacebookLoginSuccess",
                        [fbId, name] { OnFacebookLoginSuccess(fbId, name, "{\"data\":{\"url\":\"\"}}"); });
        } else if (answers_.facebookLogin == Reply::Fail) {
            answerLater("OnFacebookLoginFail", [] { OnFacebookLoginFail(); });
        }
    } else if (method == "urlView" || method == "mailTo") {
        // The store page and the support mail open with the desktop's own handler.
        DesktopOpener::open(id);
    } else if (method == "showExitGameBoard") {
        // The first pair of parentheses fetches the stored function and the second calls it. It
        // runs at once, inside the platform call, without the answer delay.
        if (exitBoardHandler()) exitBoardHandler()();
    } else if (method == "showVedioAd") {
        // Both settings must agree, otherwise no report follows at all; there is no failure report
        // for a video.
        if (answers_.videoReady && answers_.video == Reply::Succeed)
            answerLater("watchAdSuccess", [] { watchAdSuccess(); });
    }
}

void DesktopPlatform::answerLater(const std::string& what, std::function<void()> answer) {
    // Each answer has its own key, so two answers of the same kind can wait at the same time.
    std::string key = "desktop_platform_answer_" + std::to_string(nextAnswer_++);
    ENG_LOGI(kTag, "platform answers with %s in %.2f s", what.c_str(), answers_.delay);
    pending_.push_back(key);
    eng::Director::getInstance()->getScheduler()->schedule(
        [this, key, answer = std::move(answer)](float) {
            // The key leaves the list before the handler runs, so a handler that asks for
            // pendingAnswers() does not count the answer being delivered, and one that makes a new
            // call adds its key to an up-to-date list.
            std::erase(pending_, key);
            answer();
        },
        this, 0.f, 0, answers_.delay, false, key);
}

int DesktopPlatform::pendingAnswers() const {
    // Keys are checked against the scheduler, so an answer whose job was removed from outside is
    // not counted even though its key is still listed.
    int n = 0;
    for (const auto& key : pending_)
        if (eng::Director::getInstance()->getScheduler()->isScheduled(key, this)) ++n;
    return n;
}

void DesktopPlatform::cancelPending() {
    // Removing the jobs and clearing the keys belong together; keys left behind would describe
    // answers that can no longer arrive.
    eng::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    pending_.clear();
}

std::vector<PlatformCall> DesktopPlatform::callsTo(const std::string& method) const {
    // Copies are returned, so the result stays valid when calls_ is later trimmed or cleared.
    std::vector<PlatformCall> out;
    for (const auto& c : calls_)
        if (c.method == method) out.push_back(c);
    return out;
}

std::vector<std::string> DesktopPlatform::reportedEvents() const {
    std::vector<std::string> out;
    for (const auto& c : calls_) {
        // An event report without even a name has nothing to show and is skipped.
        if (c.method != "onEvent" || c.args.empty()) continue;
        // Arguments "level" and "3" become "level=3"; a lone "start" stays "start".
        out.push_back(c.args.size() > 1 ? c.args[0] + "=" + c.args[1] : c.args[0]);
    }
    return out;
}

void DesktopPlatform::reset() {
    // The order and answer counters are not set back, so order ids and scheduler keys from before
    // a reset are not handed out again.
    cancelPending();
    calls_.clear();
    answers_ = DesktopAnswers();
}

}  // namespace platform
