#pragma once
// The outgoing platform calls, one function per Java method, each made through the installed
// PlatformBridge with its class path and JNI signature. Only ClientCtrl calls these.
#include <string>

namespace ClientAndroid {

// AppActivity
void queryAll();
void buyProduct(const std::string& productId);
void consumeProduct(const std::string& productId);
void queryDetail(const std::string& productId);
void urlView(const std::string& url);
void mailTo(const std::string& uri);
void cPlusPlusLog(const std::string& text, bool flag);
void showExitBoard();
void adjustEvent(const std::string& token);
void adjustPriceEvent(const std::string& token, const std::string& currency, double revenue);

// ClientAndroid
bool isVideoReady();
void showVedioAd();

// UMeng
void onEvent(const std::string& name);
void onEvent(const std::string& name, const std::string& value);
void startLevel(const std::string& level);
void finishLevel(const std::string& level);
void failLevel(const std::string& level);
std::string getUMengOnlineConfig(const std::string& key);

}  // namespace ClientAndroid
