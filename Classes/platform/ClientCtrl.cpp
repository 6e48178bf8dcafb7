/*
 * Hands outgoing requests to ClientAndroid and turns the reports that come back into
 * notifications. A store request returns without its result; the answer arrives later through one
 * of the free functions at the end, which logs it, stores any text it carries in process-wide
 * values and posts an event. isVideoReady is different, as it answers directly.
 */
#include "platform/ClientCtrl.h"

#include "base/Log.h"
#include "base/Settings.h"
#include "event/NotificationCenter.h"
#include "platform/ClientAndroid.h"

bool IS_PAY_FOR_GOLD = true;

namespace {
constexpr const char* kTag = "platform";

void post(const char* name) {
    eng::NotificationCenter::getInstance()->postNotification(name);
}

// The four text reports share LEVEL_FILE_PATH, so each overwrites the one before. A listener
// should read it while handling its event, and the assignment has to stay ahead of the post, or
// the listener would see the previous report's text.
void store(const char* report, const std::string& text, const char* event) {
    ENG_LOGI(kTag, "platform report %s(%s)", report, text.c_str());
    LEVEL_FILE_PATH = text;
    post(event);
}

// For reports without text: LEVEL_FILE_PATH keeps what the last text report left there.
void signal(const char* report, const char* event) {
    ENG_LOGI(kTag, "platform report %s()", report);
    post(event);
}
}  // namespace

ClientCtrl* ClientCtrl::share() {
    // Created on first use and never deleted, so the pointer stays valid until the process ends.
    static ClientCtrl* instance = new ClientCtrl();
    return instance;
}

void ClientCtrl::queryAll() {
    ClientAndroid::queryAll();
}
void ClientCtrl::buyProduct(const std::string& productId) {
    ClientAndroid::buyProduct(productId);
}
void ClientCtrl::consumeProduct(const std::string& productId) {
    ClientAndroid::consumeProduct(productId);
}
void ClientCtrl::queryDetail(const std::string& productId) {
    ClientAndroid::queryDetail(productId);
}
bool ClientCtrl::isVideoReady() {
    return ClientAndroid::isVideoReady();
}
void ClientCtrl::showVedioAd() {
    ClientAndroid::showVedioAd();
}

void ClientCtrl::rateUs() {
    ClientAndroid::urlView(eng::Settings::getInstance()->getString("store_page_url"));
    // Posted right after the request, without learning whether a page opened.
    post("msgRateUs");
}

void ClientCtrl::contactUs() {
    reportEventParam("ContactUs", "ContactUs");
    ClientAndroid::mailTo("mailto:" + eng::Settings::getInstance()->getString("support_mail"));
}

void ClientCtrl::cPlusPlusLog(const std::string& text, bool flag) {
    ClientAndroid::cPlusPlusLog(text, flag);
}

void ClientCtrl::subAdjustEvent(const std::string& token) {
    ENG_LOGI(kTag, "ClientCtrl subAdjust %s", token.c_str());
    ClientAndroid::adjustEvent(token);
}

void ClientCtrl::subAdjustPriceEvent(const std::string& token, const std::string& currency, double revenue) {
    ENG_LOGI(kTag, "ClientCtrl subAdjustPrice %s", token.c_str());
    ClientAndroid::adjustPriceEvent(token, currency, revenue);
}

void receiveData(const std::string& text) {
    store("receiveData", text, "msgQuerySuccess");
}
void buyProductSuccess(const std::string& text) {
    store("buyProductSuccess", text, "msgBuyProductSuccess");
}
void consumeSuccess(const std::string& text) {
    store("consumeSuccess", text, "msgConsumeSuccess");
}
void queryDetailSuccess(const std::string& text) {
    store("queryDetailSuccess", text, "msgQueryDetailSuccess");
}

void buyFail() {
    signal("buyFail", "msgBuyFail");
}
void consumeFail() {
    signal("consumeFail", "msgConsumeFail");
}
void watchAdSuccess() {
    signal("watchAdSuccess", "msgWatchAdSuccess");
}
void clickReturnButton() {
    signal("clickReturnButton", "msgClickAndroidReturnButton");
}

void OnFacebookLoginSuccess(const std::string& id, const std::string& name, const std::string& picture) {
    ENG_LOGI(kTag, "platform report OnFacebookLoginSuccess(%s, %s)", id.c_str(), name.c_str());
    // The three values are set before the post, so a listener never meets the new id beside an old
    // name or picture.
    FaceBookID = id;
    FaceBookName = name;
    FaceBookPic = picture;
    post("msgFaceBookLoginSuccess");
}

void OnFacebookLoginFail() {
    signal("OnFacebookLoginFail", "msgFaceBookLoginFail");
}
