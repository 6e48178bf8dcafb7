#pragma once
// The game's one way to the platform side: store purchases, rewarded video, store page, mail,
// attribution events, diagnostics, event reports and online configuration (UMengSDKCtrl) and the
// exit board (AdsCtrl). Outgoing calls go through ClientAndroid to the installed PlatformBridge.
//
// Incoming reports arrive at the plain handlers below. Each stores what it carries in the
// process-wide values of PlatformValues.h before it posts its event, so a listener sees the new
// text while the event is posted; events carry no payload. Handlers run on the main thread: a
// bridge whose platform side calls back on another thread hands the call over through
// eng::MainThreadQueue first. The JNI entry points of an Android build forward to them:
//   ..._AppActivity_receiveData       -> receiveData          ..._AppActivity_buyProductFail -> buyFail
//   ..._AppActivity_buyProductSuccess -> buyProductSuccess    ..._AppActivity_consumeFail    -> consumeFail
//   ..._AppActivity_consumeSuccess    -> consumeSuccess       ..._ClientAndroid_watchAdSuccess ->
//   watchAdSuccess
//   ..._AppActivity_queryDetailSuccess -> queryDetailSuccess  ..._AppActivity_clickReturnButton ->
//   clickReturnButton Java_com_ostrevo_pvp_Agent_OnFacebookLoginSuccess / _OnFacebookLoginFail -> the
//   handlers so named
#include <string>

#include "platform/AdsCtrl.h"
#include "platform/PlatformValues.h"
#include "platform/SoundCtrl.h"
#include "platform/UMengSDKCtrl.h"

// Kind of the store purchase in progress: true for gold, false for golden clubs.
extern bool IS_PAY_FOR_GOLD;

class ClientCtrl : public UMengSDKCtrl, public AdsCtrl, public SoundCtrl {
public:
    static ClientCtrl* share();

    // Store. Answers: receiveData / buyProductSuccess, buyFail / consumeSuccess, consumeFail /
    // queryDetailSuccess.
    void queryAll();
    void buyProduct(const std::string& productId);
    void consumeProduct(const std::string& productId);
    void queryDetail(const std::string& productId);

    // Rewarded video; a video shown pays out through watchAdSuccess.
    bool isVideoReady();
    void showVedioAd();

    // Opens the store page (setting "store_page_url"), then posts "msgRateUs".
    void rateUs();
    // Reports "ContactUs", then opens a mail to the support address (setting "support_mail").
    void contactUs();
    void cPlusPlusLog(const std::string& text, bool flag = false);
    // Attribution events; each writes its log line first.
    void subAdjustEvent(const std::string& token);
    void subAdjustPriceEvent(const std::string& token, const std::string& currency, double revenue);

    // The product of the store purchase that failed last, for the purchase-failed board's retry
    // and cancel reports. The store flow fills it when the platform reports the failure.
    const std::string& getLastFailedProductId() const { return lastFailedProductId_; }
    void setLastFailedProductId(const std::string& productId) { lastFailedProductId_ = productId; }

private:
    ClientCtrl() = default;
    std::string lastFailedProductId_;
};

// Incoming reports (see above).
void receiveData(const std::string& text);
void buyProductSuccess(const std::string& text);
void consumeSuccess(const std::string& text);
void queryDetailSuccess(const std::string& text);
void buyFail();
void consumeFail();
void watchAdSuccess();
void clickReturnButton();
void OnFacebookLoginSuccess(const std::string& id, const std::string& name, const std::string& picture);
void OnFacebookLoginFail();
