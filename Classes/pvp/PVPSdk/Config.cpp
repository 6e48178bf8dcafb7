/*
 * Holds the SDK's shared settings and chooses the base address for HTTP requests from the ending
 * of the app key.
 */
#include "Config.h"

#include "base/Settings.h"

namespace PVPSdk::PVP {

std::string Config::appKey;
std::string Config::HttpUri;
std::string Config::AWSHttpUri;
std::string Config::QdevHttpUri;
int Config::connect_timeout = 30;
int Config::protocol_request_timeout = 30;

void Config::Init(const std::string& key) {
    auto* settings = eng::Settings::getInstance();
    AWSHttpUri = settings->getString("game_server_http_url", "");
    QdevHttpUri = settings->getString("game_server_dev_http_url", "");
    appKey = key;
    // "abc_qd" has 6 characters and its last three match, so the development address is taken. The
    // length test keeps size() - 3 from wrapping round for shorter keys.
    const bool dev = key.size() >= 3 && key.compare(key.size() - 3, 3, "_qd") == 0;
    HttpUri = dev ? QdevHttpUri : AWSHttpUri;
}

}  // namespace PVPSdk::PVP
