/*
 * Turns each platform request of the game into one call on the current PlatformBridge, naming the
 * Java class, the method, its JNI signature and the arguments. The bridge is asked for at every
 * call, so nothing here holds on to one between calls. Requests return nothing, and an outcome,
 * where there is one, comes back later as a separate report; only isVideoReady and
 * getUMengOnlineConfig hand a result straight back.
 */
#include "platform/ClientAndroid.h"

#include "platform/PlatformBridge.h"

using platform::kAppActivityClass;
using platform::kClientAndroidClass;
using platform::kUMengClass;
using platform::PlatformBridge;

namespace ClientAndroid {

namespace {
// The signature lists the parameter types in parentheses and the return type after them, so args
// must match it in number, order and type. The default empty list goes with "()V".
void callActivity(const char* method, const char* signature, const platform::BridgeArgs& args = {}) {
    PlatformBridge::current().callVoid(kAppActivityClass, method, signature, args);
}
void callUMeng(const char* method, const char* signature, const platform::BridgeArgs& args) {
    PlatformBridge::current().callVoid(kUMengClass, method, signature, args);
}
}  // namespace

void queryAll() {
    callActivity("queryAll", "()V");
}
void buyProduct(const std::string& productId) {
    callActivity("buyProduct", "(Ljava/lang/String;)V", {productId});
}
void consumeProduct(const std::string& productId) {
    callActivity("consumeProduct", "(Ljava/lang/String;)V", {productId});
}
void queryDetail(const std::string& productId) {
    callActivity("queryDetail", "(Ljava/lang/String;)V", {productId});
}
void urlView(const std::string& url) {
    callActivity("urlView", "(Ljava/lang/String;)V", {url});
}
void mailTo(const std::string& uri) {
    callActivity("mailTo", "(Ljava/lang/String;)V", {uri});
}
// Z is the JNI code for a boolean, so the flag must stay second and stay a bool.
void cPlusPlusLog(const std::string& text, bool flag) {
    callActivity("cPlusPlusLog", "(Ljava/lang/String;Z)V", {text, flag});
}
void showExitBoard() {
    callActivity("showExitGameBoard", "()V");
}
void adjustEvent(const std::string& token) {
    callActivity("adjustEvent", "(Ljava/lang/String;)V", {token});
}
// D is a double: the revenue travels as a number, not as text.
void adjustPriceEvent(const std::string& token, const std::string& currency, double revenue) {
    callActivity("adjustPriceEvent", "(Ljava/lang/String;Ljava/lang/String;D)V", {token, currency, revenue});
}

bool isVideoReady() {
    return PlatformBridge::current().callBool(kClientAndroidClass, "isVideoReady", "()Z", {});
}
void showVedioAd() {
    PlatformBridge::current().callVoid(kClientAndroidClass, "showVedioAd", "()V", {});
}

void onEvent(const std::string& name) {
    callUMeng("onEvent", "(Ljava/lang/String;)V", {name});
}
// Shares its Java name with the one-argument form; the signature tells the two overloads apart.
void onEvent(const std::string& name, const std::string& value) {
    callUMeng("onEvent", "(Ljava/lang/String;Ljava/lang/String;)V", {name, value});
}
void startLevel(const std::string& level) {
    callUMeng("startLevel", "(Ljava/lang/String;)V", {level});
}
void finishLevel(const std::string& level) {
    callUMeng("finishLevel", "(Ljava/lang/String;)V", {level});
}
void failLevel(const std::string& level) {
    callUMeng("failLevel", "(Ljava/lang/String;)V", {level});
}
std::string getUMengOnlineConfig(const std::string& key) {
    return PlatformBridge::current().callString(kUMengClass, "getUMengOnlineConfig",
                                                "(Ljava/lang/String;)Ljava/lang/String;", {key});
}

}  // namespace ClientAndroid
