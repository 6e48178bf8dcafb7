/*
 * Keeps one table of the answers a script can set by name and routes each setting to the platform
 * side in use. setStandInAnswer finds the row, has allowed() check the value, then writes the
 * desktop's answers directly when a DesktopPlatform is active, or else sends the row's Java key
 * and the value over the bridge. The check comes before either route, so a refused value changes
 * nothing.
 */
#include "platform/StandInAnswers.h"

#include "platform/DesktopPlatform.h"
#include "platform/PlatformBridge.h"

namespace platform {

namespace {
// The recorder of the Java stand-ins (`--platform jvm`).
constexpr const char* kJavaRecorder = "golfstandin/Recorder";

// Matches whole alternatives between the bars, so "ye" is refused for "yes|no". For "no", the
// first pass compares "yes" (start 0, bar 3), the second compares from start 4 to the end and
// matches. TEXT takes anything without a line feed, the empty text included.
bool allowed(const StandInAnswer& a, const std::string& value) {
    const std::string values = a.values;
    if (values == "TEXT") return value.find('\n') == std::string::npos;
    size_t start = 0;
    while (start <= values.size()) {
        const size_t bar = values.find('|', start);
        if (values.compare(start, bar == std::string::npos ? std::string::npos : bar - start, value) == 0 &&
            !value.empty())
            return true;
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return false;
}

Reply replyOf(const std::string& value) {
    return value == "succeed" ? Reply::Succeed : value == "fail" ? Reply::Fail : Reply::None;
}

// The names must match the table's first column. A name without a branch here changes nothing and
// raises no error, so a new row needs its own line.
void applyToDesktop(DesktopAnswers& d, const std::string& what, const std::string& value) {
    if (what == "purchase") d.purchase = replyOf(value);
    if (what == "consume") d.consume = replyOf(value);
    if (what == "video") d.video = replyOf(value);
    if (what == "video-ready") d.videoReady = value == "yes";
    if (what == "facebook") d.facebookLogin = replyOf(value);
    if (what == "facebook-sdk") d.facebookSdkHears = value == "yes";
    if (what == "facebook-id") d.facebookId = value;
    if (what == "facebook-name") d.facebookName = value;
    if (what == "owned") d.ownedProducts = value;
    if (what == "price") {
        // The row covers every product, so no individual price may stay beside the new default.
        d.prices.clear();
        d.defaultPrice = value;
    }
}
}  // namespace

const std::vector<StandInAnswer>& standInAnswers() {
    static const std::vector<StandInAnswer> table = {
        {"purchase", "succeed|fail|none", "purchase", "store purchases"},
        {"consume", "succeed|fail|none", "consume", "consumption of purchases"},
        {"video", "succeed|fail|none", "video", "rewarded video (fail and none pay nothing)"},
        {"video-ready", "yes|no", "videoReady", "whether a rewarded video is ready"},
        {"facebook", "succeed|fail|none", "facebook", "the Facebook sign-in"},
        {"facebook-sdk", "yes|no", "facebook.sdk",
         "whether the multiplayer SDK hears the Facebook result too (and then signs in to the game server)"},
        {"facebook-id", "TEXT", "facebook.id", "the Facebook user id a successful sign-in gives"},
        {"facebook-name", "TEXT", "facebook.name", "the Facebook name a successful sign-in gives"},
        {"owned", "TEXT", "owned", "the products the store reports owned (comma-separated ids)"},
        {"price", "TEXT", "price", "the price text of every product"},
    };
    return table;
}

std::string setStandInAnswer(const std::string& what, const std::string& value) {
    for (const auto& a : standInAnswers()) {
        if (what != a.what) continue;
        // The error quotes the row's alternatives, as in "platform-answer video-ready is yes|no".
        if (!allowed(a, value)) return std::string("platform-answer ") + a.what + " is " + a.values;
        if (auto* desktop = DesktopPlatform::active())
            applyToDesktop(desktop->answers(), what, value);
        else
            PlatformBridge::current().callVoid(kJavaRecorder, "answer",
                                               "(Ljava/lang/String;Ljava/lang/String;)V",
                                               {std::string(a.javaKey), value});
        return {};
    }
    std::string known;
    for (const auto& a : standInAnswers()) known += std::string(known.empty() ? "" : " ") + a.what;
    return "platform-answer: unknown " + what + " (answers: " + known + ")";
}

}  // namespace platform
