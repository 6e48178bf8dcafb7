/*
 * Turns each analytics call of the game into a name with text arguments and passes it through
 * emit(). While the held flag is set, emit() drops the call; otherwise an installed sender gets a
 * copy first, and the recorder then logs and stores it. The two flags and the sender slot are
 * process-wide state behind the static methods. Nothing waits for initialize(): calls made before
 * it, or after it turned the keys down, take the same path.
 */
#include "platform/GameAnalytics.h"

#include <cctype>
#include <sstream>

#include "base/Log.h"
#include "base/Services.h"

namespace gameanalytics {

namespace {
bool g_initialized = false;
bool g_held = false;

std::unique_ptr<AnalyticsSink>& senderSlot() {
    // The pointer is never deleted, so the slot can still be used while other statics are being
    // destroyed at exit.
    static auto* slot = new std::unique_ptr<AnalyticsSink>();
    return *slot;
}

void emit(std::string name, std::vector<std::string> args) {
    if (g_held) return;
    // The sender has to come before the recorder, because the next line moves name and args away.
    if (auto& sender = senderSlot()) sender->deliver(AnalyticsCall{name, args});
    AnalyticsRecorder::instance().record(std::move(name), std::move(args));
}

// The stream's default precision keeps six significant digits: 0.1f becomes "0.1" and 1234567
// becomes "1.23457e+06".
std::string num(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

bool isHex(const std::string& s, size_t len) {
    if (s.size() != len) return false;
    // Taken as unsigned char because isxdigit() is undefined for negative values, which a plain
    // char above 0x7f may have.
    for (unsigned char c : s)
        if (!std::isxdigit(c)) return false;
    return true;
}

const char* flowName(EGAResourceFlowType f) {
    return f == EGAResourceFlowType::Source ? "Source" : "Sink";
}

const char* statusName(EGAProgressionStatus s) {
    switch (s) {
        case EGAProgressionStatus::Start:
            return "Start";
        case EGAProgressionStatus::Complete:
            return "Complete";
        case EGAProgressionStatus::Fail:
            return "Fail";
    }
    return "?";
}
}  // namespace

std::string AnalyticsCall::text() const {
    std::string out = name + "(";
    for (size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + args[i];
    return out + ")";
}

AnalyticsRecorder& AnalyticsRecorder::instance() {
    static AnalyticsRecorder* r = [] {
        auto* made = new AnalyticsRecorder();
        // Registered once, on first use. A reset empties the list but keeps the object, so
        // references from instance() stay valid.
        eng::Services::registerReset("AnalyticsRecorder", [made] { made->clear(); });
        return made;
    }();
    return *r;
}

void AnalyticsRecorder::record(std::string name, std::vector<std::string> args) {
    AnalyticsCall call{std::move(name), std::move(args)};
    ENG_LOGD("analytics", "%s", call.text().c_str());
    calls_.push_back(std::move(call));
    // Bounds the memory: the 5001st call drops the oldest 1000 and leaves 4001, so the erase runs
    // once per 1000 calls and not on each one.
    if (calls_.size() > 5000) calls_.erase(calls_.begin(), calls_.begin() + 1000);
}

std::vector<AnalyticsCall> AnalyticsRecorder::callsNamed(const std::string& name) const {
    std::vector<AnalyticsCall> out;
    for (const auto& c : calls_)
        if (c.name == name) out.push_back(c);
    return out;
}

void GameAnalytics::setSender(std::unique_ptr<AnalyticsSink> sender) {
    // The assignment destroys the sink installed before, so a pointer taken earlier from sender()
    // must not be used afterwards.
    senderSlot() = std::move(sender);
}

AnalyticsSink* GameAnalytics::sender() {
    return senderSlot().get();
}

void GameAnalytics::setHeld(bool held) {
    g_held = held;
}

bool GameAnalytics::held() {
    return g_held;
}

void GameAnalytics::setEnabledInfoLog(bool flag) {
    emit("setEnabledInfoLog", {flag ? "true" : "false"});
}

void GameAnalytics::setEnabledVerboseLog(bool flag) {
    emit("setEnabledVerboseLog", {flag ? "true" : "false"});
}

void GameAnalytics::configureBuild(const std::string& build) {
    emit("configureBuild", {build});
}

void GameAnalytics::configureAvailableResourceCurrencies(const std::vector<std::string>& currencies) {
    emit("configureAvailableResourceCurrencies", currencies);
}

void GameAnalytics::configureAvailableResourceItemTypes(const std::vector<std::string>& itemTypes) {
    emit("configureAvailableResourceItemTypes", itemTypes);
}

void GameAnalytics::initialize(const std::string& gameKey, const std::string& secretKey) {
    bool ok = isHex(gameKey, 32) && isHex(secretKey, 40);
    if (!ok) ENG_LOGW("analytics", "analytics keys are not 32 and 40 hexadecimal digits; events stay local");
    // Set even while calls are held, and a later call with malformed keys turns it back to false.
    g_initialized = ok;
    emit("initialize", {gameKey, "***"});
}

bool GameAnalytics::isInitialized() {
    return g_initialized;
}

void GameAnalytics::addProgressionEvent(EGAProgressionStatus status, const std::string& progression01) {
    emit("addProgressionEvent", {statusName(status), progression01});
}

void GameAnalytics::addDesignEvent(const std::string& eventId) {
    emit("addDesignEvent", {eventId});
}

void GameAnalytics::addResourceEvent(EGAResourceFlowType flow, const std::string& currency, float amount,
                                     const std::string& itemType, const std::string& itemId) {
    emit("addResourceEvent", {flowName(flow), currency, num(amount), itemType, itemId});
}

void GameAnalytics::addBusinessEvent(const std::string& currency, int amount, const std::string& itemType,
                                     const std::string& itemId, const std::string& cartType,
                                     const std::string& receipt, const std::string& signature) {
    emit("addBusinessEvent",
         {currency, std::to_string(amount), itemType, itemId, cartType, receipt, signature});
}

}  // namespace gameanalytics
